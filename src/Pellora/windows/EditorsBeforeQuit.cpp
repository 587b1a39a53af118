/*
 * Asks open editor windows to close one at a time, then runs a stored continuation when none is
 * left, or another when an editor stays open. ask() stores both continuations and askNext() takes
 * the first open editor; the destroyed signal of its window leads, one event loop turn later, back
 * to askNext(). The quit filter sits on top of this: it holds back the application's quit event
 * while editors are open and hands in its own quit call as the continuation. That second quit
 * finds no editors and passes through.
 */
#include "Pellora/windows/EditorsBeforeQuit.h"

#include "Pellora/windows/EditorSceneDelegate.h"
#include "platform/ui/LifeToken.h"

#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace Pellora {

EditorsInTurn::EditorsInTurn(std::function<LiveSceneRequests*()> scenes) : scenes_(std::move(scenes)) {}

std::vector<SceneSession*> EditorsInTurn::editorSessions() const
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

void EditorsInTurn::ask(std::function<void()> go, std::function<void()> stay)
{
    go_ = std::move(go);
    stay_ = std::move(stay);
    const bool wasAsking = asking_;
    asking_ = true;
    // The editor asking now goes on asking: it is brought forward again.
    if (wasAsking && asked_) {
        if (LiveSceneRequests* scenes = scenes_ ? scenes_() : nullptr)
            if (SceneSession* session = scenes->sessionOf(qobject_cast<QWidget*>(asked_.data())))
                scenes->activate(session->persistentIdentifier, nullptr);
        return;
    }
    // Also reached when an ask is under way but its window has just gone, so asked_ is null. The
    // turn queued by editorWindowGone() then finds asked_ set again, or asking_ cleared, and does
    // nothing.
    askNext();
}

void EditorsInTurn::askNext()
{
    const std::vector<SceneSession*> editors = editorSessions();
    if (editors.empty()) {
        asking_ = false;
        asked_.clear();
        if (auto go = std::exchange(go_, {}))
            go();
        stay_ = {};
        return;
    }
    SceneSession* session = editors.front();
    QObject* window = session->window;
    asked_ = window;
    // An editor that stayed open earlier may be asked again; a second connection would run
    // editorWindowGone() twice for one window.
    const bool seen = std::any_of(watched_.begin(), watched_.end(), [window](const auto& held) { return held == window; });
    if (!seen) {
        watched_.emplace_back(window);
        connect(window, &QObject::destroyed, this, [this] { editorWindowGone(); });
    }
    auto* editor = dynamic_cast<EditorSceneDelegate*>(session->delegate.get());
    if (!editor)
        return;
    // Copied before asking, since the close can end the session. The lookup by this id afterwards
    // decides whether the editor pointer may still be used.
    const QString sessionId = session->persistentIdentifier;
    editor->askToClose(ui::guarded(this, [this, window = QPointer<QObject>(window)] {
        if (!asking_ || window != asked_)
            return;
        windowsLog().info("mac-windows: an editor stays open, so leaving is given up");
        asking_ = false;
        asked_.clear();
        go_ = {};
        if (auto stay = std::exchange(stay_, {}))
            stay();
    }));
    // An editor that asks does so where the user is: its window in front, not behind the
    // one the command came from.
    LiveSceneRequests* scenes = scenes_ ? scenes_() : nullptr;
    if (scenes && scenes->session(sessionId) && editor->isAskingToSave())
        scenes->activate(sessionId, nullptr);
}

void EditorsInTurn::editorWindowGone()
{
    // Qt clears QPointers before it emits destroyed, so the window that is going already reads as
    // null here.
    std::erase_if(watched_, [](const auto& held) { return held.isNull(); });
    // On a later turn: the registry is in the middle of closing the window's scene.
    QTimer::singleShot(0, this, [this] {
        if (asking_ && !asked_)
            askNext();
    });
}

std::function<void(std::function<void()> go, std::function<void()> stay)> editorsInTurn(
    std::function<LiveSceneRequests*()> scenes)
{
    // The returned function owns the asker, and copies of that function share it, so a second call
    // joins the ask under way.
    auto editors = std::make_shared<EditorsInTurn>(std::move(scenes));
    return [editors](std::function<void()> go, std::function<void()> stay) { editors->ask(std::move(go), std::move(stay)); };
}

EditorsBeforeQuit::EditorsBeforeQuit(std::function<LiveSceneRequests*()> scenes, std::function<void()> quit)
    : editors_(std::move(scenes)), quit_(std::move(quit))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool EditorsBeforeQuit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
        return false;
    const std::size_t count = editors_.editorCount();
    if (count == 0)
        return false;
    if (!editors_.isAsking())
        windowsLog().info("mac-windows: quitting asks {} editor windows first", qint64(count));
    // No stay handler is given: when an editor stays open the ask just ends, and the next quit
    // starts again from the first editor.
    editors_.ask([this] { quit_(); });
    event->ignore();
    return true;
}

} // namespace Pellora
