#pragma once
// Quitting asks every editor window first, as closing each one does: an editor with
// unsaved changes shows its prompt, the others close at once. The quit goes on by itself
// once the last editor window has closed, and is given up when an editor stays open
// (Keep editing, or the save it waited for failed); without editor windows it goes on at
// once. The application's other windows are closed only when the quit goes on.
//
//   auto beforeQuit = std::make_unique<EditorsBeforeQuit>([services] { return registryOf(services); });
//   QCoreApplication::quit();   // asks the editors; quits once they have all closed
//
// Main thread only. It watches the application's quit event for as long as it lives.

#include "Pellora/desktop/windows/MacWindows.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace Pellora {

class EditorsBeforeQuit final : public QObject {
public:
    // `scenes` answers the registry of the editor windows; none when it has gone. `quit`
    // asks the application to quit again once the editors have closed (tests record it).
    explicit EditorsBeforeQuit(std::function<LiveSceneRequests*()> scenes,
                               std::function<void()> quit = &QCoreApplication::quit);

    // A quit asked the editors and waits on them.
    bool isWaiting() const { return waiting_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The connected editor windows' sessions.
    std::vector<SceneSession*> editorSessions() const;
    void editorWindowGone();

    std::function<LiveSceneRequests*()> scenes_;
    std::function<void()> quit_;
    std::vector<QPointer<QObject>> watched_;
    bool waiting_ = false;
};

} // namespace Pellora
