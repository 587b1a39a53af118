#pragma once
// Leaving (quitting, signing out) asks every editor window first, as closing each one
// does, one window after another: an editor with unsaved changes shows its prompt and
// its window comes to the front (raised and activated) as it asks, the others close at
// once. The next editor is asked once the one before has closed; leaving goes on by
// itself once the last editor window has closed, and is given up when an editor stays
// open (Keep editing, or the save it waited for failed). Without editor windows it goes
// on at once. The application's other windows are closed only when a quit goes on.
//
//   auto beforeQuit = std::make_unique<EditorsBeforeQuit>([services] { return registryOf(services); });
//   QCoreApplication::quit();   // asks the editors; quits once they have all closed
//   signOut.closeEditors = editorsInTurn([services] { return registryOf(services); });
//
// Main thread only. A quit is watched for as long as EditorsBeforeQuit lives.

#include "Pellora/desktop/windows/MacWindows.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace Pellora {

// The editor windows of a registry asked in turn, in the registry's order.
class EditorsInTurn final : public QObject {
public:
    explicit EditorsInTurn(std::function<LiveSceneRequests*()> scenes);

    // Asks the editors: `go` once none is left open, `stay` when one stays open. An ask
    // while one is under way takes its place (the editor asking now asks on).
    void ask(std::function<void()> go, std::function<void()> stay = {});
    bool isAsking() const { return asking_; }
    // The editor windows open now.
    std::size_t editorCount() const { return editorSessions().size(); }

private:
    std::vector<SceneSession*> editorSessions() const;
    void askNext();
    void editorWindowGone();

    std::function<LiveSceneRequests*()> scenes_;
    std::function<void()> go_;
    std::function<void()> stay_;
    QPointer<QObject> asked_;
    std::vector<QPointer<QObject>> watched_;
    bool asking_ = false;
};

// What AccountSignOut::closeEditors asks: the registry's editors in turn.
std::function<void(std::function<void()> go, std::function<void()> stay)> editorsInTurn(
    std::function<LiveSceneRequests*()> scenes);

class EditorsBeforeQuit final : public QObject {
public:
    // `scenes` answers the registry of the editor windows; none when it has gone. `quit`
    // asks the application to quit again once the editors have closed (tests record it).
    explicit EditorsBeforeQuit(std::function<LiveSceneRequests*()> scenes,
                               std::function<void()> quit = &QCoreApplication::quit);

    // A quit asked the editors and waits on them.
    bool isWaiting() const { return editors_.isAsking(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorsInTurn editors_;
    std::function<void()> quit_;
};

} // namespace Pellora
