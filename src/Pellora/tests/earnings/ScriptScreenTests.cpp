// The script screen: what it draws for a script (its place among the usable scripts, the
// city and tip rows), copying and recording through real taps, the city sheet it asks with
// (a second question dropped, a blank city doing nothing), the check mark on the list
// after recording, and pictures of it.
#include "Pellora/earnings/EarningsCitySheet.h"
#include "Pellora/earnings/model/EarningsRecordedScripts.h"
#include "Pellora/earnings/EarningsScriptFactory.h"
#include "Pellora/earnings/EarningsScriptViewController.h"
#include "Pellora/earnings/EarningsScriptsViewController.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "Pellora/tests/earnings/EarningsWaitingFakes.h"
#include "Pellora/tests/earnings/EarningsScreenFixture.h"

#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/containers/NavigationController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Pellora;
namespace Schemas = PelloraAPIContract::Components::Schemas;
using Action = EarningsScriptActions::Action;

namespace {

// Only the id, text and tip vary between test scripts. An empty tip, the default, is what makes
// the screen hide its tip row.
Schemas::AffiliateScript screenScript(QString id, QString text, QString tip = {})
{
    Schemas::AffiliateScript made;
    made.id = id;
    made.title = QStringLiteral("Title ") + id;
    made.category = QStringLiteral("Story");
    made.script = std::move(text);
    made.tip = std::move(tip);
    // The length checks further down repeat "Story" and 30 literally, so this value and the
    // category must change together with them.
    made.seconds = 30;
    made.createdAt = QStringLiteral("2026-12-01T10:00:00Z");
    return made;
}

// A city script first, one without the city or a tip, one that needs the bonus, then ten
// more: thirteen usable with a bonus, twelve without.
PelloraCore::Affiliate scriptAffiliate(std::int64_t bonus)
{
    // MAYA is what {code} becomes in every expected text below, so a new code here means new
    // expected strings there.
    auto summary = Pellora::testing::summaryWithCode(QStringLiteral("MAYA"));
    // The bonus decides whether the script with {bonus} counts: at 0 it drops out of the usable
    // ones, and every script after it moves up one place.
    summary.referredFirstMonthBonusPercent = bonus;
    summary.scripts = {
        screenScript(QStringLiteral("city"), QStringLiteral("I film in {city}. Use {code} today."),
               QStringLiteral("Film by a window.")),
        screenScript(QStringLiteral("plain"), QStringLiteral("Use {code} today.")),
        screenScript(QStringLiteral("bonus"), QStringLiteral("Get {bonus} off with {code}.")),
    };
    // The ids run from more0 to more9. With no bonus, more0 comes third, after "city" and "plain",
    // and more9 comes 3 + 9 = 12th, the last place.
    for (int i = 0; i < 10; ++i)
        summary.scripts.push_back(screenScript(QStringLiteral("more%1").arg(i), QStringLiteral("Try {code}.")));
    return *PelloraCore::Affiliate::make(summary);
}

TEST(ScriptContent, PlaceAmongTheUsableScriptsAndWhatIsDrawn)
{
    // An absent position means the model gives no content at all. That happens both for a script
    // that exists but is not usable ("bonus" at 0) and for an id that is not in the list ("nope").
    const struct {
        std::int64_t bonus;
        const char* id;
        std::optional<QString> position;
    } cases[] = {
        {0, "city", "1 of 12"},   {20, "city", "1 of 13"},       {0, "plain", "2 of 12"},
        {0, "more9", "12 of 12"}, {0, "bonus", std::nullopt},    {20, "bonus", "3 of 13"},
        {20, "nope", std::nullopt},
    };
    for (const auto& c : cases) {
        const EarningsScriptViewModel model(scriptAffiliate(c.bonus), QString::fromLatin1(c.id), {});
        const auto content = model.content(std::nullopt);
        // Missing content is turned into an absent position rather than dereferenced, so a failing
        // row is reported with its id and bonus and the remaining rows still run.
        EXPECT_EQ(content ? std::optional(content->position) : std::nullopt, c.position) << c.id << " " << c.bonus;
    }

    const EarningsScriptViewModel city(scriptAffiliate(20), QStringLiteral("city"), {});
    const auto drawn = *city.content(std::nullopt);
    EXPECT_EQ(drawn.length, EarningsWording::aboutLengthTag(QStringLiteral("Story"), 30));
    EXPECT_EQ(drawn.lengthLabel, EarningsWording::lengthSpoken(QStringLiteral("Story"), 30));
    // With no city given, {city} reads "your city". The curly quotes belong to the drawn text
    // only; a copied script must not have them.
    EXPECT_EQ(drawn.script.text, QStringLiteral("\u201CI film in your city. Use MAYA today.\u201D"));
    EXPECT_TRUE(drawn.showsCity);
    EXPECT_EQ(city.content(QStringLiteral("Porto"))->script.text, QStringLiteral("\u201CI film in Porto. Use MAYA today.\u201D"));
    // The city row depends on the script's own text, not on whether a city is known: both models
    // are asked without a city, and only the one with {city} shows the row.
    EXPECT_FALSE(EarningsScriptViewModel(scriptAffiliate(20), QStringLiteral("plain"), {}).content(std::nullopt)->showsCity);
}

class ScriptScreenTest : public Pellora::testing::EarningsScreenFixture {
protected:
    // Starts a fresh window and script screen over the fixture's shared city, recorded scripts and
    // client, so what one screen stores is still there for the next one opened in the same test.
    void openScript(const QString& id, std::int64_t bonus = 20,
                    YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light,
                    ui::ContentSizeCategory size = ui::ContentSizeCategory::large)
    {
        open(look, size);
        // The clipboard is shared by the whole process. This marker replaces whatever an earlier
        // test left, and finding it still there later proves that nothing was copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        screen = dynamic_cast<EarningsScriptViewController*>(factory().make(id, scriptAffiliate(bonus), city, recorded));
        show(screen);
    }
    // Each call builds a new factory over the same fake client, so uses reported from different
    // screens in one test land in one list.
    EarningsScriptFactory factory()
    {
        return EarningsScriptFactory{{.affiliateClient = client, .theme = *theme, .screens = EarningsScreens{}}};
    }
    // Null both when nothing is presented and when something other than the city sheet is, such as
    // the recording note. A false result therefore says only that the city is not being asked for.
    EarningsCitySheet* sheet() const { return dynamic_cast<EarningsCitySheet*>(screen->presentedViewController()); }
    // Gives an empty string when no toast is up or it has no label, so a missing toast fails the
    // comparison instead of crashing.
    QString toast() const
    {
        auto* showing = screen->toaster()->showing();
        return showing && showing->label() ? showing->label()->text() : QString();
    }
    // A failed ASSERT leaves only this helper, not the test that called it, which is why callers
    // check for the sheet themselves first.
    void typeCity(const QString& typed)
    {
        ASSERT_TRUE(sheet());
        sheet()->field()->field()->setText(typed);
        sheet()->use();
        settle(8);
    }

    // The store must stay declared above the city and the recorded scripts: members are
    // initialised in declaration order, and both are handed this pointer.
    std::shared_ptr<defaults::InMemoryStore> store = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<EarningsPromoCity> city = std::make_shared<EarningsPromoCity>(store);
    std::shared_ptr<EarningsRecordedScripts> recorded = std::make_shared<EarningsRecordedScripts>(store);
    std::shared_ptr<PelloraCore::testing::FakeAffiliateClient> client =
        std::make_shared<PelloraCore::testing::FakeAffiliateClient>();
    // Points at the screen opened last and owns nothing. After the window is reset, treat it as
    // stale until the next openScript.
    EarningsScriptViewController* screen = nullptr;
};

using Uses = std::vector<std::pair<QString, Action>>;

TEST_F(ScriptScreenTest, CopyAsksForTheCityFirstThenCopiesTheScriptWithIt)
{
    openScript(QStringLiteral("city"));
    tapControl(screen->copyButton());
    ASSERT_TRUE(sheet()) << "no city yet: the sheet asks";
    // The question carries the action to finish once a city is given, so the user does not have to
    // tap copy again.
    EXPECT_EQ(sheet()->question(), (EarningsCityQuestion{.scriptId = "city", .then = Action::copy}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(client->uses.empty());

    // A second question while the sheet is up is dropped: the first sheet stays.
    auto* first = sheet();
    // Had this question replaced the first, its action would be empty, as it is when the city row
    // asks. Finding copy still there shows that the pending action survives too.
    screen->viewModel()->changeCity();
    settle();
    EXPECT_EQ(sheet(), first);
    EXPECT_EQ(sheet()->question().then, Action::copy);

    // Outer spaces are trimmed before the city is kept, while the one inside "Austin, TX" stays.
    typeCity(QStringLiteral("  Austin, TX  "));
    EXPECT_EQ(city->city(), QStringLiteral("Austin, TX"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("I film in Austin, TX. Use MAYA today."))
        << "copied without the curly quotes the screen shows";
    EXPECT_EQ(toast(), EarningsWording::scriptCopiedNotice());
    // The tap that raised the sheet and the answer to it count as a single copy, reported once it
    // has happened.
    EXPECT_EQ(client->uses, (Uses{{"city", Action::copy}}));
    EXPECT_TRUE(screen->scriptLabel()->text().contains(QStringLiteral("Austin, TX")));
}

TEST_F(ScriptScreenTest, WithoutTheCityPlaceholderCopyIsImmediateAndABlankCityDoesNothing)
{
    openScript(QStringLiteral("plain"));
    tapControl(screen->copyButton());
    EXPECT_FALSE(sheet());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Use MAYA today."));
    EXPECT_EQ(client->uses, (Uses{{"plain", Action::copy}}));

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // Goes straight to the view model, with copy as the pending action: if the blank text were
    // accepted, it would show up as a stored city, a changed clipboard and a second reported use.
    screen->viewModel()->useCity(QStringLiteral(" \n  "), {.scriptId = "city", .then = Action::copy});
    settle();
    EXPECT_EQ(city->city(), std::nullopt);
    // Looks at the store itself as well, since an empty value written under the key would be
    // different from no value.
    EXPECT_FALSE(store->object(EarningsPromoCity::key).has_value());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    // The one use is the copy of "plain" made above.
    EXPECT_EQ(client->uses.size(), 1u);
}

TEST_F(ScriptScreenTest, RecordingAgainKeepsTheSetAndReportsEachTime)
{
    openScript(QStringLiteral("plain"));
    // The first pass adds "plain" and the second finds it already there, so the set stays at one
    // entry while the reported uses grow to two.
    for (int time = 0; time < 2; ++time) {
        tapControl(screen->recordButton());
        // No takes are filmed for a script here: the user is told so, and reads it away.
        auto* note = dynamic_cast<ui::AlertController*>(screen->presentedViewController());
        ASSERT_TRUE(note);
        EXPECT_EQ(note->title(), EarningsWording::noRecordingTitle());
        note->dismiss(false);
        // The note must be gone before the next pass; otherwise the cast there could find this old
        // note and pass without a new one.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !screen->presentedViewController(); }));
    }
    EXPECT_EQ(recorded->subject().value(), QSet<QString>{"plain"});
    EXPECT_EQ(client->uses, (Uses{{"plain", Action::record}, {"plain", Action::record}}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

TEST_F(ScriptScreenTest, ChangeOnTheCityRowOnlyKeepsTheCityAndRedraws)
{
    city->setCity(QStringLiteral("Lisbon"));
    openScript(QStringLiteral("city"));
    EXPECT_FALSE(screen->cityRow()->isHidden());
    EXPECT_FALSE(screen->tipRow()->isHidden());
    EXPECT_TRUE(screen->scriptLabel()->text().contains(QStringLiteral("Lisbon")));
    tapControl(screen->cityRow()->changeButton());
    ASSERT_TRUE(sheet());
    // No action follows this question, so the answer may only store the city and redraw. The
    // untouched clipboard and empty uses below check that.
    EXPECT_EQ(sheet()->question(), (EarningsCityQuestion{.scriptId = "city", .then = std::nullopt}));
    typeCity(QStringLiteral("Porto"));
    EXPECT_EQ(city->city(), QStringLiteral("Porto"));
    EXPECT_EQ(screen->scriptLabel()->text(), QStringLiteral("\u201CI film in Porto. Use MAYA today.\u201D"));
    EXPECT_EQ(screen->cityRow()->cityLabel()->text(), QStringLiteral("Porto"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(client->uses.empty());
}

TEST_F(ScriptScreenTest, RowsAndButtonsFollowTheScript)
{
    openScript(QStringLiteral("plain"));
    EXPECT_TRUE(screen->cityRow()->isHidden()) << "no {city}";
    EXPECT_TRUE(screen->tipRow()->isHidden()) << "empty tip";
    // The default bonus of 20 makes all thirteen scripts usable, and "plain" is the second.
    EXPECT_EQ(screen->navigationItem().title, "2 of 13");
    EXPECT_EQ(screen->buttons()->axis(), ui::StackView::Axis::horizontal);
    // The old window and its pending deletions are cleared before another screen opens in the same
    // test.
    window.reset();
    ui::test::drainAndDelete();

    // Not usable without a bonus: nothing to read, copy or record.
    openScript(QStringLiteral("bonus"), 0);
    EXPECT_TRUE(screen->scroll()->isHidden());
    EXPECT_TRUE(screen->buttons()->isHidden());
    EXPECT_TRUE(screen->navigationItem().title.isEmpty());
    window.reset();
    ui::test::drainAndDelete();

    openScript(QStringLiteral("city"), 20, YDDesignSystem::AppTheme::light,
               ui::ContentSizeCategory::accessibilityExtraLarge);
    EXPECT_EQ(screen->buttons()->axis(), ui::StackView::Axis::vertical);
    EXPECT_EQ(screen->cityRow()->row()->axis(), ui::StackView::Axis::vertical);
}

// The city is never cut: beside "Your city" while each of its words fits there, on the
// lines under it when one would not (the largest text size used to cut "Austin,").
TEST_F(ScriptScreenTest, TheCityWrapsUnderTheLeadRatherThanBeingCut)
{
    const struct {
        ui::ContentSizeCategory size;
        bool beside;
    } cases[] = {
        {ui::ContentSizeCategory::large, true},
        {ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge, false},
    };
    for (const auto& c : cases) {
        city->setCity(QStringLiteral("Austin, TX"));
        openScript(QStringLiteral("city"), 20, YDDesignSystem::AppTheme::light, c.size);
        // Geometry is read only after the layout has settled.
        settle();
        auto* row = screen->cityRow();
        auto* label = row->cityLabel();
        const QRectF frame = label->geometry();
        // A top of 0 puts the city on the row's first line, beside the lead; anything lower means
        // it moved underneath.
        EXPECT_EQ(frame.top() == 0, c.beside) << int(c.size);
        // Wrapping cannot narrow a single long word, so a fitted width above the label's own means
        // a word sticks out. The height check after it catches wrapped lines cut off at the
        // bottom.
        EXPECT_LE(label->sizeThatFits(QSizeF(frame.width(), -1)).width(), frame.width()) << "a word runs past the label";
        EXPECT_GE(frame.height(), label->sizeThatFits(QSizeF(frame.width(), -1)).height());
        // A widget's geometry is relative to its parent, so the label's origin is mapped into the
        // row before the two rectangles are compared.
        const QRectF inRow(label->mapTo(row, QPoint()), frame.size());
        EXPECT_TRUE(QRectF(row->rect()).contains(inRow)) << "the city lies inside its row";
        window.reset();
        ui::test::drainAndDelete();
    }
}

// The list opens the script over the same recorded scripts; recording there shows the
// check mark on the list once back, without reopening it.
class OpeningScripts final : public EarningsRouting {
public:
    // Must be set before a row is tapped, because calling an empty std::function throws.
    std::function<void(const QString&)> open;
    void showHistory(const PelloraCore::Affiliate&) override {}
    void showQRCard(const PelloraCore::Affiliate&) override {}
    void showScripts(const PelloraCore::Affiliate&) override {}
    void showScript(const QString& id, const PelloraCore::Affiliate&) override { open(id); }
    void record() override {}
};

TEST_F(ScriptScreenTest, RecordingShowsTheCheckMarkOnTheListWhenBack)
{
    open();
    auto routes = std::make_shared<OpeningScripts>();
    // The list gets the same recorded object that the script screen is built with below. That
    // sharing is what lets a recording made there reach the list.
    auto* list = new EarningsScriptsViewController(
        std::make_shared<EarningsScriptsViewModel>(scriptAffiliate(20), routes, city, recorded), *theme);
    show(list);
    auto* navigation = dynamic_cast<ui::NavigationController*>(stack);
    ASSERT_TRUE(navigation);
    // Stands in for the app's routing: it builds the real script screen, keeps it in the fixture
    // so the test can tap it, and pushes it without animation so the next check can see it on top.
    routes->open = [&](const QString& id) {
        screen = dynamic_cast<EarningsScriptViewController*>(factory().make(id, scriptAffiliate(20), city, recorded));
        navigation->pushViewController(screen, false);
    };
    // Row 1 is "plain", the second script. Row 0, "city", stays unrecorded and shows at the end
    // that only the recorded script gets the mark.
    tapControl(list->rowViews()[1]);
    ASSERT_EQ(navigation->topViewController(), screen);
    tapControl(screen->recordButton());
    navigation->popViewController(false);
    settle();
    EXPECT_FALSE(list->rowViews()[1]->recordedMark()->isHidden());
    EXPECT_TRUE(list->rowViews()[0]->recordedMark()->isHidden());
}

TEST_F(ScriptScreenTest, Pictures)
{
    for (const auto& look : Pellora::testing::pictureLooks()) {
        city->setCity(QStringLiteral("Austin, TX"));
        openScript(QStringLiteral("city"), 20, look.look, look.size);
        // The look's name is the only part of the picture's name that changes, so two looks with
        // the same name would share one.
        shoot(QStringLiteral("script-") + look.name);
        window.reset();
        ui::test::drainAndDelete();
    }
}

} // namespace
