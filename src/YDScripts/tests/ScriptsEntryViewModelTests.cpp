// The scripts entry over a recording router and a scripted service: the remembered
// count, the framework choice and its pruning on reload, the needed fields, the write
// action's walk through product card, about you and deck, the deck's events, and the
// load states (a failure, a retry, "scripts_not_configured").

#include "ScriptsFixtures.h"
#include "YDScripts/ScriptsEntryViewModel.h"
#include "YDScripts/UserDefaultsScriptsPreferences.h"
#include "YDScripts/testing/FakeScriptsAPI.h"
#include "YDScripts/testing/RecordingScriptsRouter.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/Recorder.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace YDScripts {
namespace {

using namespace fixtures;
using RUZadedaDUR::APIFailure;
using Load = ScriptsEntryViewModel::Load;
using testing::FakeScriptsAPI;
using testing::RecordingScriptsRouter;

// The store key that the model's preferences are built with. The tests also use it to set and read
// the stored count directly in the store.
const QString countKey = QStringLiteral("scripts.count");

// One model with its own service, router and store, so nothing carries over between cases. Members
// are initialised in declaration order, so the model must stay last: its initialiser takes the
// three above it.
struct Entry {
    std::shared_ptr<FakeScriptsAPI> api = std::make_shared<FakeScriptsAPI>();
    std::shared_ptr<RecordingScriptsRouter> router = std::make_shared<RecordingScriptsRouter>();
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<ScriptsEntryViewModel> model = std::make_shared<ScriptsEntryViewModel>(
        std::nullopt, api, std::make_shared<UserDefaultsScriptsPreferences>(defaults, countKey),
        [](const APIFailure& failure) { return QStringLiteral("failed %1").arg(failure.status()); }, router);

    // Returns a copy, so a test has to call it again after an action to see the change.
    ScriptsEntryViewModel::State state() const { return model->state(); }
    // Loads and lets the answer arrive.
    void load()
    {
        model->load();
        // The service's answer arrives through the event loop. Without the drain, a check right
        // after a load would still see the earlier state.
        runtime::test::drainEvents();
    }
    // Unlike a plain load, a start also brings in the remembered count, and it asks for the
    // context once.
    void start()
    {
        model->start();
        runtime::test::drainEvents();
    }
};

// A context with no product and no sets, so a first write has to begin at the product card.
ScriptsContext context(std::vector<ScriptFrameworkDefinition> frameworks = {framework("pas"), framework("story")})
{
    ScriptsContext context;
    // The default frameworks need no card fields, so "name" is needed here only because the card
    // itself requires it.
    context.productCard = card({field("name", "text", true), field("benefits", "list")});
    context.frameworks = std::move(frameworks);
    return context;
}

TEST(ScriptsEntry, TheCountComesFromTheRememberedOne)
{
    // A stored count stands only from one to three. Both 0 and 4 fall back to three, as does a
    // store with nothing in it.
    const struct {
        std::optional<qint64> stored;
        ScriptCount count;
    } cases[] = {{1, ScriptCount::one}, {2, ScriptCount::two}, {0, ScriptCount::three}, {4, ScriptCount::three},
                 {std::nullopt, ScriptCount::three}};
    for (const auto& c : cases) {
        Entry entry;
        // For the empty case the key is left absent, which is not the same as storing 0.
        if (c.stored)
            entry.defaults->set(countKey, *c.stored);
        EXPECT_EQ(entry.state().load, Load::loading());
        EXPECT_EQ(entry.state().count, ScriptCount::three) << "before it starts";
        EXPECT_TRUE(entry.api->calls.empty()) << "nothing is asked before it starts";
        entry.start();
        // A stored 2, for example, still reads as three before the start and as two after it.
        EXPECT_EQ(entry.state().count, c.count) << c.stored.value_or(-1);
        EXPECT_EQ(entry.api->count("context"), 1);
        EXPECT_EQ(entry.state().load, Load::ready());
    }
}

TEST(ScriptsEntry, FrameworksSetTheCountAndACountDropsThem)
{
    Entry entry;
    entry.api->contextAnswer = context();
    entry.start();
    // While frameworks are chosen, the count is the number of picks, here two, and it is not
    // written to the store.
    entry.model->setChosen({{"pas", std::nullopt}, {"story", std::nullopt}});
    EXPECT_EQ(entry.state().count, ScriptCount::two);
    EXPECT_FALSE(entry.defaults->value<qint64>(countKey)) << "the remembered count is not touched";
    // Setting a count works the other way: it clears the picks and stores the number.
    entry.model->setCount(ScriptCount::three);
    EXPECT_TRUE(entry.state().chosen.empty());
    EXPECT_EQ(entry.defaults->value<qint64>(countKey), 3);

    // Stores one, so that the fallback checked below can be told from the default of three.
    entry.model->setCount(ScriptCount::one);
    // Four picks made of two keys. Repeats are not merged first, since that would leave two valid
    // picks; the list is refused as a whole and the count returns to the stored one.
    entry.model->setChosen({{"pas", std::nullopt}, {"story", std::nullopt}, {"pas", std::nullopt}, {"story", std::nullopt}});
    EXPECT_TRUE(entry.state().chosen.empty()) << "more than three";
    EXPECT_EQ(entry.state().count, ScriptCount::one) << "the remembered count";

    // A reload that no longer offers one keeps the other; one that offers neither clears them.
    entry.model->setChosen({{"pas", std::nullopt}, {"story", std::nullopt}});
    // Picks are checked against the frameworks of the new answer: "pas" is gone, so one pick is
    // left and the count becomes one.
    entry.api->contextAnswer = context({framework("story")});
    entry.load();
    EXPECT_EQ(entry.state().chosen, (std::vector<ScriptFrameworkPick>{{"story", std::nullopt}}));
    EXPECT_EQ(entry.state().count, ScriptCount::one);
    // This also clears the "story" pick left from above, so both picks are set again before the
    // reload that offers neither.
    entry.model->setCount(ScriptCount::two);
    entry.model->setChosen({{"story", std::nullopt}, {"pas", std::nullopt}});
    entry.api->contextAnswer = context({framework("other")});
    entry.load();
    EXPECT_TRUE(entry.state().chosen.empty());
    EXPECT_EQ(entry.state().count, ScriptCount::two);
}

TEST(ScriptsEntry, NeededFieldsFollowTheChosenFrameworksOrWhatTheOthersShare)
{
    // Builds a card with a required "name" followed by optional fields under the given keys. That
    // is why "name" leads each needed list below.
    const auto fields = [](std::initializer_list<const char*> keys) {
        std::vector<ScriptField> list{field("name", "text", true)};
        for (const char* key : keys)
            list.push_back(field(QString::fromLatin1(key)));
        return card(list);
    };
    // Serves as a framework's extra, not as a card field. With nothing chosen, a framework that
    // has such an extra is passed over.
    const auto required = field("pain", "paragraph", true);
    // In the second case f1 needs a, b, c and f2 needs a, d. They share a; the rests are b, c and
    // d alone, so the smaller rest adds d. With "name" in front, the needed keys are name, a, d.
    const struct {
        const char* name;
        ProductCardDefinition card;
        std::vector<ScriptFrameworkDefinition> frameworks;
        std::vector<ScriptFrameworkPick> chosen;
        ScriptFieldValues values;
        // Keys in the expected order, whether or not the product has a value for them. A need
        // filled by a chosen framework's own extras is left out.
        QStringList needed;
        // The needed keys without a value in the product. In the case with extras of spaces, "a"
        // stays needed, but the product fills it, so just "name" is missing.
        QStringList missing;
    } cases[] = {
        {"a need outside the card drops its framework", fields({"a", "b"}),
         {framework("f1", {"a", "b"}), framework("f2", {"a", "c"})}, {}, {{"name", text("Balm")}},
         {"name", "a", "b"}, {"a", "b"}},
        {"the common need and the smallest rest", fields({"a", "b", "c", "d"}),
         {framework("f1", {"a", "b", "c"}), framework("f2", {"a", "d"})}, {}, {{"name", text("Balm")}, {"a", text("A")}},
         {"name", "a", "d"}, {"d"}},
        {"rests of one size: the earlier's", fields({"a", "b", "c"}),
         {framework("f1", {"b"}), framework("f2", {"c"})}, {}, {}, {"name", "b"}, {"name", "b"}},
        {"frameworks with a required extra are no candidates", fields({"a", "b"}),
         {framework("f1", {"a"}, {required}), framework("f2", {"b"})}, {}, {}, {"name", "b"}, {"name", "b"}},
        {"a chosen framework's extras fill its need", fields({"a", "b"}), {framework("f1", {"a", "b"})},
         {{"f1", ScriptFieldValues{{"a", text("from the extras")}}}}, {}, {"name", "b"}, {"name", "b"}},
        {"extras of spaces fill nothing", fields({"a"}), {framework("f1", {"a"})},
         {{"f1", ScriptFieldValues{{"a", text("  ")}}}}, {{"a", text("A")}}, {"name", "a"}, {"name"}},
        {"a pick of no framework adds nothing", fields({"a"}), {framework("f1", {"a"})}, {{"gone", std::nullopt}}, {},
         {"name"}, {"name"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(neededFieldKeys(c.card, c.frameworks, c.chosen, c.values), c.needed) << c.name;
        QStringList missing;
        // This function returns whole fields, so their keys are collected to compare both content
        // and order.
        for (const auto& field : neededFields(c.card, c.frameworks, c.chosen, c.values))
            missing << field.key;
        EXPECT_EQ(missing, c.missing) << c.name;
    }
}

TEST(ScriptsEntry, OneTapWalksThroughTheProductCardAboutYouAndTheDeck)
{
    Entry entry;
    auto answer = context();
    ScriptSetSummary set;
    set.scripts = {ScriptSummary{}};
    set.scripts[0].id = QUuid::createUuid();
    // This ready script is the one that the deck's opening carries as saved further down.
    set.scripts[0].state = ScriptState::ready;
    answer.sets = {set};
    entry.api->contextAnswer = answer;
    entry.start();

    entry.model->write();
    // An assert, because the next lines index into the recorded card and would read past the end
    // if none had been opened.
    ASSERT_EQ(entry.router->routes(), QStringList{"productCard"}) << "no product yet";
    EXPECT_EQ(entry.router->productCards[0].required, QStringList{"name"});
    // Calls the handler as the card's screen would on saving. The next step opens within this
    // call, so no drain is needed.
    entry.router->productCards[0].onSaved(product({{"name", text("Balm")}}));
    ASSERT_EQ(entry.router->routes(), (QStringList{"productCard", "aboutYou"})) << "saved: on to about you";
    EXPECT_EQ(entry.state().product->name(), QStringLiteral("Balm"));
    // An empty profile is enough to count as asked.
    entry.router->aboutYous[0].onSaved(CreatorProfile{});
    ASSERT_EQ(entry.router->routes(), (QStringList{"productCard", "aboutYou", "deck"})) << "asked: on to the deck";
    EXPECT_TRUE(entry.state().profileAsked);

    // Kept as a copy, so the second write's set id can be compared with it.
    const auto opening = entry.router->decks[0].opening;
    EXPECT_TRUE(opening.start.isWrite());
    EXPECT_FALSE(opening.start.setId.isNull());
    EXPECT_EQ(opening.start.count, ScriptCount::three);
    EXPECT_FALSE(opening.start.frameworks) << "none chosen: the service chooses";
    EXPECT_EQ(opening.saved.size(), 1u);
    EXPECT_EQ(entry.api->count("context"), 1) << "saving the card and the profile does not reload";

    // Each write that reaches the deck writes under a new id; a chosen framework goes along.
    entry.model->setChosen({{"story", std::nullopt}});
    // The product and the profile answer are both there now, so this write goes straight to the
    // deck.
    entry.model->write();
    ASSERT_EQ(entry.router->decks.size(), 2u);
    EXPECT_NE(entry.router->decks[1].opening.start.setId, opening.start.setId);
    EXPECT_EQ(entry.router->decks[1].opening.start.frameworks,
              (std::vector<ScriptFrameworkPick>{{"story", std::nullopt}}));
    EXPECT_EQ(entry.router->decks[1].opening.start.count, ScriptCount::one);

    // What the deck reports: a use or a change reloads; Edit Product opens the card.
    entry.router->decks[1].onEvent(ScriptsDeckEvent::changed());
    runtime::test::drainEvents();
    EXPECT_EQ(entry.api->count("context"), 2);
    // Opens the card without a reload: the context count goes from 2 to 3 only with the use
    // reported below.
    entry.router->decks[1].onEvent(ScriptsDeckEvent::editProduct());
    EXPECT_EQ(entry.router->routes().last(), "productCard");
    entry.model->showSaved();
    entry.router->savedLists[0](ScriptsDeckEvent::used(Script{}));
    runtime::test::drainEvents();
    EXPECT_EQ(entry.api->count("context"), 3);
}

TEST(ScriptsEntry, LoadStatesFailuresAndRetries)
{
    Entry entry;
    // The failure is spent on one call, so the later retry gets the answer set below without any
    // reset.
    entry.api->fail("context", APIFailure::server(500));
    entry.model->write();
    entry.model->chooseFrameworks();
    entry.model->editProduct();
    EXPECT_TRUE(entry.router->routes().isEmpty()) << "nothing before the context";
    entry.start();
    EXPECT_EQ(entry.state().load, Load::failed(ScriptsNotice::other(QStringLiteral("failed 500"))));

    // Write while failed retries, and the failure shows until the answer.
    entry.api->contextAnswer = context();
    // The retry does not go back to loading; the failed state stays until the answer is in.
    entry.model->write();
    EXPECT_EQ(entry.state().load.kind, Load::Kind::failed);
    runtime::test::drainEvents();
    EXPECT_EQ(entry.state().load, Load::ready());
    EXPECT_TRUE(entry.router->routes().isEmpty()) << "the retry is all a write does then";

    // A failed reload keeps the card; "scripts_not_configured" hides it.
    entry.api->fail("context", APIFailure::offline());
    entry.load();
    EXPECT_EQ(entry.state().load, Load::ready());
    // The code makes the difference: unlike the offline failure above, this one replaces a context
    // that had already loaded.
    entry.api->fail("context", APIFailure::server(503, QStringLiteral("scripts_not_configured")));
    entry.load();
    EXPECT_EQ(entry.state().load, Load::unavailable());
    entry.model->write();
    EXPECT_TRUE(entry.router->routes().isEmpty());

    // A fresh model, to reach the same state from loading instead of from ready.
    Entry first;
    first.api->fail("context", APIFailure::server(503, QStringLiteral("scripts_not_configured")));
    first.start();
    EXPECT_EQ(first.state().load, Load::unavailable()) << "before anything loaded too";
}

TEST(ScriptsEntry, AnOlderAnswerIsDroppedAndTheUsedMarkFollowsTheSets)
{
    Entry entry;
    runtime::test::Recorder<ScriptsEntryViewModel::State> states;
    // Attached before the start, so a failure that showed only briefly would be recorded even
    // though the final state is ready.
    auto subscription = states.attach(entry.model->statePublisher());
    entry.api->contextAnswer = context();
    // Meant for the first request; the second one gets the context. Both still count as calls.
    entry.api->fail("context", APIFailure::server(500));
    entry.model->start();
    entry.model->load(); // cancels the first, whose failure then changes nothing
    runtime::test::drainEvents();
    EXPECT_EQ(entry.api->count("context"), 2);
    EXPECT_EQ(entry.state().load, Load::ready());
    for (const auto& seen : states.values)
        EXPECT_NE(seen.load.kind, Load::Kind::failed);

    // Two ready scripts, the older used: one more saved.
    auto answer = context();
    ScriptSetSummary set;
    // Scripts 0 and 1 are ready, created at 9:00 and 9:01; script 2 is still being written.
    for (int n = 0; n < 3; ++n) {
        ScriptSummary summary;
        summary.id = QUuid::createUuid();
        summary.state = n == 2 ? ScriptState::writing : ScriptState::ready;
        summary.createdAt = QDateTime(QDate(2026, 3, 1), QTime(9, n), QTimeZone::utc());
        set.scripts.push_back(summary);
    }
    set.scripts[0].usedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    answer.sets = {set};
    entry.api->contextAnswer = answer;
    entry.load();
    EXPECT_EQ(entry.state().usedScriptId(), set.scripts[0].id);
    // Two ready scripts less the used one leave 1; the script still being written is not counted.
    EXPECT_EQ(entry.state().moreSavedCount(), 1);
    entry.model->chooseFrameworks();
    ASSERT_EQ(entry.router->routes(), QStringList{"frameworks"});
    // The picks handed back by the frameworks screen count like picks set directly, so one pick
    // turns the default three into one.
    entry.router->frameworkChoices[0].onDone({{"pas", std::nullopt}});
    EXPECT_EQ(entry.state().count, ScriptCount::one);
}

} // namespace
} // namespace YDScripts
