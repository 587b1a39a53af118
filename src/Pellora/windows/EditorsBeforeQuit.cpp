#include "Pellora/windows/EditorsBeforeQuit.h"

#include "Pellora/windows/EditorSceneDelegate.h"
#include "platform/ui/LifeToken.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace Pellora {

EditorsBeforeQuit::EditorsBeforeQuit(std::function<LiveSceneRequests*()> scenes, std::function<void()> quit)
    : scenes_(std::move(scenes)), quit_(std::move(quit))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

std::vector<SceneSession*> EditorsBeforeQuit::editorSessions() const
{
    std::vector<SceneSession*> found;
    LiveSceneRequests* scenes = scenes_ ? scenes_() : nullptr;
    if (!scenes)
        return found;
    for (SceneSession* session : scenes->sessions())
        if (session->connected && session->window && session->delegate
            && session->delegate->kind() == WindowSceneDelegate::Kind::editor)
            found.push_back(session);
    return found;
}

bool EditorsBeforeQuit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
        return false;
    const std::vector<SceneSession*> editors = editorSessions();
    if (editors.empty()) {
        waiting_ = false;
        return false;
    }
    waiting_ = true;
    windowsLog().info("mac-windows: quitting asks {} editor windows first", qint64(editors.size()));
    for (SceneSession* session : editors) {
        QObject* window = session->window;
        const bool seen = std::any_of(watched_.begin(), watched_.end(), [window](const auto& held) { return held == window; });
        if (!seen) {
            watched_.emplace_back(window);
            connect(window, &QObject::destroyed, this, [this] { editorWindowGone(); });
        }
        if (auto* editor = dynamic_cast<EditorSceneDelegate*>(session->delegate.get()))
            editor->askToClose(ui::guarded(this, [this] {
                if (waiting_)
                    windowsLog().info("mac-windows: an editor stays open, so the quit is given up");
                waiting_ = false;
            }));
    }
    event->ignore();
    return true;
}

void EditorsBeforeQuit::editorWindowGone()
{
    std::erase_if(watched_, [](const auto& held) { return held.isNull(); });
    // On a later turn: the registry is in the middle of closing the window's scene.
    QTimer::singleShot(0, this, [this] {
        if (waiting_ && editorSessions().empty()) {
            waiting_ = false;
            quit_();
        }
    });
}

} // namespace Pellora
