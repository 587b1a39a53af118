#include "InteractionFixture.h"
#include "platform/ui/parts/FrameClock.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

TEST(TimelineEdgeScrollDragTest, TheSpeedLawRampsFromOnceToTwiceOverASecondAndAHalf)
{
    struct Case {
        const char* name;
        double position, length, dwellBefore, elapsed;
        double step;
    };
    const double tick = 1.0 / 60;
    const Case cases[] = {
        {"a short axis", 0, 96, 0, tick, 0},
        {"on the inner border", 48, 400, 0, tick, 0},
        {"at the very start, first tick", 0, 400, 0, tick, -320 * tick * (1 + tick / 1.5)},
        {"at the very start after 1.5 s", -5, 400, 1.5, tick, -640 * tick},
        {"half-way into the end zone", 376, 400, 0, tick, 180 * tick * (1 + tick / 1.5)},
        {"half-way in after 1.5 s", 376, 400, 2, tick, 360 * tick},
    };
    for (const Case& c : cases) {
        TimelineView::EdgeScroller scroller{48, c.dwellBefore};
        EXPECT_NEAR(scroller.step(c.position, c.length, c.elapsed), c.step, 1e-9) << c.name;
    }
}

TEST(TimelineEdgeScrollDragTest, ATrimHeldAtTheRightEdgeScrollsAtUpTo640PointsASecondAndKeepsTrimming)
{
    double now = 100;
    ui::FrameClock::shared().setTimeSource([&now] { return now; });
    {
        // A 10 s clip of a 60 s take at 100 pt/s; its end shows at x 800.
        InteractionFixture f(projectOf({clip(1, 10), clip(2, 10)}), 60);
        f.select(EditorSelection::clip(id(1)));
        f.view.setPlayheadTime(7);
        f.view.relayout();
        const QPointF grab = InteractionFixture::centreOf(f.view.trailingHandle());
        ui::test::press(&f.view, grab);
        ui::test::move(&f.view, grab + QPointF(11, 0));
        // Past the view's right side: as deep into the zone as it goes.
        const QPointF edge(1010, grab.y());
        ui::test::move(&f.view, edge);
        ASSERT_TRUE(f.view.isEdgeScrolling());
        const double outBefore = f.clipAt(0).outPoint;
        std::vector<double> offsets{f.view.scrollView()->contentOffset().x()};
        for (int frame = 1; frame <= 120; ++frame) {
            now += 1.0 / 60;
            ui::FrameClock::shared().fireFrame();
            offsets.push_back(f.view.scrollView()->contentOffset().x());
        }
        EXPECT_NEAR(offsets[1] - offsets[0], 320.0 / 60 * (1 + (1.0 / 60) / 1.5), 1e-6);
        EXPECT_NEAR(offsets[120] - offsets[119], 640.0 / 60, 1e-6);
        // The trim went on with the scrolled distance.
        EXPECT_NEAR(f.clipAt(0).outPoint - outBefore, (offsets[120] - offsets[0]) / 100, 1e-6);
        ui::test::release(&f.view, edge);
        EXPECT_FALSE(f.view.isEdgeScrolling());
        EXPECT_EQ(f.store->history().undoStack.size(), 1u);
    }
    ui::FrameClock::shared().setTimeSource({});
}

} // namespace
} // namespace YDVideoEditor::test
