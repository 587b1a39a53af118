// The timeline's playhead across cut gaps, zooms and modes, scrubbing by a real drag of
// its scroll view, the pieces of the show-cuts mode, the header's zoom controls and the
// timeline's target values.
#include "TimelineFixture.h"
#include "YDVideoEditor/timeline/CutMarkerView.h"
#include "YDVideoEditor/timeline/EmptySpotView.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "YDVideoEditor/timeline/TimelinePlayheadElement.h"
#include "YDVideoEditor/timeline/TimelineTarget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace YDVideoEditor {
namespace {

using namespace test;

// Two 2 s clips with 1 s of cut footage put back between them: the gap is drawn from
// display 2 to 3, and stands for project time 2.
struct CutEdit {
    // The helpers take a clip's number and then its length in seconds, so without cuts the edit
    // runs from 0 to 4 with its one cut at project time 2.
    YDVideoEditModel::EditProject project = projectOf({clip(1, 2), clip(2, 2)});
    std::vector<YDVideoEditModel::CutFootage> footage{footageOf(80, 1, {{5, 6}})};
};

// The cut edit reloaded into an 800 pt timeline in `mode`.
struct GapTimeline {
    // The mode is set before the reload, so the edit is first laid out with the insets of that
    // mode. The body can read `edit` although it is declared last, because members are built
    // before the body runs.
    explicit GapTimeline(const TimelinePlayheadMode& mode)
    {
        view.setPlayheadMode(mode);
        view.reload(edit.project, EditorSelection::none());
    }
    // `shown` must stay declared before `view`: members are initialised in declaration order, and
    // the reference binds to a part of `shown`.
    ShownTimeline shown{QSize(800, 300)};
    TimelineView& view = shown.view;
    const CutEdit edit;
};

// Finds the display time under the playhead from what is on screen, independently of
// playheadTime(), which gives project time and so cannot tell the two sides of a gap apart.
double shownDisplayTime(const TimelineView& view)
{
    // The moving playhead is not tied to the scroll offset, so its display time is read from the
    // field that holds it.
    if (view.playheadMode.isMoving())
        return view.movingDisplayTime;
    // The centred playhead stands at the left inset, so offset plus inset is the content x below
    // it. In the 800 pt view at 64 pt a second, an offset of −240 gives (−240 + 400) / 64 = 2.5 s.
    return (view.scrollView()->contentOffset().x() + view.scrollView()->contentInset().left) / view.pointsPerSecond;
}

// The 68 is the width of the leading strip, which becomes the left content inset in the moving
// mode. The gap tests run in both modes because the playhead's place is kept in a different way in
// each.
const TimelinePlayheadMode modes[] = {TimelinePlayheadMode::centred(), TimelinePlayheadMode::moving(68)};

// Between display 2 and 3 the project time stands still at 2, so the display time inside the gap
// has to be remembered separately. The test follows that extra value until a different project
// time clears it.
TEST(TimelinePlayheadGapTest, APlayheadInAShownGapStaysThereAndReportsTheCutTime)
{
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.isMoving() ? "moving" : "centred");
        GapTimeline gapped(mode);
        auto& view = gapped.view;
        const auto& edit = gapped.edit;
        view.setShowsCuts(true, edit.footage);

        // The first argument is the display time and the second the project time. Display 2.5 is
        // the middle of the gap, where the project time is still the cut's, 2.
        view.restorePlayhead(2.5, 2);
        EXPECT_EQ(view.gapDisplayTime(), 2.5);
        EXPECT_EQ(view.playheadTime(), 2);

        // The transport asking for the cut's own time leaves it parked.
        view.setPlayheadTime(2);
        // A plain conversion of project time 2 would give the gap's far edge, display 3. Staying
        // at 2.5 shows that a request for the time already reported does not move a parked
        // playhead.
        EXPECT_EQ(view.gapDisplayTime(), 2.5);
        EXPECT_EQ(view.playheadTime(), 2);

        // A zoom keeps the same display time inside the gap.
        for (double zoom : {128.0, 20.0, 64.0}) {
            // Display 2.5 is content x 160 at 64 pt a second, 320 at 128 and 50 at 20, so the
            // playhead has to be placed again from the time and not from its old x.
            view.setZoom(zoom);
            // The assertion comes before the dereference below: it leaves the test when the
            // optional is empty.
            ASSERT_TRUE(view.gapDisplayTime()) << zoom;
            EXPECT_NEAR(*view.gapDisplayTime(), 2.5, 1e-9) << zoom;
            EXPECT_EQ(view.playheadTime(), 2) << zoom;
        }

        // Another time moves it out, past the gap.
        view.setPlayheadTime(3);
        // Project time 3 is 1 s into the second clip. With the 1 s gap before that clip it is
        // drawn at display 2 + 1 + 1 = 4.
        EXPECT_FALSE(view.gapDisplayTime());
        EXPECT_NEAR(shownDisplayTime(view), 4, 1e-9);
        EXPECT_NEAR(view.playheadTime(), 3, 1e-9);
    }
}

// Project time 2 has two display positions once the gap is shown, its near edge at 2 and its far
// edge at 3. The test fixes which of them is taken when the mode is switched under a resting
// playhead.
TEST(TimelinePlayheadGapTest, TurningShowCutsOnAndOffKeepsTheProjectTime)
{
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.isMoving() ? "moving" : "centred");
        GapTimeline gapped(mode);
        auto& view = gapped.view;
        view.setPlayheadTime(2);

        // At the cut's time the playhead lands after the new gap, at the later clip.
        view.setShowsCuts(true, gapped.edit.footage);
        // No gap time is set here: the playhead stands on the far edge at display 3, which belongs
        // to the later clip, and is not parked inside the cut.
        EXPECT_FALSE(view.gapDisplayTime());
        EXPECT_NEAR(shownDisplayTime(view), 3, 1e-9);
        EXPECT_NEAR(view.playheadTime(), 2, 1e-9);

        // Taking the gap away shifts what follows back by 1 s, so display 3 becomes display 2
        // while the project time stays the same.
        view.setShowsCuts(false, {});
        EXPECT_NEAR(shownDisplayTime(view), 2, 1e-9);
        EXPECT_NEAR(view.playheadTime(), 2, 1e-9);
    }
}

// Follows cut pieces through their whole life: made by the callback when the cuts are shown,
// redrawn on a selection change, kept for equal footage, and dropped when the cuts are hidden.
TEST(TimelineCutPiecesTest, PiecesAreMadeLabelledSelectedAndRemoved)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    // The log is shared between the test and the pieces, so what a piece writes while it is being
    // removed can still be read after it is gone.
    auto log = std::make_shared<std::vector<QString>>();
    // The callback must be in place before setShowsCuts, which makes the pieces through it.
    view.makeCutPiece = [log](TimelineContentView& content, const QUuid&) { return content.add<PieceNode>(log); };
    std::vector<QUuid> tapped;
    view.onTapCutPiece = [&](const QUuid& line) { tapped.push_back(line); };
    const CutEdit edit;
    // This footage follows both clips and covers 11.5 − 9 = 2.5 s of source.
    auto filler = footageOf(81, 2, {{9, 11.5}});
    // An automatic removal names its reason in the spoken label, here "Filler". The other footage
    // keeps the helper's removal and reads "You cut".
    filler.removal = YDVideoEditModel::ScriptRow::Removal::automatic(YDVideoEditModel::LineCutReason::filler, {});
    view.reload(edit.project, EditorSelection::none());
    view.setShowsCuts(true, {edit.footage[0], filler});

    ASSERT_EQ(view.cutPieceViews.size(), 2);
    CutPieceHost* mine = view.cutPieceViews.value(id(80));
    CutPieceHost* automatic = view.cutPieceViews.value(id(81));
    EXPECT_EQ(mine->hostNode()->accessibilityLabel(), "Cut: You cut, 1.0 seconds");
    EXPECT_EQ(automatic->hostNode()->accessibilityLabel(), "Cut: Filler, 2.5 seconds");
    // The piece starts after 2 s of clip, the 1 s gap and 2 s of clip, at display 5. It is inset
    // by 1 pt at both ends: x is 5 × 64 + 1 = 321 and the width 2.5 × 64 − 2 = 158.
    EXPECT_EQ(automatic->hostNode()->frame(), QRectF(5 * 64 + 1, 26, 2.5 * 64 - 2, 56));
    automatic->onActivate();
    EXPECT_EQ(tapped, std::vector<QUuid>{id(81)});

    // Only a piece whose selection changes redraws.
    view.selectedCutPiece = id(81);
    // The first refresh turns piece 81 on and logs it. The second finds nothing changed, and piece
    // 80, unselected throughout, logs nothing, so one entry is left.
    view.refreshCutPieceSelection();
    view.refreshCutPieceSelection();
    EXPECT_EQ(*log, std::vector<QString>{"Cut: Filler, 2.5 seconds on"});

    // The same footage again keeps the same pieces.
    view.setShowsCuts(true, {edit.footage[0], filler});
    // The pointer is compared, not the content: a piece made anew would look the same but lose its
    // state.
    EXPECT_EQ(view.cutPieceViews.value(id(80)), mine);

    // Off: the selection is cleared and drawn off before the pieces go.
    view.setShowsCuts(false, {});
    EXPECT_FALSE(view.selectedCutPiece);
    EXPECT_EQ(log->back(), "Cut: Filler, 2.5 seconds off");
    EXPECT_TRUE(view.cutPieceViews.isEmpty());
    // With the cuts hidden the marker between the clips is back in the reading order, after both
    // blocks and before the add button.
    EXPECT_EQ(view.accessibilityElements(),
              (std::vector<ui::AccessibilityElement*>{view.playheadElement(), view.blocks.value(id(1)),
                                                      view.blocks.value(id(2)), view.markers.begin().value(),
                                                      view.addButton()}));
}

// Takes the fit and the zoom anchor through both playhead modes, since the room kept free beside
// the content differs between them.
TEST(TimelineZoomTest, FitAndTheMovingAnchor)
{
    ShownTimeline shown(QSize(400, 300));
    auto& view = shown.view;
    view.zoomToFit(); // nothing to fit
    // An empty timeline has no length to divide the width by, so the zoom stays at its starting
    // 64.
    EXPECT_EQ(view.pointsPerSecond, 64);
    view.reload(projectOf({clip(1, 100)}), EditorSelection::none());
    view.zoomToFit();
    // 100 s at 3.28 pt a second are 328 pt, which leaves 72 of the 400 pt free.
    EXPECT_NEAR(view.pointsPerSecond, 3.28, 1e-9);
    EXPECT_NEAR(view.lowestZoom().fit, 3.28, 1e-9);
    EXPECT_FALSE(view.canZoomOut());

    // Moving mode: a zoom keeps the visible playhead at its screen x.
    view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    // The zoom goes back up first, so that the content is much wider than the view and has room to
    // scroll under the anchor.
    view.setZoom(64);
    view.setPlayheadTime(10);
    // Content x minus the scroll offset is the x on screen. Time 10 stands at content x 640 here,
    // and that on-screen place is what the zoom below must keep.
    const double screenX = 10 * 64 - view.scrollView()->contentOffset().x();
    EXPECT_EQ(view.zoomAnchor(), (ZoomAnchor{10, screenX}));
    view.setZoom(128);
    // At 128 the same time stands at content x 1280, so the offset has to grow by 640 for the
    // playhead to stay put.
    EXPECT_NEAR(10 * 128 - view.scrollView()->contentOffset().x(), screenX, 1e-9);
    EXPECT_NEAR(view.playheadTime(), 10, 1e-9);

    // A fit scrolls back to the start, left of the leading strip.
    view.zoomToFit();
    // The moving mode keeps 68 pt for the leading strip and 100 pt at the end, so the fit is 232 /
    // 100 = 2.32 pt a second.
    EXPECT_NEAR(view.pointsPerSecond, (400 - 68 - 100) / 100.0, 1e-9);
    // An offset of −68 puts content x 0 at screen x 68, just right of the strip. An offset of 0
    // would hide the first 68 pt behind it.
    EXPECT_EQ(view.scrollView()->contentOffset().x(), -68);
}

TEST(TimelinePlayheadModeTest, MovingPlayheadByXAndReveal)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    auto delegate = std::make_shared<RecordingTimelineDelegate>();
    view.delegate = delegate;
    view.reload(projectOf({clip(1, 60)}), EditorSelection::none());

    // In the centred mode the playhead's x is fixed, so asking it to go to an x changes nothing
    // and the delegate hears nothing.
    view.movePlayheadToX(300); // centred: nothing
    EXPECT_TRUE(delegate->followed.empty());
    EXPECT_TRUE(view.addButton()->accessibilityActivate());
    EXPECT_EQ(delegate->addClipsAsked, 1);

    view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    view.setPlayheadTime(0);
    struct Case {
        double x;
        double shownX; // the x it lands on, clamped into the visible part
    };
    // An x of 20 lies under the leading strip and is moved to its edge at 68. An x of 900 is past
    // the 800 pt view and is moved to 800.
    for (const Case& c : {Case{300, 300}, Case{20, 68}, Case{900, 800}}) {
        view.movePlayheadToX(c.x);
        EXPECT_NEAR(view.movingDisplayTime * 64 - view.scrollView()->contentOffset().x(), c.shownX, 1e-9) << c.x;
        ASSERT_FALSE(delegate->followed.empty());
        // The delegate has to hear the time after clamping, which is the one the playhead really
        // stands at.
        EXPECT_EQ(delegate->followed.back(), view.playheadTime()) << c.x;
    }

    // A time off screen is brought to the middle of the visible part.
    view.setPlayheadTime(40);
    // The visible part is 732 pt wide after the strip, so its middle is 68 + 366 = 434. Time 40 is
    // content x 2560, which makes the offset 2126.
    EXPECT_NEAR(40 * 64 - view.scrollView()->contentOffset().x(), 68 + (800 - 68) / 2.0, 1e-9);
    EXPECT_FALSE(view.playhead()->isHidden());
}

TEST(TimelineScrubTest, AHorizontalDragOfTheCentredTimelineScrubs)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    double now = 10;
    // The timeline reads this variable as its time, so the test passes seconds by adding to `now`
    // and then asks for the deadlines that have come due.
    view.setClock([&now] { return now; });
    auto delegate = std::make_shared<RecordingTimelineDelegate>();
    view.delegate = delegate;
    view.reload(projectOf({clip(1, 60)}), EditorSelection::none());
    view.setPlayheadTime(10);

    // Up and down is no scrub.
    ui::test::drag(&view, QPointF(400, 200), QPointF(400, 120), 4);
    // Time is moved on before checking, so that a scrub that would begin or end late shows up too.
    now += 2;
    view.fireDueDeadlines();
    EXPECT_FALSE(view.isScrubbing);
    EXPECT_TRUE(delegate->scrubbing.empty());
    EXPECT_TRUE(delegate->followed.empty());

    // Press and moves are sent without a release, so the state in the middle of a drag can be
    // read.
    ui::test::press(&view, QPointF(400, 200));
    for (double x : {380.0, 350.0, 320.0})
        ui::test::move(&view, QPointF(x, 200));
    EXPECT_TRUE(view.isScrubbing);
    EXPECT_TRUE(view.isInteracting());
    ASSERT_FALSE(delegate->followed.empty());
    // The finger went 80 pt left, from 400 to 320. That pulls later content under the playhead, so
    // the time rises by 80 / 64 = 1.25 s to 11.25.
    EXPECT_NEAR(delegate->followed.back(), 10 + 80 / 64.0, 1e-9);
    ui::test::release(&view, QPointF(320, 200));

    // A fling ends the scrub only once its glide has stopped.
    ASSERT_TRUE(view.scrollView()->isDecelerating());
    // The finger is up but the content still glides, so the delegate has heard the beginning and
    // not yet the end.
    EXPECT_EQ(delegate->scrubbing, std::vector<QString>{"begin"});
    now += 3;
    view.fireDueDeadlines();
    EXPECT_FALSE(view.isScrubbing);
    ASSERT_EQ(delegate->scrubbing.size(), 2u);
    // The end carries the time at which the glide came to rest, and the last followed time is the
    // same, so a listener of either ends at the same place.
    EXPECT_EQ(delegate->scrubbing.back(), QStringLiteral("end %1").arg(view.playheadTime()));
    EXPECT_EQ(delegate->followed.back(), view.playheadTime());
    // The resting time lies beyond the 11.25 reached by the finger, because the glide carried the
    // content further.
    EXPECT_GT(view.playheadTime(), 10 + 80 / 64.0);

    // In the moving mode a drag only scrolls.
    view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    // The begin and end of the first scrub are still in the list and would hide what the next drag
    // adds.
    delegate->scrubbing.clear();
    ui::test::drag(&view, QPointF(400, 200), QPointF(300, 200), 4);
    now += 3;
    view.fireDueDeadlines();
    EXPECT_TRUE(delegate->scrubbing.empty());
}

TEST(TimelineReloadTest, KeepsThePlayheadTimeUnlessATrimIsOpen)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    view.reload(projectOf({clip(1, 5), clip(2, 5), clip(3, 5)}), EditorSelection::none());
    view.setPlayheadTime(7);
    // The time is kept and not the clip: 7 was 2 s into clip 2, and once clip 1 is gone it is 2 s
    // into clip 3.
    view.reload(projectOf({clip(2, 5), clip(3, 5)}), EditorSelection::none());
    EXPECT_NEAR(view.playheadTime(), 7, 1e-9);
    // Two reloads count as two pieces of work, and setting the playhead between them adds none.
    EXPECT_EQ(view.work.timelines, 2);
    EXPECT_EQ(view.work.captionLines, 2);

    // While a trim is open the content must not slide under the finger, so the next reload leaves
    // the offset as it is, even though the edit is now 5 s long and the playhead was at 7.
    view.trimState = TimelineView::TrimState{id(2), TimelineView::TrimEdge::trailing, 0, 5};
    const double offset = view.scrollView()->contentOffset().x();
    view.reload(projectOf({clip(3, 5)}), EditorSelection::none());
    EXPECT_EQ(view.scrollView()->contentOffset().x(), offset);
}

TEST(TimelineFeatureStateTest, EqualStateIsNoWorkAndSpotTimesAreBounded)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    view.reload(projectOf({clip(1, 10)}), EditorSelection::none());
    int relayouts = 0;
    // The timeline calls this back after it has laid out for a change, so the count shows whether
    // a setter did work.
    view.onZoomChange = [&](TimelineView&) { ++relayouts; };

    struct Case {
        double time;
        const char* shown;
    };
    std::vector<YDVideoEditModel::EmptySpot> spots;
    // The fraction is dropped, so 75.9 reads 1:15. 400000 s would be 6666:40 and stops at 5999:59,
    // while a negative time and NaN both read 0:00.
    const Case cases[] = {{75.9, "1:15"}, {400000, "5999:59"}, {-3, "0:00"}, {std::nan(""), "0:00"}};
    int line = 50;
    for (const Case& c : cases)
        spots.push_back({id(line++), QStringLiteral("a dog"), c.time});
    view.setEmptySpots(spots);
    EXPECT_EQ(relayouts, 1);
    line = 50;
    for (const Case& c : cases) {
        EmptySpotView* spot = view.emptySpotViews.value(id(line++));
        ASSERT_TRUE(spot);
        EXPECT_TRUE(spot->accessibilityLabel().endsWith(QStringLiteral(", at ") + c.shown)) << c.time;
    }
    auto* first = view.emptySpotViews.value(id(50));
    spots.pop_back(); // the NaN spot would never equal itself
    view.setEmptySpots(spots);
    view.setEmptySpots(spots);
    // Dropping the last spot is one change. The second call passes an equal list and adds nothing,
    // so the count goes from 1 to 2.
    EXPECT_EQ(relayouts, 2);
    // The spots that stay keep their views, found by their line's id.
    EXPECT_EQ(view.emptySpotViews.value(id(50)), first);
    EXPECT_EQ(view.emptySpotViews.size(), 3);

    // Pending sources, take counts and cutout states: an equal value changes nothing.
    view.setPendingCaptionSources({id(1001)});
    view.setPendingCaptionSources({id(1001)});
    EXPECT_EQ(relayouts, 3);
    EXPECT_EQ(view.pendingCaptionViews.size(), 1);

    // A waiting cutout hides the takes badge and the clip's actions.
    view.setTakeCounts({{id(1), 3}});
    EXPECT_EQ(view.takeCount(clip(1, 10)), 3);
    view.setCutoutStates({{id(1), ClipCutoutState::waiting()}});
    EXPECT_FALSE(view.takeCount(clip(1, 10)));
    EXPECT_TRUE(view.clipActions(clip(1, 10)).empty());
}

// MARK: Header

struct WiredHeader {
    WiredHeader()
        : timeline(standardTheme())
        , header(standardTheme())
    {
        ui::test::showWindow(&timeline, QSize(400, 300));
        timeline.reload(projectOf({clip(1, 100)}), EditorSelection::none());
        header.setUp();
        header.onZoom = [this](double zoom) {
            asked.push_back(zoom);
            timeline.setZoom(zoom);
        };
        timeline.onZoomChange = [this](TimelineView& view) { header.update(view); };
        // The reload ran before the callback was set, so the header is told the first state by
        // hand.
        header.update(timeline);
        ui::test::showWindow(&header, QSize(700, 44));
    }
    TimelineView timeline;
    TimelineHeaderView header;
    std::vector<double> asked;
};

// The zoom slider takes the focus and the keys of a slider: a tenth per arrow, a quarter
// per page, its ends on Home and End, each asking the timeline for that zoom.
TEST(TimelineHeaderTest, TheZoomSliderAnswersTheKeysOfASlider)
{
    WiredHeader wired;
    TimelineZoomSlider* slider = wired.header.slider();
    EXPECT_EQ(slider->focusPolicy(), Qt::TabFocus);
    // The first press starts from the middle, and the ones after it start from where the last one
    // ended: 0.5, 0.6, 0.5, 0.75, 1, 0, 0.
    slider->setValue(0.5);
    const struct {
        int key;
        double value;
    } presses[] = {{Qt::Key_Right, 0.6}, {Qt::Key_Down, 0.5}, {Qt::Key_PageUp, 0.75}, {Qt::Key_End, 1},
                   {Qt::Key_Home, 0},    {Qt::Key_Left, 0}};
    for (const auto& press : presses) {
        wired.asked.clear();
        slider->setValue(slider->value()); // as the timeline's answer would leave it
        ui::test::keyClick(slider, press.key);
        EXPECT_NEAR(slider->value(), press.value, 1e-9) << std::hex << press.key;
        // A press at the end of the range still asks once, as Left at 0 does, although the value
        // does not change.
        ASSERT_EQ(wired.asked.size(), 1u) << std::hex << press.key;
        EXPECT_NEAR(wired.asked.front(), TimelineHeaderView::zoomAt(press.value, wired.header.lowest), 1e-6);
    }
}

TEST(TimelineHeaderTest, ButtonsAndSliderFollowTheZoomTheTimelineTook)
{
    WiredHeader wired;
    auto& header = wired.header;
    EXPECT_EQ(header.pointsPerSecond, 64);
    EXPECT_NEAR(header.lowest, 3.28, 1e-9);

    struct Case {
        double zoom;
        double slider;
        bool canZoomOut;
        bool canZoomIn;
    };
    // The slider shows what the timeline took and not what it was asked: 1000 becomes 480 at the
    // right end, 0.5 becomes 3.28 at the left, and the button for that direction turns off.
    for (const Case& c : {Case{3.28, 0, false, true}, Case{480, 1, true, false}, Case{1000, 1, true, false},
                          Case{0.5, 0, false, true}}) {
        wired.timeline.setZoom(c.zoom);
        EXPECT_NEAR(header.slider()->value(), c.slider, 1e-9) << c.zoom;
        EXPECT_EQ(header.zoomOutButton()->isEnabled(), c.canZoomOut) << c.zoom;
        EXPECT_EQ(header.zoomInButton()->isEnabled(), c.canZoomIn) << c.zoom;
    }
    EXPECT_EQ(TimelineHeaderView::sliderValue(600, 8), 1);
    EXPECT_EQ(TimelineHeaderView::sliderValue(2, 8), 0);
    // Halfway between 8 and 480 is √(8 × 480) ≈ 61.97, the geometric mean and not the arithmetic
    // 244, so equal slider steps multiply the zoom by equal factors.
    EXPECT_NEAR(TimelineHeaderView::zoomAt(0.5, 8), 61.97, 0.005);

    // Presses step from the zoom the timeline reported back.
    wired.timeline.setZoom(64);
    wired.asked.clear();
    for (int press = 0; press < 5; ++press)
        header.zoomIn();
    // A press multiplies by 1.5. The last one asks for 324 × 1.5 = 486 and the timeline stops at
    // 480.
    EXPECT_EQ(wired.asked, (std::vector<double>{96, 144, 216, 324, 486}));
    EXPECT_EQ(wired.timeline.pointsPerSecond, 480);
    EXPECT_FALSE(header.zoomInButton()->isEnabled());
    header.zoomOut();
    // The step down starts from the 480 that was reported back, giving 320. Starting from the 486
    // asked for would give 324.
    EXPECT_EQ(wired.asked.back(), 320);
}

TEST(TimelineHeaderTest, ADraggedThumbStaysUnderTheFinger)
{
    WiredHeader wired;
    auto& header = wired.header;
    auto* slider = header.slider();
    // The slider's geometry is in the header's coordinates, so the press is sent to the header.
    const QPointF middle = slider->geometry().center();
    ui::test::press(&header, middle);
    ASSERT_TRUE(slider->isTracking());
    EXPECT_NEAR(slider->value(), 0.5, 0.01);
    ASSERT_FALSE(wired.asked.empty());
    EXPECT_NEAR(wired.asked.back(), TimelineHeaderView::zoomAt(slider->value(), header.lowest), 1e-9);
    const double held = slider->value();
    wired.timeline.setZoom(480);
    // During a drag an update still sets the buttons but leaves the slider's value alone.
    // Following the zoom of 480 would throw the thumb from the middle to the right end.
    EXPECT_EQ(slider->value(), held);
    EXPECT_FALSE(header.zoomInButton()->isEnabled());
    ui::test::release(&header, middle);

    // Without a callback nothing is asked.
    header.onZoom = nullptr;
    wired.asked.clear();
    header.zoomIn();
    header.sliderChanged();
    EXPECT_EQ(header.pointsPerSecond, 480);
}

TEST(TimelineHeaderTest, PlacingAgainReplacesThePlacedViews)
{
    TimelineHeaderView header(standardTheme());
    header.setUp();
    ui::test::showWindow(&header, QSize(600, 44));
    auto* first = new ui::View;
    auto* firstEnd = new ui::View;
    header.place(first, nullptr, firstEnd);
    ui::test::drainAndDelete();
    EXPECT_EQ(first->geometry(), QRect(16, 8, 28, 28));
    const QRect firstEndAt = firstEnd->geometry();
    // QRect::right() is left + width − 1, so 1 is added to get the real edge. The gap to the
    // zoom-out button is 8 pt.
    EXPECT_EQ(firstEndAt.right() + 1, header.zoomOutButton()->geometry().left() - 8);

    auto* second = new ui::View;
    auto* pill = new ui::View;
    auto* secondEnd = new ui::View;
    header.place(second, pill, secondEnd);
    header.resize(800, 44);
    ui::test::drainAndDelete();
    EXPECT_EQ(second->geometry(), QRect(16, 8, 28, 28));
    EXPECT_EQ(secondEnd->geometry().right() + 1, header.zoomOutButton()->geometry().left() - 8);
    // The pill follows the leading view, which begins at 16 and is 28 wide, after a gap of 8, so
    // at x 52.
    EXPECT_EQ(pill->geometry().left(), 16 + 28 + 8);
    EXPECT_LE(pill->geometry().right() + 1, secondEnd->geometry().left() - 8);
    // The header grew from 600 to 800, which would have moved a placed view. The replaced view
    // stays where it was and is still alive to be read.
    EXPECT_EQ(firstEnd->geometry(), firstEndAt); // no longer placed
    EXPECT_EQ(header.zoomInButton()->geometry(), QRect(800 - 16 - 28, 8, 28, 28));
}

// MARK: Targets

TEST(TimelineTargetTest, EqualityByCaseAndPayload)
{
    const YDVideoEditModel::EditCut cut{id(1), id(2)};
    struct Case {
        TimelineTarget a;
        TimelineTarget b;
        bool equal;
    };
    for (const Case& c : {Case{TimelineTarget::clip(id(1)), TimelineTarget::clip(id(1)), true},
                          Case{TimelineTarget::clip(id(1)), TimelineTarget::video(id(1)), false},
                          Case{TimelineTarget::cut(cut), TimelineTarget::cut({id(1), id(2)}), true},
                          Case{TimelineTarget::cut(cut), TimelineTarget::cut({id(2), id(1)}), false},
                          Case{TimelineTarget::caption(3), TimelineTarget::caption(4), false},
                          Case{TimelineTarget::empty(), TimelineTarget::empty(), true}}) {
        EXPECT_EQ(c.a == c.b, c.equal);
    }
    // Both drops carry the number 2, so the kind alone tells a drop onto a track from one that
    // opens a new track.
    EXPECT_NE(TimelineLayerDrop::onto(2), TimelineLayerDrop::newTrack(2));
    EXPECT_EQ(TimelineLayerDrop::newTrack(2), (TimelineLayerDrop{TimelineLayerDrop::Kind::newTrack, 2}));
}

} // namespace
} // namespace YDVideoEditor
