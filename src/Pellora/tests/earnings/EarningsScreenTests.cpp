// The earnings screen offscreen over a fake client, input through the real hit test:
// which cards a summary shows, the bank prompt and where bank notices go, copying the
// link, the city sheet and the script actions behind it. With TOVO_SCREENSHOT_DIR set, the screen and
// its sheets are saved light and dark at the default and the largest text size.
#include "Pellora/earnings/EarningsCityRow.h"
#include "Pellora/earnings/EarningsCitySheet.h"
#include "Pellora/earnings/EarningsQRSheetFactory.h"
#include "Pellora/earnings/EarningsRouter.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "Pellora/earnings/EarningsViewController.h"
#include "Pellora/tests/earnings/EarningsFakes.h"
#include "PelloraCore/testing/FakeAffiliateClient.h"
#include "PelloraCore/values/FailureTexts.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/runtime/Sources.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/testing/ServiceStandIn.h"

#include "PelloraUI/testing/KitLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::testing::FakeAffiliateClient;
using BankState = Schemas::AffiliateBank::StatePayload;
using Action = EarningsScriptActions::Action;

namespace {

// The order of the latest rows matters to the tests: they read row 0 as the commission and row 1
// as the clawback, and the midnight test takes the commission out of the first entry by its type.
Schemas::AffiliateSummary dashboardSummary()
{
    auto made = summary();
    // Clears the counts that summary() may have set, so only the three below are filled.
    made.counts = {};
    made.counts.signups = 3;
    made.counts.subscribed = 1;
    made.counts.waitlist = 1200;
    made.totals.earnedCents = 3250;
    made.totals.readyCents = 1250;
    made.totals.holdingCents = 1000;
    made.totals.firstEarnedAt = QStringLiteral("2025-02-04T18:00:00Z");
    made.nextPayoutDate = QStringLiteral("2025-03-14");
    Schemas::AffiliateCommissionRow earned;
    earned.id = QStringLiteral("c1");
    earned.state = Schemas::AffiliateCommissionRow::StatePayload::holding;
    // 23:30 on 15 March in Los Angeles, so the row reads "yesterday" although UTC is already on
    // the 16th.
    earned.earnedAt = QStringLiteral("2025-03-16T06:30:00Z");
    earned.isFirstPayment = true;
    earned.commissionAmountCents = 1000;
    earned.holdingUntil = QStringLiteral("2025-03-30T06:30:00Z");
    Schemas::AffiliateClawbackRow taken;
    taken.id = QStringLiteral("k1");
    taken.refundedAt = QStringLiteral("2025-03-12T18:00:00Z");
    taken.clawbackAmountCents = 499;
    Schemas::AffiliateSignupsActivity signups;
    signups.day = QStringLiteral("2025-03-15");
    signups.code = QStringLiteral("SAM");
    signups.count = 2;
    // The element type is the activity's own value type, which lets three different row types go
    // through one loop in a fixed order.
    for (auto value : std::vector<decltype(Schemas::AffiliateActivity::value)>{earned, taken, signups}) {
        Schemas::AffiliateActivity entry;
        entry.value = value;
        made.latest.push_back(entry);
    }
    return made;
}

// The first script leads the section and is the one that names {city}; the city tests rely on
// both. The second needs only the code, and the third has nothing to fill in.
std::vector<Schemas::AffiliateScript> someScripts()
{
    return {script("s1", "I cut every video I post in {city} with one app. Use my code {code} for {bonus} more. It is quick.",
                   "Hook", true),
            script("s2", "Ten takes, one keeper. Try it with {code}.", "Story"),
            script("s3", "Film in one go. Fix it later.", "Tip")};
}

// 10:00 on 16 March 2025 in Los Angeles, moved on by the manual clock's time.
EarningsRow::Clock clockAt(const runtime::ManualClock& timer)
{
    // The manual clock's time is added to a fixed start, so advancing it by 14 hours lands exactly
    // on midnight of 17 March in this zone.
    const QTimeZone zone("America/Los_Angeles");
    const QDateTime start(QDate(2025, 3, 16), QTime(10, 0), zone);
    return EarningsRow::Clock{start.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(timer.now()).count()),
                              zone, QLocale("en_US")};
}

// Tests reach the screen through open(), which makes the model, the controller and the window
// afresh over the shared fakes. A test that walks several shapes calls TearDown() between them and
// opens again before it touches screen, which is a plain pointer set only by open().
class EarningsScreenTest : public ::testing::Test {
protected:
    // The controller gets this same object as its timer and, through clockAt(), as its calendar,
    // so one advance moves both together.
    std::shared_ptr<runtime::ManualClock> timer = std::make_shared<runtime::ManualClock>();

    // Runs before every test body, so a test that presses Add my bank needs no link address of its
    // own.
    EarningsScreenTest() { client->bankLinks.otherwise = QUrl(QStringLiteral("https://connect.stripe.test/setup")); }

    // The window goes first, then the deletions and events it left queued, and last the system
    // settings, which are global and would otherwise carry a dark look or the largest text into
    // the next test. GoogleTest calls this again after a test has done so by hand; the window is
    // then already empty and reset() does nothing.
    void TearDown() override
    {
        window.reset();
        ui::test::drainAndDelete();
        ui::updateSystemSettings([](ui::SystemSettings& s) { s = ui::SystemSettings{}; });
    }

    // With the gate on, a summary without a bank brings up the bank prompt over the screen. Tests
    // about anything else pass false, so that their taps reach the screen itself.
    EarningsViewController* open(Schemas::AffiliateSummary shape, bool gateOn = true,
                                 YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light,
                                 ui::ContentSizeCategory size = ui::ContentSizeCategory::large, QSize windowSize = {430, 900})
    {
        // Figures such as "1,200" are grouped by locale, so the process default is fixed and not
        // left to the machine.
        QLocale::setDefault(QLocale("en_US"));
        // Look and text size are set before any view is made, so the first layout already uses
        // them.
        ui::updateSystemSettings([&](ui::SystemSettings& s) {
            s.darkAppearance = look == YDDesignSystem::AppTheme::dark;
            s.textSize = size;
        });
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        // The model's gate closure reads this member each time it is asked, so the value has to be
        // in place before the window shows.
        gate = gateOn;
        // The model and its script actions share one client, router, city store and record of
        // scripts, so a test sees the effects of both in the same fakes.
        model = std::make_shared<EarningsViewModel>(
            affiliate(shape),
            EarningsViewModel::Dependencies{
                .affiliateClient = client,
                .router = router,
                .bankGate = {[this] { return gate; }, runtime::just(true)},
                .bankLink = link,
                .cityStore = city,
                .actions = {.affiliateClient = client, .router = router, .cityStore = city, .recordedScripts = recorded},
            });
        // The clock closure holds its own share of the timer. Passing the same timer as the
        // controller's keeps the day shown and the moment of its change in step.
        screen = new EarningsViewController({.viewModel = model,
                                             .theme = *theme,
                                             .icon = {},
                                             .notificationAsk = std::make_shared<PelloraNotificationAsk>(),
                                             .webDomain = QStringLiteral("tovo.ai"),
                                             .clock = [timer = timer] { return clockAt(*timer); },
                                             .timer = timer});
        window = std::make_unique<ui::Window>();
        window->setRootViewController(screen);
        ui::test::showWindow(window.get(), windowSize);
        // The work started by the screen's appearance, the bank prompt included, has run by the
        // time the caller gets the pointer.
        settle();
        return screen;
    }
    // Handling one event can queue the next, so a single drain may stop halfway. The number of
    // turns is fixed; work that may take longer is awaited with runUntil().
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            ui::test::drainEvents();
    }
    void tap(QWidget* widget)
    {
        // A missing widget is recorded as a failure and not dereferenced. The assertion leaves
        // only this helper, and the test goes on after it.
        ASSERT_TRUE(widget);
        ui::test::tap(widget, QRectF(widget->rect()).center());
        settle();
    }
    // Without a toast or its label the answer is an empty string, so "no notice here" can be
    // checked with isEmpty().
    static QString toastOn(const PelloraUI::PelloraToaster* toaster)
    {
        auto* toast = toaster->showing();
        return toast && toast->label() ? toast->label()->text() : QString();
    }
    void shoot(const QString& name)
    {
        // An ordinary run leaves before anything is settled or grabbed.
        if (qEnvironmentVariableIsEmpty("TOVO_SCREENSHOT_DIR"))
            return;
        settle();
        QImage picture = window->grab().toImage();
        // A presented sheet takes the picture's place, grabbed through whichever window its view
        // is in.
        if (auto* presented = screen->presentedViewController())
            picture = presented->view()->window()->grab().toImage();
        ui::test::saveScreenshot(picture, QStringLiteral("earnings-") + name);
    }

    std::shared_ptr<FakeAffiliateClient> client = std::make_shared<FakeAffiliateClient>();
    std::shared_ptr<RecordingEarningsRouter> router = std::make_shared<RecordingEarningsRouter>();
    std::shared_ptr<FakeBankLink> link = std::make_shared<FakeBankLink>();
    // Settings are kept in memory, so no test reads or changes those of the machine. The two
    // stores below are initialised from this member, so it has to stay declared before them.
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<EarningsPromoCity> city = std::make_shared<EarningsPromoCity>(defaults);
    std::shared_ptr<EarningsRecordedScripts> recorded = std::make_shared<EarningsRecordedScripts>(defaults);
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::shared_ptr<EarningsViewModel> model;
    EarningsViewController* screen = nullptr;
    std::unique_ptr<ui::Window> window;
    bool gate = true;
};

TEST_F(EarningsScreenTest, TheFirstDayOrTheDashboardByTheSummary)
{
    // The first three are the inputs and firstDay the expected face.
    struct Case {
        std::int64_t signups;
        bool firstEarning;
        bool scripts;
        bool firstDay;
    };
    // The first day lasts while there are no signups and no first earning. Scripts alone do not
    // end it, and either of the other two does.
    for (const Case c : {Case{0, false, false, true}, Case{0, false, true, true}, Case{1, false, true, false},
                         Case{0, true, false, false}}) {
        auto shape = summary();
        shape.counts.signups = c.signups;
        if (c.firstEarning)
            shape.totals.firstEarnedAt = QStringLiteral("2025-03-01T10:00:00Z");
        if (c.scripts)
            shape.scripts = someScripts();
        open(shape, false);
        // isHidden() tells what the screen chose for this view itself. isVisible() would also
        // depend on its parents.
        EXPECT_EQ(screen->dayOne()->isHidden(), !c.firstDay) << c.signups << c.firstEarning << c.scripts;
        EXPECT_EQ(screen->summaryCard()->isHidden(), c.firstDay);
        EXPECT_EQ(screen->dashboard()->isHidden(), c.firstDay);
        EXPECT_EQ(screen->fillsScreen(), c.firstDay);
        // The scripts section follows the scripts alone, on the first day as on the dashboard.
        EXPECT_EQ(screen->scriptsSection()->isHidden(), !c.scripts);
        if (c.firstDay) {
            EXPECT_EQ(screen->dayOne()->suggestionCard()->isHidden(), c.scripts) << "the suggestion only without scripts";
            const auto& line = screen->dayOne()->suggestion();
            EXPECT_EQ(line->text(),
                      QStringLiteral("Try: “I edit all my videos in Tovo AI. Use code SAM when you sign up.”"));
            // The stack reaches the bottom of the window on the first day.
            EXPECT_GE(screen->stack()->height(), window->height() - 24 - 1);
        }
        EXPECT_FALSE(screen->linkCard()->isHidden());
        // Each round needs its own window, so the fixture is cleared by hand before the next
        // open().
        TearDown();
    }
}

TEST_F(EarningsScreenTest, TheWaitlistShowsFromOnePersonWithTheLocalesGrouping)
{
    // Nobody hides the card, one person shows it with singular words, and 1200 checks the
    // thousands separator.
    for (const std::int64_t waitlist : {0, 1, 1200}) {
        auto shape = summary();
        shape.counts.waitlist = waitlist;
        open(shape, false);
        EXPECT_EQ(screen->waitlistCard()->isHidden(), waitlist == 0);
        if (waitlist == 1) {
            EXPECT_EQ(screen->waitlistCard()->count()->text(), QStringLiteral("1"));
            EXPECT_EQ(screen->waitlistCard()->accessibilityLabel(),
                      QStringLiteral("1 person on your waitlist. When Tovo launches, they sign up with your code."));
        }
        if (waitlist == 1200)
            EXPECT_EQ(screen->waitlistCard()->count()->text(), QStringLiteral("1,200"));
        TearDown();
    }
}

TEST_F(EarningsScreenTest, TheDashboardShowsTheFiguresAndTheLatestRows)
{
    auto shape = dashboardSummary();
    shape.scripts = someScripts();
    // Taps go through the real hit test, so the window is tall enough to hold the dashboard's
    // lower cards as well.
    open(shape, false, YDDesignSystem::AppTheme::light, ui::ContentSizeCategory::large, {430, 1800});
    EXPECT_EQ(screen->summaryCard()->balance()->text(), QStringLiteral("$32.50"));
    // The next lines index the rows, so a wrong count has to stop the test here.
    ASSERT_EQ(screen->dashboard()->latest()->rows().size(), 3u);
    EXPECT_EQ(screen->dashboard()->latest()->rows()[0].subtitle, QStringLiteral("yesterday"));
    EXPECT_EQ(screen->dashboard()->latest()->rows()[1].trailing.text, QStringLiteral("\u2212$4.99"));
    EXPECT_FALSE(screen->dashboard()->latestHeader()->isHidden());
    tap(screen->dashboard()->latestHeader()->button());
    tap(screen->linkCard()->thumbnail());
    tap(screen->linkCard()->qrCardButton());
    // The routes are kept in the order of the taps. The thumbnail and the QR card button lead to
    // the same place.
    EXPECT_EQ(router->routes, (QStringList{"history", "qr", "qr"}));

    // With nothing in the latest list its heading goes too, and not just the rows.
    shape.latest.clear();
    TearDown();
    open(shape, false);
    EXPECT_TRUE(screen->dashboard()->latestHeader()->isHidden());
    EXPECT_TRUE(screen->dashboard()->latest()->isHidden());
}

// A summary with more latest activity and promo scripts than the screen shows, read over
// the whole road from the service: the screen opens (no failure), with the first 50 of
// each.
TEST_F(EarningsScreenTest, ASummaryPastWhatTheScreenShowsOpensWithItsHead)
{
    auto shape = dashboardSummary();
    // The copy has to be taken before the list is cleared, because the loop below fills it again
    // from these rows.
    const auto activity = shape.latest;
    shape.latest.clear();
    shape.scripts.clear();
    // 60 of each is ten past the 50 that are shown. The three sample rows repeat in turn: index 3
    // is the commission again.
    for (int index = 0; index < 60; ++index) {
        shape.latest.push_back(activity[std::size_t(index) % activity.size()]);
        shape.scripts.push_back(script(QStringLiteral("s%1").arg(index), QStringLiteral("Film in one go with {code}.")));
    }
    PelloraAPIContract::Testing::ServiceStandIn service;
    // The summary is encoded to a response body and read back by the live client, so the decoding
    // of long lists is tested along with the screen.
    service.answer("getAffiliateSummary",
                   PelloraAPIContract::Testing::CannedAnswer{.body = SchemaCoding::encodeBody(shape).toStdString()});
    PelloraCore::LiveAffiliateClient live(AppSync::testing::loopbackAPI(service.origin()), QTimeZone::utc());
    std::optional<PelloraCore::Affiliate> read;
    // A failed read is turned into its message for the user, so the test says why it failed;
    // FAIL() also ends the test before the empty result is used.
    try {
        read = runtime::test::runTask([&live] { return live.summary(); });
    } catch (const RUZadedaDUR::APIFailure& failure) {
        FAIL() << "the summary failed as " << PelloraCore::message(failure).toStdString();
    }
    ASSERT_TRUE(read);
    open(read->summary(), false);
    EXPECT_EQ(screen->dashboard()->latest()->rows().size(), 50u);
    EXPECT_FALSE(screen->scriptsSection()->isHidden());
    // The lead script is drawn apart from the tiles, so 50 scripts leave 49 tiles.
    EXPECT_EQ(screen->scriptsSection()->tileViews().size(), 49u) << "the lead and the 49 after it";
}

TEST_F(EarningsScreenTest, CopyingTheLinkPutsTheHttpsLinkOnTheClipboard)
{
    open(summary(), false);
    tap(screen->linkCard()->copyButton());
    // The clipboard gets the full address with its scheme, while the toast and the label show it
    // without.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://tovo.ai/r/SAM"));
    EXPECT_EQ(toastOn(screen->toaster()), QStringLiteral("Copied tovo.ai/r/SAM"));
    EXPECT_EQ(screen->linkCard()->link()->text(), QStringLiteral("tovo.ai/r/SAM"));
    EXPECT_EQ(screen->linkCard()->bonus()->text(), QStringLiteral("Friends get 20% more credits their first month."));
    EXPECT_TRUE(router->routes.isEmpty()) << "copy opens nothing";
}

TEST_F(EarningsScreenTest, TheBankPromptComesOnlyAfterTheFirstAppearanceAndOnlyWhenWanted)
{
    struct Case {
        std::optional<BankState> bank;
        bool gateOn;
        bool prompt;
    };
    // The prompt needs both an open gate and no bank yet. A bank still being verified already
    // counts as added.
    for (const Case c : {Case{std::nullopt, true, true}, Case{BankState::verifying, true, false},
                         Case{BankState::ready, true, false}, Case{std::nullopt, false, false}}) {
        auto shape = summary();
        if (c.bank)
            shape.bank = bank(*c.bank);
        open(shape, c.gateOn);
        // An absent bank is printed as -1, to keep it apart from the states.
        EXPECT_EQ(screen->bankPrompt() != nullptr, c.prompt) << (c.bank ? int(*c.bank) : -1) << c.gateOn;
        TearDown();
    }
    // Made but never shown: no prompt.
    auto shape = summary();
    // A second model with an always open gate and no bank, so that the missing appearance is the
    // only thing that can hold the prompt back.
    model = std::make_shared<EarningsViewModel>(
        affiliate(shape), EarningsViewModel::Dependencies{.affiliateClient = client, .router = router,
                                                          .bankGate = {[] { return true; }, runtime::just(true)},
                                                          .bankLink = link});
    // The theme is the one left by the last open(): TearDown() drops the window but not the theme.
    auto* hidden = new EarningsViewController({.viewModel = model, .theme = *theme, .webDomain = "tovo.ai"});
    // Asking for the view builds it without putting it in a window, so the screen never appears.
    hidden->view();
    settle();
    EXPECT_FALSE(hidden->bankPrompt());
    // It was never given to a window, so the test deletes it itself.
    delete hidden;
}

TEST_F(EarningsScreenTest, ThePromptStaysDarkInTheLightAppearance)
{
    open(summary());
    ASSERT_TRUE(screen->bankPrompt());
    settle();
    const QImage picture = ui::test::render(screen->bankPrompt()->view());
    // A point near the lower left corner, where the background shows. Lightness runs from 0 to
    // 255, so below 80 is clearly dark even though the application is in its light look.
    const QColor corner = ui::test::pixelAt(picture, QPointF(4, picture.height() - 4));
    EXPECT_LT(corner.lightness(), 80) << corner.name().toStdString();
    EXPECT_EQ(screen->bankPrompt()->titleLabel()->text(), QStringLiteral("Add your bank so you get paid."));
}

TEST_F(EarningsScreenTest, SwipingThePromptAwayClosesItUnlessALinkRuns)
{
    open(summary());
    ASSERT_TRUE(screen->bankPrompt());
    // Keeps the link open until finish() is called, so the prompt can be examined while it is
    // loading.
    link->holds = true;
    tap(screen->bankPrompt()->addButton());
    // The second press comes while the first link is still running and must not ask for another.
    tap(screen->bankPrompt()->addButton());
    EXPECT_EQ(client->bankLinks.count(), 1u) << "two quick presses open one link";
    EXPECT_TRUE(screen->bankPrompt()->addButton()->isLoading());
    EXPECT_FALSE(screen->bankPrompt()->notNowButton()->isEnabled());
    // While this is set the prompt cannot be swiped away, and Not now is disabled for the same
    // time.
    EXPECT_TRUE(screen->bankPrompt()->isModalInPresentation());

    // A verifying bank after the link: the notice goes on the screen once the prompt has gone.
    client->summaries.answers = {affiliate([] {
        auto s = summary();
        s.bank = bank(BankState::verifying);
        return s;
    }())};
    // The verifying summary has to be in place before this call, because the model reads the
    // summary again once the link returns.
    link->finish(EarningsBankLinkReturn::closed);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !model->bankPrompt().isLinking; }));
    settle();
    // The new summary has a bank, so the prompt is no longer wanted and the notice has only the
    // screen to go on.
    EXPECT_FALSE(screen->bankPrompt());
    EXPECT_EQ(toastOn(screen->toaster()), QStringLiteral("Stripe is checking your details. Payouts start once it’s done."));
}

// The prompt opens with the focus on itself: Return is its Add my bank, the button that
// shows it is the default, and Escape its Not now.
TEST_F(EarningsScreenTest, ReturnOnThePromptAddsTheBankAndEscapeIsNotNow)
{
    open(summary());
    ASSERT_TRUE(screen->bankPrompt());
    settle();
    // Keys go to the focused widget, so the focus has to lie in the prompt, on its view or on
    // something inside it, for Return and Escape to mean its buttons.
    QWidget* focus = window->focusWidget();
    ASSERT_TRUE(focus && (focus == screen->bankPrompt()->view() || screen->bankPrompt()->view()->isAncestorOf(focus)))
        << "the focus stayed behind";
    EXPECT_EQ(screen->bankPrompt()->defaultButton(), screen->bankPrompt()->addButton());
    link->holds = true;
    // The key is sent to the window and not to the button, so this also tests that the prompt
    // passes Return to its default button.
    ui::test::typeKey(window.get(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    settle();
    EXPECT_EQ(client->bankLinks.count(), 1u) << "Return asked for the bank link";
    EXPECT_TRUE(screen->bankPrompt()->addButton()->isLoading());
    // This summary still has no bank, so the prompt stays up after the link closes and Escape can
    // be tried on it.
    client->summaries.answers = {affiliate()};
    link->finish(EarningsBankLinkReturn::closed);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !model->bankPrompt().isLinking; }));
    settle();

    // Once the link is back the prompt is still wanted here; Escape closes it for good.
    ASSERT_TRUE(screen->bankPrompt());
    ui::test::typeKey(window.get(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(screen->bankPrompt());
    // The model remembers the closing, not just the view.
    EXPECT_TRUE(model->bankPrompt().isClosed);
}

TEST_F(EarningsScreenTest, NoticesGoOnThePromptWhileItIsWanted)
{
    open(summary());
    ASSERT_TRUE(screen->bankPrompt());
    // Here the link answers at once with an expired return, without being held open.
    link->answer = EarningsBankLinkReturn::expired;
    // The bank is still missing after the reload, so the prompt stays wanted and has to carry the
    // notice itself.
    client->summaries.answers = {affiliate()};
    tap(screen->bankPrompt()->addButton());
    ASSERT_TRUE(runtime::test::runUntil([&] { return !model->bankPrompt().isLinking; }));
    settle();
    ASSERT_TRUE(screen->bankPrompt());
    EXPECT_EQ(toastOn(screen->bankPrompt()->toaster()),
              QStringLiteral("That Stripe link expired. Tap Add my bank to pick up where you left off."));
    EXPECT_TRUE(toastOn(screen->toaster()).isEmpty()) << "not on the screen under the prompt";

    // The toast lies over the prompt's buttons until it goes.
    screen->bankPrompt()->toaster()->dismiss();
    // Lets the dismissed toast go before the tap, which would otherwise hit the toast and not the
    // button.
    settle();
    tap(screen->bankPrompt()->notNowButton());
    settle();
    EXPECT_FALSE(screen->bankPrompt());
    EXPECT_TRUE(model->bankPrompt().isClosed);
}

TEST_F(EarningsScreenTest, RecordAsksForTheCityThenTheSheetKeepsItOnce)
{
    auto shape = summary();
    shape.scripts = someScripts();
    open(shape, false);
    tap(screen->scriptsSection()->recordButton());
    // The cast also checks the kind of sheet: anything else presented gives null and stops the
    // test.
    auto* sheet = dynamic_cast<EarningsCitySheet*>(screen->presentedViewController());
    ASSERT_TRUE(sheet) << "the lead script names the city";
    // The question carries the script and the action to run once the city is known.
    EXPECT_EQ(sheet->question(), (EarningsCityQuestion{.scriptId = "s1", .then = Action::record}));
    // Until a city is typed, the preview puts "your city" where the script has {city}.
    EXPECT_TRUE(sheet->firstLine()->text().contains(QStringLiteral("your city"))) << sheet->firstLine()->text().toStdString();
    EXPECT_FALSE(sheet->useButton()->isEnabled());
    EXPECT_TRUE(PelloraUI::testing::kitLabelTexts(sheet->view())
                    .contains("People near you are the ones most likely to tap. Your city goes in the script, and it stays on this Mac."));

    // A second question while the sheet is up is dropped.
    model->record(QStringLiteral("s1"));
    settle();
    EXPECT_EQ(screen->presentedViewController(), sheet);

    auto* field = sheet->field()->field();
    field->setFocus();
    // 60 characters are the most the field takes. They are typed one by one, so the limit is
    // tested on the path a user takes.
    for (const QChar letter : QString(60, QLatin1Char('a')))
        ui::test::keyClick(field, Qt::Key_A, QString(letter));
    ui::test::keyClick(field, Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(field->text().size(), 60) << "the 61st character is refused";
    field->setText(QStringLiteral("Porto"));
    // With everything selected, an accepted paste would replace the word. That the text is
    // unchanged shows that 61 characters are refused and not cut to 60.
    field->selectAll();
    QGuiApplication::clipboard()->setText(QString(61, QLatin1Char('x')));
    ui::test::keyClick(field, Qt::Key_V, {}, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("Porto")) << "a longer paste is refused whole";
    field->setText(QString());
    // Each key press carries its letter as text, and the field takes that text; the key code is
    // the same for all of them but the spaces. The spaces at both ends are there for the trimming
    // checked below.
    for (const QChar letter : QStringLiteral(" Porto "))
        ui::test::keyClick(field, letter == u' ' ? Qt::Key_Space : Qt::Key_O, QString(letter));
    settle();
    EXPECT_TRUE(sheet->firstLine()->text().contains(QStringLiteral("Porto")));
    EXPECT_TRUE(sheet->useButton()->isEnabled());

    int stored = 0;
    // The publisher sends the present value on subscribing, so the first one is dropped and only
    // later changes are counted.
    auto counting = city->subject().publisher().dropFirst().sink([&](const std::optional<QString>&) { ++stored; });
    // Becomes null by itself if the tap already closed and deleted the sheet.
    QPointer<EarningsCitySheet> held(sheet);
    tap(sheet->useButton());
    // The field belongs to the sheet, so both repeated attempts are made only while the sheet
    // still exists.
    if (held) {
        held->use();
        ui::test::keyClick(field, Qt::Key_Return);
    }
    ASSERT_TRUE(runtime::test::runUntil([&] { return !screen->presentedViewController(); }));
    settle();
    EXPECT_EQ(stored, 1) << "Use twice and Return store the city once";
    EXPECT_EQ(city->city(), QStringLiteral("Porto")) << "kept trimmed";
    // Just one route, so the repeated presses did not run the waiting action twice either.
    EXPECT_EQ(router->routes, QStringList{QStringLiteral("record")}) << "the waiting record runs after the sheet";
}

TEST_F(EarningsScreenTest, CopyingAScriptNeedsTheCityFirstThenCopiesWithoutQuotes)
{
    auto shape = summary();
    shape.scripts = someScripts();
    open(shape, false);
    // A second set of actions over the model's own stores, used to see what perform() answers
    // without going through the screen.
    EarningsScriptActions actions{.affiliateClient = client, .router = router, .cityStore = city, .recordedScripts = recorded};
    const auto asked = actions.perform(Action::copy, QStringLiteral("s1"), model->state());
    // With no city kept, perform() copies nothing and returns the question to put to the user.
    ASSERT_EQ(asked, EarningsScriptRequest::askCity({.scriptId = "s1", .then = Action::copy}));
    // Handing back the same question stores the city and then runs the copy that was waiting.
    model->useCity(QStringLiteral("Porto"), {.scriptId = "s1", .then = Action::copy});
    settle();
    // {city}, {code} and {bonus} are replaced by the kept city, the summary's code and its bonus
    // with the percent sign, and no quotation marks are put around the text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("I cut every video I post in Porto with one app. Use my code SAM for 20% more. It is quick."));
    EXPECT_EQ(toastOn(screen->toaster()), QStringLiteral("Script copied"));
    runtime::test::drainEvents();
    // Only the copy that took place is reported to the client. The attempt that ended in a
    // question is not.
    ASSERT_EQ(client->uses.size(), 1u);
    EXPECT_EQ(client->uses[0], std::pair(QStringLiteral("s1"), Action::copy));
}

TEST_F(EarningsScreenTest, TheLinkCardRebuildsItsCodeOnlyForANewCode)
{
    // The card is made on its own, without open(), so the theme it needs has to be made here.
    theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
    int qrTaps = 0;
    int copies = 0;
    EarningsLinkCard card(*theme, QStringLiteral("tovo.ai"), {}, [&] { ++qrTaps; }, [&] { ++copies; });
    auto shape = summary();
    // A bonus of zero hides its line and leaves it out of the spoken words too.
    shape.referredFirstMonthBonusPercent = 0;
    card.show(affiliate(shape));
    EXPECT_TRUE(card.bonus()->isHidden());
    EXPECT_EQ(card.words()->accessibilityLabel(), QStringLiteral("Your link, tovo.ai/r/SAM"));
    ASSERT_TRUE(card.thumbnail()->code()->matrix());
    // The accent starts after "tovo.ai/r/", which is 7 + 3 = 10 characters, and covers the three
    // letters of the code.
    EXPECT_EQ(card.link()->value()->accents, (std::vector<PelloraUI::TextRange>{{10, 3}}));

    // The same code with another bonus: the words change, the code is not made again.
    card.thumbnail()->code()->show(std::nullopt);
    shape.referredFirstMonthBonusPercent = 20;
    card.show(affiliate(shape));
    EXPECT_FALSE(card.bonus()->isHidden());
    EXPECT_EQ(card.words()->accessibilityLabel(),
              QStringLiteral("Your link, tovo.ai/r/SAM, Friends get 20% more credits their first month."));
    // The matrix was emptied by hand above. Had the card made the code again it would be back, so
    // its absence shows that only the words changed.
    EXPECT_FALSE(card.thumbnail()->code()->matrix());

    card.show(affiliate(summary(QStringLiteral("MAYA"))));
    // The QR code holds the full address with its scheme, not the shorter text shown on the card.
    EXPECT_EQ(card.thumbnail()->code()->matrix(), PelloraUI::PelloraQRMatrix::make(QStringLiteral("https://tovo.ai/r/MAYA")));
    EXPECT_EQ(card.link()->text(), QStringLiteral("tovo.ai/r/MAYA"));
}

// The code goes into a link as the service sends it only in the claim's normal form, and
// only a build that names a web site has a page to link to: else a sentence says why, and
// no QR, "Copy link" or "QR card" is offered.
TEST_F(EarningsScreenTest, OnlyANormalCodeOnANamedSiteMakesALinkAndAQRCode)
{
    theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
    // shown is either the link's text or the sentence that takes its place.
    struct Case {
        QString domain;
        QString code;
        QString shown;
        QString address; // empty: no link
    };
    // The local address with a port gets http and the named site https. An empty domain gives the
    // notice about the missing page. A code that is far too long, in small letters or with a path
    // in it gives the other notice, so none of it reaches the address.
    const std::vector<Case> cases{
        {"tovo.ai", "SAM", "tovo.ai/r/SAM", "https://tovo.ai/r/SAM"},
        {"127.0.0.1:4567", "SAM", "127.0.0.1:4567/r/SAM", "http://127.0.0.1:4567/r/SAM"},
        {"", "SAM", EarningsWording::noLinkPageNotice(), ""},
        {"tovo.ai", QString(100 * 1024, u'A'), EarningsWording::codeNotALinkNotice(), ""},
        {"tovo.ai", "sam", EarningsWording::codeNotALinkNotice(), ""},
        {"tovo.ai", "SAM/../x", EarningsWording::codeNotALinkNotice(), ""},
    };
    for (const auto& c : cases) {
        // Only the start of the code goes into the failure text, because one of the codes has
        // 102400 letters.
        const std::string name = (c.domain + u' ' + c.code.left(12)).toStdString();
        EarningsLinkCard card(*theme, c.domain, {}, [] {}, [] {});
        card.show(affiliate(summary(c.code)));
        EXPECT_EQ(card.link()->text(), c.shown) << name;
        EXPECT_EQ(EarningsLinkCard::fullLink(c.domain, c.code), c.address) << name;
        // Thumbnail, copy button and QR button all follow from whether there is an address, so a
        // card never offers just some of them.
        const bool offered = !c.address.isEmpty();
        EXPECT_EQ(card.offersLink(), offered) << name;
        EXPECT_EQ(card.offersQRCard(), offered) << name;
        EXPECT_EQ(card.thumbnail()->isHidden(), !offered) << name;
        EXPECT_EQ(card.copyButton()->isHidden(), !offered) << name;
        EXPECT_EQ(card.qrCardButton()->isHidden(), !offered) << name;
        if (offered)
            EXPECT_EQ(card.thumbnail()->code()->matrix(), PelloraUI::PelloraQRMatrix::make(c.address)) << name;
    }
}

// Takes are not filmed for a promo script here: "Record it" says so instead of nothing,
// and says where they are filmed (a video's Record).
TEST_F(EarningsScreenTest, RecordOnThisComputerTellsTheUserWhy)
{
    open(summary(), false);
    // The real router replaces the recording one here, because the note it presents is what is
    // being tested.
    auto real = std::make_shared<EarningsRouter>(EarningsScreens{}, city, recorded);
    // Has to come before record(), since the router presents its note on this screen.
    real->setScreen(screen);
    real->record();
    settle();
    auto* note = dynamic_cast<ui::AlertController*>(screen->presentedViewController());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title(), EarningsWording::noRecordingTitle());
    EXPECT_EQ(note->message(), EarningsWording::noRecordingMessage());
    EXPECT_TRUE(note->message()->contains(QStringLiteral("open a video and choose Record")));
    shoot(QStringLiteral("earnings-record-note"));
}

// What Earnings opens with the mouse closes from the keyboard: the city sheet and the QR
// card on Escape, the note on Return (its one button); the focus goes with each.
TEST_F(EarningsScreenTest, ItsSheetsAndItsNoteCloseFromTheKeyboard)
{
    auto shape = summary();
    shape.scripts = someScripts();
    open(shape, false);
    // Checks that the focus moved into what was presented, then types the key at the window, as a
    // user would without touching the mouse. The assertion on a null controller leaves only this
    // closure.
    const auto closesOn = [&](ui::ViewController* shown, int key) {
        ASSERT_TRUE(shown);
        settle();
        QWidget* focus = window->focusWidget();
        EXPECT_TRUE(focus && (focus == shown->view() || shown->view()->isAncestorOf(focus))) << "the focus stayed behind";
        ui::test::typeKey(window.get(), key);
        EXPECT_TRUE(runtime::test::runUntil([&] { return !screen->presentedViewController(); }));
        settle();
    };
    tap(screen->scriptsSection()->recordButton());
    // A sheet of another type becomes null in the cast and fails inside the closure.
    closesOn(dynamic_cast<EarningsCitySheet*>(screen->presentedViewController()), Qt::Key_Escape);
    EXPECT_TRUE(router->routes.isEmpty()) << "a closed city sheet runs nothing";

    // The recording router only notes "qr" and presents nothing, so the sheet is made by its
    // factory. The temporary folder keeps pictures out of the user's own.
    screen->present(EarningsQRSheetFactory{{.theme = *theme, .webDomain = QStringLiteral("tovo.ai"),
                                            .picturesFolder = QDir::tempPath()}}
                        .make(affiliate(summary())),
                    true);
    closesOn(screen->presentedViewController(), Qt::Key_Escape);

    auto real = std::make_shared<EarningsRouter>(EarningsScreens{}, city, recorded);
    real->setScreen(screen);
    real->record();
    // The note has one button, so Return is enough to close it.
    closesOn(dynamic_cast<ui::AlertController*>(screen->presentedViewController()), Qt::Key_Return);
}

TEST_F(EarningsScreenTest, TheCityRowSaysWhetherACityIsKept)
{
    theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
    int changes = 0;
    EarningsCityRow row(*theme, [&] { ++changes; });
    row.show(std::nullopt);
    EXPECT_EQ(row.changeButton()->title(), QStringLiteral("Add"));
    // The visible title is a single word; the spoken one also says what is being added.
    EXPECT_EQ(row.changeButton()->accessibilityLabel(), QStringLiteral("Add your city"));
    EXPECT_EQ(row.words()->accessibilityLabel(), QStringLiteral("Your city, not added yet"));
    // Without a city the label is left empty and the spoken words say that it is missing.
    EXPECT_TRUE(row.cityLabel()->text().isEmpty());
    row.show(QStringLiteral("Porto"));
    EXPECT_EQ(row.changeButton()->title(), QStringLiteral("Change"));
    EXPECT_EQ(row.changeButton()->accessibilityLabel(), QStringLiteral("Change your city"));
    EXPECT_EQ(row.words()->accessibilityLabel(), QStringLiteral("Your city, Porto"));
    // The emphasis covers the whole city, five letters from the start.
    EXPECT_EQ(row.cityLabel()->value()->strongs, (std::vector<PelloraUI::TextRange>{{0, 5}}));
}

// The screens to look at: light and dark, at the default and the largest text size.
// Every control a screen reader reaches on the earnings screen and its sheets has a name:
// the first day with scripts, the dashboard, the bank prompt and the city sheet.
TEST_F(EarningsScreenTest, EveryControlHasAName)
{
    const auto expectNamed = [&](const char* face) {
        SCOPED_TRACE(face);
        // Goes over all visible top-level widgets, so a sheet is checked wherever its window is.
        // The trace puts the face's name into each failure.
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown->isVisible()) {
                const QStringList unnamed = ui::test::unnamedControls(shown);
                EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
            }
    };
    auto first = summary();
    first.scripts = someScripts();
    open(first, false);
    expectNamed("the first day");
    TearDown();
    auto shape = dashboardSummary();
    shape.scripts = someScripts();
    open(shape, false, YDDesignSystem::AppTheme::light, ui::ContentSizeCategory::large, {430, 1800});
    expectNamed("the dashboard");
    tap(screen->scriptsSection()->recordButton());
    // Without this the next check could pass on the dashboard alone, with no sheet up.
    ASSERT_TRUE(dynamic_cast<EarningsCitySheet*>(screen->presentedViewController()));
    expectNamed("the city sheet");
    TearDown();
    // The dashboard's summary has no bank, so opening the gate is enough to bring up the prompt.
    open(shape, true);
    expectNamed("the bank prompt");
}

// Every face of the screen holds at every text size, at the main window's width: the
// first day with and without scripts, the dashboard with its figures, script and link
// cards, and the bank prompt over it; nothing is cut, runs out of its parent or lies
// over its neighbour. Each is kept as a picture under TOVO_SCREENSHOT_DIR.
TEST_F(EarningsScreenTest, EveryFaceHoldsAtEachTextSize)
{
    const QSize mainWindowContent(1176, 900);
    for (const auto& look : ui::test::walkedLooks()) {
        // This local is the look to open with, and it hides the fixture's member of the same name
        // inside the loop.
        const auto theme = look.dark ? YDDesignSystem::AppTheme::dark : YDDesignSystem::AppTheme::light;
        auto first = summary();
        auto withScripts = first;
        withScripts.scripts = someScripts();
        auto dashboard = dashboardSummary();
        dashboard.scripts = someScripts();
        // bankPrompt is handed to open() as its gate. Both dashboard faces use one summary, so the
        // prompt is the only difference between them.
        const struct {
            const char* name;
            Schemas::AffiliateSummary shape;
            bool bankPrompt;
        } faces[] = {
            {"first-day", first, false},
            {"first-day-scripts", withScripts, false},
            {"dashboard", dashboard, false},
            {"bank-prompt", dashboard, true},
        };
        for (const auto& face : faces) {
            SCOPED_TRACE(std::string(face.name) + " at " + look.name);
            open(face.shape, face.bankPrompt, theme, look.textSize, mainWindowContent);
            // The tiles are meant to lie over their neighbours, so they alone are exempt from the
            // overlap check, found by their object name.
            const QStringList faults = PelloraUI::testing::kitLayoutFaults(window.get(), {.isOverlay = [](const QWidget* view) {
                // The script tiles reach past their section's sides, over its foot.
                return view->objectName() == QStringLiteral("earnings.scripts.tiles");
            }});
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("earnings-%1-%2").arg(face.name, look.name));
            // The next face needs a window of its own, at its own text size.
            TearDown();
        }
    }
}

TEST_F(EarningsScreenTest, Screenshots)
{
    // The pictures are for looking at and nothing is compared, so without a folder the test is
    // reported as skipped and not as passed.
    if (qEnvironmentVariableIsEmpty("TOVO_SCREENSHOT_DIR"))
        GTEST_SKIP() << "TOVO_SCREENSHOT_DIR=<folder> saves the screenshots";
    // Two looks by two sizes make four rounds of seven pictures each, and the suffix keeps their
    // names apart, as in "-dark-largest".
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
            const QString suffix = QStringLiteral("-%1-%2").arg(look == YDDesignSystem::AppTheme::dark ? "dark" : "light",
                                                                size == ui::ContentSizeCategory::large ? "default" : "largest");
            auto first = summary();
            open(first, false, look, size);
            shoot(QStringLiteral("first-day-no-scripts") + suffix);
            TearDown();
            first.scripts = someScripts();
            open(first, false, look, size);
            shoot(QStringLiteral("first-day-scripts") + suffix);
            TearDown();
            auto shape = dashboardSummary();
            shape.scripts = someScripts();
            open(shape, false, look, size, {430, 1800});
            shoot(QStringLiteral("dashboard") + suffix);
            TearDown();
            open(shape, true, look, size);
            shoot(QStringLiteral("bank-prompt") + suffix);
            TearDown();
            open(shape, false, look, size, {430, 1800});
            // Only the card is grabbed, and before the city sheet is opened over the screen.
            ui::test::saveScreenshot(screen->linkCard()->grab().toImage(), QStringLiteral("earnings-link-card") + suffix);
            tap(screen->scriptsSection()->recordButton());
            // The sheet is presented by now, so shoot() pictures it and not the screen below.
            shoot(QStringLiteral("city-sheet") + suffix);
            TearDown();
            // A code the service sent in another form: a sentence in the link's place.
            open(summary(QStringLiteral("sam/2")), false, look, size, {430, 1800});
            // The code has small letters and a slash, so the card shows its notice and neither
            // link nor QR code.
            ui::test::saveScreenshot(screen->linkCard()->grab().toImage(),
                                     QStringLiteral("earnings-link-card-no-link") + suffix);
            TearDown();
        }
    }
}

} // namespace

// The latest rows' "today" and "yesterday" move on at midnight while the dashboard shows;
// while it is away nothing is timed, and coming back shows the day as it is then.
TEST_F(EarningsScreenTest, TheLatestRowsDaysMoveOnAtMidnight)
{
    using namespace std::chrono_literals;
    auto shape = dashboardSummary();
    // Earned at 11:00 on 16 March, seen at 10:00 the same day: midnights come 14 h and 38 h on.
    const QString earnedAt = QStringLiteral("2025-03-16T18:00:00Z");
    // Taking the row by type throws if the first latest entry is not the commission, so
    // dashboardSummary() has to keep it first.
    std::get<Schemas::AffiliateCommissionRow>(shape.latest[0].value).earnedAt = earnedAt;
    open(shape, false, YDDesignSystem::AppTheme::light, ui::ContentSizeCategory::large, {430, 1800});
    // Reads the rows again at each call, so it sees what is drawn now; a missing subtitle becomes
    // an empty string.
    const auto day = [&] { return screen->dashboard()->latest()->rows()[0].subtitle.value_or(QString()); };
    const auto at = [&](std::chrono::seconds sinceStart) {
        timer->advanceTo(sinceStart);
        settle();
    };
    // Words the same earning with a clock of its own, so the expected text is found without moving
    // the screen's timer.
    const auto wordedAt = [&](std::chrono::seconds sinceStart) {
        runtime::ManualClock then;
        then.advanceTo(sinceStart);
        return EarningsRow::relativeDay(QDateTime::fromString(earnedAt, Qt::ISODate), clockAt(then));
    };
    ASSERT_EQ(screen->dashboard()->latest()->rows().size(), 3u);
    // The earning lies an hour after the clock's now, and it is still today because calendar days
    // are compared and not the time between.
    EXPECT_TRUE(day().endsWith(QStringLiteral("today"))) << day().toStdString();
    EXPECT_EQ(timer->pendingCount(), 1u) << "one timer for the rows";
    // One second before midnight, 23:59:59 on 16 March, nothing may have changed yet.
    at(14h - 1s);
    EXPECT_TRUE(day().endsWith(QStringLiteral("today")));
    at(14h);
    EXPECT_TRUE(day().endsWith(QStringLiteral("yesterday"))) << day().toStdString();
    // After the change the timer is set again for the next midnight, still just one.
    EXPECT_EQ(timer->pendingCount(), 1u);

    // The appearance calls are made by hand, so the screen counts as away while its window stays
    // up for reading the rows.
    screen->viewDidDisappear(false);
    EXPECT_EQ(timer->pendingCount(), 0u) << "timed while away";
    // 02:00 on 18 March. The second midnight, at 38 hours, passed while the screen was away, so
    // the old word must still stand.
    at(40h);
    EXPECT_TRUE(day().endsWith(QStringLiteral("yesterday"))) << "drawn while away";
    screen->viewDidAppear(false);
    settle();
    // Coming back words the rows anew from the clock, two days after the earning, without waiting
    // for a midnight.
    EXPECT_TRUE(day().endsWith(wordedAt(40h))) << day().toStdString();
    // Guards the line above, which would also hold if the screen and relativeDay() both still said
    // "yesterday".
    EXPECT_FALSE(day().endsWith(QStringLiteral("yesterday")));
    EXPECT_EQ(timer->pendingCount(), 1u);
}

