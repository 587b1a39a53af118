/*
 * Moves whole projects between two stacks whose backs are the next states to return. The caller
 * pushes the state before a change; undo and redo trade its current state for a stored one, which
 * it must then install.
 */
#include "edit-model/YDVideoEditModel/edits/EditHistory.h"

namespace YDVideoEditModel {

void EditHistory::trimUndoStack()
{
    if (undoStack.size() > limit)
        undoStack.erase(undoStack.begin(), undoStack.begin() + static_cast<std::ptrdiff_t>(undoStack.size() - limit));
}

void EditHistory::push(EditProject before)
{
    undoStack.push_back(std::move(before));
    trimUndoStack();
    redoStack.clear();
}

std::optional<EditProject> EditHistory::undo(EditProject current)
{
    if (undoStack.empty())
        return std::nullopt;
    EditProject previous = std::move(undoStack.back());
    undoStack.pop_back();
    redoStack.push_back(std::move(current));
    return previous;
}

std::optional<EditProject> EditHistory::redo(EditProject current)
{
    if (redoStack.empty())
        return std::nullopt;
    EditProject next = std::move(redoStack.back());
    redoStack.pop_back();
    // Added directly rather than through push, which would clear the remaining redo states.
    undoStack.push_back(std::move(current));
    trimUndoStack();
    return next;
}

void EditHistory::updatingAll(const std::function<EditProject(const EditProject&)>& transform)
{
    for (auto* stack : {&undoStack, &redoStack}) {
        // Built aside, so a transform that throws leaves this stack as it was.
        std::vector<EditProject> updated;
        updated.reserve(stack->size());
        for (const auto& project : *stack)
            updated.push_back(transform(project));
        *stack = std::move(updated);
    }
}

} // namespace YDVideoEditModel
