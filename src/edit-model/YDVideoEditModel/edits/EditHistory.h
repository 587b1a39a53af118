#pragma once
// The undo and redo memory of one open edit: whole projects, oldest first. Projects
// share the storage of the lists they have not changed, so a hundred of them cost little
// more than the changes between them.

#include <functional>
#include <optional>
#include <vector>

#include "edit-model/YDVideoEditModel/EditProject.h"

namespace YDVideoEditModel {

struct EditHistory {
    // Most states undo can return to.
    static constexpr std::size_t limit = 100;

    std::vector<EditProject> undoStack; // the last is what undo returns
    std::vector<EditProject> redoStack; // the last is what redo returns

    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }

    // Records the project as it was before a change; forgets what was undone.
    void push(EditProject before);
    // The state to show instead of `current`, which redo can then return to; none when
    // there is nothing to undo (and `current` is not kept).
    std::optional<EditProject> undo(EditProject current);
    std::optional<EditProject> redo(EditProject current);
    // Carries a change that is no step of its own (words that arrive while the user
    // edits) into every kept state, so undo never brings back a state without it.
    void updatingAll(const std::function<EditProject(const EditProject&)>& transform);

    bool operator==(const EditHistory&) const = default;

private:
    void trimUndoStack();
};

} // namespace YDVideoEditModel
