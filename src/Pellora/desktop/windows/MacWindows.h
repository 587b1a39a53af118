#pragma once
// The application's windows as scenes: the main window, one editor window per edit and
// the Settings window, each a top-level ui::Window with its scene delegate, a persistent
// session id (a lower-case UUID) and the activity it was requested with.
//
// SceneRequesting is every lookup and request the shell makes; LiveSceneRequests is our
// own registry behind it (this platform restores no windows, and a request connects on
// the next loop turn, as a system scene would). MacWindows opens an edit's editor window
// or raises the one that shows it, remembers the main or editor window active last, and
// closes the editor and Settings windows when the signed-in session changes.
//
//   auto scenes = std::make_shared<LiveSceneRequests>(makeDelegate);
//   auto windows = std::make_shared<MacWindows>(scenes, session);
//   windows->watch();
//   windows->presentEditor(editId, fromController);
//
// Main thread only.

#include "Pellora/desktop/windows/MacSettingsTab.h"
#include "Pellora/basics/ContentLink.h"
#include "PelloraCore/session/SessionClient.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Logger.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QMargins>
#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

// What an editor window is requested with: its type and the key of the edit id.
inline const QString editorActivityType = QStringLiteral("com.yarrowdune.vovuzu.editor");
inline const QString settingsActivityType = QStringLiteral("com.yarrowdune.vovuzu.settings");
inline const QString editIdKey = QStringLiteral("editId");

struct EditorWindow {
    QString sessionId;
    QString editId;
    bool operator==(const EditorWindow&) const = default;
};

const runtime::Logger& windowsLog();

// An edit id as windows key it: the lower-case UUID; none for anything else.
std::optional<QString> canonicalEditId(const QString& editId);

class SceneSession;

// A scene's delegate: builds its window when the scene connects, or closes the scene.
class WindowSceneDelegate {
public:
    enum class Kind { main, editor, settings };
    virtual ~WindowSceneDelegate() = default;
    virtual Kind kind() const = 0;
    virtual void willConnect(SceneSession& session) = 0;
    virtual void didBecomeActive() {}
    virtual void didDisconnect() {}
    // Set once an editor window is accepted.
    virtual std::optional<QString> editId() const { return std::nullopt; }
    // Closes the window through its content's own close (an editor writes its draft
    // first), then calls `closed`. Others close at once.
    virtual void closeWindow(std::function<void()> closed) { closed(); }
};

class SceneSession {
public:
    QString persistentIdentifier; // a lower-case UUID
    QString configurationName;
    std::optional<UserActivity> activity;
    std::unique_ptr<WindowSceneDelegate> delegate;
    QPointer<ui::Window> window;
    bool connected = false;
};

class SceneRequesting {
public:
    virtual ~SceneRequesting() = default;
    virtual std::vector<EditorWindow> editorWindows() const = 0;
    virtual std::optional<QString> mainSessionId() const = 0;
    virtual std::optional<QString> settingsSessionId() const = 0;
    virtual void activate(const QString& sessionId, ui::Window* requesting) = 0;
    virtual void request(std::optional<UserActivity> activity, ui::Window* requesting) = 0;
    virtual void close(const QString& sessionId) = 0;
    // Closes an editor window through the editor's own close, so its draft is written
    // before the window goes.
    virtual void closeEditor(const QString& sessionId) = 0;
};

// Shows a window and brings it to the front as it was: out of the dock when minimised,
// and still maximised, full screen or at its own size and place otherwise.
void bringToFront(QWidget* window);

// "Editor", "Settings" or "Default Configuration" for a connecting scene.
QString configurationForConnecting(const std::vector<QString>& activityTypes,
                                   const std::optional<QString>& sessionConfiguration);

class LiveSceneRequests final : public SceneRequesting {
public:
    using DelegateMaker = std::function<std::unique_ptr<WindowSceneDelegate>(const QString& configurationName)>;

    explicit LiveSceneRequests(DelegateMaker makeDelegate);
    ~LiveSceneRequests() override;

    std::vector<EditorWindow> editorWindows() const override;
    std::optional<QString> mainSessionId() const override;
    std::optional<QString> settingsSessionId() const override;
    void activate(const QString& sessionId, ui::Window* requesting) override;
    void request(std::optional<UserActivity> activity, ui::Window* requesting) override;
    void close(const QString& sessionId) override;
    void closeEditor(const QString& sessionId) override;

    // A session the system would bring back on its own: its configuration, no activity.
    void restore(const QString& configurationName);
    // Activations: a scene's window took the focus.
    void setActivated(std::function<void(SceneSession&)> activated) { activated_ = std::move(activated); }
    SceneSession* session(const QString& sessionId) const;
    SceneSession* sessionOf(const QWidget* window) const;
    std::vector<SceneSession*> sessions() const;

private:
    void connect(const QString& sessionId);
    void focusChanged();

    DelegateMaker makeDelegate_;
    std::vector<std::unique_ptr<SceneSession>> sessions_;
    std::function<void(SceneSession&)> activated_;
    QMetaObject::Connection focus_;
    ui::LifeToken life_;
};

class MacWindows {
public:
    MacWindows(std::shared_ptr<SceneRequesting> scenes, std::shared_ptr<PelloraCore::SessionClientProtocol> session);
    ~MacWindows();

    void presentEditor(const QString& editId, ui::ViewController* from);
    bool raiseEditor(const QString& editId, ui::Window* requesting);
    // Follows the session (each later, different state closes the editor and Settings
    // windows) and, over a registry, its activations. Call once.
    void watch();
    void recordActivation(const SceneSession& session);

    struct Front {
        QPointer<ui::Window> window;
        bool isEditor = false;
    };
    Front frontWindow() const;
    const std::optional<QString>& frontMainSessionId() const { return frontMainSessionId_; }
    SceneRequesting& scenes() const { return *scenes_; }

    // The Settings window: the tab it opens on (the one shown last in this process, kept
    // in memory only), the open window's tabs while it lives, and the way to it from the
    // sidebar and the menu: opens it on `settingsTab`, or raises the open one, switching
    // it to `settingsTab` when that differs and is shown.
    MacSettingsTab settingsTab = MacSettingsTab::account;
    void setSettings(MacSettingsShowing* settings, QObject* lifetime);
    MacSettingsShowing* settings() const { return settingsLifetime_ ? settings_ : nullptr; }
    void showSettings(ui::Window* requesting);

    // The main window's first title and size. Its title then follows what it shows (the
    // root switch and the shell); the window system adds the application's name and, in
    // a stand-in run, " — stand-in service" after every title (ui::setApplicationName).
    static void setUpMainWindow(ui::Window* window);
    // Sizes and centres a window on its screen's available area, its title bar and
    // borders included: the window system's frame, once the window has one, is fitted
    // inside the area too.
    static void placeWindow(ui::Window* window, QSize preferred, QSize minimum);
    // The window's own rectangle (without the frame `margins`) for an available area.
    static QRect placedFrame(const QRect& available, QSize preferred, QSize minimum, const QMargins& margins = {});
    // The title bar and borders the window system has put around a shown window; none
    // before it has framed it (X11 window managers frame a window only after it maps).
    static QMargins frameMargins(const QWidget* window);

    // The main window's size and place from one run to the next, kept in `store` under
    // mainWindowPlaceKey: restores the one kept last (maximised, or its frame, moved onto
    // a screen that is there now), and keeps it again whenever the window is closed and
    // when the application quits. False when none was kept or it could not be read.
    static inline const QString mainWindowPlaceKey = QStringLiteral("mainWindow.place");
    static bool keepMainWindowPlace(ui::Window* window, std::shared_ptr<defaults::Store> store);

private:
    void sessionChanged();

    std::shared_ptr<SceneRequesting> scenes_;
    std::shared_ptr<PelloraCore::SessionClientProtocol> session_;
    runtime::AnyCancellable watching_;
    std::optional<QString> frontMainSessionId_;
    MacSettingsShowing* settings_ = nullptr;
    QPointer<QObject> settingsLifetime_;
};

} // namespace Pellora
