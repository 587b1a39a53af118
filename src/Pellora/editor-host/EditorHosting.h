#pragma once
// What an editor window holds: the window's scene delegate installs the controller,
// closes through the editor's own close and shuts the editor down when the window goes.
// Every way of closing the window (its close button, Close Window, quitting) asks the
// editor first.
//
//   class EditorHostViewController final : public ui::ViewController, public EditorHosting { ... };
//
// Main thread, like the windows.

#include "platform/ui/ViewController.h"

#include <functional>

namespace Pellora {

// What an editor window holds: the host of one edit.
class EditorHosting {
public:
    virtual ~EditorHosting() = default;
    // Owned by the window once installed.
    virtual ui::ViewController* controller() = 0;
    // The editor's own close: writes the draft, then calls `done`.
    virtual void closeEditor(std::function<void()> done) = 0;
    // The editor's own close, as its close button asks it: the unsaved-changes prompt
    // when there is something to lose, else at once. The host closes its window itself
    // once the editor has closed; `declined` runs each time the editor stays open after a
    // close was asked (Keep editing, or the save it waited for failed), until the next ask.
    virtual void askToClose(std::function<void()> declined = {}) = 0;
    // The unsaved-changes prompt is up: a close asked, and the editor waits on the user.
    virtual bool isAskingToSave() const = 0;
    // The editor holds changes that were not saved.
    virtual bool hasUnsavedChanges() const = 0;
    // The window went: the open editor stops.
    virtual void shutDown() = 0;
};

} // namespace Pellora
