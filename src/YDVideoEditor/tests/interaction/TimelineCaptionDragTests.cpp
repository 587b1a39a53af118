#include "InteractionFixture.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

struct CaptionDragRecorder : RecordingTimelineDelegate {
    std::vector<std::pair<TimelineGesturePhase, double>> steps;
    void timelineViewDidDragCaption(int, TimelineHandle, TimelineGesturePhase phase, double delta) override
    {
        steps.emplace_back(phase, delta);
    }
};

YDVideoEditModel::CaptionLine lineOf(double start, double end)
{
    YDVideoEditModel::CaptionLine line;
    line.start = start;
    line.end = end;
    return line;
}

TEST(TimelineCaptionDragTest, ACaptionEdgeSnapsToACutAfterEightPointsButNeverToAnotherCaption)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}), 10);
    f.view.setPlayheadTime(7);
    // The second line starts 1 pt after the first ends; the cut is at 4 s.
    f.view.captionLines = {lineOf(1, 3), lineOf(3.01, 3.5)};
    auto recorder = std::make_shared<CaptionDragRecorder>();
    f.view.delegate = recorder;
    using Phase = TimelineGesturePhase;
    f.view.beginCaptionDrag(0, TimelineHandle::trailing);
    f.view.moveCaptionDrag(2);  // 2 pt: the other caption 1 pt away is no target
    f.view.moveCaptionDrag(8);  // 8 pt: no snap yet
    f.view.moveCaptionDrag(96); // the cut at 4 s lies 4 pt on
    f.view.endCaptionDrag(96);
    const std::vector<std::pair<Phase, double>> expected{
        {Phase::began, 0}, {Phase::changed, 0.02}, {Phase::changed, 0.08}, {Phase::changed, 1}, {Phase::ended, 1}};
    ASSERT_EQ(recorder->steps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder->steps[i].first, expected[i].first) << i;
        EXPECT_NEAR(recorder->steps[i].second, expected[i].second, 1e-9) << i;
    }
    EXPECT_FALSE(f.view.captionDrag);
    EXPECT_TRUE(f.view.snapGuide()->isHidden());
}

} // namespace
} // namespace YDVideoEditor::test
