// The look switched while a screen shows: every screen of the main window and of the
// Settings window, shown in one look, is switched live to another (light to dark, dark
// to light, the contrast raised), and what the window then shows on screen (its backing
// store, as the window system gets it, menu bar included) is compared with the same
// screen opened in that look in a new window. Pictures of both go to TOVO_SCREENSHOT_DIR.

#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/desktop/notifications/PelloraNotificationPermission.h"
#include "Pellora/shell/AppEditorWindows.h"
#include "Pellora/shell/AppRoot.h"
#include "Pellora/windows/MacShellController.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/windows/MacMenus.h"
#include "Pellora/windows/MacVideoPageController.h"
#include "Pellora/windows/MacWelcomeViewController.h"
#include "Pellora/onboarding/OnboardingFlowViewController.h"
#include "Pellora/onboarding/OnboardingFlowViewModel.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;

// Named: these test files share unity batches.
namespace live_look {

namespace {

const QString kLiveLookVideo = QStringLiteral("0b6c1f2e-3a4d-4e5f-8a9b-1c2d3e4f5a6b");
const QString kLiveLookFolder = QStringLiteral("c3c3c3c3-0000-4000-8000-000000000003");

class LiveLookTest;

// A screen of the tables: its name and its way in, from a new window.
struct LiveLookScreen {
    const char* name;
    std::function<bool(LiveLookTest&)> open;
};

class LiveLookTest : public AppServicesFixture {
protected:
    // An account with a code, so that Earnings opens on its screen; signed in at the
    // start unless the test walks the screens before.
    explicit LiveLookTest(bool onboarded = true, bool earned = false)
        : AppServicesFixture(AppStandIn::Options{.onboarded = onboarded, .affiliateCode = "SAM", .sampleEarnings = earned}),
          signsIn_(onboarded)
    {
    }

    void SetUp() override
    {
        // A caret that blinks would show in one picture and not the other.
        flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        // So would what moves on the display's clock: its time stands still, and the
        // mascot, whose moves start at a random point of their loop, rests (Reduce Motion).
        ui::FrameClock::shared().setTimeSource([] { return 0.0; });
        ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = true; });
        make(std::nullopt, AppEditorWindows::makingInto(editors));
        // A video and a folder, each a row of the library's feed.
        for (const auto& [domain, id, name] : {std::tuple("project", kLiveLookVideo, "Morning run"),
                                               std::tuple("video_folder", kLiveLookFolder, "Chur")})
            service.library.putRow(json::Json{{"domain", domain},
                                              {"id", id.toStdString()},
                                              {"version", 1},
                                              {"deleted", false},
                                              {"fields", {{"name", name}, {"createdAt", "2025-01-02T03:04:05Z"}}}}
                                       .dump());
        // Earnings asks about the cha-ching until the user declined three times: asked
        // only where a row wants it.
        defaults->set(PelloraNotificationPermission::declinesKey, qint64(3));
        openWindow();
        services->start();
        ASSERT_TRUE(runtime::test::runUntil([&] { return root->shown() == RootScreen::signIn(); }));
        if (!signsIn_)
            return;
        signIn();
        ASSERT_TRUE(runtime::test::runUntil([&] { return shell() != nullptr; }));
        // Until the library's first read ends the empty folder reads "Reading your videos…":
        // the live and the opened picture of it would differ by when it ended.
        ASSERT_TRUE(runtime::test::runUntil(
            [&] {
                const LibraryState library = services->library->state();
                return library.folders.size() == 1 && library.phase == LibraryState::Phase::loaded();
            },
            std::chrono::seconds(20), {}, "the library's first read to end with its folder"));
    }
    void TearDown() override
    {
        closeWindow();
        QApplication::setCursorFlashTime(flashTime);
        ui::FrameClock::shared().setTimeSource({});
    }

    // A main window as the application makes it, with its menu bar, over the signed-in
    // (or signing-in) services.
    void openWindow()
    {
        window = new ui::Window;
        window->resize(1200, 800);
        root = std::make_unique<AppRoot>(window, services, nullptr, RootScreenMakers::standard(services, editors));
        root->start();
        MacMenus::install(window);
        window->show();
        ui::test::drainEvents();
    }
    void closeWindow()
    {
        if (auto windows = services->windows.lock())
            if (const auto settings = windows->scenes().settingsSessionId())
                windows->scenes().close(*settings);
        root.reset();
        delete window;
        window = nullptr;
        ui::test::drainAndDelete();
    }
    MacShellController* shell() const
    {
        return window ? dynamic_cast<MacShellController*>(window->rootViewController()) : nullptr;
    }
    // The window in front: the Settings window once it is open.
    QWidget* front() const
    {
        if (auto windows = services->windows.lock())
            if (const auto settings = windows->scenes().settingsSessionId())
                if (auto* registry = dynamic_cast<LiveSceneRequests*>(&windows->scenes()))
                    if (SceneSession* session = registry->session(*settings); session && session->window)
                        return session->window;
        return window;
    }
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            ui::test::drainEvents();
            for (QWidget* each : front()->findChildren<QWidget*>())
                if (auto* collection = dynamic_cast<ui::CollectionView*>(each))
                    collection->layoutCellsNow();
        }
        ui::test::drainEvents();
    }

public:
    void signIn() { static_cast<MacWelcomeViewController*>(window->rootViewController())->viewModel().signIn(); }
    // The screens' ways in, for the tables below.
    bool showsSignIn()
    {
        return runtime::test::runUntil([&] { return root->shown() == RootScreen::signIn(); });
    }
    // The onboarding at step `index`, its slide done.
    bool onboardingAt(int index)
    {
        OnboardingFlowViewController* flow = nullptr;
        if (!runtime::test::runUntil([&] {
                for (QObject* each : window->findChildren<QObject*>())
                    if ((flow = dynamic_cast<OnboardingFlowViewController*>(each)))
                        return flow->view()->isVisible();
                return false;
            }))
            return false;
        flow->viewModel()->goTo(index);
        const bool shown = runtime::test::runUntil([&] {
            settle();
            return flow->shownIndex() == index && !flow->isSliding();
        }, std::chrono::seconds(5));
        if (!shown)
            ADD_FAILURE() << "step " << index << " shows " << flow->shownIndex().value_or(-1) << (flow->isSliding() ? ", sliding" : "")
                          << ", model at " << flow->viewModel()->state().index;
        return shown;
    }
    bool chooseSection(const MainSection& section)
    {
        if (!shell() && !runtime::test::runUntil([&] { return shell() != nullptr; }))
            return false;
        auto* main = shell()->mainContainer();
        main->choose(section);
        // The sidebar's library count comes from a read of its own, at low priority: the
        // pictures compared are taken once it is in, not while one of them still lacks it.
        return runtime::test::runUntil([&] {
            const auto pages = services->clips->pages();
            const auto all = pages.find(PelloraCore::ClipScope::all());
            return !main->isReadingEarnings() && all != pages.end()
                   && all->second.phase == PelloraCore::ClipPages::Phase::loaded();
        });
    }
    bool openVideoPage()
    {
        if (!chooseSection(MainSection::yourVideos()))
            return false;
        shell()->open(PelloraPushDestination::video(kLiveLookVideo));
        return runtime::test::runUntil([&] {
            return dynamic_cast<MacVideoPageController*>(shell()->mainContainer()->navigation()->topViewController())
                != nullptr;
        });
    }
    bool openSettings(MacSettingsTab tab)
    {
        if (!shell() && !runtime::test::runUntil([&] { return shell() != nullptr; }))
            return false;
        auto windows = services->windows.lock();
        if (!windows)
            return false;
        windows->settingsTab = tab;
        windows->showSettings(window);
        return runtime::test::runUntil([&] { return front() != window && front()->isVisible(); });
    }
    // Taps the control with that identifier in the window in front, once it shows, and
    // waits for a view whose identifier starts with `shown` to appear there.
    bool tapThenSee(const QString& control, const QString& shown)
    {
        QWidget* found = nullptr;
        if (!runtime::test::runUntil([&] {
                settle();
                found = front()->findChild<QWidget*>(control);
                return found && found->isVisible();
            }))
            return false;
        // Scrolled into sight first, as the user would.
        for (QWidget* up = found->parentWidget(); up; up = up->parentWidget())
            if (auto* scroll = dynamic_cast<ui::ScrollView*>(up)) {
                scroll->scrollRectToVisible(QRectF(found->mapTo(scroll->contentView(), QPoint()), found->size()), false);
                settle();
            }
        ui::test::tap(found, QRectF(found->rect()).center());
        return runtime::test::runUntil([&] {
            const auto views = front()->findChildren<QWidget*>();
            return std::any_of(views.begin(), views.end(), [&](const QWidget* view) {
                return view->objectName().startsWith(shown) && view->isVisible();
            });
        });
    }
    // Every scroll view of the window in front at the end of its content.
    bool scrolledToTheEnd()
    {
        settle();
        for (QWidget* each : front()->findChildren<QWidget*>())
            if (auto* scroll = dynamic_cast<ui::ScrollView*>(each); scroll && scroll->isVisible())
                scroll->setContentOffset(scroll->maximumContentOffset());
        return true;
    }
    bool askAboutTheChaChing()
    {
        defaults->set(PelloraNotificationPermission::declinesKey, qint64(0));
        if (!chooseSection(MainSection::earnings()))
            return false;
        const bool asked = runtime::test::runUntil([&] {
            settle();
            QWidget* notNow = window->findChild<QWidget*>(QStringLiteral("notificationAsk.notNow"));
            return notNow && notNow->isVisible();
        });
        defaults->set(PelloraNotificationPermission::declinesKey, qint64(3));
        return asked;
    }

    // Each screen shown in one look, switched live to the next, against the same
    // screen opened in that look.
    void compareLive(const std::vector<LiveLookScreen>& screens);

protected:
    ui::Window* window = nullptr;
    std::shared_ptr<AppEditorWindows> editors;
    std::unique_ptr<AppRoot> root;
    int flashTime = 0;
    bool signsIn_ = true;
};


void LiveLookTest::compareLive(const std::vector<LiveLookScreen>& screens)
{
    for (const auto& [from, to] : ui::test::liveLookSwitches()) {
        for (const LiveLookScreen& screen : screens) {
            const QString name = QStringLiteral("%1-%2-to-%3").arg(screen.name, from.name, to.name);
            closeWindow();
            ui::test::useLook(from);
            openWindow();
            ASSERT_TRUE(screen.open(*this)) << name.toStdString();
            settle();
            ui::test::useLook(to);
            settle();
            const QImage live = ui::test::shownOnScreen(front());
            closeWindow();
            openWindow();
            ASSERT_TRUE(screen.open(*this)) << name.toStdString();
            settle();
            const QImage opened = ui::test::shownOnScreen(front());
            ui::test::saveScreenshot(live, QStringLiteral("live-look-%1-live").arg(name));
            ui::test::saveScreenshot(opened, QStringLiteral("live-look-%1-opened").arg(name));
            const QRect differs = ui::test::areaThatDiffers(live, opened);
            EXPECT_TRUE(differs.isEmpty()) << name.toStdString() << ": differs in " << differs.x() << "," << differs.y()
                                           << " " << differs.width() << "x" << differs.height();
        }
    }
}

class LiveLookStartTest : public LiveLookTest {
protected:
    LiveLookStartTest() : LiveLookTest(false) {}
};

// An account whose code has earned: Earnings shows its dashboard.
class LiveLookEarnedTest : public LiveLookTest {
protected:
    LiveLookEarnedTest() : LiveLookTest(true, true) {}
};

} // namespace

TEST_F(LiveLookTest, AScreenSwitchedLiveShowsWhatItShowsOpenedInThatLook)
{
    const auto earnings = [](LiveLookTest& t) { return t.chooseSection(MainSection::earnings()); };
    const auto help = [](LiveLookTest& t) { return t.openSettings(MacSettingsTab::help); };
    const std::vector<LiveLookScreen> screens = {
        {"your-videos", [](LiveLookTest& t) { return t.chooseSection(MainSection::yourVideos()); }},
        {"folder", [](LiveLookTest& t) { return t.chooseSection(MainSection::folder(kLiveLookFolder)); }},
        {"library", [](LiveLookTest& t) { return t.chooseSection(MainSection::library()); }},
        {"earnings", earnings},
        {"earnings-foot", [=](LiveLookTest& t) { return earnings(t) && t.scrolledToTheEnd(); }},
        {"earnings-notification-ask", [](LiveLookTest& t) { return t.askAboutTheChaChing(); }},
        {"earnings-scripts",
         [=](LiveLookTest& t) {
             return earnings(t) && t.tapThenSee(QStringLiteral("earnings.scripts.seeAll"), QStringLiteral("earnings.scripts.list"));
         }},
        {"earnings-script",
         [=](LiveLookTest& t) {
             return earnings(t) && t.tapThenSee(QStringLiteral("earnings.scripts.pick.read"), QStringLiteral("earnings.script"));
         }},
        {"earnings-qr-card",
         [=](LiveLookTest& t) {
             return earnings(t) && t.tapThenSee(QStringLiteral("earnings.link.qrCard"), QStringLiteral("earnings.qrSheet"));
         }},
        {"video-page", [](LiveLookTest& t) { return t.openVideoPage(); }},
        {"settings-account", [](LiveLookTest& t) { return t.openSettings(MacSettingsTab::account); }},
        {"settings-updates", [](LiveLookTest& t) { return t.openSettings(MacSettingsTab::updates); }},
        {"settings-help", help},
        {"settings-feedback",
         [=](LiveLookTest& t) {
             return help(t) && t.tapThenSee(QStringLiteral("help.sendFeedback"), QStringLiteral("feedback_send"));
         }},
    };
    compareLive(screens);
}

TEST_F(LiveLookStartTest, TheSignInAndEveryOnboardingStepSwitchedLiveShowWhatTheyShowOpenedInThatLook)
{
    compareLive({{"sign-in", [](LiveLookTest& t) { return t.showsSignIn(); }}});
    signIn();
    ASSERT_TRUE(runtime::test::runUntil([&] { return root->shown() && root->shown()->kind == RootScreen::Kind::onboarding; }));
    // The question steps (the referral step waits for its gate).
    std::vector<LiveLookScreen> steps;
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made;
        for (const OnboardingStep& step : OnboardingStep::all())
            if (step.kind == OnboardingStep::Kind::question)
                made.push_back("onboarding-step-" + std::to_string(made.size()));
        return made;
    }();
    for (std::size_t index = 0; index < names.size(); ++index)
        steps.push_back({names[index].c_str(), [index](LiveLookTest& t) { return t.onboardingAt(int(index)); }});
    compareLive(steps);
}

TEST_F(LiveLookEarnedTest, TheEarningsDashboardAndHistorySwitchedLiveShowWhatTheyShowOpenedInThatLook)
{
    const auto earnings = [](LiveLookTest& t) { return t.chooseSection(MainSection::earnings()); };
    compareLive({
        {"earnings-dashboard", earnings},
        {"earnings-dashboard-foot", [=](LiveLookTest& t) { return earnings(t) && t.scrolledToTheEnd(); }},
        {"earnings-history",
         [=](LiveLookTest& t) {
             return earnings(t) && t.tapThenSee(QStringLiteral("earnings.seeAll"), QStringLiteral("earnings.history.row."));
         }},
    });
}

} // namespace live_look
