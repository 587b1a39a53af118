/*
 * These tests check how a timeline drag near an edge of the view makes the content scroll. A
 * helper builds the drag state, which the tests store in the view's edgeDrag and then advance by
 * calling edgeScrollTick with a chosen frame time, so results do not wait on a real clock. Each
 * tick can change the drag's shift and the scroll offset, and endEdgeDrag closes the drag, telling
 * the delegate a time only in some playhead modes.
 */
#include "TimelineFixture.h"

#include <gtest/gtest.h>

namespace YDVideoEditor {
namespace {

using namespace test;
using EdgeDrag = TimelineView::EdgeDrag;
using Kind = TimelineView::EdgeDragKind;

// The scrolled-to position begins equal to the start offset, so a fresh drag has covered no scroll
// distance yet. Callers overwrite kind or add the row fields when they need another sort of drag.
EdgeDrag sideways(double fingerX, double translation, double startOffset)
{
    EdgeDrag drag;
    drag.kind = Kind::item;
    drag.fingerX = fingerX;
    drag.translation = translation;
    drag.startOffset = startOffset;
    drag.scrolledTo = startOffset;
    return drag;
}

TEST(TimelineEdgeScrollTest, WhenADragNeedsTheEdgeScroll)
{
    struct Case {
        int width;
        // Null leaves the view in the playhead mode it was built with; a value switches it to the
        // moving mode with that leading distance.
        std::optional<double> leading;
        double fingerX;
        double translation;
        bool needs;
    };
    const Case cases[] = {
        {90, std::nullopt, 10, -5, false}, // too narrow to scroll sideways
        {97, std::nullopt, 10, -5, true},
        {400, std::nullopt, 10, 5, false}, // in the zone but moving away from its edge
        {400, std::nullopt, 390, 5, true},
        {400, 100, 147, -5, true},
        {400, 100, 149, -5, false},
    };
    // With a leading value the left zone is measured from it, not from the view's edge: for 100, a
    // finger at 147 is 47 in and scrolls, while 149 is 49 in and does not.
    for (const Case& c : cases) {
        ShownTimeline shown(QSize(c.width, 200));
        if (c.leading)
            shown.view.setPlayheadMode(TimelinePlayheadMode::moving(*c.leading));
        EXPECT_EQ(shown.view.needsEdgeScroll(sideways(c.fingerX, c.translation, 0)), c.needs)
            << c.width << " " << c.fingerX;
    }

    struct RowCase {
        double visible;
        double startY;
        bool needs;
    };
    for (const RowCase& c : {RowCase{60, 50, false}, RowCase{200, 50, true}, RowCase{200, 10, false}}) {
        ShownTimeline shown(QSize(400, 300));
        shown.view.visibleHeight = c.visible;
        // A finger at 200 of 400 with no translation gives no sideways reason to scroll, so only
        // the row fields decide. Ending at 20 from 50 is an upward move and scrolls; from 10 it is
        // downward and does not.
        EdgeDrag drag = sideways(200, 0, 0);
        drag.movesRows = true;
        drag.startFingerY = c.startY;
        drag.fingerY = 20;
        EXPECT_EQ(shown.view.needsEdgeScroll(drag), c.needs) << c.visible << " " << c.startY;
    }
}

TEST(TimelineEdgeScrollTest, FramesScrollFeedTheDragAndStopAtTheEnd)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    view.reload(projectOf({clip(1, 60)}), EditorSelection::none());
    view.setPlayheadTime(10);
    const double start = view.scrollView()->contentOffset().x();
    std::vector<double> shifts;
    view.continueEdgeDrag = [&](const EdgeDrag& drag) { shifts.push_back(drag.shift); };
    view.edgeDrag = sideways(790, 20, start);
    view.startEdgeScroll();
    EXPECT_TRUE(view.isEdgeScrolling());
    view.edgeScrollTick(1.0 / 60);
    view.edgeScrollTick(1.0 / 60);
    ASSERT_EQ(shifts.size(), 2u);
    EXPECT_GT(shifts[1], shifts[0]);
    // The shift is the running total since the drag began, not one frame's step, so the start
    // offset plus the latest shift gives the content position.
    EXPECT_DOUBLE_EQ(view.scrollView()->contentOffset().x(), start + shifts[1]);
    // A frame is never more than a thirtieth of a second of scrolling.
    EXPECT_LE(shifts[0], 320 * 2 / 60.0);

    // Ending a drag that scrolled a centred playhead tells the editor the new time.
    auto editor = std::make_shared<RecordingTimelineDelegate>();
    // Attached only after the ticks, so the single recorded time must come from endEdgeDrag.
    view.delegate = editor;
    view.endEdgeDrag();
    ASSERT_EQ(editor->followed.size(), 1u);
    EXPECT_NEAR(editor->followed[0], view.playheadTime(), 1e-9);
    EXPECT_FALSE(view.isEdgeScrolling());
    EXPECT_FALSE(view.edgeDrag);

    // At the left end of the content the first frame moves nothing and stops the link.
    const double leftEnd = view.scrollView()->minimumContentOffset().x();
    view.scrollView()->setContentOffset(QPointF(leftEnd, 0));
    view.edgeDrag = sideways(10, -20, leftEnd);
    view.startEdgeScroll();
    view.edgeScrollTick(1.0 / 60);
    EXPECT_FALSE(view.isEdgeScrolling());
}

TEST(TimelineEdgeScrollTest, ALeadingTrimShiftsWithoutMovingTheContent)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    view.reload(projectOf({clip(1, 60)}), EditorSelection::clip(id(1)));
    view.trimState = TimelineView::TrimState{id(1), TimelineView::TrimEdge::leading, 0, 60};
    const double offset = view.scrollView()->contentOffset().x();
    // The finger at 80 is 12 past the leading 68 and moving left.
    EdgeDrag drag = sideways(80, -10, offset);
    drag.kind = Kind::trim;
    view.edgeDrag = drag;
    view.edgeScrollTick(1.0 / 30);
    view.edgeScrollTick(1.0 / 30);
    // The trim takes up the scroll as a negative shift while the offset stays exactly where it
    // was.
    EXPECT_EQ(view.scrollView()->contentOffset().x(), offset);
    EXPECT_LT(view.edgeDrag->shift, 0);

    // In the moving mode the end of a drag does not seek.
    auto editor = std::make_shared<RecordingTimelineDelegate>();
    view.delegate = editor;
    view.trimState.reset();
    view.edgeDrag->kind = Kind::item;
    view.endEdgeDrag();
    EXPECT_TRUE(editor->followed.empty());
    EXPECT_TRUE(view.snapGuide()->isHidden());
}

} // namespace
} // namespace YDVideoEditor
