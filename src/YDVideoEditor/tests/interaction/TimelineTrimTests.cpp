/*
 * Drags the trim handles of a selected clip and checks the clip's in and out points, the snap
 * guide, the haptics, the log and the undo history. Each test selects a clip, sets the playhead
 * and calls relayout() before it takes the handle's centre as the grab point. It then presses,
 * moves 11 pt to begin the pan, and moves on to the travel under test. At 100 pt per second a
 * travel of 9 pt means 0.09 s. Edits stay interactive during the drag and end as one undo entry.
 */
#include "InteractionFixture.h"
#include "YDVideoEditor/timeline/TrimHandleView.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditorCore::VideoFeel;

TEST(TimelineTrimTest, ATrailingTrimSnapsOnlyPastEightPointsAndHoldsToFourteen)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}), 10);
    f.select(EditorSelection::clip(id(1)));
    f.view.setPlayheadTime(4.05); // 5 pt after the clip's end at 100 pt/s
    f.view.relayout();
    // Taken once, before the handle starts to move; every travel below is measured from here, not
    // from the previous step.
    const QPointF grab = InteractionFixture::centreOf(f.view.trailingHandle());
    ui::test::press(&f.view, grab);
    ui::test::move(&f.view, grab + QPointF(11, 0)); // the pan begins

    struct Step {
        double travel;
        double outPoint;
        bool guide;
    };
    // The clip ends at 400 pt and the playhead is at 405 pt. A travel of 18 puts the pointer's
    // edge at 418, 13 pt from the playhead, so it is held; 20 puts it at 420, 15 pt away, so it
    // lets go.
    const Step steps[] = {
        {8, 4.08, false},  // 8 pt never snaps, though the playhead is 3 pt away
        {9, 4.05, true},   // past 8 pt: the end sits on the playhead
        {18, 4.05, true},  // 13 pt away: held
        {20, 4.20, false}, // 15 pt away: let go, follows the pointer again
        {13, 4.05, true},  // back within 8 pt: caught again
    };
    for (const Step& step : steps) {
        ui::test::move(&f.view, grab + QPointF(step.travel, 0));
        EXPECT_NEAR(f.clipAt(0).outPoint, step.outPoint, 1e-6) << step.travel;
        EXPECT_EQ(!f.view.snapGuide()->isHidden(), step.guide) << step.travel;
    }
    // The guide comes on twice, at a travel of 9 and again at 13; being held at 18 adds no haptic.
    EXPECT_EQ(f.haptics->count(VideoFeel::snap), 2);
    EXPECT_NEAR(f.view.snapGuide()->frame().center().x(), 405, 1e-6);

    // Released where the last step left the pointer, so the release itself adds no travel.
    ui::test::release(&f.view, grab + QPointF(13, 0));
    EXPECT_TRUE(f.view.snapGuide()->isHidden());
    EXPECT_FALSE(f.view.trimState);
    EXPECT_FALSE(f.store->hasInteractiveEdits());
    // However many moves the drag had, a single undo takes it back.
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
}

TEST(TimelineTrimTest, ATrailingTrimSnapsToTheEndOfAnotherItem)
{
    // A text ends 5 pt after the clip; the playhead is far away.
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}, {text(11, 2, 4.05)}), 10);
    f.select(EditorSelection::clip(id(1)));
    // 200 pt from the clip's end, so the text's end is the one target within reach.
    f.view.setPlayheadTime(2);
    f.view.relayout();
    const QPointF grab = InteractionFixture::centreOf(f.view.trailingHandle());
    ui::test::press(&f.view, grab);
    ui::test::move(&f.view, grab + QPointF(11, 0));
    ui::test::move(&f.view, grab + QPointF(9, 0));
    // The pointer asks for 4.09 s and the edge lands on the text's end at 4.05 s.
    EXPECT_NEAR(f.clipAt(0).outPoint, 4.05, 1e-6);
    ASSERT_FALSE(f.view.snapGuide()->isHidden());
    EXPECT_NEAR(f.view.snapGuide()->frame().center().x(), 405, 1e-6);
    // Saved before the release, which hides the guide.
    ui::test::saveScreenshot(ui::test::render(&f.view), QStringLiteral("timeline-mid-trim-snap"));
    ui::test::release(&f.view, grab + QPointF(9, 0));
}

TEST(TimelineTrimTest, WithSnappingOffTheEndFollowsThePointer)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}), 10);
    f.view.snapsEdges = false;
    f.select(EditorSelection::clip(id(1)));
    // The same 5 pt gap and 9 pt travel that snap to 4.05 s in the first test; with snapsEdges off
    // the end goes to 4.09 s.
    f.view.setPlayheadTime(4.05);
    f.view.relayout();
    const QPointF grab = InteractionFixture::centreOf(f.view.trailingHandle());
    ui::test::press(&f.view, grab);
    ui::test::move(&f.view, grab + QPointF(11, 0));
    ui::test::move(&f.view, grab + QPointF(9, 0));
    EXPECT_NEAR(f.clipAt(0).outPoint, 4.09, 1e-6);
    EXPECT_TRUE(f.view.snapGuide()->isHidden());
    EXPECT_EQ(f.haptics->count(VideoFeel::snap), 0);
    ui::test::release(&f.view, grab + QPointF(9, 0));
}

TEST(TimelineTrimTest, ALeadingTrimScrollsSoTheStartFollowsThePointer)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}), 10);
    f.select(EditorSelection::clip(id(2)));
    f.view.setPlayheadTime(4.5);
    f.view.relayout();
    // The clip's left edge in the view before the drag, to measure how far it moves on screen.
    const double startX = f.view.blocks.value(id(2))->frameInView().left();
    const QPointF grab = InteractionFixture::centreOf(f.view.leadingHandle());
    ui::test::press(&f.view, grab);
    ui::test::move(&f.view, grab + QPointF(11, 0));
    ui::test::move(&f.view, grab + QPointF(50, 0));
    // 50 pt at 100 pt per second cut 0.5 s from the clip's start.
    EXPECT_NEAR(f.clipAt(1).inPoint, 0.5, 1e-6);
    // The clip still starts at 4 s on the timeline; the content moved under the pointer.
    EXPECT_NEAR(f.view.blocks.value(id(2))->frameInView().left(), startX + 50, 0.5);
    // A leading trim never snaps.
    EXPECT_TRUE(f.view.snapGuide()->isHidden());
    ui::test::release(&f.view, grab + QPointF(50, 0));
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
}

TEST(TimelineTrimTest, ATrimPastTheTakesEndGivesOneLimitHapticAndOneLogLine)
{
    runtime::test::LogCapture log;
    // The last argument is 5 here, which leaves the 4 s clip 1 s, or 100 pt, to grow before it
    // meets the end.
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}), 5);
    f.select(EditorSelection::clip(id(1)));
    f.view.setPlayheadTime(2);
    f.view.relayout();
    const QPointF grab = InteractionFixture::centreOf(f.view.trailingHandle());
    ui::test::press(&f.view, grab);
    // The last three travels all ask for more than 5 s (5.5, 5.6 and 5.7), yet the limit may be
    // felt and logged just once.
    for (double travel : {11.0, 60.0, 150.0, 160.0, 170.0})
        ui::test::move(&f.view, grab + QPointF(travel, 0));
    EXPECT_NEAR(f.clipAt(0).outPoint, 5, 1e-9);
    EXPECT_EQ(f.haptics->count(VideoFeel::limit), 1);
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("the edge stopped short of the pointer")), 1);
    EXPECT_FALSE(f.view.isEdgeScrolling());
    ui::test::release(&f.view, grab + QPointF(170, 0));
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("trim by the end handle: began")), 1);
    // The line gives the pointer's whole travel, not the 100 pt that the edge could follow.
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("ended after 170.000 pt; the clip plays 0.000 to 5.000")),
              1);
    EXPECT_EQ(f.store->history().undoStack.size(), 1u);
}

TEST(TimelineTrimTest, AnUndoMidTrimCommitsItAndTheRestOfTheDragChangesNothing)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}), 10);
    f.select(EditorSelection::clip(id(1)));
    f.view.setPlayheadTime(2);
    f.view.relayout();
    const QPointF grab = InteractionFixture::centreOf(f.view.trailingHandle());
    ui::test::press(&f.view, grab);
    ui::test::move(&f.view, grab + QPointF(11, 0));
    ui::test::move(&f.view, grab + QPointF(40, 0));
    EXPECT_NEAR(f.clipAt(0).outPoint, 4.4, 1e-6);
    // Undo first turns the running trim into a history entry and then takes that entry back, so
    // the out point returns to 4 s instead of 4.4 s.
    f.store->undo();
    EXPECT_NEAR(f.clipAt(0).outPoint, 4, 1e-9);
    // The drag is over for the view: without that, this move would set the end to 4.6 s.
    ui::test::move(&f.view, grab + QPointF(60, 0));
    ui::test::release(&f.view, grab + QPointF(60, 0));
    EXPECT_NEAR(f.clipAt(0).outPoint, 4, 1e-9);
    EXPECT_TRUE(f.store->history().undoStack.empty());
    // The trim can still be redone; a late edit from the rest of the drag would show up on the
    // undo stack, which is empty.
    EXPECT_EQ(f.store->history().redoStack.size(), 1u);
}

} // namespace
} // namespace YDVideoEditor::test
