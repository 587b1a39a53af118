#include "InteractionFixture.h"
#include "YDVideoEditor/ClipBlockView.h"
#include "YDVideoEditor/TimelineChipView.h"
#include "YDVideoEditor/TimelineHoverRing.h"

namespace YDVideoEditor::test {
namespace {

struct TapRecorder : RecordingTimelineDelegate {
    std::vector<TimelineTarget> taps;
    void timelineViewDidTap(const TimelineTarget& target) override { taps.push_back(target); }
};

TEST(TimelineTapTest, ATapPicksTheChipBeforeTheBlockAndEmptySpaceSeeksInTheMovingMode)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}, {text(11, 1, 3)}), 10);
    f.view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    f.view.relayout();
    auto recorder = std::make_shared<TapRecorder>();
    f.view.delegate = recorder;
    const TimelineChipView* chip = f.view.chips.front();
    const QRectF block = f.view.blocks.value(id(2))->frameInView();

    ui::test::tap(&f.view, chip->frameInView().center());
    ui::test::tap(&f.view, chip->frameInView().center() + QPointF(0, -chip->frame().height() / 2 - 8));
    ui::test::tap(&f.view, block.center());
    const QPointF below(block.center().x(), block.bottom() + 80);
    ui::test::tap(&f.view, below);
    const std::vector<TimelineTarget> expected{TimelineTarget::text(id(11)), TimelineTarget::text(id(11)),
                                               TimelineTarget::clip(id(2)), TimelineTarget::empty()};
    EXPECT_EQ(recorder->taps, expected);
    // The empty tap brought the playhead under it.
    ASSERT_FALSE(recorder->followed.empty());
    EXPECT_NEAR(f.view.playheadTime(), (below.x() + f.view.scrollView()->contentOffset().x()) / f.view.pointsPerSecond,
                1e-6);
    EXPECT_EQ(f.haptics->count(YDVideoEditorCore::VideoFeel::step), 3);
}

TEST(TimelineTapTest, TheHoverRingFollowsThePointerAndTheHandlesTakeTheirShade)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}), 10);
    f.select(EditorSelection::clip(id(1)));
    const QRectF second = f.view.blocks.value(id(2))->frame();
    f.view.hoverAt(second.center());
    EXPECT_EQ(f.view.hoverRing()->item(), f.view.blocks.value(id(2)));
    f.view.hoverAt(f.view.trailingHandle()->frame().center());
    EXPECT_EQ(f.view.hoverRing()->item(), nullptr);
    EXPECT_FALSE(f.view.trailingHandle()->hoverShade()->isHidden());
    EXPECT_TRUE(f.view.leadingHandle()->hoverShade()->isHidden());
    f.view.hoverAt(std::nullopt);
    EXPECT_TRUE(f.view.trailingHandle()->hoverShade()->isHidden());
}

} // namespace
} // namespace YDVideoEditor::test
