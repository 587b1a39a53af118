/*
 * Drags a selection box over the timeline with sent pointer events and checks the store's
 * selection, both during the drag and after release. The table-driven test goes through press,
 * first move, final move and release, with and without a modifier key; the other asks
 * selectionBoxMayBegin directly about single points. Both turn on selectsByDrag and call
 * relayout() after switching to the moving playhead mode, before they read the block frames that
 * the box points are built from.
 */
#include "InteractionFixture.h"
#include "YDVideoEditor/timeline/ClipBlockView.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

TEST(TimelineSelectionBoxTest, ABoxSelectsTheClipsItTouchesAndShiftOrCtrlAdds)
{
    struct Case {
        const char* name;
        EditorSelection start;
        Qt::KeyboardModifiers modifiers;
        bool touchesSecond;
        EditorSelection made;
    };
    // none() means nothing is selected, while clips({}) is Select mode with no clip picked. An
    // untouched drag without a key ends in one or the other, depending on the selection it started
    // from.
    const Case cases[] = {
        {"touches the second", EditorSelection::clip(id(1)), Qt::NoModifier, true, EditorSelection::clips({id(2)})},
        {"shift adds", EditorSelection::clip(id(1)), Qt::ShiftModifier, true, EditorSelection::clips({id(1), id(2)})},
        {"ctrl adds", EditorSelection::clips({id(3)}), Qt::ControlModifier, true,
         EditorSelection::clips({id(2), id(3)})},
        {"touches nothing", EditorSelection::clip(id(1)), Qt::NoModifier, false, EditorSelection::none()},
        // The selected clip stays, now as Select mode.
        {"shift, touches nothing", EditorSelection::clip(id(1)), Qt::ShiftModifier, false,
         EditorSelection::clips({id(1)})},
        {"from Select mode, touches nothing", EditorSelection::clips({id(1)}), Qt::NoModifier, false,
         EditorSelection::clips({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InteractionFixture f(projectOf({clip(1, 3), clip(2, 3), clip(3, 3)}), 10);
        f.view.setPlayheadMode(TimelinePlayheadMode::moving(68));
        f.view.selectsByDrag = true;
        f.view.relayout();
        f.select(c.start);
        const QRectF second = f.view.blocks.value(id(2))->frameInView();
        // From empty space under the video row, up to (or short of) the second block.
        const QPointF from(second.center().x(), second.bottom() + 60);
        // A box whose edge just meets the block's bottom counts as touching it; 1 pt lower it
        // misses.
        const QPointF to(second.center().x() + 20, c.touchesSecond ? second.bottom() : second.bottom() + 1);
        ui::test::press(&f.view, from, c.modifiers);
        // The key is held while the drag begins.
        ui::test::move(&f.view, from + QPointF(20, -20), c.modifiers);
        ASSERT_TRUE(f.view.selectionBox);
        ui::test::move(&f.view, to, c.modifiers);
        // The selection already follows the box before the button is released.
        EXPECT_EQ(f.store->selection(), c.made);
        // Released without the modifier: the selection made during the drag must stay as it is.
        ui::test::release(&f.view, to);
        EXPECT_FALSE(f.view.selectionBox);
        EXPECT_TRUE(f.view.selectionBoxView()->isHidden());
        EXPECT_EQ(f.store->selection(), c.made);
    }
}

TEST(TimelineSelectionBoxTest, NoBoxStartsOnAClipInTheCentredModeOrUnderTheRuler)
{
    InteractionFixture f(projectOf({clip(1, 3), clip(2, 3)}), 10);
    f.view.selectsByDrag = true;
    const QRectF first = f.view.blocks.value(id(1))->frameInView();
    EXPECT_FALSE(f.view.selectionBoxMayBegin(QPointF(first.center().x(), first.bottom() + 60))); // centred
    f.view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    f.view.relayout();
    // Read again after relayout(), as the frame above belongs to the centred mode.
    const QRectF block = f.view.blocks.value(id(1))->frameInView();
    // The three points share one x, so the height alone decides: on the block, 20 pt from the top,
    // and 60 pt under the block.
    EXPECT_FALSE(f.view.selectionBoxMayBegin(block.center()));
    EXPECT_FALSE(f.view.selectionBoxMayBegin(QPointF(block.center().x(), 20)));
    EXPECT_TRUE(f.view.selectionBoxMayBegin(QPointF(block.center().x(), block.bottom() + 60)));
}

} // namespace
} // namespace YDVideoEditor::test
