/*
 * Ties one editor window to one edit, from the scene's connection to its end. willConnect turns
 * the session's activity into an edit id, closes the scene if the id is absent, malformed or
 * already shown in another window, and otherwise builds the window around a host. Later calls are
 * passed on to that host, but only while its controller exists and it has not been shut down.
 * didDisconnect ends this by stopping the title updates and shutting the host down once.
 */
#include "Pellora/windows/EditorSceneDelegate.h"
#include "Pellora/desktop/windows/MacWindows.h"

#include "Pellora/editor-host/EditorHostViewController.h"
#include "Pellora/windows/MacMenus.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include "platform/ui/Traits.h"
#include "platform/ui/controls/TintColor.h"

#include <QCloseEvent>

namespace Pellora {

namespace {

// Hands the window manager's close of an editor window to the editor's own close: the
// window stays until the host closes it, so a prompt can ask first.
class EditorWindowCloseFilter final : public QObject {
public:
    // The window is the filter's parent, so the filter lives exactly as long as the window it
    // watches.
    EditorWindowCloseFilter(ui::Window* window, std::function<bool()> askEditor) : QObject(window), askEditor_(std::move(askEditor))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // askEditor_ comes last because calling it already starts the editor's close; other events
        // and other objects must not reach it. When it answers false, the window handles the close
        // as usual.
        if (event->type() != QEvent::Close || watched != parent() || !askEditor_())
            return false;
        // Both steps are needed: ignoring the event tells Qt to keep the window open, and
        // returning true keeps the window's own handler from seeing it.
        event->ignore();
        return true;
    }

private:
    std::function<bool()> askEditor_;
};

} // namespace

// A null root, or one that does not implement EditorHosting, fails the cast and gives false.
bool EditorSceneDelegate::asksBeforeClosing(ui::ViewController* root)
{
    auto* host = dynamic_cast<EditorHosting*>(root);
    if (!host)
        return false;
    host->askToClose();
    return true;
}

EditorSceneDelegate::EditorSceneDelegate(std::weak_ptr<MacWindows> windows, SceneRequesting& scenes, HostMaker makeHost,
                                         std::optional<runtime::Publisher<YDAutoEdits::EditsState>> edits,
                                         std::weak_ptr<PelloraUI::PelloraToaster> toaster,
                                         std::shared_ptr<YDDesignSystem::ComponentTheme> theme)
    : windows_(std::move(windows)), scenes_(scenes), makeHost_(std::move(makeHost)), edits_(std::move(edits)),
      toaster_(std::move(toaster)), theme_(std::move(theme))
{
}

void EditorSceneDelegate::willConnect(SceneSession& session)
{
    const QString sessionId = session.persistentIdentifier;
    std::optional<QString> requested;
    if (session.activity && session.activity->type == editorActivityType) {
        const QVariant value = session.activity->userInfo.value(editIdKey);
        // Only a real string counts. A missing key or a value of another type leaves the request
        // unset, and the scene closes like a restored one.
        if (value.typeId() == QMetaType::QString)
            requested = value.toString();
    }
    if (!requested) {
        windowsLog().info("mac-windows: a restored editor window closes");
        scenes_.close(sessionId);
        return;
    }
    const auto key = canonicalEditId(*requested);
    if (!key) {
        windowsLog().error("mac-windows: {} is not an edit id, so no editor opens", runtime::pub(*requested));
        scenes_.close(sessionId);
        return;
    }
    auto windows = windows_.lock();
    // This scene does not count yet: its edit id is still unset.
    if (windows && windows->raiseEditor(*key, nullptr)) {
        windowsLog().info("mac-windows: {} already has a window, so this one closes", runtime::pub(*key));
        scenes_.close(sessionId);
        return;
    }
    if (!makeHost_)
        return;
    // Set only after the search for an existing window, so that this scene cannot be found as its
    // own duplicate.
    editId_ = key;

    auto* window = new ui::Window;
    ui::setOverrideUserInterfaceStyle(window, ui::UserInterfaceStyle::dark);
    if (theme_)
        ui::setTintColor(window, PelloraUI::PelloraColors::tint(theme_->state().colors));
    window->setWindowTitle(QObject::tr("Editor"));
    MacWindows::placeWindow(window, preferredSize, minimumSize);
    // host_ is a plain pointer and cannot tell when its object is gone. hostController_ becomes
    // null when the controller is deleted, so the host is used only after checking both.
    host_ = makeHost_(*key);
    hostController_ = host_ ? host_->controller() : nullptr;
    if (hostController_)
        window->setRootViewController(hostController_);
    if (auto* editorHost = dynamic_cast<EditorHostViewController*>(hostController_.data()))
        MacMenus::installEditor(window, editorHost);
    // The window is deleted before this delegate goes (LiveSceneRequests::close).
    new EditorWindowCloseFilter(window, [this] {
        if (!host_ || !hostController_ || shutDown_)
            return false;
        host_->askToClose();
        return true;
    });
    window_ = window;
    session.window = window;
    window->show();
    window->raise();
    window->activateWindow();
    // The title follows this edit's name alone: an unnamed or absent edit maps to no value, shown
    // as "Editor", and repeated values are dropped. The sink holds the window weakly, since an
    // update may arrive after it is deleted.
    if (edits_)
        nameFollowing_ = edits_->map([id = *key](const YDAutoEdits::EditsState& state) -> std::optional<QString> {
                                    if (const auto edit = state.edit(id); edit && !edit->name.isEmpty())
                                        return edit->name;
                                    return std::nullopt;
                                })
                             .removeDuplicates()
                             .receiveOnMain()
                             .sink([window = QPointer<ui::Window>(window)](const std::optional<QString>& name) {
                                 if (window)
                                     window->setWindowTitle(name.value_or(QObject::tr("Editor")));
                             });
    windowsLog().info("mac-windows: an editor window shows {}", runtime::pub(*key));
}

void EditorSceneDelegate::didBecomeActive()
{
    if (auto toaster = toaster_.lock(); toaster && window_)
        toaster->install(window_);
}

void EditorSceneDelegate::closeWindow(std::function<void()> closed)
{
    // With no live host there is nothing to wait for, so closed runs at once and the caller is not
    // left waiting.
    if (!host_ || !hostController_ || shutDown_) {
        closed();
        return;
    }
    host_->closeEditor(std::move(closed));
}

// Unlike closeWindow, this calls nothing back when the host is gone, so a caller cannot rely on
// declined to learn that.
void EditorSceneDelegate::askToClose(std::function<void()> declined)
{
    if (host_ && hostController_ && !shutDown_)
        host_->askToClose(std::move(declined));
}

bool EditorSceneDelegate::isAskingToSave() const
{
    return host_ && hostController_ && !shutDown_ && host_->isAskingToSave();
}

bool EditorSceneDelegate::hasUnsavedChanges() const
{
    return host_ && hostController_ && !shutDown_ && host_->hasUnsavedChanges();
}

void EditorSceneDelegate::didDisconnect()
{
    nameFollowing_.cancel();
    if (host_ && hostController_ && !shutDown_) {
        // Set before the call, so anything that re-enters this delegate during the shutdown
        // already finds the host closed, and a second disconnect does not repeat it.
        shutDown_ = true;
        host_->shutDown();
    }
}

} // namespace Pellora
