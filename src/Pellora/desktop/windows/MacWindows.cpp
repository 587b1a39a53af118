/*
 * Keeps a list of scene sessions, each tying an id and a configuration to a delegate and a window,
 * and decides which window opens, comes forward or closes. A request adds its session at once but
 * connects it on a later event-loop turn, when the delegate is made and told to build. The manager
 * half looks for a matching open window before it requests a new one, and remembers the main or
 * editor session activated last. The rest fits windows to the screen and carries the main window's
 * place between runs, through event filters that the window owns.
 */
#include "Pellora/desktop/windows/MacWindows.h"

#include "platform/runtime/Operators.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUuid>
#include <QWindow>

#include <algorithm>

namespace Pellora {

const runtime::Logger& windowsLog()
{
    // Built on the first call, so code that logs early does not depend on the order of static
    // initialisers.
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("windows"));
    return log;
}

std::optional<QString> canonicalEditId(const QString& editId)
{
    // Only the plain 8-4-4-4-12 form: braces and other spellings are not edit ids.
    if (editId.size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(editId);
    // Null stands for text that does not parse and for the all-zero UUID alike, so neither becomes
    // a key.
    if (uuid.isNull())
        return std::nullopt;
    // toString writes lower case, so an id typed with "3F2A" and one with "3f2a" end as the same
    // key.
    return uuid.toString(QUuid::WithoutBraces);
}

void bringToFront(QWidget* window)
{
    if (!window)
        return;
    // show() keeps a maximised or full-screen window so; only a minimised one changes.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

QString configurationForConnecting(const std::vector<QString>& activityTypes,
                                   const std::optional<QString>& sessionConfiguration)
{
    auto has = [&](const QString& type) { return std::find(activityTypes.begin(), activityTypes.end(), type) != activityTypes.end(); };
    // Editor is tested first, so it wins when both kinds are present. An empty
    // sessionConfiguration equals no string, which leaves the activity types to decide: the
    // settings type alone gives "Settings", while no type and no configuration fall through to the
    // default.
    if (has(editorActivityType) || sessionConfiguration == QStringLiteral("Editor"))
        return QStringLiteral("Editor");
    if (has(settingsActivityType) || sessionConfiguration == QStringLiteral("Settings"))
        return QStringLiteral("Settings");
    return QStringLiteral("Default Configuration");
}

// MARK: - The registry

LiveSceneRequests::LiveSceneRequests(DelegateMaker makeDelegate) : makeDelegate_(std::move(makeDelegate))
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // This class is no QObject, so the application serves as the context and the connection
        // would outlive the registry; the destructor cuts it through focus_.
        focus_ = QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [this](QWindow*) { focusChanged(); });
    }
}

LiveSceneRequests::~LiveSceneRequests()
{
    // Ended first, so a deferred connect or an editor's close callback that comes round later
    // finds the registry gone and leaves it alone.
    life_.end();
    QObject::disconnect(focus_);
    for (auto& session : sessions_) {
        if (session->delegate)
            session->delegate->didDisconnect();
        // Out of sight first, as a closed scene's (close, below).
        if (QWidget* window = session->window.data()) {
            window->hide();
            delete window;
        }
    }
}

// The pointer survives growth of the list, because each session has its own allocation, but not
// close(), which frees the session. Callers that wait should keep the id instead.
SceneSession* LiveSceneRequests::session(const QString& sessionId) const
{
    for (const auto& session : sessions_)
        if (session->persistentIdentifier == sessionId)
            return session.get();
    return nullptr;
}

SceneSession* LiveSceneRequests::sessionOf(const QWidget* window) const
{
    // Without the null test, a null argument would equal the empty window pointer of a session
    // that has not built its window.
    for (const auto& session : sessions_)
        if (window && session->window == window)
            return session.get();
    return nullptr;
}

std::vector<SceneSession*> LiveSceneRequests::sessions() const
{
    std::vector<SceneSession*> all;
    for (const auto& session : sessions_)
        all.push_back(session.get());
    return all;
}

std::vector<EditorWindow> LiveSceneRequests::editorWindows() const
{
    std::vector<EditorWindow> windows;
    for (const auto& session : sessions_) {
        // request() lists a session before it has a delegate, so both are checked before the kind
        // is asked.
        if (!session->connected || !session->delegate || session->delegate->kind() != WindowSceneDelegate::Kind::editor)
            continue;
        // An editor scene counts once it has accepted its edit.
        if (auto editId = session->delegate->editId())
            windows.push_back({session->persistentIdentifier, *editId});
    }
    return windows;
}

namespace {

// Sessions are appended, so the first match is the oldest one still open. One that waits for its
// deferred connect is passed over.
std::optional<QString> firstOfKind(const std::vector<std::unique_ptr<SceneSession>>& sessions, WindowSceneDelegate::Kind kind)
{
    for (const auto& session : sessions)
        if (session->connected && session->delegate && session->delegate->kind() == kind)
            return session->persistentIdentifier;
    return std::nullopt;
}

} // namespace

std::optional<QString> LiveSceneRequests::mainSessionId() const
{
    return firstOfKind(sessions_, WindowSceneDelegate::Kind::main);
}

std::optional<QString> LiveSceneRequests::settingsSessionId() const
{
    return firstOfKind(sessions_, WindowSceneDelegate::Kind::settings);
}

void LiveSceneRequests::activate(const QString& sessionId, ui::Window*)
{
    auto* found = session(sessionId);
    if (!found)
        return;
    // Reached for a session still waiting to connect, and for one whose window was destroyed
    // elsewhere, since the QPointer then reads as null.
    if (!found->window) {
        windowsLog().error("mac-windows: a window didn't come forward: {}", runtime::pub(QStringLiteral("no window")));
        return;
    }
    // Some window systems only flash the window instead of raising it.
    bringToFront(found->window);
}

void LiveSceneRequests::request(std::optional<UserActivity> activity, ui::Window*)
{
    auto session = std::make_unique<SceneSession>();
    session->persistentIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    std::vector<QString> types;
    if (activity)
        types.push_back(activity->type);
    // Settled before the activity is moved away on the next line: an editor activity gives
    // "Editor", no activity gives "Default Configuration".
    session->configurationName = configurationForConnecting(types, std::nullopt);
    session->activity = std::move(activity);
    // Copied because the session pointer moves into the list. The timer looks the session up by
    // this id, so one closed before its turn is simply not found.
    const QString id = session->persistentIdentifier;
    sessions_.push_back(std::move(session));
    // The scene connects on a later turn, as a system scene would.
    QTimer::singleShot(0, [this, alive = life_.watch(), id] {
        if (alive)
            connect(id);
    });
}

// Unlike request(), connects before it returns. A name other than "Editor" or "Settings" ends as
// the default configuration.
void LiveSceneRequests::restore(const QString& configurationName)
{
    auto session = std::make_unique<SceneSession>();
    session->persistentIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    session->configurationName = configurationForConnecting({}, configurationName);
    const QString id = session->persistentIdentifier;
    sessions_.push_back(std::move(session));
    connect(id);
}

void LiveSceneRequests::connect(const QString& sessionId)
{
    auto* found = session(sessionId);
    // The session may have been closed since it was requested, and a connected one must not get a
    // second delegate.
    if (!found || found->connected)
        return;
    found->delegate = makeDelegate_ ? makeDelegate_(found->configurationName) : nullptr;
    if (!found->delegate) {
        // Logged before close(), which frees the session and the name with it.
        windowsLog().error("mac-windows: a window didn't open: {}", runtime::pub(found->configurationName));
        close(sessionId);
        return;
    }
    // Set before the delegate builds its window, so lookups made from inside willConnect already
    // count this session. Nothing may use found after that call, as a delegate may close its scene
    // there.
    found->connected = true;
    found->delegate->willConnect(*found);
}

void LiveSceneRequests::close(const QString& sessionId)
{
    auto it = std::find_if(sessions_.begin(), sessions_.end(),
                           [&](const auto& session) { return session->persistentIdentifier == sessionId; });
    if (it == sessions_.end())
        return;
    // Taken out of the list before the delegate hears of it, so a lookup or a second close() from
    // didDisconnect no longer finds the session. The local owner keeps the delegate alive until
    // the window has been deleted.
    std::unique_ptr<SceneSession> gone = std::move(*it);
    sessions_.erase(it);
    if (gone->connected && gone->delegate)
        gone->delegate->didDisconnect();
    // Out of sight before it goes: a window deleted while shown loses its focus from inside
    // its destructor, where a field that ends its edit as the focus leaves would lay out
    // controls in a window half taken apart.
    if (QWidget* window = gone->window.data()) {
        window->hide();
        delete window;
    }
}

void LiveSceneRequests::closeEditor(const QString& sessionId)
{
    auto* found = session(sessionId);
    if (!found)
        return;
    // With no delegate there is no content to ask, so the session goes directly.
    if (!found->delegate) {
        close(sessionId);
        return;
    }
    // The callback may run inside this call or much later, so it carries the id rather than the
    // session pointer, and close() ignores an id that has gone by then.
    found->delegate->closeWindow([this, alive = life_.watch(), sessionId] {
        if (alive)
            close(sessionId);
    });
}

void LiveSceneRequests::focusChanged()
{
    // Null when the focus leaves the application; the window activated last then stays the front
    // one.
    QWindow* focus = QGuiApplication::focusWindow();
    if (!focus)
        return;
    for (const auto& session : sessions_) {
        // Only a session's own top-level window matches, so focus moving to a separate dialog
        // changes nothing here.
        if (session->window && session->window->windowHandle() == focus) {
            if (session->delegate)
                session->delegate->didBecomeActive();
            if (activated_)
                activated_(*session);
            return;
        }
    }
}

// MARK: - The window manager

MacWindows::MacWindows(std::shared_ptr<SceneRequesting> scenes, std::shared_ptr<PelloraCore::SessionClientProtocol> session)
    : scenes_(std::move(scenes)), session_(std::move(session))
{
}

MacWindows::~MacWindows()
{
    // The registry is shared and may outlive the manager, while its activation callback holds a
    // bare this; clearing it keeps a later focus change from reaching a destroyed object.
    if (auto* registry = dynamic_cast<LiveSceneRequests*>(scenes_.get()))
        registry->setActivated(nullptr);
}

namespace {

// Null when there is no controller, no loaded view, or a top-level widget that is not a
// ui::Window. Callers pass the result on only to say who asked.
ui::Window* windowOf(ui::ViewController* controller)
{
    if (!controller)
        return nullptr;
    QWidget* view = controller->viewIfLoaded();
    return view ? dynamic_cast<ui::Window*>(view->window()) : nullptr;
}

} // namespace

void MacWindows::presentEditor(const QString& editId, ui::ViewController* from)
{
    // Windows key on the canonical id, so one edit never opens in two windows that
    // would save over each other.
    const auto key = canonicalEditId(editId);
    if (!key) {
        windowsLog().error("mac-windows: {} is not an edit id, so no editor opens", runtime::pub(editId));
        return;
    }
    ui::Window* requesting = windowOf(from);
    for (const EditorWindow& window : scenes_->editorWindows()) {
        if (window.editId == *key) {
            windowsLog().info("mac-windows: the editor on {} comes to the front", runtime::pub(*key));
            scenes_->activate(window.sessionId, requesting);
            return;
        }
    }
    windowsLog().info("mac-windows: the editor on {} opens in a window of its own", runtime::pub(*key));
    // The canonical key travels in the activity, not the caller's spelling, so the new editor is
    // handed the same form that the comparison above uses.
    scenes_->request(UserActivity{editorActivityType, std::nullopt, QVariantMap{{editIdKey, *key}}}, requesting);
}

// The same search as presentEditor, but it opens nothing. True means that an editor session was
// found, even if activate() then had no window to raise.
bool MacWindows::raiseEditor(const QString& editId, ui::Window* requesting)
{
    const auto key = canonicalEditId(editId);
    if (!key)
        return false;
    for (const EditorWindow& window : scenes_->editorWindows()) {
        if (window.editId == *key) {
            scenes_->activate(window.sessionId, requesting);
            return true;
        }
    }
    return false;
}

// Skipping the first value keeps the subscription itself from closing windows, and a repeated
// equal state closes none either. Activations come only from a LiveSceneRequests; over another
// SceneRequesting just the session is followed.
void MacWindows::watch()
{
    // Held weakly through the registry's lifetime: the manager lives for the process.
    watching_ = session_->statePublisher().removeDuplicates().dropFirst().receiveOnMain().sink(
        [this](const PelloraCore::SessionState&) { sessionChanged(); });
    if (auto* registry = dynamic_cast<LiveSceneRequests*>(scenes_.get()))
        registry->setActivated([this](SceneSession& session) { recordActivation(session); });
}

void MacWindows::recordActivation(const SceneSession& session)
{
    if (!session.delegate)
        return;
    const auto kind = session.delegate->kind();
    // Settings is left out on purpose of the result: while it has the focus, frontWindow() still
    // answers with the main or editor window used before it.
    if (kind == WindowSceneDelegate::Kind::main || kind == WindowSceneDelegate::Kind::editor)
        frontMainSessionId_ = session.persistentIdentifier;
}

void MacWindows::sessionChanged()
{
    // A copied list, so closing editors, which removes sessions from the registry, does not
    // disturb the loop below.
    const auto editors = scenes_->editorWindows();
    if (!editors.empty()) {
        windowsLog().info("mac-windows: the session changed, so {} editor windows close", qint64(editors.size()));
        // Through each editor's own close: it writes its draft before the window goes.
        for (const EditorWindow& window : editors)
            scenes_->closeEditor(window.sessionId);
    }
    if (const auto settings = scenes_->settingsSessionId()) {
        windowsLog().info("mac-windows: the session changed, so the Settings window closes");
        // Closed directly, with no content close to wait for. The main window is left open.
        scenes_->close(*settings);
    }
}

MacWindows::Front MacWindows::frontWindow() const
{
    auto* registry = dynamic_cast<LiveSceneRequests*>(scenes_.get());
    if (!registry)
        return {};
    SceneSession* chosen = nullptr;
    if (frontMainSessionId_) {
        auto* found = registry->session(*frontMainSessionId_);
        // The remembered id is not cleared when its window closes, so it may name a session that
        // has gone; the first connected main session then takes its place.
        if (found && found->connected)
            chosen = found;
    }
    if (!chosen) {
        if (auto main = scenes_->mainSessionId())
            chosen = registry->session(*main);
    }
    if (!chosen || !chosen->window)
        return {};
    return {chosen->window, chosen->delegate && chosen->delegate->kind() == WindowSceneDelegate::Kind::editor};
}

void MacWindows::setUpMainWindow(ui::Window* window)
{
    window->setWindowTitle(QObject::tr("Your videos"));
    placeWindow(window, QSize(1440, 900), QSize(760, 540));
}

// Centres the preferred size in the room left by the frame. An area of 1920 by 1040 at 0,0 with a
// top margin of 30 leaves 1920 by 1010 from y 30; a preferred 1440 by 900 then lands at x 240, y
// 30 + 55 = 85.
QRect MacWindows::placedFrame(const QRect& available, QSize preferred, QSize minimum, const QMargins& margins)
{
    // The room for the window inside its frame.
    const QRect room = available.marginsRemoved(margins);
    // The minimum outranks the room: 700 available with a minimum of 760 gives 760, and the
    // centring then starts 30 to the left of the room.
    const int width = std::max(minimum.width(), std::min(room.width(), preferred.width()));
    const int height = std::max(minimum.height(), std::min(room.height(), preferred.height()));
    return QRect(room.x() + (room.width() - width) / 2, room.y() + (room.height() - height) / 2, width, height);
}

QMargins MacWindows::frameMargins(const QWidget* window)
{
    // An unshown window, or one without a native handle, counts as frameless; FrameFit reads empty
    // margins as "not framed yet".
    return window->isVisible() && window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
}

namespace {

QRect availableArea(const QWidget* window, QSize preferred)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without any screen the area is the preferred size at the origin, so placement still has a
    // rectangle to work from.
    return screen ? screen->availableGeometry() : QRect(QPoint(), preferred);
}

// Fits a placed window's frame inside the available area once the window system has
// given it one (a title bar and borders come only after the window shows): placed before,
// a window as large as the area would hang its foot under the screen's edge.
class FrameFit final : public QObject {
public:
    // The window is the parent, so this object dies with it and window_ needs no guard.
    FrameFit(QWidget* window, QSize preferred, QSize minimum)
        : QObject(window), window_(window), preferred_(preferred), minimum_(minimum)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize && type != QEvent::WindowActivate)
            return false;
        // A maximised or full-screen window gets its size from the window system. The filter stays
        // installed and waits for an ordinary size.
        if (!window_->isVisible() || window_->isMaximized() || window_->isFullScreen())
            return false;
        const QMargins margins = MacWindows::frameMargins(window_);
        // No frame yet: a later event brings it; a window system that gives none never does.
        if (margins.isNull()) {
            // Counted before the comparison, so twelve frameless events pass and the thirteenth
            // gives up.
            if (++framelessEvents_ > 12)
                deleteLater();
            return false;
        }
        const QRect available = availableArea(window_, preferred_);
        // frameGeometry() includes the title bar and borders, while setGeometry() takes the inner
        // rectangle, hence the margins. A frame that already fits is not moved.
        if (!available.contains(window_->frameGeometry()))
            window_->setGeometry(MacWindows::placedFrame(available, preferred_, minimum_, margins));
        // deleteLater() acts only on a later turn; without this, events arriving before then would
        // run the fit again.
        window_->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWidget* window_;
    QSize preferred_;
    QSize minimum_;
    int framelessEvents_ = 0;
};

} // namespace

void MacWindows::placeWindow(ui::Window* window, QSize preferred, QSize minimum)
{
    window->setMinimumSize(minimum);
    // Before the first show the margins are empty, so this is a first placement that FrameFit
    // corrects once the frame is known.
    window->setGeometry(placedFrame(availableArea(window, preferred), preferred, minimum, frameMargins(window)));
    // By type: FrameFit has no meta-object of its own, so findChild<FrameFit*> would
    // take any child object (a window's tint, say) for one and never fit the frame.
    const QObjectList& children = window->children();
    // At most one fit waits on a window, however often it is placed before its frame arrives.
    if (std::none_of(children.begin(), children.end(), [](QObject* child) { return dynamic_cast<FrameFit*>(child); }))
        new FrameFit(window, preferred, minimum);
}

namespace {

// Keeps the main window's place whenever it is closed.
class PlaceKeeper final : public QObject {
public:
    PlaceKeeper(ui::Window* window, std::shared_ptr<defaults::Store> store)
        : QObject(window), window_(window), store_(std::move(store))
    {
        window->installEventFilter(this);
        // Quitting need not send the window a close event, so the place is kept here as well. With
        // this as context, the connection ends when the keeper does.
        if (qApp)
            connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { keep(); });
    }

    void keep() const
    {
        // Runs inside an event filter and a signal handler, which exceptions must not leave
        // through Qt; a failed write costs only the remembered place.
        try {
            store_->set(MacWindows::mainWindowPlaceKey, window_->saveGeometry());
        } catch (const std::exception& failure) {
            windowsLog().error("mac-windows: the main window's place was not kept: {}",
                               runtime::pub(QString::fromUtf8(failure.what())));
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter sees the event before the window does, so the geometry is read while the
        // window is still up, even if the close is then refused.
        if (event->type() == QEvent::Close)
            keep();
        return false;
    }

private:
    ui::Window* window_;
    std::shared_ptr<defaults::Store> store_;
};

} // namespace

bool MacWindows::keepMainWindowPlace(ui::Window* window, std::shared_ptr<defaults::Store> store)
{
    if (!window || !store)
        return false;
    const auto kept = store->value<QByteArray>(mainWindowPlaceKey);
    // The toolkit checks what it reads and moves a frame whose screen has gone onto one
    // that is there.
    const bool restored = kept && window->restoreGeometry(*kept);
    // Made even when nothing was restored, or a first run would never store a place. It comes
    // after the read above because the store is moved into it; the window owns it.
    new PlaceKeeper(window, std::move(store));
    return restored;
}

// settings() hands out the bare pointer for as long as lifetime exists, so lifetime must not
// outlive the object that settings points to.
void MacWindows::setSettings(MacSettingsShowing* settings, QObject* lifetime)
{
    settings_ = settings;
    settingsLifetime_ = lifetime;
}

void MacWindows::showSettings(ui::Window* requesting)
{
    const auto open = scenes_->settingsSessionId();
    if (!open) {
        windowsLog().info("mac-windows: Settings opens on {}", runtime::pub(MacSettingsTabInfo::toRaw(settingsTab)));
        // The activity names no tab; the wanted one stays in settingsTab.
        scenes_->request(UserActivity{.type = settingsActivityType, .webpageURL = std::nullopt, .userInfo = {}}, requesting);
        return;
    }
    // Switched before the window is raised, so it comes forward on the right tab. A tab the window
    // does not show leaves the current one in place.
    if (MacSettingsShowing* shown = settings(); shown && shown->selectedTab() != settingsTab && shown->shows(settingsTab))
        shown->show(settingsTab);
    scenes_->activate(*open, requesting);
}

} // namespace Pellora
