// The Settings window as a scene of the application's own registry over the composition
// root and the in-process stand-in: one window for any number of requests, and a scene
// with no account, no settings activity or a window already open refused with one log
// line; and the Help tab's Send Feedback, which opens the form with a picture of the front
// window as the window looks.

#include "Pellora/desktop/AppEditorWindows.h"
#include "Pellora/desktop/MacWindows.h"
#include "Pellora/feedback/FeedbackViewController.h"
#include "Pellora/settings/MacHelp.h"
#include "Pellora/tests/shell/AppServicesFixture.h"

#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;

namespace {

// Compared with the captured log by log.count, so it has to stay in step with the text the code
// under test writes. If the two drift apart, the check for 0 lines still passes but no longer
// proves anything.
const QString kRefused = QStringLiteral("mac-windows: a second Settings window, or one with no account, closes");

// Starts each test with accountA signed in and the editor windows made but no Settings window
// asked for.
class SettingsSceneTest : public AppServicesFixture {
protected:
    void SetUp() override
    {
        // Has to come first: it fills services, which the next lines use.
        make();
        services->session->keep(signedIn(accountA));
        editors = AppEditorWindows::make(services);
        runtime::test::drainEvents(3);
    }
    void TearDown() override
    {
        // Released here, with the loop drained after, so that work queued by closing windows runs
        // while services and the log capture still exist.
        editors.reset();
        runtime::test::drainEvents(3);
    }

    // Counts a session only when it is connected, has a settings delegate and shows its window, so
    // a refused or hidden scene adds nothing. The order is that of sessions().
    std::vector<ui::Window*> settingsWindows() const
    {
        std::vector<ui::Window*> shown;
        for (SceneSession* session : editors->scenes()->sessions())
            if (session->connected && session->delegate && session->delegate->kind() == WindowSceneDelegate::Kind::settings &&
                session->window && session->window->isVisible())
                shown.push_back(session->window);
        return shown;
    }
    // For asking the registry directly, past showSettings, which raises a window that is already
    // open.
    static UserActivity settingsActivity() { return {.type = settingsActivityType, .webpageURL = std::nullopt, .userInfo = {}}; }

    runtime::test::LogCapture log;
    std::shared_ptr<AppEditorWindows> editors;
};

TEST_F(SettingsSceneTest, RequestsAfterTheFirstRaiseTheOneWindow)
{
    editors->windows()->showSettings(nullptr);
    runtime::test::drainEvents(3);
    const auto first = settingsWindows();
    // Fatal, because two empty lists would also compare equal further down.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(editors->windows()->settings()) << "the window manager holds the open tabs";

    // Two requests with no drain between them, so the second arrives before events queued by the
    // first have run.
    editors->windows()->showSettings(nullptr);
    editors->windows()->showSettings(nullptr);
    runtime::test::drainEvents(3);
    // Compares window pointers and not only the count, so a window closed and replaced by a new
    // one is noticed too.
    EXPECT_EQ(settingsWindows(), first);
    EXPECT_EQ(log.count(kRefused), 0) << "a raise is not a refusal";
}

TEST_F(SettingsSceneTest, EachSceneThatCannotBeTheSettingsWindowClosesWithOneLine)
{
    // In order, each on what the one before left.
    struct Step {
        const char* name;
        std::function<void()> ask;
        // Visible Settings windows after the step; 0 also asks that no settings session id
        // remains.
        std::size_t windowsLeft;
    };
    const std::vector<Step> steps{
        {"brought back by the system without the settings activity",
         [this] { editors->scenes()->restore(QStringLiteral("Settings")); }, 0},
        {"a second scene asked for directly while one is open",
         [this] {
             // Opens the permitted window first and drains, so that it is connected before the
             // second scene is asked for.
             editors->windows()->showSettings(nullptr);
             runtime::test::drainEvents(3);
             // A failure here leaves only this lambda; the loop still goes on to its own checks.
             ASSERT_EQ(settingsWindows().size(), 1u);
             // The loop cleared the lines before the step, but opening the first window came after
             // that. Clearing again leaves only what the direct request logs.
             runtime::test::LogCapture::lines().clear();
             editors->scenes()->request(settingsActivity(), nullptr);
         },
         1},
        {"nobody signed in",
         [this] {
             // The window from the step before is still open, and this step expects 0, so signing
             // out has to close it. Draining before the clear keeps anything logged by that out of
             // the count.
             services->session->forget();
             runtime::test::drainEvents(3);
             runtime::test::LogCapture::lines().clear();
             editors->windows()->showSettings(nullptr);
         },
         0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        runtime::test::LogCapture::lines().clear();
        step.ask();
        runtime::test::drainEvents(3);
        EXPECT_EQ(settingsWindows().size(), step.windowsLeft);
        // Exactly one: a silent refusal fails as much as a repeated one.
        EXPECT_EQ(log.count(kRefused), 1);
        if (step.windowsLeft == 0)
            EXPECT_FALSE(editors->scenes()->settingsSessionId()) << "the refused session is closed, not kept";
    }
}

// The application's main window as the registry's main scene: a solid colour to find in
// the picture.
class MainScene final : public WindowSceneDelegate {
public:
    Kind kind() const override { return Kind::main; }
    void willConnect(SceneSession& session) override
    {
        auto* window = new ui::Window;
        window->resize(420, 300);
        auto* content = new QWidget(window);
        // No layout is used; the content covers the whole 420 by 300 window by its fixed geometry,
        // so the centre pixel checked later lies on it.
        content->setGeometry(0, 0, 420, 300);
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, QColor(20, 160, 90));
        content->setPalette(palette);
        // A child widget does not paint its palette's window colour by itself; without this the
        // green would be missing from the picture.
        content->setAutoFillBackground(true);
        session.window = window;
        window->show();
    }
};

// Searches the controller presented by from and its child controllers, depth first, since the form
// may sit inside a container. Null entries are skipped, so a from that presents nothing gives
// nullptr.
FeedbackViewController* presentedForm(ui::ViewController* from)
{
    std::vector<ui::ViewController*> open{from->presentedViewController()};
    while (!open.empty()) {
        ui::ViewController* next = open.back();
        open.pop_back();
        if (!next)
            continue;
        if (auto* form = dynamic_cast<FeedbackViewController*>(next))
            return form;
        for (ui::ViewController* child : next->childViewControllers())
            open.push_back(child);
    }
    return nullptr;
}

TEST_F(SettingsSceneTest, SendFeedbackOpensTheFormWithAPictureOfTheFrontWindowOrNoneWithoutOne)
{
    for (const bool withMain : {true, false}) {
        SCOPED_TRACE(withMain ? "a main window in front" : "no window in front");
        // Each pass has its own registry, apart from the one in editors, so the second pass starts
        // with no main window. Any configuration but the default gets no delegate.
        auto scenes = std::make_shared<LiveSceneRequests>([](const QString& configuration) -> std::unique_ptr<WindowSceneDelegate> {
            if (configuration == QStringLiteral("Default Configuration"))
                return std::make_unique<MainScene>();
            return nullptr;
        });
        auto windows = std::make_shared<MacWindows>(scenes, services->session);
        if (withMain)
            scenes->request(std::nullopt, nullptr);
        runtime::test::drainEvents(3);

        // Shown after the main window but not part of the registry. Its size differs and it has no
        // green content, so a picture of it would fail the checks below.
        ui::Window host;
        auto* from = new ui::ViewController;
        host.setRootViewController(from);
        host.resize(300, 200);
        host.show();
        runtime::test::drainEvents(2);

        MacHelp{AppScreens(services), windows}.sendFeedback(from);
        runtime::test::drainEvents(3);
        FeedbackViewController* form = presentedForm(from);
        ASSERT_TRUE(form) << "Send Feedback opens the feedback form";
        const auto shot = form->viewModel().state().screenshot;
        if (!withMain) {
            // With no front window the form still opens, only without a picture, and the picture
            // checks do not apply.
            EXPECT_FALSE(shot);
            continue;
        }
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->source, PickedScreenshot::Source::window);
        const QImage picture = shot->image;
        ASSERT_FALSE(picture.isNull());
        // The image is measured in device pixels: at a ratio of 2 it is 840 by 600.
        EXPECT_EQ(picture.size(), QSize(420, 300) * picture.devicePixelRatio());
        // rgb() leaves out the alpha, so only the colour itself is compared.
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2).rgb(), QColor(20, 160, 90).rgb())
            << "the picture is the front window's, not the requesting one's";
    }
}

} // namespace
