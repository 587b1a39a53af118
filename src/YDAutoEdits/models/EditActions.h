#pragma once
// What the edits list does with edits outside the editor: open one, explain why a
// queued one has not started, cut one again, and save finished edits to the export
// destination, each as its own export job that the export center runs in turn.
//
//   EditActions actions{edits, exports, destination, router, failureWords, "Tovo AI"};
//   actions.save(selected, [this] { endSelection(); });
//
// Main thread. Holds no state of its own; tasks hold what they use.

#include "YDAutoEdits/EditsClientProtocol.h"
#include "YDAutoEdits/EditsRouting.h"
#include "YDExports/ExportCenter.h"
#include "YDExports/ExportDestination.h"

#include <functional>
#include <memory>
#include <vector>

namespace YDAutoEdits {

struct EditActions {
    std::shared_ptr<EditsClientProtocol> edits;
    std::shared_ptr<YDExports::ExportCenterProtocol> exports;
    std::shared_ptr<YDExports::ExportDestination> destination;
    std::shared_ptr<EditsRouting> router;
    std::function<QString(const Edit&)> failureWords;
    QString appName;
    // A failed edit no second cut can mend (its takes have no sound); empty: none.
    std::function<bool(const Edit&)> failedForWantOfSound;

    // A failed edit that may be cut again: canRetry, unless it failed for want of sound.
    bool canCutAgain(const Edit& edit) const;

    // Opens a ready edit; tells why another one does not open. `retry` goes to the
    // failure screen of a failed edit.
    void open(const Edit& edit, std::function<void()> retry) const;
    // Why a queued edit has not started: its clips, or the connection.
    static void waitingNote(EditsRouting& router, bool waitsForClips);
    // Cuts the edit again with automatic options on; says so when the store accepts.
    void recut(const Edit& edit) const;
    // Asks for the quality once, then queues one export per finished edit, in order.
    // `then` runs once the jobs are queued (not when nothing was).
    void save(const std::vector<Edit>& chosen, std::function<void()> then = {}) const;
};

} // namespace YDAutoEdits
