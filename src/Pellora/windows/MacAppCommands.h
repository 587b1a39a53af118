#pragma once
// The application's last responder for the menu bar: every command no window, view or
// controller on the way took reaches it. It decides which application commands are
// enabled (most need someone signed in), hides "Your videos" while a main window is
// open, sends Hide Sidebar and Rename to the main window's shell when the focused chain
// does not pass through it, and carries out new video, settings, help, feedback,
// contact support, sign out, close window, the library window and the update check. It
// keeps no state: everything is read from its dependencies at the moment of the question.
//
//   auto commands = std::make_shared<MacAppCommands>(MacAppCommands::Dependencies{...});
//   ui::CommandRouter::setLastResponder(commands);
//
// Main thread only. No action reports a failure: a missing window, shell, scene or
// topmost screen makes it do nothing.

#include "Pellora/account/AccountSignOut.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "PelloraCore/session/SessionClient.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/desktop/CommandRouter.h"

#include <functional>
#include <memory>
#include <optional>

#include <QUrl>

namespace Pellora {

// What the main window's shell answers of the application commands.
class MacShellCommands : public ui::CommandResponder {
public:
    // Something is presented over the shell.
    virtual bool presentsSomething() const = 0;
    // Opens the Upload Files… panel aimed at the folder the window shows.
    virtual void newVideo() = 0;
};

// The screens the commands open; the later ones stand in until they land.
class MacAppScreens {
public:
    virtual ~MacAppScreens() = default;
    // The Settings window, keeping the tab last shown, asked for by `requesting`.
    virtual void showSettings(ui::Window* requesting) = 0;
    // The feedback form over `over`, with a snapshot of a main window when there is one.
    virtual void sendFeedback(ui::ViewController* over) = 0;
    // The contact-support sheet over `over`.
    virtual void contactSupport(ui::ViewController* over) = 0;
};

// Logs once per screen that it is not here yet.
class NoMacAppScreens final : public MacAppScreens {
public:
    void showSettings(ui::Window* requesting) override;
    void sendFeedback(ui::ViewController* over) override;
    void contactSupport(ui::ViewController* over) override;
};

class MacAppCommands final : public ui::CommandResponder {
public:
    struct Updates {
        // Running, and its plug-in can check now.
        std::function<bool()> canCheck;
        // Starts a check the user asked for.
        std::function<void()> check;
    };

    struct Dependencies {
        std::shared_ptr<PelloraCore::SessionClientProtocol> session;
        AccountSignOut accountSignOut;
        Updates updates;
        PelloraUI::ComponentTheme theme;
        std::shared_ptr<MacAppScreens> screens;
        std::function<MacShellCommands*()> libraryShell;
        std::function<ui::Window*()> frontWindow;
        // Without one, Close Window closes the window itself.
        std::shared_ptr<SceneRequesting> windows;
        // The scene session of a window, for closing it.
        std::function<std::optional<QString>(ui::Window*)> sessionOf;
        std::function<bool(ui::ViewController*)> asksBeforeClosing;
        // The product's support page, opened by Tovo AI Help; empty: the build has none,
        // and the item says so.
        QUrl supportPage;
        // Opens a link in the default browser; unset: the desktop's.
        std::function<void(const QUrl&)> openURL = nullptr;
    };

    explicit MacAppCommands(Dependencies dependencies);

    bool canPerform(const ui::Command& command) const override;
    void perform(const ui::Command& command) override;
    void validate(const ui::Command& command, ui::CommandState& state) const override;

    // The topmost screen of the front window: its root's last presented screen, none
    // when that one is leaving.
    ui::ViewController* topmostController() const;

    // The support page: the product's web site with the path "/support/"; empty when the
    // build names no web domain (a stand-in build), or one that is no host name.
    static QUrl supportPage(const QString& webDomain);
    // What Tovo AI Help says instead when there is no support page to open.
    static QString noSupportPageText();
    // The main window's shell: the first window that shows, active ones first, whose
    // root is one.
    static MacShellCommands* findLibraryShell();
    // The window with the keyboard focus, when it is one of ours.
    static ui::Window* focusedWindow();

private:
    bool isSignedIn() const;
    MacShellCommands* shellInFront() const;
    void closeWindow();
    void showLibrary();
    void askToSignOut(ui::ViewController* over);

    Dependencies dependencies_;
};

} // namespace Pellora
