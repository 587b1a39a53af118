#include "YDVideoEditorCore/drawing/LayeredCompositor.h"
#include "YDVideoEditorCore/testing/DrawingFixtures.h"

#include <gtest/gtest.h>

namespace YDVideoEditorCore {
namespace {

using testing::compose;
using testing::instructionWith;
using testing::near;

const QSizeF kRender(160, 90);
const QSize kPicture(160, 90);

PlacedOverlay stillOverlay(QColor color, QRectF rect, double start = 0, double end = 10)
{
    const CanvasImage picture{testing::solid(QSize(10, 10), color), {}};
    return PlacedOverlay{*placedStillImage(picture, rect, kRender.height()), start, end};
}

PlacedVideo videoLayer(QRectF frame, double opacity, double from = 0, double to = 10,
                       std::optional<media::TrackID> mask = {})
{
    // The 160 x 90 picture scaled onto `frame`'s size, clipped to it.
    const double scale = frame.width() / kPicture.width();
    const media::AffineTransform transform =
        media::AffineTransform::scale(scale, scale).concatenating(
            media::AffineTransform::translation(frame.left(), frame.top()));
    return PlacedVideo{VideoLanePlace{2, mask, testing::range(from, to)},
                       PlacedVideo::Placement{transform, frame, opacity}};
}

// Pixels of `actual` off by more than `tolerance` from `expected`, among those two away
// from any edge in `expected`: scaling softens edges.
int differingAwayFromEdges(const QImage& expected, const QImage& actual, int tolerance)
{
    int differing = 0;
    for (int y = 2; y < expected.height() - 2; ++y)
        for (int x = 2; x < expected.width() - 2; ++x) {
            bool edge = false;
            for (int dy = -2; dy <= 2 && !edge; ++dy)
                for (int dx = -2; dx <= 2 && !edge; ++dx)
                    edge = expected.pixel(x + dx, y + dy) != expected.pixel(x, y);
            if (!edge && !near(actual.pixel(x, y), QColor::fromRgb(expected.pixel(x, y)), tolerance))
                ++differing;
        }
    return differing;
}

TEST(LayeredCompositorTests, emptyInstructionIsABlackFrameOverTheWholeBuffer)
{
    const QImage frame = compose(instructionWith({}, kRender), 1, {});
    ASSERT_EQ(frame.size(), kPicture);
    for (const QPoint point : {QPoint(0, 0), QPoint(80, 45), QPoint(159, 89)})
        EXPECT_EQ(frame.pixel(point), qRgb(0, 0, 0));
}

TEST(LayeredCompositorTests, failuresFinishTheRequestOnceWithTheirCase)
{
    struct OtherInstruction final : media::VideoCompositionInstruction {
        media::MediaTimeRange timeRange() const override { return {}; }
        bool enablePostProcessing() const override { return true; }
        bool containsTweening() const override { return true; }
        std::optional<std::vector<media::TrackID>> requiredSourceTrackIDs() const override { return {}; }
        media::TrackID passthroughTrackID() const override { return media::kInvalidTrackID; }
    };
    const auto errorOf = [](const testing::ScriptedRequest& request) {
        try {
            std::rethrow_exception(request.error());
        } catch (const LayeredCompositorFailure& failure) {
            return failure.error();
        }
    };
    auto wrong = std::make_shared<testing::ScriptedRequest>(std::make_shared<OtherInstruction>(), 1, kPicture);
    LayeredCompositor().startVideoCompositionRequest(wrong);
    EXPECT_EQ(wrong->finishCount(), 1);
    EXPECT_EQ(errorOf(*wrong), LayeredCompositorError::unknownInstruction);

    auto noBuffer = std::make_shared<testing::ScriptedRequest>(instructionWith({}, kRender), 1, kPicture);
    noBuffer->refuseBuffers();
    LayeredCompositor().startVideoCompositionRequest(noBuffer);
    EXPECT_EQ(noBuffer->finishCount(), 1);
    EXPECT_EQ(errorOf(*noBuffer), LayeredCompositorError::noOutputBuffer);
    EXPECT_FALSE(noBuffer->composed());

    auto fine = std::make_shared<testing::ScriptedRequest>(instructionWith({}, kRender), 2.5, kPicture);
    LayeredCompositor().startVideoCompositionRequest(fine);
    EXPECT_EQ(fine->finishCount(), 1);
    ASSERT_TRUE(fine->composed());
    EXPECT_EQ(fine->composed()->presentationTime, CompositionBuilder::timeOf(2.5));
}

TEST(LayeredCompositorTests, mainClipFramedByItsTransformAndMissingFramesDrawNothing)
{
    // Half size, moved to the right half: bars 0..7 land in x 80..160 at 10 pixels each.
    const auto half = media::AffineTransform::scale(0.5, 0.5).concatenating(media::AffineTransform::translation(80, 0));
    const auto instruction = instructionWith({MainVideo{}, stillOverlay(Qt::red, QRectF(0, 80, 10, 10))}, kRender, half);
    const QImage frame = compose(instruction, 1, {{1, testing::colorBars(kPicture)}});
    for (int bar = 0; bar < 8; ++bar)
        EXPECT_TRUE(near(frame.pixel(85 + 10 * bar, 20), testing::barColor(bar))) << bar;
    EXPECT_EQ(frame.pixel(40, 20), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(85, 60), qRgb(0, 0, 0)); // below the half-height picture

    // No frame for the main track: black, with the overlay above still drawn.
    const QImage missing = compose(instruction, 1, {});
    EXPECT_EQ(missing.pixel(120, 20), qRgb(0, 0, 0));
    EXPECT_TRUE(near(missing.pixel(5, 85), Qt::red));
}

TEST(LayeredCompositorTests, aCoveringClipHidesWhatIsBelowAndAClipWithAlphaStillBlendsOverBlack)
{
    // Zoomed past the frame: the clip covers every pixel.
    const auto zoomed = media::AffineTransform::translation(-20, -20).concatenating(
        media::AffineTransform::scale(1.5, 1.5));
    const auto instruction = instructionWith(
        {stillOverlay(Qt::red, QRectF(0, 0, 160, 90)), MainVideo{}, stillOverlay(Qt::blue, QRectF(0, 0, 10, 10))},
        kRender, zoomed);
    const QImage opaque = compose(instruction, 1, {{1, testing::solid(kPicture, Qt::green)}});
    EXPECT_TRUE(near(opaque.pixel(80, 45), Qt::green));
    EXPECT_TRUE(near(opaque.pixel(159, 89), Qt::green));
    EXPECT_TRUE(near(opaque.pixel(5, 5), Qt::blue)); // elements above are still drawn

    // Half-transparent pixels: what lies below shows through.
    const QImage halfClear = testing::solid(kPicture, QColor(0, 255, 0, 128));
    const QImage blended = compose(instruction, 1, {{1, halfClear}});
    EXPECT_GT(qRed(blended.pixel(80, 45)), 100);
    EXPECT_GT(qGreen(blended.pixel(80, 45)), 100);
}

TEST(LayeredCompositorTests, maskShowsTheClipWhereWhiteAndWhatLiesBelowWhereBlack)
{
    // A blue image under the clip on the left third; the mask keeps the clip's middle.
    const auto instruction =
        instructionWith({stillOverlay(Qt::blue, QRectF(0, 0, 60, 90)), MainVideo{}}, kRender, {}, 3);
    const QImage clip = testing::solid(kPicture, Qt::green);
    // The mask is a quarter of the picture's size: it is stretched over the picture.
    const QImage mask = testing::maskFrame(QSize(40, 24), QRect(10, 0, 20, 24));
    const QImage frame = compose(instruction, 1, {{1, clip}, {3, mask}});
    EXPECT_TRUE(near(frame.pixel(20, 45), Qt::blue));  // masked out, the image shows
    EXPECT_TRUE(near(frame.pixel(80, 45), Qt::green)); // inside the mask
    EXPECT_EQ(frame.pixel(150, 45), qRgb(0, 0, 0));    // masked out over nothing: black

    // An empty mask frame draws the clip whole.
    const QImage unmasked = compose(instruction, 1, {{1, clip}, {3, QImage()}});
    EXPECT_TRUE(near(unmasked.pixel(20, 45), Qt::green));
    EXPECT_TRUE(near(unmasked.pixel(150, 45), Qt::green));
}

TEST(LayeredCompositorTests, videoLayersAreCroppedFadedMaskedAndBoundByTheirLane)
{
    const QImage bars = testing::colorBars(kPicture);
    // A layer of half size at (40, 20) cropped to its left half by the frame.
    const PlacedVideo cropped = videoLayer(QRectF(40, 20, 40, 45), 1, 0, 4);
    PlacedVideo placed = cropped;
    std::get<PlacedVideo::Placement>(placed.drawing).transform = media::AffineTransform::scale(0.5, 0.5).concatenating(
        media::AffineTransform::translation(40, 20));
    const auto instruction = instructionWith({MainVideo{}, placed}, kRender);
    const std::map<media::TrackID, QImage> sources{{1, testing::solid(kPicture, Qt::gray)}, {2, bars}};
    const QImage frame = compose(instruction, 3.9, sources);
    EXPECT_TRUE(near(frame.pixel(45, 30), testing::barColor(0)));
    EXPECT_TRUE(near(frame.pixel(75, 30), testing::barColor(3)));
    EXPECT_TRUE(near(frame.pixel(85, 30), QColor(Qt::gray))); // cut away by the frame
    EXPECT_TRUE(near(frame.pixel(45, 70), QColor(Qt::gray)));

    // The lane ends at 4.0: not drawn there, even with a frame delivered.
    EXPECT_TRUE(near(compose(instruction, 4.0, sources).pixel(45, 30), QColor(Qt::gray)));

    // Opacity 0.4 mixes with what is below; a layer without a frame draws nothing.
    const auto faded = instructionWith({MainVideo{}, videoLayer(QRectF(0, 0, 160, 90), 0.4)}, kRender);
    const QImage mixed = compose(faded, 1, {{1, testing::solid(kPicture, Qt::black)}, {2, testing::solid(kPicture, Qt::white)}});
    EXPECT_NEAR(qRed(mixed.pixel(80, 45)), 102, 2);
    EXPECT_EQ(compose(faded, 1, {{1, testing::solid(kPicture, Qt::black)}}).pixel(80, 45), qRgb(0, 0, 0));

    // A mask keeps only its white part of the layer, over what lies below.
    const auto masked = instructionWith({MainVideo{}, videoLayer(QRectF(0, 0, 160, 90), 1, 0, 10, 5)}, kRender);
    const QImage cut = compose(masked, 1,
                               {{1, testing::solid(kPicture, Qt::blue)},
                                {2, testing::solid(kPicture, Qt::yellow)},
                                {5, testing::maskFrame(kPicture, QRect(0, 0, 80, 90))}});
    EXPECT_TRUE(near(cut.pixel(40, 45), Qt::yellow));
    EXPECT_TRUE(near(cut.pixel(120, 45), Qt::blue));
}

// A preview decodes large pictures reduced, carrying the ratio back to their size: each
// is placed, masked and cropped as the whole picture would be.
TEST(LayeredCompositorTests, aReducedPictureIsPlacedAsTheWholePicture)
{
    const auto reduced = [](const QImage& picture) {
        QImage half = picture.scaled(picture.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        half.setDevicePixelRatio(0.5);
        return half;
    };
    const auto half = media::AffineTransform::scale(0.5, 0.5).concatenating(media::AffineTransform::translation(80, 0));
    PlacedVideo placed = videoLayer(QRectF(40, 20, 40, 45), 1, 0, 4);
    std::get<PlacedVideo::Placement>(placed.drawing).transform =
        media::AffineTransform::scale(0.5, 0.5).concatenating(media::AffineTransform::translation(40, 20));
    struct Case {
        const char* name;
        std::shared_ptr<const LayeredInstruction> instruction;
        std::map<media::TrackID, QImage> frames;
    };
    const QImage bars = testing::colorBars(kPicture);
    const Case cases[] = {
        {"framed main clip", instructionWith({MainVideo{}}, kRender, half), {{1, bars}}},
        {"masked main clip",
         instructionWith({stillOverlay(Qt::blue, QRectF(0, 0, 60, 90)), MainVideo{}}, kRender, half, 3),
         {{1, bars}, {3, testing::maskFrame(QSize(40, 24), QRect(10, 0, 20, 24))}}},
        {"cropped layer", instructionWith({MainVideo{}, placed}, kRender),
         {{1, testing::solid(kPicture, Qt::gray)}, {2, bars}}},
        {"masked layer", instructionWith({MainVideo{}, videoLayer(QRectF(0, 0, 160, 90), 1, 0, 10, 5)}, kRender),
         {{1, testing::solid(kPicture, Qt::blue)}, {2, bars}, {5, testing::maskFrame(kPicture, QRect(0, 0, 80, 90))}}},
    };
    for (const Case& c : cases) {
        std::map<media::TrackID, QImage> small;
        for (const auto& [track, picture] : c.frames)
            small[track] = reduced(picture);
        const QImage whole = compose(c.instruction, 1, c.frames);
        const QImage fromReduced = compose(c.instruction, 1, small);
        ASSERT_EQ(fromReduced.size(), whole.size()) << c.name;
        EXPECT_EQ(differingAwayFromEdges(whole, fromReduced, 12), 0) << c.name;
    }
}

// A preview composes at its view's size: every element lands where it does in the whole
// frame, scaled down with it.
TEST(LayeredCompositorTests, aFrameComposedAtAPreviewsSmallerSizeIsTheWholeFrameScaledDown)
{
    const auto half = media::AffineTransform::scale(0.5, 0.5).concatenating(media::AffineTransform::translation(80, 0));
    PlacedVideo cropped = videoLayer(QRectF(40, 20, 40, 45), 1, 0, 4);
    std::get<PlacedVideo::Placement>(cropped.drawing).transform =
        media::AffineTransform::scale(0.5, 0.5).concatenating(media::AffineTransform::translation(40, 20));
    FlatOverlay flat;
    flat.image = testing::solid(QSize(20, 20), Qt::red);
    flat.frame = QRectF(10, 35, 20, 20);
    flat.start = 0;
    flat.end = 9;
    flat.motion = FlatOverlay::Motion{
        YDVideoEditModel::EditKeyframes(
            {YDVideoEditModel::EditKeyframe(0, 0.125, 0.5, 1, 1, YDVideoEditModel::EditEase::linear),
             YDVideoEditModel::EditKeyframe(4, 0.875, 0.5, 2, 1, YDVideoEditModel::EditEase::linear)}),
        {0.125, 0.5, 1, 1}, 1};
    const PlacedOverlay moving{PlacedOverlay::Moving{CanvasImage{flat.image, {}}, flat, kRender}, flat.start, flat.end};
    struct Case {
        const char* name;
        std::shared_ptr<const LayeredInstruction> instruction;
        std::map<media::TrackID, QImage> frames;
    };
    const QImage bars = testing::colorBars(kPicture);
    const Case cases[] = {
        {"framed main clip under a still overlay",
         instructionWith({MainVideo{}, stillOverlay(Qt::red, QRectF(20, 60, 20, 20))}, kRender, half), {{1, bars}}},
        {"covering main clip", instructionWith({MainVideo{}, stillOverlay(Qt::blue, QRectF(100, 10, 40, 40))}, kRender),
         {{1, bars}}},
        {"masked main clip",
         instructionWith({stillOverlay(Qt::blue, QRectF(0, 0, 60, 90)), MainVideo{}}, kRender, half, 3),
         {{1, bars}, {3, testing::maskFrame(kPicture, QRect(40, 0, 80, 90))}}},
        {"cropped layer", instructionWith({MainVideo{}, cropped}, kRender),
         {{1, testing::solid(kPicture, Qt::gray)}, {2, bars}}},
        {"faded layer", instructionWith({MainVideo{}, videoLayer(QRectF(20, 10, 80, 45), 0.4)}, kRender),
         {{1, bars}, {2, testing::solid(kPicture, Qt::white)}}},
        {"masked layer", instructionWith({MainVideo{}, videoLayer(QRectF(0, 0, 160, 90), 1, 0, 10, 5)}, kRender),
         {{1, testing::solid(kPicture, Qt::blue)}, {2, bars}, {5, testing::maskFrame(kPicture, QRect(0, 0, 80, 90))}}},
        {"moving overlay", instructionWith({MainVideo{}, moving}, kRender), {{1, testing::solid(kPicture, Qt::gray)}}},
    };
    const QSize shown(80, 45);
    for (const Case& c : cases) {
        for (const double time : {1.0, 3.0}) {
            const QImage small = compose(c.instruction, time, c.frames, shown);
            ASSERT_EQ(small.size(), shown) << c.name;
            const QImage whole =
                compose(c.instruction, time, c.frames).scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_EQ(differingAwayFromEdges(whole, small, 12), 0) << c.name << " at " << time;
        }
    }
}

TEST(LayeredCompositorTests, flatOverlaysShowInsideTheirWindowWithAMillisecondLead)
{
    const auto instruction = instructionWith({MainVideo{}, stillOverlay(Qt::red, QRectF(10, 10, 20, 20), 2, 5)}, kRender);
    struct Case {
        double time;
        bool shown;
    };
    for (const Case c : {Case{1.998, false}, Case{1.9995, true}, Case{4.999, true}, Case{5.0, false}}) {
        const QImage frame = compose(instruction, c.time, {});
        EXPECT_EQ(near(frame.pixel(20, 20), Qt::red), c.shown) << c.time;
    }
}

TEST(LayeredCompositorTests, movingOverlayFollowsItsPoseAndSkipsInvisibleFrames)
{
    using YDVideoEditModel::EditEase;
    using YDVideoEditModel::EditKeyframe;
    FlatOverlay flat;
    flat.image = testing::solid(QSize(20, 20), Qt::red);
    flat.frame = QRectF(10, 35, 20, 20);
    flat.start = 1;
    flat.end = 9;
    // Moves from x 0.125 to 0.875 of the width and fades out by the end.
    flat.motion = FlatOverlay::Motion{
        YDVideoEditModel::EditKeyframes({EditKeyframe(0, 0.125, 0.5, 1, 1, EditEase::linear),
                                         EditKeyframe(4, 0.875, 0.5, 2, 0, EditEase::linear)}),
        {0.125, 0.5, 1, 1}, 1};
    const auto instruction = instructionWith(
        {PlacedOverlay{PlacedOverlay::Moving{CanvasImage{flat.image, {}}, flat, kRender}, flat.start, flat.end}},
        kRender);
    EXPECT_TRUE(near(compose(instruction, 1, {}).pixel(20, 45), Qt::red));
    const QImage middle = compose(instruction, 3, {}); // x 0.5, scale 1.5, opacity 0.5
    EXPECT_NEAR(qRed(middle.pixel(80, 45)), 128, 3);
    EXPECT_NEAR(qRed(middle.pixel(80 + 13, 45)), 128, 3); // 30 wide now
    EXPECT_EQ(middle.pixel(20, 45), qRgb(0, 0, 0));
    EXPECT_EQ(compose(instruction, 5.5, {}).pixel(140, 45), qRgb(0, 0, 0)); // opacity 0

    // A base scale of 0 draws the overlay at its frame size.
    flat.motion->basePose.scale = 0;
    const auto unscaled = instructionWith(
        {PlacedOverlay{PlacedOverlay::Moving{CanvasImage{flat.image, {}}, flat, kRender}, flat.start, flat.end}},
        kRender);
    const QImage frame = compose(unscaled, 1, {});
    EXPECT_TRUE(near(frame.pixel(11, 36), Qt::red));
    EXPECT_EQ(frame.pixel(32, 45), qRgb(0, 0, 0));
}

TEST(LayeredCompositorTests, movingSquareIsFollowedFrameByFrame)
{
    // The clip's source is twice the render size; the still framing halves it.
    const QSize source(320, 180);
    const auto framing = CompositionBuilder::framingTransform({}, true, QSizeF(source), 1, kRender);
    const auto instruction = instructionWith({MainVideo{}}, kRender, framing);
    for (int frameIndex = 0; frameIndex < 5; ++frameIndex) {
        const int x = 20 + 50 * frameIndex;
        const QImage frame = compose(instruction, frameIndex / 30.0, {{1, testing::movingSquare(source, x, 40)}});
        const int left = x / 2;
        EXPECT_TRUE(near(frame.pixel(left + 10, 45), Qt::white)) << frameIndex;
        EXPECT_EQ(frame.pixel(left - 3, 45), qRgb(0, 0, 0)) << frameIndex;
        EXPECT_EQ(frame.pixel(left + 23, 45), qRgb(0, 0, 0)) << frameIndex;
    }
}

TEST(LayeredCompositorTests, keyframedFramingPansTheClipOverTime)
{
    using YDVideoEditModel::EditEase;
    using YDVideoEditModel::EditKeyframe;
    YDVideoEditModel::EditClip clip;
    clip.inPoint = 0;
    clip.outPoint = 10;
    clip.speed = 1;
    clip.zoom = 2; // twice the fitted size: 320 x 180 on a 160 x 90 render
    clip.fit = YDVideoEditModel::EditFit::fill;
    clip.keyframes = YDVideoEditModel::EditKeyframes(
        {EditKeyframe(0, 0.25, 0.5, 2, 1, EditEase::linear), EditKeyframe(2, 0.75, 0.5, 2, 1, EditEase::linear)});
    const LayeredInstruction::MovingFraming framing{{0, clip, 0, 10}, SourcePicture{QSizeF(kPicture), {}}};
    const auto instruction = instructionWith({MainVideo{}}, kRender, framing);
    const QImage bars = testing::colorBars(kPicture);
    // At 0 the picture's left half is centred: bars 0-3 fill the frame.
    const QImage start = compose(instruction, 0, {{1, bars}});
    EXPECT_TRUE(near(start.pixel(10, 45), testing::barColor(0)));
    EXPECT_TRUE(near(start.pixel(150, 45), testing::barColor(3)));
    // At 2 s its right half: bars 4-7.
    const QImage end = compose(instruction, 2, {{1, bars}});
    EXPECT_TRUE(near(end.pixel(10, 45), testing::barColor(4)));
    EXPECT_TRUE(near(end.pixel(150, 45), testing::barColor(7)));
}

} // namespace
} // namespace YDVideoEditorCore
