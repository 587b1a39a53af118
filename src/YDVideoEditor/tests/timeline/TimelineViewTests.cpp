/*
 * Checks the timeline view and the nodes it places by reading frames, keys, counters and painted
 * pixels. Many tests take one path: a shown timeline gets a project by reload, or an edit of it by
 * reloadChanged, the event loop is drained so that media coroutines and requested layouts finish,
 * and the result is read. Fake media sources answer at once and the counting one tells a cached
 * picture from a new load. Repaint tests compare the window with a full paint, so they need a
 * settled window first. Expected frames come from 64 pt a second and a clip row at y 26, 56 pt
 * high.
 */
#include "TimelineFixture.h"
#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/CutMarkerView.h"
#include "YDVideoEditor/timeline/EmptySpotView.h"
#include "YDVideoEditor/timeline/FrameTileView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineGutterView.h"
#include "YDVideoEditor/timeline/TimelineHoverRing.h"
#include "YDVideoEditor/timeline-gestures/TimelineMagnet.h"
#include "YDVideoEditor/timeline/TimelinePlayheadElement.h"
#include "YDVideoEditor/timeline/TrimHandleView.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QApplication>
#include <QPainter>

namespace YDVideoEditor {
namespace {

using namespace test;

// Answers every picture at once with a colour made from the time, and counts asks.
class ColourMedia : public TimelineMediaSource {
public:
    // The hue is ten times the time, so a pixel tells which time was asked for: 3.1 s gives hue
    // 31. The source plays no part in the colour.
    runtime::Task<std::optional<QImage>> thumbnail(QUuid, double time) override
    {
        ++thumbnailAsks;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(int(time * 10) % 360, 200, 200));
        co_return image;
    }
    runtime::Task<std::optional<YDVideoEditorCore::Waveform>> waveform(QUuid) override
    {
        ++waveformAsks;
        // A source without a waveform is a valid answer, so blocks and chips stay without bars.
        co_return std::nullopt;
    }
    std::optional<QSizeF> sourceSize(const QUuid&) const override { return size; }
    std::optional<QString> sourceName(const QUuid&) const override { return std::nullopt; }
    // A name that is not known yet comes back empty, and the chip then falls back on its own word.
    std::optional<QString> overlayName(const QUuid& overlay) const override
    {
        const auto found = overlayNames.find(overlay);
        return found == overlayNames.end() ? std::nullopt : std::optional<QString>(found->second);
    }

    // Empty means that the size is unknown, which a strip has to cope with; a test sets it to get
    // tiles of another shape.
    std::optional<QSizeF> size;
    std::map<QUuid, QString> overlayNames;
    int thumbnailAsks = 0;
    int waveformAsks = 0;
};

TEST(TimelineChipTest, SelectedChipTakesPressesAboveAndBelowThroughTheHitTest)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    // The chip's layer row needs the layers mode, and the text must be selected for its larger
    // touch area.
    view.showsLayers = true;
    view.reload(projectOf({clip(1, 10)}, {text(10, 2, 4, 1)}), EditorSelection::text(id(10)));
    TimelineChipView* chip = view.chips.front();
    const QRectF frame = chip->frameInView();
    ASSERT_EQ(frame.height(), 20);
    const double midX = frame.center().x();
    struct Case {
        QPointF point;
        bool hits;
    };
    // A selected 20 pt chip takes presses 12 pt above and below it, 44 pt in height. The probes
    // lie half a point inside that edge and 1 pt outside it.
    const Case selected[] = {
        {{midX, frame.top() - 12 + 0.5}, true},
        {{midX, frame.bottom() + 12 - 0.5}, true},
        {{midX, frame.top() - 13}, false},
        {{frame.left() - 43, frame.center().y()}, true}, // widened 44 pt sideways
    };
    for (const Case& c : selected)
        EXPECT_EQ(view.nodeAt(c.point) == chip, c.hits) << c.point.x() << "," << c.point.y();

    // The same chip without the selection: a press 6 pt above it no longer finds it, while one on
    // it does.
    view.reload(projectOf({clip(1, 10)}, {text(10, 2, 4, 1)}), EditorSelection::none());
    EXPECT_NE(view.nodeAt(QPointF(midX, frame.top() - 6)), chip);
    EXPECT_EQ(view.nodeAt(frame.center()), chip);
}

// An image overlay's chip is titled with its picture's name (one made with Create, say)
// once the editor has read it, and "Image" until then; its spoken label says what it is.
TEST(TimelineChipTest, AnImageChipIsTitledWithItsPicturesName)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    auto media = std::make_shared<ColourMedia>();
    view.media = media;
    auto project = projectOf({clip(1, 10)});
    // The image is on screen from 2 to 5, which gives the 3.0 seconds in its spoken label.
    project.images = {YDVideoEditModel::EditImage(id(50), id(51), 2, 5, 0.5, 0.5, 0.6)};
    view.reload(project, EditorSelection::none());
    ASSERT_EQ(view.chips.size(), 1u);
    EXPECT_EQ(view.chips.front()->title(), QStringLiteral("Image"));
    media->overlayNames[id(51)] = QStringLiteral("Neon sign");
    // The project is the same as before and just the name has arrived, so the reload must read
    // titles again even when the edit has not changed.
    view.reload(project, EditorSelection::none());
    EXPECT_EQ(view.chips.front()->title(), QStringLiteral("Neon sign"));
    EXPECT_EQ(view.chips.front()->accessibilityLabel(), QStringLiteral("Image overlay, 3.0 seconds"));
}

// Covers which part of a chip a press takes and how a chip's width sets its bars, on chips that
// stand in no timeline.
TEST(TimelineChipTest, EdgeZonesAndBars)
{
    TimelineChipView chip(id(1), TimelineChipKind::text(), standardTheme());
    chip.setUp();
    // Edge zones are 22 pt deep inside a selected 68 pt chip: up to x 22 is the leading edge and
    // from 68 − 22 = 46 on the trailing one.
    chip.setFrame(QRectF(0, 0, 68, 20));
    EXPECT_EQ(chip.handleAt(10), TimelineView::Handle::body); // not selected
    chip.configure("T", "Text, T", true);
    EXPECT_EQ(chip.handleAt(22), TimelineView::Handle::leading);
    EXPECT_EQ(chip.handleAt(23), TimelineView::Handle::body);
    EXPECT_EQ(chip.handleAt(46), TimelineView::Handle::trailing);
    // With fixed edges the whole chip is body, and the reach beyond its left side goes too, so x
    // −10 is outside.
    chip.edgesMove = false;
    EXPECT_EQ(chip.handleAt(0), TimelineView::Handle::body);
    EXPECT_FALSE(chip.pointInside(QPointF(-10, 10)));

    TimelineChipView audio(id(2), TimelineChipKind::audio(), standardTheme());
    audio.setUp();
    const std::vector<float> peaks{0.1f, 0.9f, 0.2f, 0.4f, 0.3f};
    audio.setFrame(QRectF(0, 0, 30, 32));
    // 30 pt hold 10 bars, one to 3 pt. With five peaks two bars share a peak, so bar 2 shows the
    // second peak: (32 − 17) × 0.9 = 13.5 pt high.
    audio.setWaveform(peaks, 0);
    ASSERT_EQ(audio.waveformBars().size(), 10u);
    // Five peaks over ten bars: each bar covers at least one peak.
    EXPECT_DOUBLE_EQ(audio.waveformBars()[2].height(), (32 - 17) * double(0.9f));
    audio.setFrame(QRectF(0, 0, 4, 32));
    audio.setWaveform(peaks, 0);
    // 4 pt have room for a single bar, and the five peaks must go into it without reading past
    // either list.
    EXPECT_EQ(audio.waveformBars().size(), 1u);

    const int requests = audio.layoutRequests();
    audio.setSoundOn(true);
    // Setting the same value again must ask for no layout, so the count grows by one and not by
    // two.
    audio.setSoundOn(true);
    EXPECT_EQ(audio.layoutRequests(), requests + 1);
}

// A chip too narrow for its glyph (or, on a video chip, for the sound glyph after its
// name) draws it past its right edge. Moved, narrowed, widened and retitled, the chip
// leaves the window painted bit by bit as painting it afresh shows it.
TEST(TimelineChipTest, AGlyphPastANarrowChipsEdgeIsRepaintedWithTheChip)
{
    struct Case {
        const char* name;
        TimelineChipKind kind;
        double height;
        double narrow;
    };
    // The widths are chosen so that the glyph does not fit. The video chip is wider because there
    // it is the sound glyph after the name that sticks out.
    const Case cases[] = {
        {"caption", TimelineChipKind::caption(0), 22, 6},
        {"text", TimelineChipKind::text(), 20, 10},
        {"image", TimelineChipKind::image(), 20, 6},
        {"audio", TimelineChipKind::audio(), 32, 6},
        {"video with its sound", TimelineChipKind::video(), 40, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::NodeView host;
        host.setBackgroundColor(ui::Color::rgba(0, 0, 0));
        ui::test::showWindow(&host, QSize(240, 60));
        auto* chip = host.rootNode()->add<TimelineChipView>(id(1), c.kind, standardTheme());
        chip->setUp();
        chip->configure(QStringLiteral("Hi"), QStringLiteral("Hi"), false);
        if (c.kind.value == TimelineChipKind::Case::video)
            chip->setSoundOn(true);
        // The layout is run by hand right after the frame is set, so the glyph's place belongs to
        // the new width before anything paints.
        const auto place = [&](double x, double width) {
            chip->setFrame(QRectF(x, 4, width, c.height));
            chip->layout();
        };
        // The chip has to be on screen before the first step, or there would be no old pixels for
        // a step to leave behind.
        place(20, c.narrow);
        ui::test::drainAndDelete();
        struct Step {
            const char* name;
            std::function<void()> change;
        };
        // The steps run in order on one chip, so each starts from what the last one left:
        // "narrower" stays at x 60 and "moved back" returns to where the chip began.
        const Step steps[] = {
            {"moved", [&] { place(60, c.narrow); }},
            {"narrower", [&] { place(60, c.narrow - 2); }},
            {"wide", [&] { place(60, 120); }},
            {"narrow again", [&] { place(60, c.narrow); }},
            {"retitled", [&] { chip->configure(QStringLiteral("W"), QStringLiteral("W"), false); }},
            {"moved back", [&] { place(20, c.narrow); }},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.change();
            ui::test::drainAndDelete();
            // Compares the window built up from partial paints with a full one. A glyph's old
            // pixels outside the chip's frame would differ.
            EXPECT_TRUE(shownAsPaintedAfresh(&host));
        }
    }
}

// Keyframe diamonds at a selected chip's two ends stand half out of it. Moved, narrowed
// and widened, the chip leaves the window painted bit by bit as painting it afresh shows it.
TEST(TimelineChipTest, DiamondsAtASelectedChipsEndsAreRepaintedWithTheChip)
{
    ui::NodeView host;
    host.setBackgroundColor(ui::Color::rgba(0, 0, 0));
    ui::test::showWindow(&host, QSize(240, 60));
    auto* chip = host.rootNode()->add<TimelineChipView>(id(1), TimelineChipKind::text(), standardTheme());
    chip->setUp();
    chip->configure(QStringLiteral("Hi"), QStringLiteral("Hi"), true);
    const auto place = [&](double x, double width) {
        chip->setFrame(QRectF(x, 20, width, 20));
        chip->layout();
        // The keyframes stand at 1.0 and 3.0 of a chip that spans 1.0 to 3.0, so both diamonds are
        // centred on an edge and half of each lies outside the frame.
        chip->setKeyframes({{0, 1.0}, {1, 3.0}}, 1.0, 3.0);
    };
    place(20, 60);
    ui::test::drainAndDelete();
    ui::test::saveScreenshot(ui::test::render(&host), QStringLiteral("timeline-chip-end-diamonds"));
    // A step is an x and a width. Moving and resizing are kept apart so that a failure names the
    // one that left pixels behind.
    const std::pair<const char*, std::pair<double, double>> steps[] = {
        {"moved", {100, 60}}, {"narrower", {100, 40}}, {"wider", {100, 90}}, {"moved back", {20, 60}}};
    for (const auto& [name, frame] : steps) {
        SCOPED_TRACE(name);
        place(frame.first, frame.second);
        ui::test::drainAndDelete();
        EXPECT_TRUE(shownAsPaintedAfresh(&host));
    }
}

TEST(TimelineTrimHandleTest, TouchAreaAndHiddenHandles)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    // The selection shows the handles at the second clip's ends, so the leading one has the first
    // clip beside it and the touch area reaches over that block.
    view.reload(projectOf({clip(1, 3), clip(2, 3)}), EditorSelection::clip(id(2)));
    TrimHandleView* leading = view.leadingHandle();
    ASSERT_FALSE(leading->isHidden());
    const QRectF handle = leading->frameInView();
    EXPECT_EQ(handle.width(), 16);
    EXPECT_EQ(leading->inwardReach, 14); // a 190 pt block
    // The probes lie 27.5 pt outwards, 13.5 pt inwards and 5.5 pt above the 16 pt handle. The
    // inward one is half a point inside the reach of 14.
    EXPECT_EQ(view.nodeAt(QPointF(handle.left() - 27.5, handle.center().y())), leading);
    EXPECT_EQ(view.nodeAt(QPointF(handle.right() + 13.5, handle.center().y())), leading);
    EXPECT_EQ(view.nodeAt(QPointF(handle.center().x(), handle.top() - 5.5)), leading);

    struct Reach {
        double blockWidth;
        double reach;
    };
    // The expected reach agrees with (width − 24) / 2 held between 0 and 14: 40 gives 8, 24 and 20
    // give 0, and 60 would give 18 but stops at 14. On a narrow block this leaves the middle free
    // for presses on the clip.
    for (const Reach& c : {Reach{40, 8}, Reach{20, 0}, Reach{24, 0}, Reach{60, 14}, Reach{100, 14}}) {
        // A block is 2 pt narrower than its time, so 2 is added before dividing: a 40 pt block
        // needs 42 / 64 s.
        const double seconds = (c.blockWidth + 2) / 64;
        view.reload(projectOf({clip(1, seconds)}), EditorSelection::clip(id(1)));
        EXPECT_DOUBLE_EQ(leading->inwardReach, c.reach) << c.blockWidth;
    }

    // With the clip's background removal waiting no handle shows, and none takes a press.
    view.cutoutStates.insert(id(1), ClipCutoutState::waiting());
    view.reload(projectOf({clip(1, 3)}), EditorSelection::clip(id(1)));
    EXPECT_TRUE(leading->isHidden());
    // The old handle frame is pressed again: a hidden handle must give up its touch area outside
    // its own frame as well.
    EXPECT_NE(view.nodeAt(handle.center()), leading);
    EXPECT_NE(view.nodeAt(QPointF(handle.left() - 20, handle.center().y())), leading);
}

TEST(TimelineTrimHandleTest, StepsNeedACallback)
{
    TrimHandleView handle(TrimHandleView::Edge::trailing, standardTheme());
    handle.setUp();
    handle.accessibilityIncrement(); // nothing to call: nothing happens
    std::vector<double> steps;
    // A step is passed on as +1 or −1, and what it means in time is left to whoever set the
    // callback.
    handle.onAdjust = [&](double step) { steps.push_back(step); };
    handle.accessibilityIncrement();
    handle.accessibilityDecrement();
    EXPECT_EQ(steps, (std::vector<double>{1, -1}));
    handle.setFrame(QRectF(100, 0, 50, 56));
    EXPECT_EQ(handle.touchRect().right(), 150); // 50 pt wide: no outward extra
}

TEST(TimelineEmptySpotTest, ActivationWithoutCallbackIsNotHandled)
{
    // An empty spot and a cut marker report an activation handled only when someone acts.
    EmptySpotView spot(standardTheme());
    CutMarkerView marker(YDVideoEditModel::EditCut{id(1), id(2)}, standardTheme(), std::make_shared<ui::DevicePictureShelf>());
    marker.setUp();
    struct Case {
        const char* name;
        ui::AccessibilityElement& element;
        std::function<void()>& callback;
    };
    // The cases hold references to the element and to its callback, so a callback set through the
    // case is the one the element calls.
    const Case cases[] = {{"empty spot", spot, spot.onActivateSpot}, {"cut marker", marker, marker.onActivateCut}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.element.accessibilityActivate());
        int taps = 0;
        c.callback = [&taps] { ++taps; };
        EXPECT_TRUE(c.element.accessibilityActivate());
        EXPECT_EQ(taps, 1);
        // The callback captures `taps`, which ends with this turn of the loop, so it is taken away
        // before the element could call it again.
        c.callback = nullptr;
    }

    spot.setFrame(QRectF(0, 0, 300, 22));
    ASSERT_TRUE(spot.pillFrame());
    // The argument is worked out while the frame is still 300 wide, so it uses the pill's natural
    // width. Nine points more than that are not enough room, and the pill is left out.
    spot.setFrame(QRectF(0, 0, spot.pillFrame()->width() + 9, 22));
    EXPECT_FALSE(spot.pillFrame());
}

TEST(TimelineEmptySpotTest, TheTimelineNamesAndActivatesSpots)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    view.reload(projectOf({clip(1, 10)}), EditorSelection::none());
    std::vector<QUuid> tapped;
    view.onTapEmptySpot = [&](const QUuid& line) { tapped.push_back(line); };
    // The spot's time is past the end of the 10 s edit, and a spot is still made and placed for
    // it.
    view.setEmptySpots({{id(50), QStringLiteral("a dog"), 65.7}});
    EmptySpotView* spot = view.emptySpotViews.value(id(50));
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->accessibilityLabel(), QStringLiteral("Empty overlay spot, you said \u201Ca dog\u201D, at 1:05"));
    // The x is 65.7 × 64 plus the 1 pt inset, the y is 10 pt below the clip row at 26 + 56 + 10 =
    // 92, and the width stands for 3 s less 2 pt.
    EXPECT_EQ(spot->frame(), QRectF(65.7 * 64 + 1, 26 + 56 + 10, 3 * 64 - 2, 22));
    EXPECT_TRUE(spot->accessibilityActivate());
    EXPECT_EQ(tapped, std::vector<QUuid>{id(50)});
}

TEST(TimelineHoverRingTest, OneRingMovesBetweenItems)
{
    ui::Node chip;
    chip.setFrame(QRectF(0, 0, 40, 20));
    chip.setCornerRadius(4);
    ui::Node block;
    block.setFrame(QRectF(0, 0, 90, 56));
    block.setCornerRadius(7);
    TimelineHoverRing ring;
    ring.show(nullptr); // not shown: nothing happens
    EXPECT_FALSE(ring.item());
    ring.show(&chip);
    // Showing the ring again on the same item must not add a second one.
    ring.show(&chip);
    EXPECT_EQ(chip.children().size(), 1u);
    // One ring node wanders: it leaves the chip's children when it goes to the block and takes
    // over the block's radius and size.
    ring.show(&block);
    EXPECT_TRUE(chip.children().empty());
    EXPECT_EQ(ring.item(), &block);
    EXPECT_EQ(ring.ring()->cornerRadius(), 7);
    // The ring is a child of the item, so its frame is the item's bounds and not its frame in the
    // timeline.
    EXPECT_EQ(ring.ring()->frame(), block.bounds());
}

TEST(TimelineAccessibilityTest, ReadingOrders)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    view.reload(YDVideoEditModel::EditProject{}, EditorSelection::none());
    // With no clips there is still something to read, the playhead and the add button.
    EXPECT_EQ(view.accessibilityElements(),
              (std::vector<ui::AccessibilityElement*>{view.playheadElement(), view.addButton()}));

    view.reload(projectOf({clip(1, 2), clip(2, 2)}), EditorSelection::clip(id(2)));
    // The handles read on either side of the selected block, so a listener meets its start, the
    // clip and its end in that order. The marker between the clips is not listed here.
    EXPECT_EQ(view.accessibilityElements(),
              (std::vector<ui::AccessibilityElement*>{view.playheadElement(), view.blocks.value(id(1)),
                                                      view.leadingHandle(), view.blocks.value(id(2)),
                                                      view.trailingHandle(), view.addButton()}));

    // Layers mode: each row label reads before the chips of its row, lanes left to right.
    view.showsLayers = true;
    // Texts 10 and 11 share a layer, and the later one comes first in the project, so reading left
    // to right needs sorting by start. Text 12 lies behind the video.
    view.reload(projectOf({clip(1, 10)}, {text(10, 4, 6, 1), text(11, 0, 2, 1), text(12, 0, 2, -1)}),
                EditorSelection::none());
    const auto elements = view.accessibilityElements();
    // Turns an element into its place in the reading order, so two elements can be compared by
    // number.
    auto at = [&](ui::AccessibilityElement* element) {
        return std::find(elements.begin(), elements.end(), element) - elements.begin();
    };
    auto chip = [&](int n) -> ui::AccessibilityElement* {
        for (auto* c : view.chips)
            if (c->itemID() == id(n))
                return c;
        return nullptr;
    };
    EXPECT_LT(at(view.onTopLabel()), at(chip(11)));
    EXPECT_LT(at(chip(11)), at(chip(10)));
    EXPECT_LT(at(chip(10)), at(view.behindLabel()));
    EXPECT_LT(at(view.behindLabel()), at(chip(12)));
}

TEST(TimelineAccessibilityTest, PlayheadStepsStayWithinTheEdit)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    view.reload(projectOf({clip(1, 10)}), EditorSelection::none());
    struct Case {
        double from;
        double step;
        double to;
    };
    // A step may not leave the edit: 0.4 − 1 stops at 0 and 9.5 + 1 at the end, 10. The tolerance
    // of 1 / 64 s is one point at this zoom.
    for (const Case& c : {Case{3.95, 1, 4.95}, Case{0.4, -1, 0}, Case{9.5, 1, 10}}) {
        view.setPlayheadTime(c.from);
        view.playheadElement()->adjust(c.step);
        EXPECT_NEAR(view.playheadTime(), c.to, 1.0 / 64) << c.from;
    }
    // The last case left the playhead at 10 s, which is read with minutes, seconds and tenths.
    EXPECT_EQ(view.playheadElement()->accessibilityValue(), "0:10.0");
}

TEST(TimelineZoomTest, ClampsToTheFitAndTheMaximum)
{
    ShownTimeline shown(QSize(400, 300));
    auto& view = shown.view;
    view.reload(projectOf({clip(1, 100)}), EditorSelection::none());
    struct Case {
        double asked;
        double got;
    };
    // The maximum is 480. The minimum for this 100 s edit in 400 pt is the fit, 3.28, and a zoom
    // between them is taken as asked.
    for (const Case& c : {Case{1000, 480}, Case{1, 3.28}, Case{50, 50}}) {
        view.setZoom(c.asked);
        EXPECT_NEAR(view.pointsPerSecond, c.got, 1e-9) << c.asked;
    }
    view.setZoom(3.28);
    // At the lowest zoom there is nothing further out, and a little above it, at 3.3, there is
    // again.
    EXPECT_FALSE(view.canZoomOut());
    view.setZoom(3.3);
    EXPECT_TRUE(view.canZoomOut());

    // Moving mode: the fit leaves the leading area and the add button's 100 pt.
    view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    view.setZoom(1);
    EXPECT_NEAR(view.pointsPerSecond, (400 - 68 - 100) / 100.0, 1e-9);

    // An empty edit: the lower bound is 8.
    view.reload(YDVideoEditModel::EditProject{}, EditorSelection::none());
    view.setZoom(1);
    // Without an edit there is no fit to compute, so a fixed lower bound stands in for it and the
    // zoom cannot reach zero.
    EXPECT_EQ(view.pointsPerSecond, 8);
}

// The layer rows' chrome wears the theme's colours and radii as the timeline's set-up
// gives them: the row labels over the band that holds the rows behind the video, the
// marks of a chip dropped between rows, the trim label, the selection box, the ruler.
TEST(TimelineLayerChromeTest, LabelsBandAndDropMarksWearTheThemesLook)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    const EditorTheme theme = standardTheme();
    const auto& colors = theme.colors();
    const auto& radii = theme.appearance.radii;
    // These checks run before any reload, so the colours and radii have to come from the set-up
    // alone.
    for (ui::Node* label : {view.onTopLabel(), view.behindLabel()}) {
        EXPECT_EQ(label->backgroundColor(), colors.background.withAlphaComponent(0.85));
        EXPECT_EQ(label->cornerRadius(), radii.small);
        EXPECT_TRUE(label->clipsToBounds());
        EXPECT_TRUE(label->isAccessibilityElement());
        EXPECT_EQ(label->accessibilityTraits(), ui::AccessibilityTraits(ui::AccessibilityTrait::header));
    }
    EXPECT_EQ(view.behindBand()->backgroundColor(), colors.scrim.withAlphaComponent(0.35));
    EXPECT_EQ(view.dropHighlight()->backgroundColor(), colors.accent.withAlphaComponent(0.18));
    for (ui::Node* mark : {view.dropLine(), view.snapGuide()}) {
        EXPECT_EQ(mark->backgroundColor(), colors.accent);
        EXPECT_EQ(mark->cornerRadius(), 1);
    }
    // The pill radius is optional in a theme, and the badge uses 8 when there is none.
    EXPECT_EQ(view.dropBadge()->cornerRadius(), radii.pill.value_or(8));
    EXPECT_EQ(view.trimLabel()->cornerRadius(), radii.small);
    EXPECT_EQ(view.selectionBoxView()->backgroundColor(), colors.accent.withAlphaComponent(0.18));

    view.reload(projectOf({clip(1, 60)}), EditorSelection::none());
    // The ruler's background depends on the playhead mode. It is checked there and back, so a
    // colour set once at the start would fail.
    EXPECT_EQ(view.ruler()->backgroundColor(), colors.background);
    view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    EXPECT_EQ(view.ruler()->backgroundColor(), colors.surface);
    view.setPlayheadMode(TimelinePlayheadMode::centred());
    EXPECT_EQ(view.ruler()->backgroundColor(), colors.background);
}

TEST(TimelinePlayheadModeTest, InsetsPlacementAndPaging)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    view.reload(projectOf({clip(1, 60)}), EditorSelection::none());
    // Half the view's 800 pt on both sides lets the first and the last moment of the edit reach
    // the playhead in the middle.
    EXPECT_EQ(view.scrollView()->contentInset().left, 400);
    EXPECT_EQ(view.scrollView()->contentInset().right, 400);
    view.setPlayheadTime(5);
    // Time 5 is content x 320, and 320 − 400 gives an offset of −80: near the start a negative
    // offset is normal.
    EXPECT_NEAR(view.scrollView()->contentOffset().x(), 5 * 64 - 400, 1e-9);
    EXPECT_EQ(view.playhead()->frame().center().x(), 400);
    // The playhead takes no press: one on its line reaches the clip below.
    EXPECT_EQ(view.nodeAt(QPointF(400, 26 + 28)), view.blocks.value(id(1)));

    view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    EXPECT_EQ(view.scrollView()->contentInset().left, 68);
    EXPECT_EQ(view.scrollView()->contentInset().right, 100); // 48 pt, then the add button
    ASSERT_TRUE(view.gutter());
    EXPECT_FALSE(view.gutter()->isHidden());
    // Switching modes changes the insets and with them the offset, but must keep the time the
    // playhead shows.
    EXPECT_NEAR(view.playheadTime(), 5, 1e-9);

    // Paging: past 85 % of the visible width the content scrolls so that the playhead
    // sits at 15 %.
    const double visible = 800 - 68;
    view.setPlayheadTime(0);
    const double before = view.scrollView()->contentOffset().x();
    // Places the playhead at 84 % of the part right of the strip by setting its display time: the
    // content x at that part's left edge, plus 0.84 × 732, over 64.
    view.movingDisplayTime = (before + 68 + visible * 0.84) / 64;
    view.followPlayback();
    EXPECT_EQ(view.scrollView()->contentOffset().x(), before);
    // One hundredth past the limit is enough to page, where 84 % left the offset as it was.
    view.movingDisplayTime = (before + 68 + visible * 0.86) / 64;
    view.followPlayback();
    // Takes off the offset and the strip to get the place inside the visible part, which should
    // now be 0.15 × 732 = 109.8.
    const double x = view.movingDisplayTime * 64 - view.scrollView()->contentOffset().x() - 68;
    EXPECT_NEAR(x, visible * 0.15, 1e-6);

    view.setPlayheadMode(TimelinePlayheadMode::centred());
    EXPECT_TRUE(view.gutter()->isHidden());
    EXPECT_EQ(view.scrollView()->contentInset().left, 400);
    EXPECT_TRUE(TimelinePlayheadMode::moving(68) == TimelinePlayheadMode::moving(68));
    // The leading width is part of the mode, so two moving modes with different strips are not
    // equal, and changing one for the other counts as a change.
    EXPECT_FALSE(TimelinePlayheadMode::moving(68) == TimelinePlayheadMode::moving(70));
    EXPECT_FALSE(TimelinePlayheadMode::moving(68) == TimelinePlayheadMode::centred());
}

TEST(TimelineGutterTest, GlyphsFollowScrollAndAreReused)
{
    TimelineGutterView gutter(standardTheme());
    gutter.setFrame(QRectF(0, 0, 68, 300));
    using Band = TimelineGutterView::Band;
    const std::vector<Band> five{{EditorIcon::text, 26, 50}, {EditorIcon::captions, 54, 76}, {EditorIcon::film, 80, 136},
                                 {EditorIcon::text, 148, 172}, {EditorIcon::audio, 180, 212}};
    // The second argument is the scroll and the third the y where the rows begin. A scroll of 50
    // moves the glyphs up by 50, and the rows' frame starts at 20 and takes the remaining 280 pt.
    gutter.setBands(five, 0, 20);
    const double y = gutter.glyphs()[2]->frame().top();
    gutter.setBands(five, 50, 20);
    EXPECT_EQ(gutter.glyphs()[2]->frame().top(), y - 50);
    EXPECT_EQ(gutter.rows()->frame(), QRectF(0, 20, 68, 280));
    // Five images for five bands, although the bands were set twice: scrolling alone moves the
    // glyphs and sets no image again.
    EXPECT_EQ(gutter.imagesSet(), 5);
    gutter.setBands({five[2], five[4]}, 0, 20);
    // Glyphs beyond the number of bands are hidden and not removed, so they can serve again when
    // the rows come back.
    EXPECT_EQ(std::count_if(gutter.glyphs().begin(), gutter.glyphs().end(), [](auto* g) { return g->isHidden(); }), 3);
    const int before = gutter.imagesSet();
    gutter.setBands(five, 0, 20);
    // Index 0 and 1 changed icon; 2, 3, 4 had no band before.
    EXPECT_EQ(gutter.imagesSet(), before + 5);
}

TEST(TimelineFilmstripTest, PoolCacheAndReusedTiles)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    auto media = std::make_shared<ColourMedia>();
    view.media = media;
    view.reload(projectOf({clip(1, 30)}), EditorSelection::none());
    ClipBlockView* block = view.blocks.value(id(1));
    ASSERT_FALSE(block->tiles.empty());
    // 31.5 is 56 × 9 / 16, the width of an upright 9:16 frame, taken while the source's size is
    // not known.
    EXPECT_DOUBLE_EQ(block->tiles.begin()->second->frame().width(), 31.5); // size unknown
    ui::test::drainAndDelete();
    const auto tiles = block->tiles.size();
    for (const auto& [index, tile] : block->tiles)
        EXPECT_FALSE(tile->picture().isNull()) << index;

    // Zooming returns every tile to the pool, then the visible ones come back from it
    // with their cached pictures at once.
    const int asks = media->thumbnailAsks;
    view.recycleAllTiles();
    EXPECT_TRUE(block->tiles.empty());
    // The tiles taken off the block are all in the pool, and the layout below uses up the pool
    // before it would make new ones.
    EXPECT_EQ(view.tilePool.size(), tiles);
    view.relayout();
    EXPECT_TRUE(view.tilePool.empty());
    for (const auto& [index, tile] : block->tiles)
        EXPECT_FALSE(tile->picture().isNull()) << index;
    // The same number of asks before and after shows that the pictures came from the cache.
    EXPECT_EQ(media->thumbnailAsks, asks);

    // A tile reused while its load is pending never shows the old picture.
    FrameTileView& tile = *block->tiles.begin()->second;
    // Two loads are now under way for one tile. When the first one ends, the tile's key has moved
    // on, so its picture must go to the cache and not onto the tile.
    view.requestThumbnail(tile, id(77), false, 40.2); // pending
    view.requestThumbnail(tile, id(77), false, 3.1);  // reused for another key
    ui::test::drainAndDelete();
    EXPECT_EQ(tile.key, TimelineView::thumbnailKey(id(77), 3.1, false));
    // Hue 31 is the picture for 3.1 s. The one for 40.2 s would have hue 402 − 360 = 42.
    EXPECT_EQ(tile.picture().pixel(0, 0), QColor::fromHsv(31, 200, 200).rgb());
    // The first load still finished and was cached under its own key.
    EXPECT_TRUE(view.thumbnailCache.contains(TimelineView::thumbnailKey(id(77), 40.2, false)));

    // A narrow source gives 16.8 pt tiles.
    media->size = QSizeF(100, 400);
    view.recycleAllTiles();
    view.relayout();
    // The true shape would give 56 × 100 / 400 = 14 pt. The width stops at 16.8, or 0.3 of the
    // height, which bounds the number of tiles a block can need.
    EXPECT_DOUBLE_EQ(block->tiles.begin()->second->frame().width(), 16.8);
}

// A tile keeps its picture scaled for its size; a new picture or a new size must never
// show the old scaled copy. The picture is red on the left half, blue on the right;
// aspect fill crops it around the centre.
TEST(TimelineFilmstripTest, ATileRepaintsANewPictureOrSize)
{
    auto halves = [](QColor left, QColor right) {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(left);
        QPainter painter(&image);
        painter.fillRect(100, 0, 100, 100, right);
        return image;
    };
    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
    struct Step {
        const char* name;
        QImage picture;
        QRectF frame;
        std::vector<std::pair<QPointF, QColor>> probes;
    };
    // Scaled to fill a 40 × 40 tile, the 200 × 100 picture is 80 × 40 and loses 20 pt on either
    // side, so the colour border stays at x 20. At 80 × 80 it is 160 × 80 and loses 40 on either
    // side.
    const Step steps[] = {
        {"square tile", halves(red, blue), {0, 0, 40, 40}, {{{10, 20}, red}, {{30, 20}, blue}}},
        {"new picture", halves(green, green), {0, 0, 40, 40}, {{{10, 20}, green}, {{30, 20}, green}}},
        {"wider tile", halves(red, blue), {0, 0, 40, 40}, {{{30, 20}, blue}}},
        {"same picture, wider", {}, {0, 0, 80, 40}, {{{5, 20}, red}, {{75, 20}, blue}}},
        {"same picture, taller", {}, {0, 0, 80, 80}, {{{5, 70}, red}, {{75, 70}, blue}}},
    };
    ui::NodeView host;
    ui::test::showWindow(&host, QSize(100, 100));
    auto* tile = host.rootNode()->add<FrameTileView>();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A step without a picture keeps the one from the step before, so just the size changes
        // and the scaled copy has to be made anew.
        if (!step.picture.isNull())
            tile->setPicture(step.picture);
        tile->setFrame(step.frame);
        // Rendering after each step leaves a scaled copy behind, and that is what the next step
        // must not show.
        const QImage shot = ui::test::render(&host);
        for (const auto& [point, colour] : step.probes)
            EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(shot, point), colour)) << point.x() << "," << point.y();
    }
}

// A tile drawn into a narrow picture (a clip block a few pixels wide at the fit zoom)
// scales only the part that can show; those pixels must be the wide drawing's, and the
// same tile drawn wide afterwards must be whole. The pictures are noise, so any other
// sampling shows.
TEST(TimelineFilmstripTest, ATileDrawnNarrowShowsTheWideDrawingsPixels)
{
    auto noise = [](QSize size, QImage::Format format) {
        QImage image(size, QImage::Format_RGB32);
        // The state starts from a fixed number, so a run draws the same noise as the last one. The
        // multiplication wraps at 32 bits, which is defined for unsigned numbers.
        quint32 state = 12345;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                state = state * 1664525u + 1013904223u;
                image.setPixel(x, y, 0xff000000u | (state >> 8));
            }
        return image.convertToFormat(format);
    };
    struct Case {
        const char* name;
        QSize picture;
        QImage::Format format;
        QRectF tile;
        int narrow; // the narrow picture's width in pixels
        double ratio;
    };
    // A 16:9 picture at the strip's height of 56 is about 99.6 pt wide, so a drawing a few pixels
    // wide shows just its left end.
    const double fitWidth = 56.0 * 16 / 9;
    // The cases vary what decides which part of the picture can show: its shape against the
    // tile's, the tile's x, the pixel format, scaling up or down, and the pixels to a point.
    const Case cases[] = {
        {"16:9 at the fit zoom", {160, 90}, QImage::Format_RGB32, {0, 0, fitWidth, 56}, 4, 1},
        {"tile left of the picture", {160, 90}, QImage::Format_RGB32, {-37.3, 0, fitWidth, 56}, 9, 1},
        {"wider picture, cropped across", {160, 60}, QImage::Format_ARGB32_Premultiplied, {0, 0, fitWidth, 56}, 5, 1},
        {"taller picture, cropped down", {120, 160}, QImage::Format_RGB32, {0, 0, 31.5, 56}, 3, 1},
        {"ratio without a smaller part", {161, 90}, QImage::Format_RGB32, {0, 0, fitWidth, 56}, 4, 1},
        {"grey", {160, 90}, QImage::Format_Grayscale8, {0, 0, fitWidth, 56}, 4, 1},
        {"scaled up", {64, 36}, QImage::Format_RGB32, {0, 0, fitWidth, 56}, 4, 1},
        {"two pixels a point", {160, 90}, QImage::Format_RGB32, {0, 0, fitWidth, 56}, 7, 2},
    };
    auto draw = [](FrameTileView& tile, int width, double ratio) {
        // Height and width are in pixels, so a ratio of 2 makes the picture 112 high for the same
        // 56 pt tile.
        QImage into(width, qRound(56 * ratio), QImage::Format_ARGB32_Premultiplied);
        into.fill(Qt::transparent);
        into.setDevicePixelRatio(ratio);
        QPainter painter(&into);
        tile.paintPicture(painter);
        // Painting is ended before the picture is changed and handed back, so the painter no
        // longer holds it.
        painter.end();
        into.setDevicePixelRatio(1);
        return into;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QImage picture = noise(test.picture, test.format);
        FrameTileView first;
        FrameTileView reference;
        // Two tiles with the same picture: the reference is drawn wide and nothing else, while the
        // other is drawn narrow first and so may hold a partly scaled copy.
        for (FrameTileView* tile : {&first, &reference}) {
            tile->setFrame(test.tile);
            tile->setPicture(picture);
        }
        // 120 pt is wider than the tile, so the wide drawing shows it up to its right edge.
        const int wide = qRound(120 * test.ratio);
        const QImage whole = draw(reference, wide, test.ratio);
        const QImage narrow = draw(first, qRound(test.narrow * test.ratio), test.ratio);
        EXPECT_EQ(narrow, whole.copy(0, 0, narrow.width(), narrow.height()));
        // The tile that was drawn narrow now has to give the whole picture. A copy kept from the
        // narrow drawing would leave the rest empty or wrong.
        EXPECT_EQ(draw(first, wide, test.ratio), whole);
    }
}

// The block draws its waveform for its current width, and its shade for its current
// height, however often it was drawn before.
// A block shown alone on black in a 300 × 120 view, set up as the timeline sets one up.
struct ShownBlock {
    // Outside a timeline nothing lays the block out, so the constructor does it by hand after the
    // frame is set. The clip is 2 s long and shown from 0 to 2.
    explicit ShownBlock(const QRectF& frame)
    {
        host.setBackgroundColor(ui::Color::rgba(0, 0, 0));
        ui::test::showWindow(&host, QSize(300, 120));
        block = host.rootNode()->add<ClipBlockView>(id(1), standardTheme());
        block->setUp();
        block->configure(clip(1, 2), 0, 2);
        block->setFrame(frame);
        block->layout();
    }
    ui::NodeView host;
    ClipBlockView* block = nullptr;
};

// Answers each source's waveform at once: 50 peaks a second for ten minutes, a pattern
// of its own per source, so a block's peaks tell which slice they came from.
class WaveMedia : public ColourMedia {
public:
    runtime::Task<std::optional<YDVideoEditorCore::Waveform>> waveform(QUuid source) override
    {
        co_return waveOf(source);
    }
    // Static, so that a test can work out the expected peaks without asking the view.
    static YDVideoEditorCore::Waveform waveOf(const QUuid& source)
    {
        YDVideoEditorCore::Waveform wave{50, std::vector<float>(50 * 600)};
        // Values run from 0 to 1 in steps of 0.01 and repeat after 101 peaks, about 2 s. For a
        // source numbered 1001 the first two are 0.02 and 0.39, and the next source starts 11
        // steps further on.
        for (std::size_t i = 0; i < wave.peaks.size(); ++i)
            wave.peaks[i] = float((i * 37 + std::size_t(source.data1) * 11) % 101) / 100.0f;
        return wave;
    }
};

// A layout reduces a block's waveform again only where its slice changed: after every
// edit each block shows the peaks of its own slice, at its own volume, as if reduced anew.
TEST(TimelineBlockTest, EachBlockShowsItsOwnSlicesPeaksAfterEveryEdit)
{
    using YDVideoEditModel::EditClip;
    ShownTimeline shown(QSize(1200, 300));
    auto& view = shown.view;
    const auto media = std::make_shared<WaveMedia>();
    view.media = media;
    std::vector<EditClip> clips;
    // The clips have different sources and are 20 s long, so the peaks tell both a wrong source
    // and a wrong part of the right one.
    for (int n = 1; n <= 6; ++n)
        clips.push_back(clip(n, 20));
    auto project = projectOf(clips);
    // The clips are copied out, changed and put back as a whole, so a step can be written as plain
    // work on a vector.
    const auto edited = [&](const std::function<void(std::vector<EditClip>&)>& change) {
        auto changed = project.clips.vector();
        change(changed);
        project.clips = changed;
    };
    // Works out afresh what each clip's block should hold, its slice from in to out point reduced
    // to 160 peaks, and compares it with the block. The answer is text, empty when all agree, so a
    // failure names the clips.
    const auto faults = [&] {
        QStringList found;
        for (const auto& clip : project.clips) {
            const ClipBlockView* block = view.blocks.value(clip.id);
            const auto wave = WaveMedia::waveOf(clip.source);
            if (!block)
                found << QStringLiteral("no block for clip %1").arg(clip.id.data1);
            else if (block->peaks() != TimelineView::reducedPeaks(wave.slice(clip.inPoint, clip.outPoint), 160))
                found << QStringLiteral("clip %1 shows another slice's peaks").arg(clip.id.data1);
            else if (block->volume() != clip.volume)
                found << QStringLiteral("clip %1 at volume %2").arg(clip.id.data1).arg(block->volume());
        }
        return found.join(QStringLiteral("; ")).toStdString();
    };
    view.reload(project, EditorSelection::none());
    view.zoomToFit();
    // Each waveform comes on a turn of the loop, its layout on another.
    for (int turn = 0; turn < 100 && view.waveforms.size() < 6; ++turn)
        ui::test::drainEvents();
    ui::test::drainEvents();
    ASSERT_EQ(view.waveforms.size(), 6);
    ASSERT_EQ(faults(), "");
    struct Step {
        const char* name;
        std::function<void()> edit;
    };
    // A copy, taken before the steps, because one of them erases this clip and the next puts it
    // back.
    const EditClip third = project.clips[2];
    // The edits build on one another, so the indices refer to the list as it is then. The erased
    // clip returns with its old id but ends at 12, where peaks kept from before would be wrong. In
    // the split, both halves get 10 from one assignment, and the second half is copied out before
    // the insertion moves the vector's elements.
    const Step steps[] = {
        {"an end trimmed", [&] { edited([](auto& c) { c[1].outPoint -= 5; }); }},
        {"a start trimmed", [&] { edited([](auto& c) { c[3].inPoint += 4; }); }},
        {"a volume", [&] { edited([](auto& c) { c[4].volume = 0.5; }); }},
        {"a clip cut", [&] { edited([](auto& c) { c.erase(c.begin() + 2); }); }},
        {"the cut clip back, trimmed", [&] {
             edited([&](auto& c) {
                 EditClip back = third;
                 back.outPoint = 12;
                 c.insert(c.begin() + 2, back);
             });
         }},
        {"a split", [&] {
             edited([](auto& c) {
                 EditClip second = c[0];
                 second.id = id(40);
                 second.inPoint = c[0].outPoint = 10;
                 c.insert(c.begin() + 1, second);
             });
         }},
        {"two clips swapped", [&] { edited([](auto& c) { std::swap(c[0], c[5]); }); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.edit();
        // reloadChanged is the path that may reuse what is unchanged, so it can go wrong where a
        // full reload would not.
        view.reloadChanged(project, EditorSelection::none());
        ui::test::drainEvents();
        EXPECT_EQ(faults(), "");
    }
}

// A cut at the zoom that fits shortens the content: only what moved repaints (the blocks
// and cut markers after the cut, the ruler, the add button), never the blocks before the
// cut, and the window shows what a fresh paint shows.
TEST(TimelineBlockTest, ACutRepaintsOnlyWhatMoved)
{
    ShownTimeline shown(QSize(1200, 300));
    auto& view = shown.view;
    const auto media = std::make_shared<ColourMedia>();
    view.media = media;
    std::vector<YDVideoEditModel::EditClip> clips;
    for (int n = 1; n <= 30; ++n)
        clips.push_back(clip(n, 7));
    auto project = projectOf(clips);
    view.reload(project, EditorSelection::none());
    view.zoomToFit();
    ui::test::drainEvents();
    view.repaint();
    // The window must agree with a full paint before the cut, or a later difference could come
    // from the start and not from the cut.
    ASSERT_TRUE(shownAsPaintedAfresh(&view));
    // Clip 10 stands before the erased one, which is number 16. The rectangle is rounded outwards
    // to whole pixels, so paint touching the block's edge counts too.
    const QRect before = view.blocks.value(id(10))->frameInView().toAlignedRect();

    ui::test::PaintedArea regions;
    // The filter goes in after the window has settled, so it gathers just what the cut paints.
    view.installEventFilter(&regions);
    clips.erase(clips.begin() + 15);
    project.clips = clips;
    view.reloadChanged(project, EditorSelection::none());
    ui::test::drainEvents();
    view.removeEventFilter(&regions);
    // Without this check a timeline that did not paint at all would pass the next one.
    EXPECT_FALSE(regions.painted.isEmpty());
    EXPECT_FALSE(regions.painted.intersects(before)) << "a block before the cut repainted";
    EXPECT_TRUE(shownAsPaintedAfresh(&view));
}

// Cut markers all look alike: after a cut each later marker stands where an earlier one
// stood, so the cut draws none of them again, and the timeline shows what one made afresh
// for the cut edit shows.
TEST(TimelineBlockTest, ACutDrawsNoMarkerAgainAndShowsWhatAFreshTimelineShows)
{
    const auto media = std::make_shared<ColourMedia>();
    std::vector<YDVideoEditModel::EditClip> clips;
    for (int n = 1; n <= 30; ++n)
        clips.push_back(clip(n, 7));
    auto project = projectOf(clips);
    // A clip 93.59 pt wide: every marker after the cut moves by a fraction of a pixel.
    constexpr double zoom = 13.37;
    ShownTimeline shown(QSize(1200, 300));
    auto& view = shown.view;
    view.media = media;
    view.reload(project, EditorSelection::none());
    view.setZoom(zoom);
    ui::test::drainEvents();
    view.repaint();
    // The markers take their drawing from a shared store of pictures that counts how often it
    // draws. A count above zero shows that the markers did go through it.
    const auto& pictures = view.markersView()->pictures();
    const int drawn = pictures->drawings();
    ASSERT_GT(drawn, 0);

    // The fourth clip goes, so the markers after it move left by one clip's width, onto the places
    // of their neighbours.
    clips.erase(clips.begin() + 3);
    project.clips = clips;
    view.reloadChanged(project, EditorSelection::none());
    ui::test::drainEvents();
    EXPECT_EQ(pictures->drawings(), drawn);

    // The second timeline sees the edit already cut, goes through the same reload and zoom, and
    // gets the same media, so the two windows should be alike to the pixel.
    ShownTimeline fresh(QSize(1200, 300));
    fresh.view.media = media;
    fresh.view.reload(project, EditorSelection::none());
    fresh.view.setZoom(zoom);
    ui::test::drainEvents();
    const QRect differs =
        ui::test::areaThatDiffers(ui::test::shownOnScreen(&view), ui::test::shownOnScreen(&fresh.view), 0);
    // The message gives the place and size of the difference, which tells a marker from a block or
    // the ruler.
    EXPECT_TRUE(differs.isEmpty()) << "differs over (" << differs.x() << ", " << differs.y() << ") " << differs.width()
                                   << " x " << differs.height();
}

TEST(TimelineBlockTest, WaveformAndShadeFollowTheFrame)
{
    ShownBlock shown(QRectF(0, 0, 100, 56));
    ui::NodeView& host = shown.host;
    ClipBlockView* block = shown.block;
    // Peaks at full height fill the waveform's band, so one probe near the bottom is enough to
    // find it.
    block->setWaveform(std::vector<float>(20, 1.0f), 1);
    auto brightness = [](const QImage& shot, QPointF point) { return ui::test::pixelAt(shot, point).lightness(); };
    QImage shot = ui::test::render(&host);
    EXPECT_GT(brightness(shot, {50, 50}), 60); // under the waveform
    EXPECT_LT(brightness(shot, {150, 50}), 10); // outside the block

    // Both sides double, so a waveform kept from the first drawing would end at x 100 and a kept
    // shade would lie too high.
    block->setFrame(QRectF(0, 0, 200, 112));
    block->layout();
    shot = ui::test::render(&host);
    EXPECT_GT(brightness(shot, {150, 106}), 60);  // the waveform reaches the new width
    EXPECT_LT(brightness(shot, {150, 80}), brightness(shot, {150, 56})); // shaded lower down
    // At 18 pt the waveform covers y 94 to 112, so y 90 is dark and y 106 bright. Had it grown
    // with the block to 36 pt it would start at 76 and cover both.
    EXPECT_LT(brightness(shot, {150, 90}), 60);  // the waveform is 18 pt, not 36

    // New peaks redraw at the same size.
    block->setWaveform(std::vector<float>(20, 0.0f), 1);
    shot = ui::test::render(&host);
    EXPECT_LT(brightness(shot, {150, 106}), 60);
}

// A narrow block with nothing over its filmstrip keeps its parts hidden; each thing it
// can come to show appears on the next paint, and goes again when taken back.
TEST(TimelineBlockTest, EachPartShowsWhenItHasSomethingToDraw)
{
    using Phase = ClipCutoutState::Phase;
    struct Case {
        const char* name;
        std::function<void(ClipBlockView&)> show;
        std::function<void(ClipBlockView&)> takeBack;
    };
    const auto resize = [](double width) {
        return [width](ClipBlockView& block) {
            block.setFrame(QRectF(10, 10, width, 56));
            block.layout();
        };
    };
    // A case pairs a call that makes a part appear with the one that takes it back. The speed case
    // also shortens the block's time from 2 s to 1, as 2 s of source at double speed last 1 s.
    const Case cases[] = {
        {"waveform", [](ClipBlockView& b) { b.setWaveform(std::vector<float>(20, 1.0f), 1); },
         [](ClipBlockView& b) { b.setWaveform({}, 1); }},
        {"selected", [](ClipBlockView& b) { b.setSelected(true, false, false); },
         [](ClipBlockView& b) { b.setSelected(false, false, false); }},
        {"select mode", [](ClipBlockView& b) { b.setSelected(false, true, true); },
         [](ClipBlockView& b) { b.setSelected(false, false, false); }},
        {"cloud copy", [](ClipBlockView& b) { b.setCloudCopy(true); }, [](ClipBlockView& b) { b.setCloudCopy(false); }},
        {"takes", [](ClipBlockView& b) { b.setTakes(3); }, [](ClipBlockView& b) { b.setTakes(std::nullopt); }},
        {"muted",
         [](ClipBlockView& b) {
             auto muted = clip(1, 2);
             muted.volume = 0;
             b.configure(muted, 0, 2);
         },
         [](ClipBlockView& b) { b.configure(clip(1, 2), 0, 2); }},
        {"speed", [](ClipBlockView& b) { b.configure(clip(1, 2, 2), 0, 1); },
         [](ClipBlockView& b) { b.configure(clip(1, 2), 0, 2); }},
        {"removing the background", [](ClipBlockView& b) { b.setCutout(ClipCutoutState::working(0.5)); },
         [](ClipBlockView& b) { b.setCutout({}); }},
        {"background removed", [](ClipBlockView& b) { b.setCutout({Phase::done, 1, std::nullopt, {}}); },
         [](ClipBlockView& b) { b.setCutout({}); }},
        // Wide enough for its length: the block's own layout shows it.
        {"wide", resize(120), resize(40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new block for each case keeps one case's leftovers out of the next. At 40 pt it is too
        // narrow to show its length.
        ShownBlock shown(QRectF(10, 10, 40, 56));
        const QImage plain = ui::test::render(&shown.host);
        c.show(*shown.block);
        // The whole picture is compared, so a part that stays hidden fails here, and one that
        // leaves a trace fails after it is taken back.
        EXPECT_NE(ui::test::render(&shown.host), plain);
        c.takeBack(*shown.block);
        EXPECT_EQ(ui::test::render(&shown.host), plain);
    }
}

// The block draws its tiles into a picture it keeps: a tile's new picture, a tile added
// and a block grown show on the next paint, never the kept one, at ratios 1 and 2.
TEST(TimelineBlockTest, TheFilmstripFollowsItsTilesAndTheBlocksSize)
{
    const auto solid = [](QColor colour) {
        QImage image(16, 9, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0);
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // The block starts at x 10.4, between two pixels, so the kept picture has to line up with
        // the screen at both ratios.
        ShownBlock shown(QRectF(10.4, 0, 100, 56));
        ui::NodeView& host = shown.host;
        ClipBlockView* block = shown.block;
        const auto addTile = [&](int index, QColor colour) {
            // The filmstrip owns the tile, and the block's map holds a plain pointer to it. Both
            // have to be filled, as the block finds its tiles through the map.
            auto* tile = static_cast<FrameTileView*>(block->filmstrip()->addChild(std::make_unique<FrameTileView>()));
            tile->setFrame(QRectF(100 * index, 0, 100, 56));
            tile->setPicture(solid(colour));
            block->tiles[index] = tile;
        };
        addTile(0, red);
        // The middle of the block's height is under no shade.
        const auto colourAt = [&](double x) {
            // The picture has as many pixels as the ratio asks for, so at 2 the block must draw
            // its kept picture with twice the detail and not reuse one for 1.
            QImage shot(host.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            shot.setDevicePixelRatio(ratio);
            host.render(&shot);
            return ui::test::pixelAt(shot, QPointF(x, 28));
        };
        // This first render also makes the picture that the block keeps, which the changes below
        // must replace.
        EXPECT_TRUE(ui::test::isNear(colourAt(60), red));

        block->tiles[0]->setPicture(solid(blue));
        EXPECT_TRUE(ui::test::isNear(colourAt(60), blue));

        // After growing, the block covers 10.4 to 210.4. The probe at 60 is in the first tile and
        // the one at 180 in the second, which begins at 110.4.
        block->setFrame(QRectF(10.4, 0, 200, 56));
        block->layout();
        addTile(1, green);
        EXPECT_TRUE(ui::test::isNear(colourAt(60), blue));
        EXPECT_TRUE(ui::test::isNear(colourAt(180), green));
    }
}

TEST(TimelineFilmstripTest, KeysAndTheFirstInFirstOutCache)
{
    // A key counts half seconds: 6.0 and 6.49 both fall into number 12, and 6.5 starts number 13.
    // Times within half a second therefore share a picture.
    EXPECT_EQ(TimelineView::thumbnailKey(id(1), 6.0, false), TimelineView::thumbnailKey(id(1), 6.49, false));
    EXPECT_NE(TimelineView::thumbnailKey(id(1), 6.0, false), TimelineView::thumbnailKey(id(1), 6.5, false));
    // The number for 6 s is 6 × 2 = 12, and grey pictures have an ending of their own so that they
    // are not mixed up with the coloured ones.
    EXPECT_TRUE(TimelineView::thumbnailKey(id(1), 6, true).endsWith("-12-grey"));
    EXPECT_TRUE(TimelineView::thumbnailKey(id(1), 6, false).startsWith("00000001-0000-0000-0000-000000000000"));

    TimelineView view(standardTheme());
    const QImage picture(2, 2, QImage::Format_RGB32);
    // Fills the cache to its limit of 300 pictures, with "0" as the oldest.
    for (int i = 0; i < 300; ++i)
        view.cacheThumbnail(picture, QString::number(i));
    view.cacheThumbnail(picture, "0"); // known: keeps its place
    EXPECT_EQ(view.thumbnailOrder.front(), "0");
    // The 301st picture pushes out the oldest, "0", even though it was stored again a moment ago:
    // the order is that of first arrival and not of last use.
    view.cacheThumbnail(picture, "300");
    EXPECT_FALSE(view.thumbnailCache.contains("0"));
    EXPECT_TRUE(view.thumbnailCache.contains("1"));
    EXPECT_EQ(view.thumbnailCache.size(), 300);
    // The order list and the cache must keep the same length, or an entry would stay with no way
    // to be pushed out.
    EXPECT_EQ(view.thumbnailOrder.size(), 300u);
}

TEST(TimelineMagnetTest, TheBowHangsBelowTheArms)
{
    // The path covers y 3 to 18, so the two probes below, at y 17 and 4, are just inside its lower
    // and upper ends.
    const QPainterPath path = TimelineMagnet::path();
    EXPECT_NEAR(path.boundingRect().bottom(), 18, 1e-6);
    EXPECT_NEAR(path.boundingRect().top(), 3, 1e-6);
    const QImage glyph = TimelineMagnet::glyph(24, 1);
    EXPECT_EQ(glyph.size(), QSize(24, 24));
    EXPECT_GT(qAlpha(glyph.pixel(12, 17)), 0);  // the bow's bottom
    EXPECT_EQ(qAlpha(glyph.pixel(12, 4)), 0);   // nothing between the poles at the top
    // The picture is points times ratio in pixels, so 16 pt at 2 are 32.
    EXPECT_EQ(TimelineMagnet::glyph(16, 2).size(), QSize(32, 32));
}

} // namespace
} // namespace YDVideoEditor

namespace YDVideoEditor {
namespace {

using namespace test;

// Lists the names in their order, since the tests compare what is offered and where it stands.
std::vector<QString> names(const ui::AccessibilityElement* element)
{
    std::vector<QString> result;
    for (const auto& action : element->accessibilityCustomActions())
        result.push_back(action.name);
    return result;
}

TEST(TimelineActionsTest, ClipActionsByState)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    auto editor = std::make_shared<RecordingTimelineDelegate>();
    view.delegate = editor;
    view.takeCounts.insert(id(1), 3);
    const std::vector<QString> edits{"Move earlier", "Move later", "Duplicate", "Delete"};
    std::vector<QString> withTakes{"Other takes"};
    withTakes.insert(withTakes.end(), edits.begin(), edits.end());
    struct Case {
        EditorSelection selection;
        bool showsCuts;
        std::optional<ClipCutoutState> cutout;
        std::vector<QString> actions;
    };
    // "Other takes" leads the list when the clip has takes, but goes while clips are being
    // selected and while cuts are shown. A waiting background removal leaves no action at all.
    const Case cases[] = {
        {EditorSelection::none(), false, std::nullopt, withTakes},
        {EditorSelection::clips({id(1)}), false, std::nullopt, edits},
        {EditorSelection::none(), true, std::nullopt, edits},
        {EditorSelection::none(), false, ClipCutoutState::waiting(), {}},
    };
    for (const Case& c : cases) {
        // The states of the last case are cleared and the new ones set before the reload, which
        // works out the block's actions.
        view.cutoutStates.clear();
        if (c.cutout)
            view.cutoutStates.insert(id(1), *c.cutout);
        view.showsCuts = c.showsCuts;
        view.reload(projectOf({clip(1, 2), clip(2, 2)}), c.selection);
        EXPECT_EQ(names(view.blocks.value(id(1))), c.actions);
    }
    view.showsCuts = false;
    view.cutoutStates.clear();
    view.reload(projectOf({clip(1, 2), clip(2, 2)}), EditorSelection::none());
    // With "Other takes" in front, index 4 is "Delete". The handler must reach the delegate with
    // the id of this block's clip.
    EXPECT_TRUE(view.blocks.value(id(1))->accessibilityCustomActions()[4].handler());
    ASSERT_EQ(editor->clipActions.size(), 1u);
    EXPECT_EQ(editor->clipActions[0], std::make_pair(id(1), TimelineClipAction::remove));

    // The keyframe actions only on the selected block with a keyframe inside it.
    auto keyed = clip(1, 2);
    // The keyframe is at 0.5 s, inside the 2 s clip.
    keyed.keyframes.push_back(YDVideoEditModel::EditKeyframe(0.5, 0.5, 0.5, 1, 1, YDVideoEditModel::EditEase{}));
    view.reload(projectOf({keyed, clip(2, 2)}), EditorSelection::clip(id(1)));
    auto actions = names(view.blocks.value(id(1)));
    EXPECT_EQ(actions.back(), "Previous keyframe");
    // With the other clip selected the keyframe actions are gone, yet the spoken value still says
    // that the clip has a keyframe.
    view.reload(projectOf({keyed, clip(2, 2)}), EditorSelection::clip(id(2)));
    EXPECT_EQ(names(view.blocks.value(id(1))), withTakes);
    EXPECT_EQ(view.blocks.value(id(1))->accessibilityValue(), "1 keyframe");
}

TEST(TimelineActionsTest, LayerNumbersAndActions)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    auto editor = std::make_shared<RecordingTimelineDelegate>();
    view.delegate = editor;
    view.showsLayers = true;
    // The texts lie on layers −2, −1, 1 and 3. Nothing is on layer 2, so the spoken numbers cannot
    // simply repeat the stored ones.
    view.reload(projectOf({clip(1, 10)}, {text(10, 0, 2, -2), text(11, 0, 2, -1), text(12, 0, 2, 1),
                                          text(13, 0, 2, 3)}),
                EditorSelection::none());
    auto chip = [&](int n) -> TimelineChipView* {
        for (auto* c : view.chips)
            if (c->itemID() == id(n))
                return c;
        return nullptr;
    };
    // Behind the video the count goes away from it: −1 is layer 1 and −2 is layer 2.
    EXPECT_EQ(chip(10)->accessibilityValue(), "Behind the video, layer 2");
    EXPECT_EQ(chip(11)->accessibilityValue(), "Behind the video, layer 1");
    EXPECT_EQ(chip(12)->accessibilityValue(), "On top, layer 1");
    // Layer 3 is spoken as layer 2, because it is the second one in use on top of the video.
    EXPECT_EQ(chip(13)->accessibilityValue(), "On top, layer 2");
    // The last action takes the overlay to the other side of the video, so its name depends on the
    // side it is on now.
    EXPECT_EQ(names(chip(11)).back(), "Move in front of the video");
    EXPECT_EQ(names(chip(12)).back(), "Move behind the video");
    chip(12)->accessibilityCustomActions()[0].handler();
    EXPECT_EQ(editor->layerActions.back(), std::make_pair(id(12), TimelineLayerAction::bringForward));

    view.showsLayers = false;
    view.reload(projectOf({clip(1, 10)}, {text(12, 0, 2, 1)}), EditorSelection::none());
    // Without the layers mode there are no rows to speak of, so both the layer's number and its
    // actions are left out.
    EXPECT_TRUE(chip(12)->accessibilityValue().isEmpty());
    EXPECT_TRUE(chip(12)->accessibilityCustomActions().empty());
}

} // namespace
} // namespace YDVideoEditor

namespace YDVideoEditor {
namespace {

using namespace test;

// Covers pieces at both ends of the edit, where there is a clip on one side only, and a gap made
// of two source ranges.
TEST(TimelineCutPiecesTest, GreyTilesPlacesAndReadingOrder)
{
    ShownTimeline shown(QSize(800, 300));
    auto& view = shown.view;
    auto media = std::make_shared<ColourMedia>();
    view.media = media;
    const auto project = projectOf({clip(1, 2), clip(2, 2)});
    view.reload(project, EditorSelection::none());
    // The first footage stands before clip 1 and joins two ranges, 1 s and 0.5 s. The second
    // stands after both clips and is 1 s long.
    const std::vector<YDVideoEditModel::CutFootage> footage{footageOf(80, 0, {{5, 6}, {7, 7.5}}),
                                                            footageOf(81, 2, {{9, 10}})};
    auto* before = view.contentView()->add<PieceNode>();
    auto* after = view.contentView()->add<PieceNode>();
    // The pieces are put in by hand under the lines' ids and no callback is set, so setShowsCuts
    // has to take up the ones it finds and give them their frames.
    view.cutPieceViews.insert(id(80), before);
    view.cutPieceViews.insert(id(81), after);
    view.setShowsCuts(true, footage);
    // The pictures load through the event loop, so the tiles have theirs after this.
    ui::test::drainAndDelete();

    // The gap before clip 1 is 1.5 s long; the one after clip 2 follows the 4 s of clips.
    EXPECT_EQ(before->frame(), QRectF(1, 26, 1.5 * 64 - 2, 56));
    // The last piece begins after the 1.5 s gap and 4 s of clips, at display 5.5.
    EXPECT_EQ(after->frame(), QRectF(5.5 * 64 + 1, 26, 64 - 2, 56));
    ASSERT_FALSE(before->tiles.empty());
    for (const auto& [index, tile] : before->tiles) {
        ASSERT_TRUE(tile->key);
        EXPECT_TRUE(tile->key->endsWith("-grey"));
        // The media answers in colour, so the grey was made by the timeline, in line with the
        // key's ending.
        EXPECT_TRUE(tile->picture().isGrayscale());
    }
    EXPECT_DOUBLE_EQ(TimelineView::cutPieceSourceTime(footage[0], 0.5), 5.5);
    // 1.25 s into the piece is past the 1 s of the first range, so 0.25 s are left for the second,
    // which starts at 7.
    EXPECT_DOUBLE_EQ(TimelineView::cutPieceSourceTime(footage[0], 1.25), 7.25);
    // The piece is 1.5 s long, so a time beyond it stops at the end of its last range, 7.5.
    EXPECT_DOUBLE_EQ(TimelineView::cutPieceSourceTime(footage[0], 9), 7.5);

    // The first piece reads right after the playhead, the last after the last block.
    EXPECT_EQ(view.accessibilityElements(),
              (std::vector<ui::AccessibilityElement*>{view.playheadElement(), before, view.blocks.value(id(1)),
                                                      view.blocks.value(id(2)), after, view.addButton()}));
}

} // namespace
} // namespace YDVideoEditor
