/*
 * Checks where the timeline puts things: ruler ticks and labels, clip blocks, text rows and lanes,
 * drop slots, caption outlines and audio overlap strips. Most tests set the view's mode, reload it
 * with a small edit and then compare frames in points, at 64 pt per second unless the zoom is
 * changed. A reload replaces the layout, so rows and chips are read again after each one. The
 * ruler and the peak reduction are tested directly, without a shown timeline.
 */
#include "TimelineFixture.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineRulerView.h"

#include <gtest/gtest.h>

namespace YDVideoEditor {
namespace {

using namespace test;
using Slot = TimelineView::LayerSlot;
using Drop = TimelineView::LayerDrop;

// The step between labels grows as the zoom shrinks. At 64 pt/s one second is wide enough for a
// label, while half a second would give just 32 pt; at 10 pt/s the step is 10 s, or 100 pt. Ticks
// between labels divide the step in four, or in two for the half-second step.
TEST(TimelineRulerTest, StepsAndLabelsFollowTheZoom)
{
    struct Case {
        double pointsPerSecond;
        double width;
        double tickEvery;
        std::vector<QString> labels; // the first major ticks' labels
    };
    // The last case fits the whole 4200 s into 210 pt. Its 600 s step is only 30 pt wide, which is
    // why the spacing check below leaves it out. Its labels also show that minutes run on past 59
    // rather than turning into hours.
    const Case cases[] = {
        {64, 200, 0.25, {"0:00", "0:01", "0:02", "0:03"}},
        {200, 400, 0.25, {"0:00", "0:00.50", "0:01", "0:01.50"}},
        {10, 700, 2.5, {"0:00", "0:10", "0:20", "0:30", "0:40", "0:50", "1:00"}},
        {0.05, 0.05 * 4200, 150, {"0:00", "10:00", "20:00", "30:00", "40:00", "50:00", "60:00", "70:00"}},
    };
    for (const Case& c : cases) {
        TimelineRulerView ruler(standardTheme());
        ruler.setFrame(QRectF(0, 0, c.width, 20));
        ruler.setPointsPerSecond(c.pointsPerSecond);
        ruler.setDuration(4200);
        const auto ticks = ruler.ticks();
        // Stops here when there are too few ticks, since the next line reads the second one.
        ASSERT_GE(ticks.size(), 2u) << c.pointsPerSecond;
        EXPECT_DOUBLE_EQ(ticks[1].time - ticks[0].time, c.tickEvery) << c.pointsPerSecond;
        const auto step = TimelineRulerView::step(c.pointsPerSecond);
        std::vector<QString> labels;
        std::vector<double> majorXs;
        for (const auto& tick : ticks) {
            // Takes no more labels than the case lists, so further ticks don't matter, but a
            // missing one still fails the comparison.
            if (tick.isMajor && labels.size() < c.labels.size()) {
                labels.push_back(TimelineRulerView::labelText(tick.time, step->seconds));
                majorXs.push_back(tick.x);
            }
        }
        EXPECT_EQ(labels, c.labels) << c.pointsPerSecond;
        // Labels stand at least 56 pt apart except with the longest step.
        if (step->seconds < 600)
            EXPECT_GE(majorXs[1] - majorXs[0], 56) << c.pointsPerSecond;
    }
    // A zoom of zero or less has no step at all, so callers must check before they read it.
    EXPECT_FALSE(TimelineRulerView::step(0));
    EXPECT_FALSE(TimelineRulerView::step(-3));
}

TEST(TimelineRulerTest, EndsAndCutGaps)
{
    TimelineRulerView ruler(standardTheme());
    ruler.setFrame(QRectF(0, 0, 300, 20));
    ruler.setPointsPerSecond(64);
    // An empty edit still shows its start: one major tick at 0.
    ruler.setDuration(0);
    auto ticks = ruler.ticks();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_TRUE(ticks[0].isMajor);
    EXPECT_EQ(TimelineRulerView::labelText(ticks[0].time, 1), "0:00");

    // A tick exactly on the end is still drawn.
    ruler.setDuration(2);
    ticks = ruler.ticks();
    EXPECT_DOUBLE_EQ(ticks.back().time, 2);

    // A shown gap of 2 s at 1 s: ticks keep their project times, the gap has none.
    std::vector<YDVideoEditModel::ClipPlacement> placements{{0, clip(1, 1), 0, 1}, {1, clip(2, 1), 1, 1}};
    YDVideoEditModel::CutsDisplayMap map;
    map.gaps = {{id(9), 1, 1, 2}};
    // The edit's own 2 s plus the 2 s gap.
    map.duration = 4;
    ruler.setMap(map);
    ticks = ruler.ticks();
    for (const auto& tick : ticks) {
        // Turns the position back into shown seconds. The gap covers 1 to 3 there, and the small
        // margins let ticks stand on either edge.
        const double display = tick.x / 64;
        EXPECT_FALSE(display > 1.0001 && display < 2.9999) << tick.time;
    }
    // Quarter seconds are exact in floating point, so comparing with == is enough.
    const auto after = std::find_if(ticks.begin(), ticks.end(), [](const auto& tick) { return tick.time == 1.25; });
    ASSERT_NE(after, ticks.end());
    // 1.25 s lies behind the gap and moves right by its 2 s, to 3.25 s or 208 pt.
    EXPECT_DOUBLE_EQ(after->x, 3.25 * 64);
}

class TimelineLayoutTest : public ::testing::Test {
protected:
    ShownTimeline shown{QSize(1440, 300)};
    // Refers into `shown`, so it has to be declared after it.
    TimelineView& view = shown.view;

    // Returns null when no chip shows the item. The tests below use the result unchecked, so they
    // ask only for texts they have just loaded.
    TimelineChipView* chipOf(const QUuid& itemID)
    {
        for (auto* chip : view.chips)
            if (chip->itemID() == itemID)
                return chip;
        return nullptr;
    }
};

TEST_F(TimelineLayoutTest, FlatModeWithOnlyClips)
{
    view.reload(projectOf({clip(1, 2), clip(2, 3)}), EditorSelection::none());
    EXPECT_EQ(view.videoTop, 26);
    EXPECT_TRUE(view.layerRows.empty());
    // Each block is inset 1 pt on both sides, which leaves 2 pt between neighbours: the first ends
    // at 127 and the second starts at 129.
    EXPECT_EQ(view.blocks.value(id(1))->frame(), QRectF(1, 26, 2 * 64 - 2, 56));
    EXPECT_EQ(view.blocks.value(id(2))->frame(), QRectF(2 * 64 + 1, 26, 3 * 64 - 2, 56));
    EXPECT_EQ(view.contentView()->frame().height(), 300); // max(own height, 96, visible)
    // The scrollable size counts the clips alone, 320 pt; the add button lies beyond it.
    EXPECT_EQ(view.scrollView()->contentSize(), QSizeF(5 * 64, 300));
    // The add button: 48 pt past the end; the content view reaches 8 pt past it.
    EXPECT_EQ(view.addButton()->frame(), QRectF(5 * 64 + 48, 32, 44, 44));
    // 320 + 48 to the button + 44 for the button + 8 after it = 420.
    EXPECT_EQ(view.contentView()->frame().width(), 5 * 64 + 100);
}

// The add button lies whole inside the timeline once it is scrolled to its end, in both
// playhead modes: fitted to the width and zoomed in past it, as the editor shows it.
TEST_F(TimelineLayoutTest, TheAddButtonCanBeScrolledIntoViewWhole)
{
    for (const auto& mode : {TimelinePlayheadMode::centred(), TimelinePlayheadMode::moving(68)}) {
        for (const bool fitted : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(mode.isMoving() ? "moving" : "centred", fitted ? "fitted" : "zoomed in")
                             .toStdString());
            view.setPlayheadMode(mode);
            // The edit is 50 s long: at a zoom of 96 that is 4800 pt, far wider than the 1440 pt
            // window, so the zoomed case really has to scroll.
            view.reload(projectOf({clip(1, 20), clip(2, 30)}), EditorSelection::none());
            if (fitted)
                view.zoomToFit();
            else
                view.setZoom(96);
            auto* scroll = view.scrollView();
            const auto expectWhole = [&](const char* where) {
                // The button's frame is in content coordinates; taking off the scroll offset gives
                // its place in the visible timeline.
                const QRectF button = view.addButton()->frame().translated(-scroll->contentOffset().x(), 0);
                EXPECT_GE(button.left(), 0) << where;
                EXPECT_LE(button.right(), view.width()) << where << ": the button's right edge past the timeline's";
            };
            // Fitted in the moving mode, the whole row shows from its start, its end too.
            if (fitted && mode.isMoving())
                expectWhole("fitted");
            scroll->setContentOffset(scroll->maximumContentOffset());
            expectWhole("scrolled to the end");
        }
    }
}

// Each row above the video adds 24 pt, and 4 pt more part the rows from the video. One text on
// track 1 therefore moves the video from 26 to 54, and two tracks above move it to 78.
TEST_F(TimelineLayoutTest, HeightsInFlatAndLayersModes)
{
    struct Case {
        bool layers;
        std::vector<YDVideoEditModel::EditText> texts;
        double videoTop;
        // From top to bottom, with 0 for the video. Unused tracks get no row: texts on 3 and 1
        // leave no row for 2. Flat mode has no rows.
        std::vector<int> rowTracks;
    };
    const Case cases[] = {
        {false, {text(10, 0, 2, 1)}, 26, {}},
        {true, {}, 26, {0}},
        {true, {text(10, 0, 2, 1)}, 26 + 24 + 4, {1, 0}},
        {true, {text(10, 0, 2, 3), text(11, 0, 2, 1), text(12, 0, 2, -2), text(13, 0, 2, -1)}, 26 + 24 + 24 + 4,
         {3, 1, 0, -1, -2}},
    };
    for (const Case& c : cases) {
        // Set before the reload, so that the layout it makes already follows the mode.
        view.showsLayers = c.layers;
        view.reload(projectOf({clip(1, 4)}, c.texts), EditorSelection::none());
        EXPECT_EQ(view.videoTop, c.videoTop) << c.layers << c.texts.size();
        std::vector<int> tracks;
        for (const auto& row : view.layerRows)
            tracks.push_back(row.track);
        EXPECT_EQ(tracks, c.rowTracks);
    }
    // The last case: the rows behind follow the video at its top + 66 + 2, the band
    // encloses them, and the "Behind" label sits 3 pt into the first row behind.
    EXPECT_EQ(view.layerRows[3], (TimelineView::LayerRow{-1, view.videoTop + 68, view.videoTop + 68 + 24}));
    EXPECT_FALSE(view.behindBand()->isHidden());
    EXPECT_FALSE(view.behindLabel()->isHidden());
    EXPECT_EQ(view.behindLabel()->frame().top(), view.videoTop + 68 + 3);

    // Flat mode: the layer chip lies under the video row.
    view.showsLayers = false;
    view.reload(projectOf({clip(1, 4)}, {text(10, 0, 2, 1)}), EditorSelection::none());
    EXPECT_EQ(chipOf(id(10))->frame().top(), 26 + 56 + 10);
    EXPECT_TRUE(view.behindBand()->isHidden());
    EXPECT_TRUE(view.onTopLabel()->isHidden());
}

// Texts on one track share a lane when one ends before the next starts, give or take a tiny
// overlap. An overlap of 0.00005 s is let through and one of 0.0002 s opens a second lane. In the
// first case the third text starts just as the first ends, so it returns to lane 0.
TEST_F(TimelineLayoutTest, LanesShareWhenFreeWithinTolerance)
{
    struct Case {
        std::vector<std::pair<double, double>> spans;
        std::vector<int> lanes;
    };
    const Case cases[] = {
        {{{0, 4}, {2, 6}, {4, 8}}, {0, 1, 0}},
        {{{0, 4.00005}, {4, 6}}, {0, 0}},
        {{{0, 4.0002}, {4, 6}}, {0, 1}},
    };
    view.showsLayers = true;
    for (const Case& c : cases) {
        std::vector<YDVideoEditModel::EditText> texts;
        for (std::size_t i = 0; i < c.spans.size(); ++i)
            texts.push_back(text(int(10 + i), c.spans[i].first, c.spans[i].second, 1));
        view.reload(projectOf({clip(1, 10)}, texts), EditorSelection::none());
        const double top = view.layerRows.front().top;
        std::vector<int> lanes;
        // Lanes are 24 pt high. Cutting off the fraction drops a chip's small inset within its
        // lane.
        for (std::size_t i = 0; i < c.spans.size(); ++i)
            lanes.push_back(int((chipOf(id(int(10 + i)))->frame().top() - top) / 24));
        EXPECT_EQ(lanes, c.lanes);
    }
    view.reload(projectOf({clip(1, 10)}, {text(10, 0, 4, 1), text(11, 2, 6, 1), text(12, 4, 8, 1)}),
                EditorSelection::none());
    // Three texts but two lanes, so the row is 48 pt high and not 72.
    EXPECT_EQ(view.layerRows.front().bottom - view.layerRows.front().top, 48);
}

// An edit opened with a text overlay: the timeline's first layout, while the window is
// still opening, is too short for the rows; once it is tall enough the text's lane shows
// above the video, under the ruler.
TEST(TimelineOpeningTest, RowsAboveTheVideoShowOnceTheTimelineIsTallEnough)
{
    // 60 pt is too low for the ruler, a text row and the 56 pt video row together.
    ShownTimeline shown(QSize(1440, 60));
    TimelineView& view = shown.view;
    view.showsLayers = true;
    // The text has no track of its own and is still expected in a row above the video.
    view.reload(projectOf({clip(1, 10)}, {text(10, 0, 2.5)}), EditorSelection::none());
    ASSERT_EQ(view.chips.size(), 1u);
    view.window()->resize(1440, 400);
    view.resize(1440, 400);
    // Lets the resize take effect before the frames are read.
    ui::test::drainEvents();
    // Measured in the visible view rather than the content, so a wrong scroll position left over
    // from the low layout would show up here.
    const QRectF chip = view.chips.front()->frameInView();
    EXPECT_GE(chip.top(), 20) << "under the ruler";
    EXPECT_LE(chip.bottom(), 400);
    const QRectF block = view.blocks.value(id(1))->frameInView();
    EXPECT_GT(block.top(), chip.bottom());
}

TEST_F(TimelineLayoutTest, DropSlotsBetweenAndBeyondRows)
{
    view.showsLayers = true;
    // Two texts on track 2 (so neither is alone), one on 1, one on −1, one on −2.
    view.reload(projectOf({clip(1, 10)}, {text(10, 0, 2, 2), text(11, 3, 5, 2), text(12, 0, 2, 1),
                                          text(13, 0, 2, -1), text(14, 0, 2, -2)}),
                EditorSelection::none());
    // A reference to the view's own rows: the reloads at the end of this test change them, so
    // `rows` and `between` are for use before those.
    const auto& rows = view.layerRows;
    ASSERT_EQ(rows.size(), 5u);
    // The middle of the space between two neighbouring rows, where the line for a new layer is
    // drawn.
    auto between = [&](std::size_t upper) { return (rows[upper].bottom + rows[upper + 1].top) / 2; };
    struct Case {
        int chip;
        double y;
        // Holds the target and, for a new layer, the height of its line. An existing track has no
        // line height, and no slot at all means that dropping there does nothing.
        std::optional<Slot> slot;
    };
    // Near an edge the drop makes a new layer, as the 6 pt offsets show; 12 pt into a 24 pt row,
    // its middle, picks the row itself. Text 10 shares its track with 11, so a new layer beside
    // its own row is a real move. Texts 12 and 14 are alone on theirs, and the same drop would
    // leave the order as it was.
    const Case cases[] = {
        {10, rows[0].top + 2, Slot{{Drop::Kind::newTrack, 151}, rows[0].top}},
        {10, between(0) + 6, Slot{{Drop::Kind::newTrack, 2}, between(0)}},
        {10, between(2) - 6, Slot{{Drop::Kind::newTrack, -1}, between(2)}},
        {10, between(3), Slot{{Drop::Kind::newTrack, -2}, between(3)}},
        {10, rows[4].bottom - 2, Slot{{Drop::Kind::newTrack, -151}, rows[4].bottom}},
        {10, rows[1].top + 12, Slot{{Drop::Kind::track, 1}, std::nullopt}},
        {10, rows[2].top + 28, std::nullopt},                 // the video row
        {10, rows[0].top + 12, std::nullopt},                 // its own row
        {12, between(0), std::nullopt},                       // alone on 1, next to its row
        {14, rows[4].bottom - 2, std::nullopt},               // alone on the last row
    };
    for (const Case& c : cases)
        EXPECT_EQ(view.layerSlot(id(c.chip), c.y), c.slot) << c.chip << " at " << c.y;

    view.showDropIndicator(Slot{{Drop::Kind::newTrack, 151}, rows[0].top});
    EXPECT_FALSE(view.dropLine()->isHidden());
    EXPECT_EQ(view.dropBadge()->accessibilityLabel(), "New layer on top");
    view.showDropIndicator(Slot{{Drop::Kind::newTrack, 2}, between(0)});
    EXPECT_EQ(view.dropBadge()->accessibilityLabel(), "New layer");
    // Dropping on an existing track lights up the row and hides the line left by the calls before.
    view.showDropIndicator(Slot{{Drop::Kind::track, 1}, std::nullopt});
    EXPECT_TRUE(view.dropLine()->isHidden());
    EXPECT_EQ(view.dropHighlight()->frame().top(), rows[1].top);

    // Without layer rows no drag finds a slot; with none above, above the video is new 1.
    view.showsLayers = false;
    view.reload(projectOf({clip(1, 10)}, {text(10, 0, 2, 2)}), EditorSelection::none());
    EXPECT_FALSE(view.layerSlot(id(10), 0));
    view.showsLayers = true;
    view.reload(projectOf({clip(1, 10)}, {text(10, 0, 2, -1)}), EditorSelection::none());
    // 1 pt into the video row still counts as its upper edge, unlike the 28 pt tried above.
    EXPECT_EQ(view.layerSlot(id(10), view.videoTop + 1),
              (Slot{{Drop::Kind::newTrack, 1}, view.videoTop}));
}

// Captions still on their way hold their row open: with no text in the edit the video already
// moves down to 54, as it would for one row of text.
TEST_F(TimelineLayoutTest, PendingOutlinesOpenTheCaptionRowInLayersMode)
{
    view.showsLayers = true;
    // Sources are named here, but the outlines are kept by clip: clip 1 plays source 1001, so its
    // outline is found under id(1). It spans the clip's 256 pt less 2 pt at each end.
    view.pendingCaptionSources = {id(1001)};
    view.reload(projectOf({clip(1, 4)}), EditorSelection::none());
    EXPECT_EQ(view.videoTop, 54);
    ASSERT_EQ(view.pendingCaptionViews.size(), 1);
    EXPECT_EQ(view.pendingCaptionViews.value(id(1))->frame(), QRectF(2, 26, 4 * 64 - 4, 22));
}

TEST_F(TimelineLayoutTest, OverlapStripsAreClampedAndPooled)
{
    // This clip runs from 2 s to 4 s in a 6 s edit. Its lead would start at -3 s and is cut to 0,
    // giving a strip from 0 to 128 pt; its tail would end at 13 s and is cut to 6 s, giving one
    // from 256 to 384 pt.
    auto both = clip(2, 2);
    both.audioLead = 5; // longer than its start: the strip starts at 0
    both.audioTail = 9; // past the end of the edit: it stops there
    view.reload(projectOf({clip(1, 2), both, clip(3, 2)}), EditorSelection::none());
    ASSERT_EQ(view.overlapStrips.size(), 2u);
    EXPECT_EQ(view.overlapStrips[0]->frame(), QRectF(0, 26 + 51, 2 * 64, 4));
    EXPECT_EQ(view.overlapStrips[1]->frame(), QRectF(4 * 64, 26 + 51, 2 * 64, 4));
    view.reload(projectOf({clip(1, 2), clip(2, 2), clip(3, 2)}), EditorSelection::none());
    // Without lead or tail the strips stay in the list but hidden, so their number does not tell
    // how many show; check isHidden.
    EXPECT_EQ(view.overlapStrips.size(), 2u);
    EXPECT_TRUE(view.overlapStrips[0]->isHidden());
    EXPECT_TRUE(view.overlapStrips[1]->isHidden());
}

TEST(TimelineReducedPeaksTest, BucketsKeepTheirLoudestPeak)
{
    std::vector<float> peaks(1000);
    // Scatters the peaks, so that a bucket's loudest one is not simply its first or last.
    for (std::size_t i = 0; i < peaks.size(); ++i)
        peaks[i] = float((i * 37) % 101) / 100.0f;
    const auto reduced = TimelineView::reducedPeaks(peaks, 160);
    ASSERT_EQ(reduced.size(), 160u);
    for (int i = 0; i < 160; ++i) {
        // A bucket spans 1000 / 160 = 6.25 peaks, and rounding both ends down makes that 6 or 7:
        // bucket 0 takes peaks 0 to 5, bucket 3 takes 18 to 24. One bucket's end is the next one's
        // start, so no peak is skipped or counted twice.
        const auto lo = std::size_t(1000.0 / 160 * i);
        const auto hi = std::size_t(1000.0 / 160 * (i + 1));
        EXPECT_TRUE(hi - lo == 6 || hi - lo == 7);
        EXPECT_EQ(reduced[std::size_t(i)], *std::max_element(peaks.begin() + std::ptrdiff_t(lo),
                                                              peaks.begin() + std::ptrdiff_t(hi)));
    }
    const std::vector<float> few(100, 0.5f);
    // With fewer peaks than buckets the peaks come back unchanged, not stretched to 160; asking
    // for no buckets gives an empty result.
    EXPECT_EQ(TimelineView::reducedPeaks(few, 160), few);
    EXPECT_TRUE(TimelineView::reducedPeaks(few, 0).empty());
}

} // namespace
} // namespace YDVideoEditor
