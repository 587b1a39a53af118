/*
 * Checks the timeline's zoom by wheel events and by direct applyScrollZoom calls, and the
 * scrubbing of a drag along the ruler. The wheel has no end event here, so a zoom gesture ends by
 * a deadline, which the test reaches by moving its own clock and calling fireDueDeadlines().
 * Expected times come from the same sum throughout: view x plus scroll offset, divided by points
 * per second.
 */
#include "InteractionFixture.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

// Sends one wheel step straight to the view. It has no scroll phase, so nothing in the event marks
// the start or end of a gesture.
void wheel(QWidget* view, QPointF point, int pixels, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(point, view->mapToGlobal(point), QPoint(0, pixels), QPoint(0, pixels * 4), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &event);
}

TEST(TimelineZoomTest, CtrlWheelZoomsByATenthPerTenPointsAroundThePointer)
{
    InteractionFixture f(projectOf({clip(1, 30), clip(2, 30)}), 60);
    double now = 10;
    // The view reads the time through this reference, so time passes when the test changes now.
    f.view.setClock([&now] { return now; });
    f.view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    f.view.relayout();
    const double start = f.view.pointsPerSecond;
    const QPointF pointer(400, 120);
    // Taken before the first step: the zoom and the offset both change below, and this moment has
    // to stay put.
    const double timeUnder = (pointer.x() + f.view.scrollView()->contentOffset().x()) / start;

    struct Step {
        int pixels;
        double factor; // of the zoom the gesture began with
    };
    // The steps add up within one gesture: 10 pt gives 1.1, 20 pt gives 1.1 times 1.1, or 1.21,
    // and going back by 10 pt gives 1.1 again.
    for (const Step& step : {Step{10, 1.1}, Step{10, 1.21}, Step{-10, 1.1}}) {
        wheel(&f.view, pointer, step.pixels, Qt::ControlModifier);
        EXPECT_NEAR(f.view.pointsPerSecond, start * step.factor, 1e-9) << step.pixels;
        // The moment under the pointer stays under it.
        EXPECT_NEAR((pointer.x() + f.view.scrollView()->contentOffset().x()) / f.view.pointsPerSecond, timeUnder,
                    1e-6);
    }
    // 0.2 s without a wheel step is enough for the gesture to end, which clears its starting zoom.
    now += 0.2;
    f.view.fireDueDeadlines();
    EXPECT_FALSE(f.view.scrollZoomStart);

    // Without Ctrl the wheel scrolls and leaves the zoom alone.
    const double zoom = f.view.pointsPerSecond;
    wheel(&f.view, pointer, 10, Qt::NoModifier);
    EXPECT_EQ(f.view.pointsPerSecond, zoom);
}

TEST(TimelineZoomTest, AScrollZoomStopsAtTheBounds)
{
    InteractionFixture f(projectOf({clip(1, 30)}), 60);
    f.view.applyScrollZoom(TimelineGesturePhase::began, 0, 300);
    // A negative amount zooms in here, the reverse of the pixels sent by wheel(). At a tenth per
    // 10 pt, 1000 pt would be 1.1 to the power of 100, far past either bound.
    f.view.applyScrollZoom(TimelineGesturePhase::changed, -1000, 300);
    EXPECT_EQ(f.view.pointsPerSecond, TimelineView::maximumZoom);
    f.view.applyScrollZoom(TimelineGesturePhase::changed, 1000, 300);
    EXPECT_EQ(f.view.pointsPerSecond, f.view.minimumZoom());
    f.view.applyScrollZoom(TimelineGesturePhase::ended, 1000, 300);
}

TEST(TimelineZoomTest, ARulerDragScrubsAndLogsOnlyItsBeganAndEndedLines)
{
    runtime::test::LogCapture log;
    InteractionFixture f(projectOf({clip(1, 30)}), 60);
    auto scrubs = std::make_shared<RecordingTimelineDelegate>();
    f.view.delegate = scrubs;
    f.view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    f.view.relayout();
    // Read before the drag, as the expected time belongs to the content as it lay when the drag
    // began.
    const double offset = f.view.scrollView()->contentOffset().x();
    ui::test::drag(&f.view, QPointF(200, 10), QPointF(400, 10), 4);
    EXPECT_EQ(scrubs->scrubbing.front(), QStringLiteral("begin"));
    ASSERT_FALSE(scrubs->followed.empty());
    EXPECT_NEAR(scrubs->followed.back(), (400 + offset) / f.view.pointsPerSecond, 1e-6);
    EXPECT_NEAR(f.view.playheadTime(), (400 + offset) / f.view.pointsPerSecond, 1e-6);
    EXPECT_FALSE(f.view.isDraggingPlayhead);
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("drag along the ruler began")), 1);
    // The moves in between must not fill the log, though each may move the playhead.
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("drag along the ruler changed")), 0);
    EXPECT_EQ(runtime::test::LogCapture::count(QStringLiteral("drag along the ruler ended")), 1);
}

} // namespace
} // namespace YDVideoEditor::test
