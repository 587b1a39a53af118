// The Settings window as a scene of the application's own registry over the composition
// root and the in-process stand-in: one window for any number of requests, and a scene
// with no account, no settings activity or a window already open refused with one log
// line; the Help tab's Send Feedback, which opens the form with a picture of the front
// window as the window looks; and the sheets taller than the window (feedback, support,
// account deletion), which grow it while they show so their last controls lie whole
// inside it, where a press reaches them.

#include "Pellora/shell/AppEditorWindows.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/feedback/FeedbackFactory.h"
#include "Pellora/feedback/FeedbackViewController.h"
#include "Pellora/shell/MacHelp.h"
#include "Pellora/account/settings/SettingsTabsController.h"
#include "Pellora/windows/MacAppCommands.h"
#include "Pellora/tests/hub/AppServicesFixture.h"

#include "PelloraUI/lists/PelloraGroupView.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/ui/testing/input/SyntheticInput.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;

// Named: these test files share unity batches.
namespace settings_scene {

namespace {

const QString kRefused = QStringLiteral("mac-windows: a second Settings window, or one with no account, closes");

class SettingsSceneTest : public AppServicesFixture {
protected:
    void SetUp() override
    {
        make(std::nullopt, AppEditorWindows::makingInto(editors));
        services->session->keep(signedIn(accountA));
        runtime::test::drainEvents(3);
    }
    void TearDown() override
    {
        editors.reset();
        runtime::test::drainEvents(3);
    }

    std::vector<ui::Window*> settingsWindows() const
    {
        std::vector<ui::Window*> shown;
        for (SceneSession* session : editors->scenes()->sessions())
            if (session->connected && session->delegate && session->delegate->kind() == WindowSceneDelegate::Kind::settings &&
                session->window && session->window->isVisible())
                shown.push_back(session->window);
        return shown;
    }
    static UserActivity settingsActivity() { return {.type = settingsActivityType, .webpageURL = std::nullopt, .userInfo = {}}; }

    runtime::test::LogCapture log;
    std::shared_ptr<AppEditorWindows> editors;
};

TEST_F(SettingsSceneTest, RequestsAfterTheFirstRaiseTheOneWindow)
{
    editors->windows()->showSettings(nullptr);
    runtime::test::drainEvents(3);
    const auto first = settingsWindows();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(editors->windows()->settings()) << "the window manager holds the open tabs";

    editors->windows()->showSettings(nullptr);
    editors->windows()->showSettings(nullptr);
    runtime::test::drainEvents(3);
    EXPECT_EQ(settingsWindows(), first);
    EXPECT_EQ(log.count(kRefused), 0) << "a raise is not a refusal";
}

// The Settings window carries the application's menus: its Window menu has Your videos,
// the way back to the main window once that is closed, and Close Window's key closes it
// as it closes every window, through its responder chain to the application's commands.
TEST_F(SettingsSceneTest, CloseWindowsKeyClosesItAndItsWindowMenuLeadsBack)
{
    editors->windows()->showSettings(nullptr);
    runtime::test::drainEvents(3);
    ASSERT_EQ(settingsWindows().size(), 1u);
    ui::Window* window = settingsWindows().front();
    auto* bar = window->findChild<QMenuBar*>(QStringLiteral("mac.menuBar"));
    ASSERT_TRUE(bar) << "a menu bar over the Settings window";
    bool yourVideos = false;
    for (const QAction* each : bar->findChildren<QAction*>())
        yourVideos = yourVideos || each->text() == QLatin1String("Your videos");
    EXPECT_TRUE(yourVideos);
    auto commands = std::make_shared<MacAppCommands>(MacAppCommands::Dependencies{
        .session = services->session,
        .accountSignOut = {},
        .updates = {},
        .theme = *services->theme,
        .screens = nullptr,
        .libraryShell = &MacAppCommands::findLibraryShell,
        .frontWindow = &MacAppCommands::focusedWindow,
        .windows = nullptr,
        .sessionOf = nullptr,
        .asksBeforeClosing = [](ui::ViewController*) { return false; },
        .supportPage = {},
    });
    ui::CommandRouter::setLastResponder(commands);
    window->activateWindow();
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == window; }));
    EXPECT_TRUE(ui::test::typeKey(window, Qt::Key_W, Qt::ControlModifier));
    EXPECT_FALSE(window->isVisible());
    ui::CommandRouter::setLastResponder({});
}

TEST_F(SettingsSceneTest, EachSceneThatCannotBeTheSettingsWindowClosesWithOneLine)
{
    // In order, each on what the one before left.
    struct Step {
        const char* name;
        std::function<void()> ask;
        std::size_t windowsLeft;
    };
    const std::vector<Step> steps{
        {"brought back by the system without the settings activity",
         [this] { editors->scenes()->restore(QStringLiteral("Settings")); }, 0},
        {"a second scene asked for directly while one is open",
         [this] {
             editors->windows()->showSettings(nullptr);
             runtime::test::drainEvents(3);
             ASSERT_EQ(settingsWindows().size(), 1u);
             runtime::test::LogCapture::lines().clear();
             editors->scenes()->request(settingsActivity(), nullptr);
         },
         1},
        {"nobody signed in",
         [this] {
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
        content->setGeometry(0, 0, 420, 300);
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, QColor(20, 160, 90));
        content->setPalette(palette);
        content->setAutoFillBackground(true);
        session.window = window;
        window->show();
    }
};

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
        auto scenes = std::make_shared<LiveSceneRequests>([](const QString& configuration) -> std::unique_ptr<WindowSceneDelegate> {
            if (configuration == QStringLiteral("Default Configuration"))
                return std::make_unique<MainScene>();
            return nullptr;
        });
        auto windows = std::make_shared<MacWindows>(scenes, services->session);
        if (withMain)
            scenes->request(std::nullopt, nullptr);
        runtime::test::drainEvents(3);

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
            EXPECT_FALSE(shot);
            continue;
        }
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->source, PickedScreenshot::Source::window);
        const QImage picture = shot->image;
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(420, 300) * picture.devicePixelRatio());
        EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2).rgb(), QColor(20, 160, 90).rgb())
            << "the picture is the front window's, not the requesting one's";
    }
}

// The innermost shown widget of that name (a prompt's button carries its prompt's).
QWidget* named(QWidget* within, const QString& name)
{
    QWidget* found = nullptr;
    for (QWidget* widget : within->findChildren<QWidget*>(name))
        if (widget->isVisible() && (!found || found->isAncestorOf(widget)))
            found = widget;
    return found;
}

// Whole inside each view above it up to its window: cut by no scroll view and no edge.
bool shownWhole(const QWidget* widget)
{
    for (const QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (!above->rect().contains(QRect(widget->mapTo(above, QPoint(0, 0)), widget->size())))
            return false;
        if (above->isWindow())
            break;
    }
    return true;
}

// A press at its middle reaches it through the window's hit test.
bool reached(QWidget* widget)
{
    QWidget* window = widget->window();
    QWidget* hit = ui::hitTestWidget(window, widget->mapTo(window, widget->rect().center()));
    return hit == widget || widget->isAncestorOf(hit);
}

QRect inWindow(const QWidget* widget) { return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()); }

void tapNamed(QWidget* within, const QString& name)
{
    QWidget* widget = named(within, name);
    ASSERT_TRUE(widget) << name.toStdString();
    ui::test::tap(widget, widget->rect().center());
    runtime::test::drainEvents(4);
}

TEST_F(SettingsSceneTest, SheetsTallerThanTheWindowGrowItWhileTheyShowWithTheirLastControlsWhole)
{
    editors->windows()->showSettings(nullptr);
    runtime::test::drainEvents(3);
    ASSERT_EQ(settingsWindows().size(), 1u);
    ui::Window* window = settingsWindows().front();
    auto* tabs = dynamic_cast<SettingsTabsController*>(window->rootViewController());
    ASSERT_TRUE(tabs);

    struct Case {
        const char* name;
        const char* shot;
        MacSettingsTab tab;
        std::function<void()> open;
        // The sheet's lowest controls, top to bottom: each whole, reached by a press, and
        // above the next.
        std::vector<std::function<QWidget*()>> lowest;
    };
    const auto byName = [window](const char* name) { return [window, name] { return named(window, QString::fromLatin1(name)); }; };
    // The group of what is deleted, in the deletion sheet.
    const auto deletedRows = [window]() -> QWidget* {
        QWidget* button = named(window, QStringLiteral("deleteAccount.delete"));
        for (QWidget* widget : button ? button->parentWidget()->findChildren<QWidget*>() : QList<QWidget*>())
            if (dynamic_cast<PelloraUI::PelloraGroupView*>(widget) && widget->isVisible())
                return widget;
        return nullptr;
    };
    const std::vector<Case> cases{
        {"the feedback form with a picture, as Send Feedback opens it over a front window", "feedback", MacSettingsTab::help,
         [&] {
             // This fixture has no main window in front: the form gets the Settings window's picture.
             const QImage picture = window->grab().toImage();
             tabs->page(MacSettingsTab::help)
                 ->present(FeedbackFactory{AppScreens(services).feedbackDependencies()}.make(
                               std::nullopt, picture, PickedScreenshot::Source::window),
                           true);
         },
         {byName("feedback_markup"), byName("feedback_send")}},
        {"the support form from the Help tab", "support", MacSettingsTab::help, [&] { tapNamed(window, "help.contactSupport"); },
         {byName("support_send")}},
        {"the deletion sheet from the Account tab", "delete-account", MacSettingsTab::account,
         [&] {
             tapNamed(window, "account.deleteAccount");
             tapNamed(window, "prompt.confirm");
         },
         {deletedRows, byName("deleteAccount.delete")}},
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tapNamed(window, MacSettingsTabInfo::toolbarIdentifier(c.tab));
        ASSERT_EQ(tabs->selectedTab(), c.tab);
        const QSize own = tabs->windowSize(c.tab);
        ASSERT_EQ(window->size(), own);
        c.open();
        runtime::test::drainEvents(6);
        EXPECT_GT(window->height(), own.height()) << "the sheet is taller than the page";
        EXPECT_EQ(window->width(), own.width());
        QWidget* above = nullptr;
        for (const auto& find : c.lowest) {
            QWidget* control = find();
            ASSERT_TRUE(control);
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(shownWhole(control)) << "at " << inWindow(control).y() << "+" << control->height() << " of "
                                             << window->height();
            EXPECT_TRUE(reached(control));
            if (above)
                EXPECT_LE(inWindow(above).bottom(), inWindow(control).top());
            above = control;
        }
        // The sheet hangs under the tab bar, which shows whole above it and takes no
        // clicks while the sheet is up.
        QWidget* bar = tabs->toolbar();
        const ui::ViewController* page = tabs->page(c.tab);
        const QWidget* sheet = page && page->presentedViewController() ? page->presentedViewController()->viewIfLoaded() : nullptr;
        ASSERT_TRUE(bar && sheet);
        EXPECT_TRUE(shownWhole(bar));
        EXPECT_GE(inWindow(sheet).top(), inWindow(bar).bottom() + 1) << "the sheet lies under the tabs";
        for (const MacSettingsTab tab : tabs->tabs().shown) {
            QWidget* button = named(window, MacSettingsTabInfo::toolbarIdentifier(tab));
            ASSERT_TRUE(button);
            EXPECT_TRUE(reached(button)) << "nothing presented lies over the tab";
        }
        EXPECT_FALSE(bar->isEnabled());
        ui::test::saveScreenshot(window->grab().toImage(), QStringLiteral("%1-%2").arg(++shot).arg(QLatin1String(c.shot)));

        for (const MacSettingsTab tab : MacSettingsTabInfo::allCases())
            if (ui::ViewController* page = tabs->page(tab); page && page->presentedViewController())
                page->dismiss(false);
        runtime::test::drainEvents(4);
        EXPECT_TRUE(bar->isEnabled()) << "the tabs take clicks again";
        EXPECT_EQ(window->size(), own) << "the window goes back to the tab's size";
        EXPECT_EQ(window->minimumSize(), own);
        EXPECT_EQ(window->maximumSize(), own);
    }
}

} // namespace

} // namespace settings_scene
