// Undo and redo of whole projects.

#include "edit-model/YDVideoEditModel/edits/EditHistory.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Projects told apart by their punch-in zoom.
EditProject numbered(int n)
{
    EditProject project;
    project.punchIn = n;
    return project;
}

std::vector<int> numbers(const std::vector<EditProject>& stack)
{
    std::vector<int> result;
    // Dereferences the zoom, so the stack may only hold projects that have one, as those from
    // `numbered` do.
    for (const auto& project : stack)
        result.push_back(static_cast<int>(*project.punchIn));
    return result;
}

TEST(EditHistory, EmptyHistoryHasNothingToUndoOrRedo)
{
    EditHistory history;
    // The caller hands in its current project. With nothing to return to, that project must not
    // land on the opposite stack, which the size checks below confirm.
    EXPECT_FALSE(history.undo(numbered(1)));
    EXPECT_FALSE(history.redo(numbered(1)));
    EXPECT_TRUE(history.undoStack.empty());
    EXPECT_TRUE(history.redoStack.empty());
}

TEST(EditHistory, UndoRedoAndANewChangeForgetsTheRedoList)
{
    EditHistory history;
    history.push(numbered(1));
    history.push(numbered(2));
    EXPECT_TRUE(history.canUndo());
    EXPECT_FALSE(history.canRedo());

    // Undo takes 2 off the undo stack and keeps the current 3 for redo; redo then returns 3 and
    // puts 2 back.
    const auto undone = history.undo(numbered(3));
    EXPECT_EQ(undone, numbered(2));
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(history.redo(*undone), numbered(3));
    EXPECT_EQ(numbers(history.undoStack), (std::vector<int>{1, 2}));
    EXPECT_TRUE(history.redoStack.empty());

    // Leaves {1} to undo and {3} to redo, so that the push of 4 has a redo list to clear.
    history.undo(numbered(3));
    history.push(numbered(4));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(numbers(history.undoStack), (std::vector<int>{1, 4}));
}

TEST(EditHistory, KeepsTheLastHundredStates)
{
    EditHistory history;
    for (int i = 0; i < 100; ++i)
        history.push(numbered(i));
    const auto full = history.undoStack;
    // The 101st state pushes out the oldest, 0, leaving 1 to 100.
    history.push(numbered(100));
    ASSERT_EQ(history.undoStack.size(), 100u);
    EXPECT_EQ(history.undoStack.front(), numbered(1));
    EXPECT_EQ(history.undoStack.back(), numbered(100));

    EditHistory cycled;
    for (int i = 0; i < 100; ++i)
        cycled.push(numbered(i));
    // A state outside 0 to 99, so its return at the end shows that the live project survived the
    // whole round trip.
    EditProject current = numbered(1000);
    for (int i = 0; i < 100; ++i)
        current = *cycled.undo(current);
    // A refused undo must leave the redo stack alone: had it stored the current project there, the
    // first redo would return 0 instead of 1 and the stacks would no longer match.
    EXPECT_FALSE(cycled.undo(current));
    for (int i = 0; i < 100; ++i)
        current = *cycled.redo(current);
    EXPECT_EQ(cycled.undoStack, full);
    EXPECT_TRUE(cycled.redoStack.empty());
    EXPECT_EQ(current, numbered(1000));
}

TEST(EditHistory, UpdatingAllChangesEveryKeptStateInOrder)
{
    EditHistory history;
    for (int i = 0; i < 3; ++i)
        history.push(numbered(i));
    // Moves one state over, so both stacks hold something when the update runs: {0, 1} and {3}.
    history.undo(numbered(3));
    history.updatingAll([](const EditProject& project) {
        EditProject copy = project;
        copy.jlCuts = false;
        return copy;
    });
    // The callback leaves the zoom alone, so the numbers still show each state's place.
    EXPECT_EQ(numbers(history.undoStack), (std::vector<int>{0, 1}));
    EXPECT_EQ(numbers(history.redoStack), (std::vector<int>{3}));
    for (const auto* stack : {&history.undoStack, &history.redoStack}) {
        for (const auto& project : *stack)
            EXPECT_FALSE(project.jlCuts);
    }
}

TEST(EditHistory, EqualWhenBothListsAre)
{
    // Both histories end with {1} to undo; only the state kept for redo differs, so the inequality
    // below rests on the redo list alone.
    auto build = [](int redone) {
        EditHistory history;
        history.push(numbered(1));
        history.push(numbered(2));
        history.undo(numbered(redone));
        return history;
    };
    EXPECT_EQ(build(3), build(3));
    EXPECT_NE(build(3), build(4));
}

} // namespace
} // namespace YDVideoEditModel::test
