/*
 * Decides whether the application-wide menu commands are enabled, adjusts how some of them show,
 * and carries them out. canPerform(), validate() and perform() each match the command's action
 * string and read sign-in state, front window and library shell afresh through the injected
 * dependencies, so an answer holds only for that moment. Screens that a command opens go over the
 * topmost presented controller of the front window. Sidebar and rename commands are passed on to
 * the shell, and only while its window is in front.
 */
#include "Pellora/windows/MacAppCommands.h"

#include "Pellora/windows/MacMenus.h"
#include "Pellora/facts/WebPages.h"
#include "platform/runtime/Logger.h"
#include "platform/ui/containers/AlertController.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>
#include <QDesktopServices>

namespace Pellora {

namespace {

const runtime::Logger& commandsLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("commands"));
    return log;
}

bool is(const ui::Command& command, const char* action) { return command.action == QLatin1String(action); }

QString trCommands(const char* text) { return QCoreApplication::translate("Pellora", text); }

} // namespace

void NoMacAppScreens::showSettings(ui::Window*)
{
    // The comma expression runs as the initialiser of a function-local static, so the message is
    // logged on the first call and later calls do nothing. Each of the three methods has its own
    // static, so one screen's message does not silence another's.
    static const bool logged = (commandsLog().info("The Settings window is not here yet"), true);
    (void)logged;
}

void NoMacAppScreens::sendFeedback(ui::ViewController*)
{
    static const bool logged = (commandsLog().info("The feedback form is not here yet"), true);
    (void)logged;
}

void NoMacAppScreens::contactSupport(ui::ViewController*)
{
    static const bool logged = (commandsLog().info("The contact-support sheet is not here yet"), true);
    (void)logged;
}

MacAppCommands::MacAppCommands(Dependencies dependencies) : dependencies_(std::move(dependencies))
{
    // screens and openURL get defaults here because perform() calls them without a null check. The
    // other callbacks and pointers may stay unset and are tested where they are used.
    if (!dependencies_.screens)
        dependencies_.screens = std::make_shared<NoMacAppScreens>();
    if (!dependencies_.openURL)
        dependencies_.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

QUrl MacAppCommands::supportPage(const QString& webDomain)
{
    return webPageURL(webDomain, QStringLiteral("/support/"));
}

QString MacAppCommands::noSupportPageText()
{
    return trCommands("This copy of Tovo AI names no web site, so there is no help page to open.");
}

MacShellCommands* MacAppCommands::findLibraryShell()
{
    // A closed main window stays hidden for the process: it is no main window then.
    std::vector<ui::Window*> windows;
    // Root controllers are found by a dynamic_cast to MacShellCommands, so a root counts only when
    // its class also derives from that interface.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<ui::Window*>(widget); window && window->isVisible())
            windows.push_back(window);
    // The stable partition moves the active window forward and keeps the rest in their order: with
    // A, B and C visible and B active, the search runs B, A, C.
    std::stable_partition(windows.begin(), windows.end(), [](ui::Window* window) { return window->isActiveWindow(); });
    for (ui::Window* window : windows)
        if (auto* shell = dynamic_cast<MacShellCommands*>(window->rootViewController()))
            return shell;
    return nullptr;
}

// Null when no window of the application is active, or when the active one is not a ui::Window.
ui::Window* MacAppCommands::focusedWindow() { return dynamic_cast<ui::Window*>(QApplication::activeWindow()); }

bool MacAppCommands::isSignedIn() const
{
    return dependencies_.session && dependencies_.session->state().kind == PelloraCore::SessionState::Kind::signedIn;
}

ui::ViewController* MacAppCommands::topmostController() const
{
    ui::Window* window = dependencies_.frontWindow ? dependencies_.frontWindow() : nullptr;
    ui::ViewController* controller = window ? window->rootViewController() : nullptr;
    if (!controller)
        return nullptr;
    // Climbs to the end of the chain: a root that presents a sheet which presents an alert gives
    // the alert. Presenting over a lower controller would target one that already has something
    // over it.
    while (controller->presentedViewController())
        controller = controller->presentedViewController();
    // A controller on its way out gives null rather than the one beneath it, so feedback, support
    // and sign out are disabled during the dismissal.
    return controller->isBeingDismissed() ? nullptr : controller;
}

// The shell, when its window is in front.
MacShellCommands* MacAppCommands::shellInFront() const
{
    MacShellCommands* shell = dependencies_.libraryShell ? dependencies_.libraryShell() : nullptr;
    ui::Window* front = dependencies_.frontWindow ? dependencies_.frontWindow() : nullptr;
    if (!shell || !front)
        return nullptr;
    // The front window's root is cast to the same interface before comparing, so both pointers
    // refer to the same base subobject. When the shell exists but another window is in front, the
    // result is null.
    return dynamic_cast<MacShellCommands*>(front->rootViewController()) == shell ? shell : nullptr;
}

bool MacAppCommands::canPerform(const ui::Command& command) const
{
    if (is(command, MacMenus::checkForUpdates))
        return dependencies_.updates.canCheck && dependencies_.updates.canCheck();
    if (is(command, MacMenus::signOut) || is(command, MacMenus::openSettings))
        return isSignedIn();
    // These two need neither a signed-in user nor an open window.
    if (is(command, MacMenus::showLibrary) || is(command, MacMenus::openHelp))
        return true;
    if (is(command, MacMenus::closeWindow))
        return dependencies_.frontWindow && dependencies_.frontWindow();
    if (is(command, MacMenus::sendFeedback) || is(command, MacMenus::contactSupport))
        return isSignedIn() && topmostController();
    if (is(command, MacMenus::newVideo)) {
        // Uses the library shell wherever its window stands, unlike the sidebar and rename
        // commands below, which need it in front. Anything presented over the shell disables the
        // command.
        MacShellCommands* shell = dependencies_.libraryShell ? dependencies_.libraryShell() : nullptr;
        return isSignedIn() && shell && !shell->presentsSomething();
    }
    // Hide Sidebar and Rename work from the main window whichever view has the focus.
    if (is(command, MacMenus::toggleShellSidebar) || is(command, MacMenus::renameSelection)) {
        MacShellCommands* shell = shellInFront();
        return isSignedIn() && shell && shell->canPerform(command);
    }
    return false;
}

void MacAppCommands::validate(const ui::Command& command, ui::CommandState& state) const
{
    // Hidden exactly while the registry names a main session; without a registry the item shows.
    if (is(command, MacMenus::showLibrary))
        state.hidden = dependencies_.windows && dependencies_.windows->mainSessionId().has_value();
    // The shell's say on the commands it takes from here (Hide Sidebar's title).
    if (is(command, MacMenus::toggleShellSidebar) || is(command, MacMenus::renameSelection))
        if (MacShellCommands* shell = shellInFront())
            shell->validate(command, state);
}

void MacAppCommands::perform(const ui::Command& command)
{
    if (is(command, MacMenus::newVideo)) {
        if (MacShellCommands* shell = dependencies_.libraryShell ? dependencies_.libraryShell() : nullptr)
            shell->newVideo();
    } else if (is(command, MacMenus::openSettings)) {
        if (isSignedIn())
            dependencies_.screens->showSettings(dependencies_.frontWindow ? dependencies_.frontWindow() : nullptr);
    } else if (is(command, MacMenus::openHelp)) {
        // Three outcomes: a valid address is opened, otherwise a note is shown over the topmost
        // screen, and with no screen to show it on only a log line remains. A default-constructed
        // QUrl is invalid, so leaving the field unset leads to the note.
        if (dependencies_.supportPage.isValid()) {
            dependencies_.openURL(dependencies_.supportPage);
        } else if (ui::ViewController* over = topmostController()) {
            auto* note = new ui::AlertController(trCommands("No help page here"), noSupportPageText());
            auto ok = std::make_shared<ui::AlertAction>(trCommands("OK"), ui::AlertAction::Style::cancel,
                                                        [](ui::AlertAction&) {});
            ok->setAccessibilityIdentifier(QStringLiteral("prompt.ok"));
            note->addAction(ok);
            over->present(note, true);
        } else {
            commandsLog().notice("No help page to open: the build names no web site");
        }
    } else if (is(command, MacMenus::sendFeedback) || is(command, MacMenus::contactSupport) ||
               is(command, MacMenus::signOut)) {
        // These three commands share one guard, since each needs a signed-in user and a controller
        // to present over. The test is made again here because either can have changed since the
        // menu was enabled.
        ui::ViewController* over = topmostController();
        if (!isSignedIn() || !over)
            return;
        if (is(command, MacMenus::sendFeedback))
            dependencies_.screens->sendFeedback(over);
        else if (is(command, MacMenus::contactSupport))
            dependencies_.screens->contactSupport(over);
        else
            askToSignOut(over);
    } else if (is(command, MacMenus::closeWindow)) {
        closeWindow();
    } else if (is(command, MacMenus::showLibrary)) {
        showLibrary();
    } else if (is(command, MacMenus::checkForUpdates)) {
        // canCheck and check are separate optional callbacks, so both are tested before the call.
        if (dependencies_.updates.canCheck && dependencies_.updates.canCheck() && dependencies_.updates.check)
            dependencies_.updates.check();
    } else if (is(command, MacMenus::toggleShellSidebar) || is(command, MacMenus::renameSelection)) {
        if (MacShellCommands* shell = shellInFront(); shell && shell->canPerform(command))
            shell->perform(command);
    }
}

void MacAppCommands::closeWindow()
{
    // The steps run from the least to the most final: dismiss what is presented, let the root ask,
    // then close. With a sheet open, the first Close Window removes only the sheet and a second
    // one gets to the window.
    ui::Window* window = dependencies_.frontWindow ? dependencies_.frontWindow() : nullptr;
    ui::ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    // A sheet or dialog over the window goes first; the window stays.
    if (ui::ViewController* topmost = topmostController(); topmost && topmost != root) {
        topmost->dismiss(true);
        return;
    }
    // True means the root has taken over the question of closing, so nothing more happens here.
    if (dependencies_.asksBeforeClosing && dependencies_.asksBeforeClosing(root))
        return;
    if (!dependencies_.windows || !dependencies_.sessionOf) {
        window->close();
        return;
    }
    // With a registry the scene session is closed rather than the widget, so the registry does the
    // closing. A window that has no session is left open.
    if (const auto session = dependencies_.sessionOf(window))
        dependencies_.windows->close(*session);
}

void MacAppCommands::showLibrary()
{
    if (!dependencies_.windows)
        return;
    ui::Window* requesting = dependencies_.frontWindow ? dependencies_.frontWindow() : nullptr;
    // An existing main window is brought forward; only without one is a new scene requested, with
    // no session id to reopen. requesting may be null in both calls.
    if (const auto main = dependencies_.windows->mainSessionId())
        dependencies_.windows->activate(*main, requesting);
    else
        dependencies_.windows->request(std::nullopt, requesting);
}

void MacAppCommands::askToSignOut(ui::ViewController* over)
{
    auto* prompt = new ui::AlertController(trCommands("Sign out of Tovo AI?"),
                                           trCommands("You can sign in again at any time."));
    // Captured by value, so the confirm action does not depend on this object still existing when
    // the user answers the prompt.
    const AccountSignOut signOut = dependencies_.accountSignOut;
    auto confirm = std::make_shared<ui::AlertAction>(trCommands("Sign Out"), ui::AlertAction::Style::destructive,
                                                     [signOut](ui::AlertAction&) { signOut.run(); });
    confirm->setAccessibilityIdentifier(QStringLiteral("prompt.confirm"));
    auto cancel = std::make_shared<ui::AlertAction>(trCommands("Cancel"), ui::AlertAction::Style::cancel,
                                                    [](ui::AlertAction&) {});
    cancel->setAccessibilityIdentifier(QStringLiteral("prompt.cancel"));
    prompt->addAction(confirm);
    prompt->addAction(cancel);
    over->present(prompt, true);
}

} // namespace Pellora
