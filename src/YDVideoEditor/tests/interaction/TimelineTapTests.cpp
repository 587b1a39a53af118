/*
 * Sends taps and hover points to the timeline view and checks which item takes them: a chip, a
 * clip, a take badge, a keyframe diamond, the ruler or empty space. Recorders set as the view's
 * delegate collect what the view reports, and the fixture counts the haptics. Points are worked
 * out from the items' current frames, so the layout and the selection have to be in place before a
 * frame is read. The last test taps nothing and follows the highlighted keyframe as the selection
 * changes.
 */
#include "InteractionFixture.h"
#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/KeyframeDiamondsView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineHoverRing.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

// Keeps the targets in the order they were tapped, so a test can compare the whole list at once.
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
    // 8 pt above the chip's top edge: outside its frame but still within its taller hit area, so
    // the same text is picked again.
    ui::test::tap(&f.view, chip->frameInView().center() + QPointF(0, -chip->frame().height() / 2 - 8));
    ui::test::tap(&f.view, block.center());
    const QPointF below(block.center().x(), block.bottom() + 80);
    ui::test::tap(&f.view, below);
    const std::vector<TimelineTarget> expected{TimelineTarget::text(id(11)), TimelineTarget::text(id(11)),
                                               TimelineTarget::clip(id(2)), TimelineTarget::empty()};
    EXPECT_EQ(recorder->taps, expected);
    // The empty tap brought the playhead under it.
    ASSERT_FALSE(recorder->followed.empty());
    // View x plus the scroll offset gives content x; divided by the zoom it gives seconds.
    EXPECT_NEAR(f.view.playheadTime(), (below.x() + f.view.scrollView()->contentOffset().x()) / f.view.pointsPerSecond,
                1e-6);
    // Four taps but three haptics: one for each pick, and none for the tap on empty space.
    EXPECT_EQ(f.haptics->count(YDVideoEditorCore::VideoFeel::step), 3);
}

// The row under the ruler reaches into the ruler strip with its chips' taller hit areas:
// a click on the ruler seeks to the clicked time and picks nothing; just under the strip
// the chip is picked.
TEST(TimelineTapTest, AClickOnTheRulerSeeksToItsTimeAndPicksNoChipUnderIt)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}, {text(11, 1, 3)}), 10);
    f.view.showsLayers = true;
    f.view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    f.view.relayout();
    auto recorder = std::make_shared<TapRecorder>();
    f.view.delegate = recorder;
    const TimelineChipView* chip = f.view.chips.front();
    const QRectF frame = chip->frameInView();
    // The chip's hit area (10 pt above it) reaches into the top 20 pt.
    ASSERT_LT(frame.top() - 10, 20);
    // Off the chip's centre, so a seek to the middle of the chip would not pass for a seek to the
    // clicked time.
    const double x = frame.left() + frame.width() * 0.6;
    // Worked out before the click, so that a scroll during the seek cannot change the expected
    // time.
    const double clicked = (x + f.view.scrollView()->contentOffset().x()) / f.view.pointsPerSecond;

    ui::test::tap(&f.view, QPointF(x, 12));
    EXPECT_TRUE(recorder->taps.empty());
    EXPECT_NEAR(f.view.playheadTime(), clicked, 1e-6);
    // A plain click on the ruler is reported as scrubbing, just as a drag along it is.
    EXPECT_EQ(recorder->scrubbing.front(), QStringLiteral("begin"));

    ui::test::tap(&f.view, QPointF(x, 21));
    // The list was not cleared after the ruler click, so a single entry also shows that the click
    // added none.
    EXPECT_EQ(recorder->taps, std::vector<TimelineTarget>{TimelineTarget::text(id(11))});
}

TEST(TimelineTapTest, TheHoverRingFollowsThePointerAndTheHandlesTakeTheirShade)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}), 10);
    f.select(EditorSelection::clip(id(1)));
    const QRectF second = f.view.blocks.value(id(2))->frame();
    // Hover points come from frame(), whereas the taps in the other tests use frameInView().
    f.view.hoverAt(second.center());
    EXPECT_EQ(f.view.hoverRing()->item(), f.view.blocks.value(id(2)));
    // Over a handle the ring lets go of its clip, and that handle alone shows its shade.
    f.view.hoverAt(f.view.trailingHandle()->frame().center());
    EXPECT_EQ(f.view.hoverRing()->item(), nullptr);
    EXPECT_FALSE(f.view.trailingHandle()->hoverShade()->isHidden());
    EXPECT_TRUE(f.view.leadingHandle()->hoverShade()->isHidden());
    // No point stands for a pointer that has left the view; the shade must not stay behind.
    f.view.hoverAt(std::nullopt);
    EXPECT_TRUE(f.view.trailingHandle()->hoverShade()->isHidden());
}

// Adds keyframe times to the recorded taps, so a test can tell a diamond's tap from one that fell
// through to the clip.
struct KeyframeTapRecorder : TapRecorder {
    std::vector<double> keyframeTaps;
    void timelineViewDidTapKeyframe(double time) override { keyframeTaps.push_back(time); }
};

// Take badges and keyframe diamonds lie over their clip: a tap near one of them goes to
// it, within its reach, and to the clip outside it.
TEST(TimelineTapTest, TakeBadgesAndKeyframeDiamondsCatchTapsBeforeTheirClip)
{
    // Two 200 pt clips, both on screen.
    InteractionFixture f(projectOf({clip(1, 2), clip(2, 2)}), 10);
    auto recorder = std::make_shared<KeyframeTapRecorder>();
    f.view.delegate = recorder;
    // Diamonds show on the selected clip.
    f.select(EditorSelection::clip(id(2)));
    ClipBlockView* first = f.view.blocks.value(id(1));
    ClipBlockView* second = f.view.blocks.value(id(2));
    first->setTakes(3);
    // Times are on the timeline: the second 2 s clip runs from 2 to 4 s, so the marks lie at a
    // quarter and at three quarters of it.
    second->setKeyframes({{0, 2.5}, {1, 3.5}}, 2, 4);
    // The badge frame is relative to its block, so it is moved by the block's place in the view
    // before it is tapped.
    const QRectF badge = first->takesBadgeFrame().translated(first->frameInView().topLeft());
    // An empty frame would still have a centre, and the cases below would then tap at a
    // meaningless point.
    ASSERT_FALSE(badge.isEmpty());
    const QRectF row = second->diamonds()->frameInView();
    const double markX = row.left() + row.width() / 4; // the mark at 2.5 s of 2...4 s

    // In each case one of the three optionals is set and names who gets the tap; the unset ones
    // demand that nothing was recorded there.
    struct Case {
        const char* name;
        QPointF at;
        std::optional<QUuid> takes;
        std::optional<double> keyframe;
        std::optional<TimelineTarget> tap;
    };
    // The pairs close in on the edge of each reach: the badge's ends between 21 and 23 pt from its
    // centre, a diamond's between 12 and 12.5 pt from its mark.
    const std::vector<Case> cases{
        {"on the badge", badge.center(), id(1), {}, {}},
        {"21 pt right of the badge's centre", badge.center() + QPointF(21, 0), id(1), {}, {}},
        {"23 pt right of the badge's centre", badge.center() + QPointF(23, 0), {}, {}, TimelineTarget::clip(id(1))},
        {"12 pt beside a diamond", QPointF(markX + 12, row.center().y()), {}, 2.5, {}},
        {"12.5 pt beside a diamond", QPointF(markX + 12.5, row.center().y()), {}, {}, TimelineTarget::clip(id(2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One recorder serves all the cases, so each starts with empty lists.
        recorder->clipActions.clear();
        recorder->keyframeTaps.clear();
        recorder->taps.clear();
        ui::test::tap(&f.view, c.at);
        if (c.takes) {
            ASSERT_EQ(recorder->clipActions.size(), 1u);
            EXPECT_EQ(recorder->clipActions.front(), std::make_pair(*c.takes, TimelineClipAction::takes));
        } else {
            EXPECT_TRUE(recorder->clipActions.empty());
        }
        EXPECT_EQ(recorder->keyframeTaps, c.keyframe ? std::vector<double>{*c.keyframe} : std::vector<double>{});
        EXPECT_EQ(recorder->taps, c.tap ? std::vector<TimelineTarget>{*c.tap} : std::vector<TimelineTarget>{});
    }
    // The haptics are not cleared between cases: five taps give five steps, whoever caught them.
    EXPECT_EQ(f.haptics->count(YDVideoEditorCore::VideoFeel::step), int(cases.size()));
}

// Only the selected item's diamonds mark the keyframe being edited.
TEST(TimelineTapTest, TheHighlightedKeyframeFollowsTheSelectedItem)
{
    InteractionFixture f(projectOf({clip(1, 4), clip(2, 4)}, {text(11, 1, 3)}), 10);
    const auto marks = std::vector<KeyframeMark>{{0, 1}, {1, 2}};
    // Marks show while an item is selected; its diamonds stay (empty) afterwards.
    const auto showMarks = [&] {
        f.view.blocks.value(id(1))->setKeyframes(marks, 0, 4);
        f.view.blocks.value(id(2))->setKeyframes(marks, 4, 8);
        f.view.chips.front()->setKeyframes(marks, 1, 3);
    };
    // Each item is selected once so that it has a diamonds view to read below. The order matters
    // too: clip 2 comes last and is still selected at the first highlight.
    for (const auto& selection :
         {EditorSelection::text(id(11)), EditorSelection::clip(id(1)), EditorSelection::clip(id(2))}) {
        f.select(selection);
        showMarks();
    }
    // These pointers are read again after the next selection change, so the test counts on the
    // views being kept.
    const std::vector<KeyframeDiamondsView*> views{f.view.blocks.value(id(1))->diamonds(),
                                                   f.view.blocks.value(id(2))->diamonds(),
                                                   f.view.chips.front()->diamonds()};
    for (const auto* view : views)
        ASSERT_TRUE(view);
    using Marked = std::vector<std::optional<int>>;
    // Reads the three highlights in the order clip 1, clip 2, text.
    const auto marked = [&views] {
        Marked result;
        for (const auto* v : views)
            result.push_back(v->highlighted());
        return result;
    };

    f.view.setHighlightedKeyframe(1);
    EXPECT_EQ(marked(), (Marked{std::nullopt, 1, std::nullopt}));

    f.select(EditorSelection::text(id(11)));
    // The marks are set anew after the selection changed, since they show while an item is
    // selected.
    showMarks();
    f.view.setHighlightedKeyframe(0);
    EXPECT_EQ(marked(), (Marked{std::nullopt, std::nullopt, 0}));
    // Clearing takes the highlight off the selected item and puts it on no other.
    f.view.setHighlightedKeyframe(std::nullopt);
    EXPECT_EQ(marked(), (Marked{std::nullopt, std::nullopt, std::nullopt}));
}

} // namespace
} // namespace YDVideoEditor::test
