/*
 * Checks the desktop menu bar from the text of its items down to the commands they run, and then
 * how signing out of the account ends a session. The fixture installs the menus on a real window
 * and makes one command object the router's last responder, so a triggered item travels from its
 * action through the router to that object or to the shell. Small fakes stand in for the shell and
 * the window service and write down the calls they get, which the tests compare in order. Item
 * states are worked out when asked for, so a test changes the session, the shell or the scenes and
 * then settles the menu again before it looks.
 */
#include "Pellora/account/AccountSignOut.h"
#include "Pellora/shell/MainWindowScenes.h"
#include "Pellora/windows/MacAppCommands.h"
#include "Pellora/windows/MacMenus.h"

#include "PelloraCore/testing/FakeAccountAPI.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

// Named: these test files share unity batches.
namespace mac_menus {

namespace {

using Pellora::MacAppCommands;
using Pellora::MacMenus::install;
using PelloraCore::SessionState;
using PelloraCore::testing::FakeAccountAPI;
using PelloraCore::testing::FakeSessionClient;

// A window service with no windows behind it: it reports no editors and no Settings window, and
// notes what it is asked to do as text, such as "close main-scene". Tests compare the whole list,
// so an extra call fails them as much as a missing one.
class MenuScenes final : public Pellora::SceneRequesting {
public:
    std::vector<Pellora::EditorWindow> editorWindows() const override { return {}; }
    std::optional<QString> mainSessionId() const override { return mainScene; }
    std::optional<QString> settingsSessionId() const override { return std::nullopt; }
    void activate(const QString& sessionId, ui::Window*) override { calls << "activate " + sessionId; }
    // The activity is dropped and the same words are noted whatever was requested.
    void request(std::optional<Pellora::UserActivity>, ui::Window*) override { calls << "request main"; }
    void close(const QString& sessionId) override { calls << "close " + sessionId; }
    void closeEditor(const QString& sessionId) override { calls << "closeEditor " + sessionId; }

    // Empty means that no main window is open; a test sets an id to make the commands believe
    // there is one.
    std::optional<QString> mainScene;
    QStringList calls;
};

// The main window's shell as the commands see it.
class MenuShell final : public ui::ViewController, public Pellora::MacShellCommands {
public:
    // Answers by action name alone, so a command is refused until a test adds its action to
    // `performs`.
    bool canPerform(const ui::Command& command) const override { return performs.contains(command.action); }
    void perform(const ui::Command& command) override { calls << command.action; }
    // Looks at what is really presented, so a test disables the shell's commands by presenting a
    // sheet instead of setting a flag.
    bool presentsSomething() const override { return presentedViewController() != nullptr; }
    void newVideo() override { calls << "newVideo"; }

    // Empty by default: the shell answers no routed command until a test says so.
    QStringList performs;
    QStringList calls;
};

// Submenus count as entries here, so View lists "Safe Zone" but not the "TikTok" inside it;
// separators are left out.
QStringList titles(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            out << action->text();
    return out;
}

// The top menu whose title reads `title`, its mnemonic's mark (shown as an underline) aside.
QMenu* topMenu(QMenuBar* bar, const QString& title)
{
    // The mark can stand inside the word, as in "V&ideo", so it is removed wherever it is before
    // comparing.
    for (QAction* action : bar->actions())
        if (QString(action->text()).remove(QLatin1Char('&')) == title)
            return action->menu();
    return nullptr;
}

// Searches submenus too, because findChildren goes down the whole tree: "TikTok" is found under
// Safe Zone. An action that opens a submenu is passed over even when its title matches, and the
// first match wins.
QAction* item(QMenuBar* bar, const QString& title)
{
    for (QMenu* menu : bar->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->text() == title && !action->menu())
                return action;
    return nullptr;
}

// Members are built in the order they are declared and destroyed in reverse. `commands` therefore
// comes last: its initialiser copies `session` and `scenes`, and its callbacks reach back into the
// fixture.
class MacMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before install(): the first menu and the About, Quit and Help items carry
        // this name, and the tests look them up by it.
        QGuiApplication::setApplicationDisplayName("Tovo AI");
        window.setRootViewController(shell);
        ui::test::showWindow(&window, QSize(800, 600));
        bar = install(&window);
        ui::CommandRouter::setLastResponder(commands);
    }
    // The router is static and outlasts the fixture, while the commands' callbacks hold `this`;
    // clearing it keeps the next test from reaching a fixture that is gone.
    void TearDown() override { ui::CommandRouter::setLastResponder({}); }
    // The commands as the application makes them: the shell found among the windows,
    // Close Window closing the window itself.
    std::shared_ptr<MacAppCommands> commandsAmongTheWindows(std::function<ui::Window*()> front,
                                                            std::shared_ptr<Pellora::SceneRequesting> windows)
    {
        // Unlike the fixture's own `commands`, this one looks the shell up with findLibraryShell
        // and has no sessionOf, so it depends on the real windows. Pass null for `windows` to
        // leave out the scenes service.
        return std::make_shared<MacAppCommands>(MacAppCommands::Dependencies{
            .session = session,
            .accountSignOut = {},
            .updates = {},
            .theme = PelloraUI::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)),
            .screens = nullptr,
            .libraryShell = &MacAppCommands::findLibraryShell,
            .frontWindow = std::move(front),
            .windows = std::move(windows),
            .sessionOf = nullptr,
            .asksBeforeClosing = [](ui::ViewController*) { return false; },
            .supportPage = {},
        });
    }

    ui::CommandState stateOf(const QString& title)
    {
        QAction* action = item(bar, title);
        EXPECT_TRUE(action) << title.toStdString();
        // The data goes along with the action because several items share one action: Safe Zone's
        // TikTok and Off both send performEditorCommand: and differ in their data alone.
        return ui::CommandRouter::state({.action = action->objectName(), .data = action->data()}, &window);
    }
    // As the menu does: settled when it is about to show, then chosen.
    void choose(const QString& title)
    {
        ui::MenuModel::settle(bar);
        item(bar, title)->trigger();
    }

    ui::Window window;
    MenuShell* shell = new MenuShell;
    QMenuBar* bar = nullptr;
    std::shared_ptr<FakeSessionClient> session = std::make_shared<FakeSessionClient>(SessionState::signedIn("acct"));
    std::shared_ptr<MenuScenes> scenes = std::make_shared<MenuScenes>();
    // Read through a callback at the time of asking, so changing it takes effect without making
    // the commands again.
    bool updaterRuns = false;
    // Takes both the update check, as "check", and the addresses that would have been opened, so
    // no browser starts during a test.
    QStringList opened;
    std::shared_ptr<MacAppCommands> commands = std::make_shared<MacAppCommands>(MacAppCommands::Dependencies{
        .session = session,
        .accountSignOut = {},
        .updates = {.canCheck = [this] { return updaterRuns; }, .check = [this] { opened << "check"; }},
        .theme = PelloraUI::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)),
        .screens = nullptr,
        .libraryShell = [this] { return static_cast<Pellora::MacShellCommands*>(shell); },
        .frontWindow = [this] { return &window; },
        .windows = scenes,
        .sessionOf = [](ui::Window*) { return std::optional<QString>("main-scene"); },
        .asksBeforeClosing = [](ui::ViewController*) { return false; },
        .supportPage = MacAppCommands::supportPage("tovo.example"),
        .openURL = [this](const QUrl& url) { opened << url.toString(); },
    });
};

TEST_F(MacMenusTest, theMenuBarReadsAsTheApplicationsMenus)
{
    QStringList tops;
    for (QAction* action : bar->actions())
        tops << action->text();
    // Each marks its mnemonic: Alt and the letter open it.
    EXPECT_EQ(tops, (QStringList{"&Tovo AI", "&File", "&Edit", "&View", "V&ideo", "&Window", "&Help"}));
    EXPECT_EQ(titles(topMenu(bar, "Tovo AI")),
              (QStringList{"About Tovo AI", "Check for Updates…", "Settings…", "Sign Out", "Quit Tovo AI"}));
    EXPECT_EQ(titles(topMenu(bar, "File")),
              (QStringList{"New Video", "Upload Files…", "Upload Folder…", "Find Original Files…", "Save", "Export…",
                           "Close Window"}));
    EXPECT_EQ(titles(topMenu(bar, "Edit")),
              (QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All", "Rename"}));
    EXPECT_EQ(titles(topMenu(bar, "View")), (QStringList{"Hide Sidebar", "Show Cuts", "Safe Zone", "Zoom In", "Zoom Out", "Full Screen"}));
    EXPECT_EQ(titles(topMenu(bar, "Video")), (QStringList{"Play/Pause", "Split", "Re-cut…"}));
    EXPECT_EQ(titles(topMenu(bar, "Window")), (QStringList{"Minimize", "Your videos"}));
    EXPECT_EQ(titles(topMenu(bar, "Help")), (QStringList{"Tovo AI Help", "Send Feedback…", "Contact Support…"}));

    // An empty key sequence means the item must have no shortcut, and an empty variant that it
    // must carry no data; both are compared, not skipped.
    struct Case {
        QString title;
        QKeySequence keys;
        QVariant data;
    };
    const std::vector<Case> cases{
        {"Settings…", QKeySequence("Ctrl+,"), {}},
        {"Upload Folder…", QKeySequence("Ctrl+Shift+O"), {}},
        {"Hide Sidebar", QKeySequence("Ctrl+Alt+S"), {}},
        {"Close Window", QKeySequence("Ctrl+W"), {}},
        {"Save", QKeySequence("Ctrl+S"), {}},
        {"Export…", QKeySequence("Ctrl+E"), "export"},
        {"Play/Pause", QKeySequence(Qt::Key_Space), "playPause"},
        {"TikTok", QKeySequence(), "safeZoneTikTok"},
        {"Off", QKeySequence(), "safeZoneOff"},
        {"Sign Out", QKeySequence(), {}},
    };
    for (const Case& test : cases) {
        QAction* action = item(bar, test.title);
        ASSERT_TRUE(action) << test.title.toStdString();
        EXPECT_EQ(action->shortcut(), test.keys) << test.title.toStdString();
        EXPECT_EQ(action->data(), test.data) << test.title.toStdString();
    }

    // A rebuild gives the same bar again.
    EXPECT_EQ(install(&window), bar);
    // Still the seven File items listed above: installing twice must not add them a second time.
    EXPECT_EQ(titles(topMenu(bar, "File")).size(), 7);
}

TEST_F(MacMenusTest, openMenusOnScreen)
{
    // Two looks times two menus give four pictures, from menu-file-light to menu-view-dark.
    for (const bool dark : {false, true}) {
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.darkAppearance = dark; });
        for (const QString& title : {QStringLiteral("File"), QStringLiteral("View")}) {
            QMenu* menu = topMenu(bar, title);
            ui::MenuModel::settle(bar);
            menu->popup(window.mapToGlobal(QPoint(0, bar->height())));
            ui::test::drainAndDelete();
            const QImage shot = ui::test::render(menu);
            EXPECT_FALSE(ui::test::isBlank(shot));
            ui::test::saveScreenshot(shot, QStringLiteral("menu-%1-%2").arg(title.toLower(), dark ? "dark" : "light"));
            menu->hide();
        }
    }
    // The look is a setting of the whole process, not of this window, so light is put back for the
    // tests that follow.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = false; });
}

// With a Preferences group placed after About, or with none, the application menu must come out as
// the same five groups in the same order. So an existing Preferences group is replaced and not
// kept beside Settings, and Sign Out has a place in both cases.
TEST(MacMenus, settingsTakesThePreferencesPlaceWhenThereIsOneAndSignOutFollowsIt)
{
    for (const bool withPreferences : {false, true}) {
        ui::MenuModel menus = ui::MenuModel::standard();
        if (withPreferences)
            menus.insertSibling(ui::MenuNode::menu("ui.preferences", "", {ui::MenuNode::of({.title = "Preferences", .action = "prefs:"})}),
                                ui::StandardMenu::about);
        Pellora::MacMenus::build(menus);
        QStringList groups;
        for (const ui::MenuNode& node : menus.find(ui::StandardMenu::application)->children)
            groups << node.identifier;
        EXPECT_EQ(groups, (QStringList{"ui.about", "com.yarrowdune.vovuzu.updates", "com.yarrowdune.vovuzu.settings",
                                       "com.yarrowdune.vovuzu.signOut", "ui.quit"}))
            << withPreferences;
    }
}

// The two flags are the enabled state expected with an account and without one. The bar is
// installed once, and the session changes underneath it, so the states must follow the session
// without a rebuild.
TEST_F(MacMenusTest, itemsAreEnabledByWhoIsSignedInAndWhatIsInFront)
{
    struct Case {
        QString title;
        bool signedIn, signedOut;
    };
    const std::vector<Case> cases{
        {"Settings…", true, false},     {"Sign Out", true, false},    {"Send Feedback…", true, false},
        {"Contact Support…", true, false}, {"New Video", true, false}, {"Tovo AI Help", true, true},
        {"Close Window", true, true},   {"Check for Updates…", false, false},
        // Nobody answers the editor's items outside an editor window.
        {"Export…", false, false},      {"Play/Pause", false, false}, {"TikTok", false, false},
        {"Find Original Files…", false, false},
    };
    for (const Case& test : cases) {
        session->set(SessionState::signedIn("acct"));
        EXPECT_EQ(stateOf(test.title).enabled, test.signedIn) << test.title.toStdString() << " signed in";
        session->set(SessionState::signedOut());
        EXPECT_EQ(stateOf(test.title).enabled, test.signedOut) << test.title.toStdString() << " signed out";
    }
    // The loop's last step left the session signed out, so this also shows that checking for
    // updates needs a running updater but no account.
    updaterRuns = true;
    EXPECT_TRUE(stateOf("Check for Updates…").enabled);
}

TEST_F(MacMenusTest, closeWindowClosesASheetFirstAndYourVideosShowsOnlyWithoutAMainWindow)
{
    // Close Window is chosen twice: the first time it takes away the sheet and leaves the scenes
    // alone, the second time it closes the scene that sessionOf names.
    auto* sheet = new ui::ViewController;
    shell->present(sheet, false);
    ui::test::drainAndDelete();
    EXPECT_FALSE(stateOf("New Video").enabled); // something is presented over the shell
    choose("Close Window");
    ui::test::drainAndDelete();
    EXPECT_EQ(shell->presentedViewController(), nullptr);
    EXPECT_TRUE(scenes->calls.isEmpty());
    choose("Close Window");
    EXPECT_EQ(scenes->calls, QStringList{"close main-scene"});

    scenes->calls.clear();
    scenes->mainScene = "main-scene";
    EXPECT_TRUE(stateOf("Your videos").hidden);
    // The item is triggered although it is hidden, so both ways of the command are covered: an
    // open main window is activated, and a missing one is requested.
    choose("Your videos");
    scenes->mainScene.reset();
    EXPECT_FALSE(stateOf("Your videos").hidden);
    choose("Your videos");
    EXPECT_EQ(scenes->calls, (QStringList{"activate main-scene", "request main"}));
}

// Closing the main window can be undone: while it is closed there is no main window, so
// Window ▸ Your videos shows (in another window's menu bar) and New Video has no shell to
// open its panel over; Your videos shows the window again as it was, maximised.
TEST_F(MacMenusTest, yourVideosShowsTheClosedMainWindowAgain)
{
    // Handles the main window itself and is given the recording scenes for the rest, so any call
    // that lands in `scenes` here was passed on wrongly.
    auto main = std::make_shared<Pellora::MainWindowScenes>(&window, [this] { return scenes.get(); });
    ui::Window editor;
    editor.setRootViewController(new ui::ViewController);
    ui::test::showWindow(&editor, QSize(600, 400));
    QMenuBar* editorBar = install(&editor);
    // Captured by reference below, so assigning to it later changes which window the commands take
    // as the front one.
    ui::Window* front = &window;
    auto app = commandsAmongTheWindows([&front] { return front; }, main);
    ui::CommandRouter::setLastResponder(app);
    // Settles the editor window's bar before handing out the item, since visibility and enabled
    // state are read straight from the action and would otherwise be those of the last settling.
    const auto inEditor = [&](const QString& title) {
        ui::MenuModel::settle(editorBar);
        return item(editorBar, title);
    };
    // Maximised before closing, so that the check at the end can tell a window shown as it was
    // from one shown at its plain size.
    window.showMaximized();
    EXPECT_EQ(main->mainSessionId(), main->mainId());
    EXPECT_FALSE(inEditor("Your videos")->isVisible());
    EXPECT_TRUE(inEditor("New Video")->isEnabled());

    choose("Close Window");
    // Closed here means hidden: the same window object is shown again further down.
    EXPECT_FALSE(window.isVisible());
    front = &editor;
    EXPECT_EQ(main->mainSessionId(), std::nullopt);
    EXPECT_TRUE(inEditor("Your videos")->isVisible());
    EXPECT_FALSE(inEditor("New Video")->isEnabled());

    inEditor("Your videos")->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMaximized());
    EXPECT_FALSE(inEditor("Your videos")->isVisible());
    EXPECT_TRUE(scenes->calls.isEmpty()) << "the other windows' scenes are not asked for the main one";
}

TEST_F(MacMenusTest, withoutAScenesServiceCloseWindowClosesTheWindowAndTheShellIsFoundAmongTheWindows)
{
    // No scenes service is given, so Close Window has no session to close and must act on the
    // front window directly.
    auto bare = commandsAmongTheWindows([this] { return &window; }, nullptr);
    ui::CommandRouter::setLastResponder(bare);
    // The cast matters: MenuShell has two bases, and the lookup returns the MacShellCommands part,
    // whose address can differ from that of the controller.
    EXPECT_EQ(MacAppCommands::findLibraryShell(), static_cast<Pellora::MacShellCommands*>(shell));
    choose("New Video");
    EXPECT_EQ(shell->calls, QStringList{"newVideo"});
    ASSERT_TRUE(window.isVisible());
    choose("Close Window");
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MacMenusTest, theShellTakesItsCommandsWhateverHasTheFocus)
{
    // New Video reaches the shell through newVideo(), while Hide Sidebar further down goes through
    // the router to perform(); the shared `calls` list shows both, in order.
    choose("New Video");
    choose("Tovo AI Help");
    EXPECT_EQ(shell->calls, QStringList{"newVideo"});
    EXPECT_EQ(opened, QStringList{"https://tovo.example/support/"});

    EXPECT_FALSE(stateOf("Hide Sidebar").enabled);
    shell->performs = {"toggleShellSidebar:"};
    EXPECT_TRUE(stateOf("Hide Sidebar").enabled);
    choose("Hide Sidebar");
    EXPECT_EQ(shell->calls, (QStringList{"newVideo", "toggleShellSidebar:"}));
    session->set(SessionState::signedOut());
    EXPECT_FALSE(stateOf("New Video").enabled);
}

// A build without a web domain (the stand-in's) has no support page: Tovo AI Help says
// so over the front window instead of opening "https:/support/".
TEST_F(MacMenusTest, helpWithoutAWebSiteSaysWhyInsteadOfOpeningAnAddress)
{
    // An empty result stands for "no page": it comes from an empty domain and from a text that
    // cannot be a host, here one with spaces and a slash.
    EXPECT_TRUE(MacAppCommands::supportPage("").isEmpty());
    EXPECT_TRUE(MacAppCommands::supportPage("not a host/").isEmpty());
    EXPECT_EQ(MacAppCommands::supportPage("tovo.example").toString(), "https://tovo.example/support/");
    auto noSite = std::make_shared<MacAppCommands>(MacAppCommands::Dependencies{
        .session = session,
        .accountSignOut = {},
        .updates = {},
        .theme = PelloraUI::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)),
        .screens = nullptr,
        .libraryShell = [this] { return static_cast<Pellora::MacShellCommands*>(shell); },
        .frontWindow = [this] { return &window; },
        .windows = scenes,
        .sessionOf = nullptr,
        .asksBeforeClosing = [](ui::ViewController*) { return false; },
        .supportPage = MacAppCommands::supportPage(""),
        .openURL = [this](const QUrl& url) { opened << url.toString(); },
    });
    ui::CommandRouter::setLastResponder(noSite);
    // The item stays enabled without a page, because choosing it is how the user gets the
    // explanation.
    EXPECT_TRUE(stateOf("Tovo AI Help").enabled);
    choose("Tovo AI Help");
    ui::test::drainAndDelete();
    EXPECT_TRUE(opened.isEmpty());
    // The alert is looked for on the shell because that is the root controller of the front
    // window.
    auto* note = dynamic_cast<ui::AlertController*>(shell->presentedViewController());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->message(), MacAppCommands::noSupportPageText());
}

// A command reaches the editor when three things hold: the action is performEditorCommand:, its
// data is a text, and that text names an editor command. Each of the last four cases breaks one of
// them and must give nullopt, not some default command.
TEST(MacMenus, onlyATextNamingAnEditorCommandReachesTheEditor)
{
    using YDVideoEditor::EditorCommand;
    struct Case {
        const char* what;
        ui::Command command;
        std::optional<EditorCommand> reaches;
    };
    const std::vector<Case> cases{
        {"Safe Zone ▸ TikTok", {.action = "performEditorCommand:", .data = "safeZoneTikTok"}, EditorCommand::safeZoneTikTok},
        {"Safe Zone ▸ Off", {.action = "performEditorCommand:", .data = "safeZoneOff"}, EditorCommand::safeZoneOff},
        {"no value", {.action = "performEditorCommand:"}, std::nullopt},
        {"not a text", {.action = "performEditorCommand:", .data = 3}, std::nullopt},
        {"not a command", {.action = "performEditorCommand:", .data = "rewind"}, std::nullopt},
        {"another action", {.action = "renameSelection:", .data = "split"}, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(Pellora::MacMenus::editorCommandOf(test.command), test.reaches) << test.what;
}

// The wait is five seconds. An answer after 0 or 4 seconds comes within it, and the session is
// forgotten as confirmed; a refusal, or an answer after 6 seconds, ends it as "forgetUnreached".
// Either way the session on this device ends.
TEST(AccountSignOut, alwaysEndsTheSessionHereForgettingItOnlyWhenTheServiceConfirmed)
{
    struct Case {
        const char* what;
        std::chrono::seconds answerAfter;
        bool refuses;
        QStringList calls;
    };
    const std::vector<Case> cases{
        {"confirmed at once", std::chrono::seconds(0), false, {"forget"}},
        {"confirmed within the wait", std::chrono::seconds(4), false, {"forget"}},
        {"refused", std::chrono::seconds(0), true, {"forgetUnreached"}},
        {"answered too late", std::chrono::seconds(6), false, {"forgetUnreached"}},
    };
    for (const Case& test : cases) {
        // Time moves only when the test advances it, and the fake account and the sign-out share
        // this clock, so their order does not depend on the machine's speed.
        auto clock = std::make_shared<runtime::ManualClock>();
        // Sign-out is answered after `answerAfter` on the manual clock, or refused.
        auto account = std::make_shared<FakeAccountAPI>();
        account->signOuts.clock = clock;
        account->signOuts.after = test.answerAfter;
        if (test.refuses)
            account->signOuts.otherwise = RUZadedaDUR::APIFailure::offline();
        else
            account->signOuts.otherwise = std::monostate{};
        auto session = std::make_shared<FakeSessionClient>(SessionState::signedIn("acct"));
        // The object is a temporary that is gone after this statement, while the answer comes
        // later, so the work it starts must not lean on it.
        Pellora::AccountSignOut{.account = account, .session = session, .wait = std::chrono::seconds(5), .clock = clock}.run();
        runtime::test::drainEvents(10);
        // Goes second by second, letting events run between steps, and stops at the first call.
        // Seven steps are enough to pass both the five-second wait and the latest answer, at six.
        for (int second = 0; second < 7 && session->calls.isEmpty(); ++second) {
            clock->advance(std::chrono::seconds(1));
            runtime::test::drainEvents(10);
        }
        // Runs past whatever was still pending, to show that the session is ended once. With an
        // answer at 4 the clock goes on to 9, beyond the wait; with one at 6 the wait ends it at 5
        // and the clock goes on to 10, beyond the late answer.
        clock->advance(std::chrono::seconds(5));
        runtime::test::drainEvents(10);
        EXPECT_EQ(session->calls, test.calls) << test.what;
    }
}

} // namespace

} // namespace mac_menus
