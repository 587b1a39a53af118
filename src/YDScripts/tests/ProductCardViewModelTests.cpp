// The product card against the scripts stand-in: the brief and its limits, a fill that
// fills empty fields with their excerpts and offers typed ones a suggestion, the notices
// of a fill, saving with the revision (and one resend after a conflict), and what the
// phases allow.

#include "StandInScripts.h"
#include "YDScripts/ScriptsWords.h"
#include "YDScripts/setup/ProductCardViewModel.h"
#include "platform/runtime/testing/RunTask.h"

namespace YDScripts {
namespace {

using RUZadedaDUR::APIFailure;
using CardPhase = ProductCardViewModel::Phase;

// Fixture for these tests. The two members record what the card reports outwards, so a test can
// tell a save that got through from one that ended in a notice, and an ignored close from a real
// one.
class ProductCard : public testing::StandInScripts {
protected:
    std::vector<ProductContext> saved;
    int closes = 0;

    ScriptsContext context()
    {
        // The read goes through client while the card is given api, so it stays out of the counts
        // kept on api: in the conflict test count("context") is 1 although open() has read a
        // context too.
        auto read = runtime::test::runTask([api = client] { return api->context(); }, std::chrono::seconds(20));
        return read;
    }

    // Each call reads the context anew, so the card starts from the product and revision held at
    // that moment; a save made elsewhere afterwards leaves its revision behind. The callbacks hold
    // the fixture by plain pointer, so a card must not report after the test has ended.
    std::shared_ptr<ProductCardViewModel> open(QStringList required = {})
    {
        const auto current = context();
        return std::make_shared<ProductCardViewModel>(ProductCardViewModel::Dependencies{
            .definition = current.productCard,
            .product = current.product,
            .required = std::move(required),
            .api = api,
            .describeFailure = [](const APIFailure& failure) {
                // Status and code together let a test tell failures apart. A failure without a
                // code leaves a trailing space: offline gives "failed 0 ", a conflict "failed 409
                // product_changed".
                return QStringLiteral("failed %1 %2").arg(failure.status()).arg(failure.code().value_or(QString()));
            },
            .onSaved = [this](ProductContext product) { saved.push_back(std::move(product)); },
            .onClose = [this] { ++closes; }});
    }
};

TEST_F(ProductCard, TheBriefKeepsItsLimitAndOnlyOpensWhileEditing)
{
    auto card = open();
    // The brief is an optional: no value means the sheet is closed, an empty string that it is
    // open and blank. Text set while it is closed is dropped and does not open it.
    card->setBrief(QStringLiteral("closed"));
    EXPECT_FALSE(card->state().brief) << "not while the brief is closed";
    card->openBrief();
    EXPECT_EQ(card->state().brief, QString());
    EXPECT_FALSE(card->state().canFill());
    card->setBrief(QStringLiteral(" \n\t "));
    EXPECT_FALSE(card->state().canFill()) << "blank";
    card->fill();
    EXPECT_EQ(card->state().phase, CardPhase::editing);
    // Even positions add a letter of one UTF-16 unit, odd ones an e with a combining accent, two
    // units, so 9000 characters take 13500 units. The cut at 8000 characters keeps 4000 of each,
    // 4000 + 8000 = 12000 units; a cut by units could split an accent from its letter.
    QString long9000;
    for (int n = 0; n < 9000; ++n)
        long9000 += n % 2 ? QStringLiteral("e\u0301") : QStringLiteral("a");
    card->setBrief(long9000);
    EXPECT_EQ(card->state().brief->size(), 4000 + 2 * 4000) << "8000 characters, not UTF-16 units";
    card->closeBrief();
    card->openBrief();
    EXPECT_EQ(card->state().brief, QString()) << "the brief does not outlive its sheet";
}

TEST_F(ProductCard, AFillFillsEmptyFieldsAndOffersTypedOnesASuggestion)
{
    auto card = open();
    EXPECT_FALSE(card->state().showsMore);
    card->setValue(ScriptFieldValue(QStringList{"Mine"}), QStringLiteral("benefits"));
    card->openBrief();
    card->setBrief(QStringLiteral("Lip balm\n- Soft lips\nOnly $12.50"));
    card->fill();
    // fill() changes the phase before it returns and its answer is taken in only by settle(), so
    // the lines between see the card in mid-fill. save() below works the same way.
    EXPECT_EQ(card->state().phase, CardPhase::filling);
    card->closeBrief();
    EXPECT_TRUE(card->state().brief) << "not while filling";
    settle();

    const auto state = card->state();
    EXPECT_EQ(state.phase, CardPhase::editing);
    EXPECT_FALSE(state.brief) << "the sheet closes";
    EXPECT_FALSE(state.notice);
    const auto& name = state.card.fields.at("name");
    EXPECT_EQ(name.value, ScriptFieldValue(QStringLiteral("Lip balm")));
    EXPECT_EQ(name.origin, ScriptFieldOrigin::filled(ScriptFillSource::brief));
    const auto& benefits = state.card.fields.at("benefits");
    EXPECT_EQ(benefits.origin, ScriptFieldOrigin::typed()) << "what was typed stays";
    ASSERT_TRUE(benefits.suggestion);
    EXPECT_EQ(benefits.suggestion->value, ScriptFieldValue(QStringList{"Soft lips"}));
    EXPECT_TRUE(state.showsMore) << "the price is a more field";

    // Taking the suggestion brings its excerpt; the saved origins carry the excerpts of
    // filled fields only, and the name's typed edit drops its excerpt.
    card->useSuggestion(QStringLiteral("benefits"));
    // The text equals what the fill put there, and the field still turns to typed: the edit
    // decides the origin, not a difference in value.
    card->setValue(ScriptFieldValue(QStringLiteral("Lip balm")), QStringLiteral("name"));
    EXPECT_TRUE(card->state().canSave());
    card->save();
    EXPECT_EQ(card->state().phase, CardPhase::saving);
    card->close();
    card->openBrief();
    EXPECT_EQ(closes, 0) << "not while saving";
    EXPECT_FALSE(card->state().brief);
    settle();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(card->state().phase, CardPhase::editing);
    const json::Json sent = lastBody("saveScriptProduct");
    EXPECT_EQ(sent["revision"], 0) << "no product yet";
    EXPECT_EQ(sent["origins"]["name"], json::parse(R"({"kind":"typed"})"));
    EXPECT_EQ(sent["origins"]["benefits"],
              json::parse(R"({"kind":"filled","source":"brief","excerpt":"- Soft lips"})"));
    EXPECT_EQ(sent["origins"]["price"], json::parse(R"({"kind":"filled","source":"brief","excerpt":"$12.50"})"));
    EXPECT_EQ(saved[0].revision, 1);
    EXPECT_EQ(saved[0].name(), QStringLiteral("Lip balm"));
}

TEST_F(ProductCard, AFillsNotices)
{
    // An empty arrange marks a case without setup; calling an empty std::function throws, hence
    // the check in the loop. The cases share one fixture and the loop resets nothing between them,
    // so "blocked" depends on the brief's own text for its outcome.
    const struct {
        const char* name;
        std::function<void(ProductCard&)> arrange;
        QString brief;
        ScriptsNotice notice;
    } cases[] = {
        {"nothing in it", [](ProductCard& test) { test.scripts.setFill(R"({"outcome":"nothing","proposals":[]})"); },
         QStringLiteral("Lip balm"), ScriptsNotice::nothingToFill()},
        {"proposed, but no proposals",
         [](ProductCard& test) { test.scripts.setFill(R"({"outcome":"proposed","proposals":[]})"); },
         QStringLiteral("Lip balm"), ScriptsNotice::nothingToFill()},
        {"blocked", {}, QStringLiteral("blocked words"), ScriptsNotice::briefBlocked()},
        {"offline", [](ProductCard& test) { test.api->fail("fill", APIFailure::offline()); }, QStringLiteral("Lip balm"),
         ScriptsNotice::other(QStringLiteral("failed 0 "))},
    };
    for (const auto& c : cases) {
        if (c.arrange)
            c.arrange(*this);
        auto card = open();
        card->openBrief();
        card->setBrief(c.brief);
        card->fill();
        settle();
        EXPECT_EQ(card->state().notice, c.notice) << c.name;
        if (card->state().notice == ScriptsNotice::briefBlocked())
            EXPECT_EQ(ScriptsWords::failure(*card->state().notice), "Can't fill from this brief.");
        EXPECT_EQ(card->state().brief, c.brief) << c.name << ": the brief stays open with its text";
        EXPECT_EQ(card->state().phase, CardPhase::editing) << c.name;
        card->closeBrief();
        EXPECT_EQ(card->state().notice, c.notice) << c.name << ": closing keeps the notice for the card";
    }
}

TEST_F(ProductCard, SavingOverAProductChangedElsewhere)
{
    // The first save against an old revision reads the context once and sends again.
    scripts.saveProductElsewhere("project-1");
    auto card = open();
    // The card opened at revision 1 and this moves the product to 2. The card's save sends 1 and
    // is refused, the context read brings 2, and the resend with 2 makes revision 3: two saves and
    // one read on api.
    scripts.saveProductElsewhere("project-1");
    card->setValue(ScriptFieldValue(QStringLiteral("Mine")), QStringLiteral("name"));
    card->save();
    settle();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(api->count("saveProduct"), 2);
    EXPECT_EQ(api->count("context"), 1);
    EXPECT_EQ(saved[0].name(), QStringLiteral("Mine")) << "the card's values win";
    EXPECT_EQ(saved[0].revision, 3);

    // A second conflict shows its text.
    auto again = open();
    again->setValue(ScriptFieldValue(QStringLiteral("Again")), QStringLiteral("name"));
    // The notice appears only if both sends of one save are refused. The save elsewhere makes the
    // card's revision old and the injected 409 supplies the other refusal; after a single conflict
    // the resend would go through, as above.
    api->fail("saveProduct", APIFailure::server(409, QStringLiteral("product_changed")), 1);
    scripts.saveProductElsewhere("project-1");
    again->save();
    settle();
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_EQ(again->state().notice, ScriptsNotice::other(QStringLiteral("failed 409 product_changed")));
    EXPECT_EQ(again->state().phase, CardPhase::editing);
    EXPECT_EQ(again->state().card.fields.at("name").value, ScriptFieldValue(QStringLiteral("Again"))) << "nothing lost";

    // A conflict whose read fails shows the conflict, not the read's failure.
    scripts.saveProductElsewhere("project-1");
    api->fail("context", APIFailure::server(500));
    again->save();
    settle();
    EXPECT_EQ(again->state().notice, ScriptsNotice::other(QStringLiteral("failed 409 product_changed")));
}

TEST_F(ProductCard, RequiredFieldsAndTheMoreFields)
{
    // The caller's keys add to what the card itself requires: name is reported missing below
    // though it was not passed. Of the three keys, the repeat collapses and the one without a
    // field is skipped when missing fields are listed.
    auto card = open({QStringLiteral("benefits"), QStringLiteral("benefits"), QStringLiteral("nowhere")});
    EXPECT_EQ(card->state().required.size(), 2u) << "repeats collapse";
    QStringList missing;
    for (const auto& field : card->state().missingRequired())
        missing << field.key;
    EXPECT_EQ(missing, (QStringList{"name", "benefits"})) << "a key of no field has no effect";
    card->setValue(ScriptFieldValue(QStringLiteral("  ")), QStringLiteral("name"));
    card->setValue(ScriptFieldValue(QStringList{" ", ""}), QStringLiteral("benefits"));
    EXPECT_EQ(card->state().missingRequired().size(), 2u) << "blank values are missing";
    // With required fields blank save() starts nothing; had it begun, the phase would read saving
    // right after the call.
    card->save();
    EXPECT_EQ(card->state().phase, CardPhase::editing);
    EXPECT_EQ(card->state().mainFields().size(), 2u);
    EXPECT_EQ(card->state().moreFields().size(), 3u);

    // A product saved with a "more" value opens with the more fields shown.
    runtime::test::runTask([api = client] {
        return api->saveProduct({{"price", ScriptFieldValue(3.0)}}, {}, {}, 0);
    }, std::chrono::seconds(20));
    EXPECT_TRUE(open()->state().showsMore);
    auto closing = open();
    closing->close();
    EXPECT_EQ(closes, 1);
}

} // namespace
} // namespace YDScripts
