#include "platform/mediaexport/FilterVideoComposition.h"
#include "platform/mediaexport/FrameComposer.h"
#include "platform/mediaexport/values/ExportError.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace mediaexport {
namespace {

using media::MediaTime;

media::DecodedFrame solid(QSize size, QColor color)
{
    QImage image(size, media::kDecodedPixelFormat);
    image.fill(color);
    return {image, MediaTime::zero(), MediaTime(1, 30)};
}

media::AssetTrackPtr sourceTrack(QSizeF size, media::AffineTransform transform)
{
    auto track = std::make_shared<media::AssetTrack>();
    track->trackID = 1;
    track->mediaType = media::MediaType::video;
    track->naturalSize = size;
    track->preferredTransform = transform;
    track->timeRange = {MediaTime::zero(), MediaTime(10, 1)};
    return track;
}

TEST(FrameComposerTests, standardInstructionsDrawTheirLayersFirstOnTop)
{
    auto composition = std::make_shared<media::Composition>();
    const auto bottom = composition->addMutableTrack(media::MediaType::video);
    const auto top = composition->addMutableTrack(media::MediaType::video);
    media::LayerInstruction topLayer(top->trackID());
    // Half transparent, moved right by 50 and halved.
    topLayer.setTransform(media::AffineTransform::scale(0.5, 0.5).concatenating(media::AffineTransform::translation(50, 0)),
                          MediaTime::zero());
    topLayer.setOpacityRamp(1.0f, 0.0f, {MediaTime::zero(), MediaTime(2, 1)});
    auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
    instruction->setTimeRange({MediaTime::zero(), MediaTime(10, 1)});
    instruction->setBackgroundColor(QColor(0, 0, 255));
    instruction->setLayerInstructions({topLayer, media::LayerInstruction(bottom->trackID())});
    auto video = std::make_shared<media::VideoComposition>();
    video->setRenderSize(QSizeF(101, 60)); // rounded down to even pixels
    video->setInstructions({instruction});

    FrameComposer composer(composition, video);
    EXPECT_EQ(composer.renderSize(), QSize(100, 60));
    media::SourceFrames sources;
    sources.compositionTime = MediaTime(1, 1);
    sources.instruction = instruction;
    sources.frames = {{bottom->trackID(), solid(QSize(40, 60), Qt::red)}, {top->trackID(), solid(QSize(100, 60), Qt::white)}};
    const frames::VideoFrame frame = composer.compose(sources);
    ASSERT_EQ(frame.image.size(), QSize(100, 60));
    EXPECT_EQ(frame.presentationTime, MediaTime(1, 1));
    // Left: the bottom layer; right of it: the background; the top layer, at half
    // opacity at 1 s, over both where it lies (x 50-100, y 0-30).
    EXPECT_EQ(QColor(frame.image.pixel(10, 50)), QColor(Qt::red));
    EXPECT_EQ(QColor(frame.image.pixel(45, 50)), QColor(0, 0, 255));
    const QColor blended = frame.image.pixel(70, 10);
    EXPECT_NEAR(blended.red(), 128, 3);
    EXPECT_NEAR(blended.green(), 128, 3);
    EXPECT_NEAR(blended.blue(), 255, 3);
}

TEST(FrameComposerTests, withoutAVideoCompositionTracksAreDrawnUpright)
{
    // A portrait phone video stored landscape, turned a quarter by its matrix.
    const auto source = sourceTrack(QSizeF(64, 36), media::AffineTransform(0, 1, -1, 0, 36, 0));
    auto composition = std::make_shared<media::Composition>();
    const auto track = composition->addMutableTrack(media::MediaType::video);
    track->insertTimeRange({MediaTime::zero(), MediaTime(1, 1)}, source, MediaTime::zero());
    FrameComposer composer(composition, nullptr);
    EXPECT_EQ(composer.renderSize(), QSize(36, 64));

    QImage stored(64, 36, media::kDecodedPixelFormat);
    stored.fill(Qt::black);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 8; ++x)
            stored.setPixel(x, y, qRgb(255, 255, 255)); // a white band on the stored left edge
    media::SourceFrames sources;
    sources.compositionTime = MediaTime(1, 2);
    sources.frames = {{track->trackID(), {stored, MediaTime::zero(), MediaTime(1, 30)}}};
    const frames::VideoFrame frame = composer.compose(sources);
    // Turned clockwise, the stored left edge is the upright top.
    EXPECT_GT(qGray(frame.image.pixel(18, 2)), 200);
    EXPECT_LT(qGray(frame.image.pixel(18, 60)), 50);

    // A frame that needs no drawing is passed on as it is.
    const auto plainSource = sourceTrack(QSizeF(36, 64), media::AffineTransform());
    auto plain = std::make_shared<media::Composition>();
    const auto plainTrack = plain->addMutableTrack(media::MediaType::video);
    plainTrack->insertTimeRange({MediaTime::zero(), MediaTime(1, 1)}, plainSource, MediaTime::zero());
    FrameComposer passing(plain, nullptr);
    media::SourceFrames one;
    one.compositionTime = MediaTime(1, 2);
    one.frames = {{plainTrack->trackID(), solid(QSize(36, 64), Qt::green)}};
    EXPECT_EQ(passing.compose(one).image.constBits(), one.frames[0].second.image.constBits());
}

// A preview's picture decoded at half its size, carrying the ratio back to it, lands
// where the whole picture would: under a layer's transform, turned upright without a
// video composition, and never passed on as the frame when its pixels are the frame's.
TEST(FrameComposerTests, aReducedPictureIsDrawnAtTheSizeItIsShownAt)
{
    const auto reduced = [](QSize shown, QColor color) {
        media::DecodedFrame frame = solid(shown / 2, color);
        frame.image.setDevicePixelRatio(0.5);
        return frame;
    };
    // Landscape 64 × 36 stored, turned upright by its matrix; a red band on its left half.
    const auto source = sourceTrack(QSizeF(64, 36), media::AffineTransform(0, 1, -1, 0, 36, 0));
    auto composition = std::make_shared<media::Composition>();
    const auto track = composition->addMutableTrack(media::MediaType::video);
    track->insertTimeRange({MediaTime::zero(), MediaTime(1, 1)}, source, MediaTime::zero());
    media::DecodedFrame banded = reduced(QSize(64, 36), Qt::white);
    for (int y = 0; y < banded.image.height(); ++y)
        for (int x = 0; x < banded.image.width() / 2; ++x)
            banded.image.setPixel(x, y, qRgb(255, 0, 0));
    FrameComposer upright(composition, nullptr);
    media::SourceFrames sources;
    sources.compositionTime = MediaTime(1, 2);
    sources.frames = {{track->trackID(), banded}};
    const QImage turned = upright.compose(sources).image;
    ASSERT_EQ(turned.size(), QSize(36, 64));
    EXPECT_EQ(QColor(turned.pixel(18, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(turned.pixel(18, 54)), QColor(Qt::white));

    // Under a standard instruction: halved and moved right, it covers x 50-82, y 0-18.
    media::LayerInstruction layer(track->trackID());
    layer.setTransform(media::AffineTransform::scale(0.5, 0.5).concatenating(media::AffineTransform::translation(50, 0)),
                       MediaTime::zero());
    auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
    instruction->setTimeRange({MediaTime::zero(), MediaTime(10, 1)});
    instruction->setLayerInstructions({layer});
    auto video = std::make_shared<media::VideoComposition>();
    video->setRenderSize(QSizeF(100, 60));
    video->setInstructions({instruction});
    FrameComposer standard(composition, video);
    sources.instruction = instruction;
    sources.frames = {{track->trackID(), reduced(QSize(64, 36), Qt::green)}};
    const QImage placed = standard.compose(sources).image;
    EXPECT_EQ(QColor(placed.pixel(80, 16)), QColor(Qt::green));
    EXPECT_EQ(QColor(placed.pixel(84, 16)), QColor(Qt::black));
    EXPECT_EQ(QColor(placed.pixel(60, 20)), QColor(Qt::black));

    // Pixels of the render size that stand for a picture twice as large are drawn, not
    // passed on.
    layer.setTransform(media::AffineTransform::scale(0.5, 0.5), MediaTime::zero());
    instruction->setLayerInstructions({layer});
    sources.frames = {{track->trackID(), reduced(QSize(200, 120), Qt::green)}};
    const frames::VideoFrame whole = standard.compose(sources);
    EXPECT_NE(whole.image.constBits(), sources.frames[0].second.image.constBits());
    EXPECT_EQ(QColor(whole.image.pixel(99, 59)), QColor(Qt::green));
}

// A preview tells the size it shows the frames at: they are composed at the least size of
// the render's shape that covers it, never above the render size, the same frame smaller.
TEST(FrameComposerTests, aPreviewsShownSizeComposesTheSameFrameInFewerPixels)
{
    auto composition = std::make_shared<media::Composition>();
    const auto bottom = composition->addMutableTrack(media::MediaType::video);
    const auto top = composition->addMutableTrack(media::MediaType::video);
    media::LayerInstruction topLayer(top->trackID());
    topLayer.setTransform(media::AffineTransform::scale(0.5, 0.5).concatenating(media::AffineTransform::translation(50, 0)),
                          MediaTime::zero());
    topLayer.setOpacity(0.5f, MediaTime::zero());
    auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
    instruction->setTimeRange({MediaTime::zero(), MediaTime(10, 1)});
    instruction->setBackgroundColor(QColor(0, 0, 255));
    instruction->setLayerInstructions({topLayer, media::LayerInstruction(bottom->trackID())});
    auto video = std::make_shared<media::VideoComposition>();
    video->setRenderSize(QSizeF(100, 60));
    video->setInstructions({instruction});

    struct Case {
        QSize shownIn;
        QSize composed;
    };
    const Case cases[] = {
        {QSize(), QSize(100, 60)},       // not known: the render size, as an export
        {QSize(0, 30), QSize(100, 60)},  // a view not laid out yet
        {QSize(200, 120), QSize(100, 60)}, // never above the render size
        {QSize(100, 60), QSize(100, 60)},
        {QSize(50, 30), QSize(50, 30)},
        {QSize(50, 10), QSize(50, 30)},  // covers a wider view
        {QSize(10, 30), QSize(50, 30)},  // and a taller one
        {QSize(33, 19), QSize(33, 20)},  // rounded up, odd or even
    };
    for (const Case& c : cases) {
        FrameComposer composer(composition, video, c.shownIn);
        EXPECT_EQ(composer.renderSize(), c.composed) << c.shownIn.width() << " x " << c.shownIn.height();
        EXPECT_EQ(composer.fullRenderSize(), QSize(100, 60));
    }

    // Every layer lands where it does in the whole frame, halved.
    FrameComposer composer(composition, video, QSize(50, 30));
    media::SourceFrames sources;
    sources.compositionTime = MediaTime(1, 1);
    sources.instruction = instruction;
    sources.frames = {{bottom->trackID(), solid(QSize(40, 60), Qt::red)}, {top->trackID(), solid(QSize(100, 60), Qt::white)}};
    const QImage frame = composer.compose(sources).image;
    ASSERT_EQ(frame.size(), QSize(50, 30));
    EXPECT_EQ(QColor(frame.pixel(5, 25)), QColor(Qt::red));
    EXPECT_EQ(QColor(frame.pixel(17, 25)), QColor(Qt::red));
    EXPECT_EQ(QColor(frame.pixel(22, 25)), QColor(0, 0, 255));
    EXPECT_NEAR(QColor(frame.pixel(35, 5)).red(), 128, 3);
    EXPECT_EQ(QColor(frame.pixel(35, 20)), QColor(0, 0, 255));

    // Without a video composition: a picture reduced to the smaller size that stands for
    // the whole upright frame is passed on as it is; a turned one is drawn.
    const auto plainSource = sourceTrack(QSizeF(64, 36), media::AffineTransform());
    auto plain = std::make_shared<media::Composition>();
    const auto plainTrack = plain->addMutableTrack(media::MediaType::video);
    plainTrack->insertTimeRange({MediaTime::zero(), MediaTime(1, 1)}, plainSource, MediaTime::zero());
    FrameComposer passing(plain, nullptr, QSize(32, 18));
    ASSERT_EQ(passing.renderSize(), QSize(32, 18));
    media::SourceFrames one;
    one.compositionTime = MediaTime(1, 2);
    one.frames = {{plainTrack->trackID(), solid(QSize(32, 18), Qt::green)}};
    one.frames[0].second.image.setDevicePixelRatio(0.5);
    const QImage passed = passing.compose(one).image;
    EXPECT_EQ(passed.constBits(), one.frames[0].second.image.constBits());
    const auto turnedSource = sourceTrack(QSizeF(64, 36), media::AffineTransform(0, 1, -1, 0, 36, 0));
    auto turned = std::make_shared<media::Composition>();
    const auto turnedTrack = turned->addMutableTrack(media::MediaType::video);
    turnedTrack->insertTimeRange({MediaTime::zero(), MediaTime(1, 1)}, turnedSource, MediaTime::zero());
    FrameComposer upright(turned, nullptr, QSize(18, 32));
    one.frames = {{turnedTrack->trackID(), solid(QSize(32, 18), Qt::green)}};
    one.frames[0].second.image.setDevicePixelRatio(0.5);
    const QImage drawn = upright.compose(one).image;
    ASSERT_EQ(drawn.size(), QSize(18, 32));
    EXPECT_NE(drawn.constBits(), one.frames[0].second.image.constBits());
    EXPECT_EQ(QColor(drawn.pixel(1, 1)), QColor(Qt::green));
    EXPECT_EQ(QColor(drawn.pixel(16, 30)), QColor(Qt::green));
}

// A custom compositor is handed buffers of the smaller size with the map onto them; an
// export's composer hands the render size and no map.
TEST(FrameComposerTests, aCustomCompositorIsToldWhereTheRenderLandsOnASmallerFrame)
{
    struct Seen {
        QSize buffer;
        QTransform renderTransform;
    };
    static Seen seen;
    struct Recording final : frames::FrameCompositor {
        void startVideoCompositionRequest(const std::shared_ptr<frames::CompositionRequest>& request) override
        {
            QImage buffer = *request->newPixelBuffer();
            seen = {buffer.size(), request->renderTransform()};
            buffer.fill(Qt::white);
            request->finish(frames::VideoFrame::fromImage(buffer, request->compositionTime()));
        }
    };
    auto composition = std::make_shared<media::Composition>();
    const auto track = composition->addMutableTrack(media::MediaType::video);
    auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
    instruction->setTimeRange({MediaTime::zero(), MediaTime(10, 1)});
    auto video = std::make_shared<media::VideoComposition>();
    video->setRenderSize(QSizeF(720, 1280));
    video->setInstructions({instruction});
    video->setCustomVideoCompositorClass(
        media::VideoCompositorClass{QStringLiteral("Recording"), [] { return std::make_shared<Recording>(); }});
    media::SourceFrames sources;
    sources.compositionTime = MediaTime(1, 1);
    sources.instruction = instruction;
    sources.frames = {{track->trackID(), solid(QSize(720, 1280), Qt::red)}};

    EXPECT_EQ(FrameComposer(composition, video, QSize(405, 720)).compose(sources).image.size(), QSize(405, 720));
    EXPECT_EQ(seen.buffer, QSize(405, 720));
    EXPECT_EQ(seen.renderTransform, QTransform::fromScale(405.0 / 720, 720.0 / 1280));

    EXPECT_EQ(FrameComposer(composition, video).compose(sources).image.size(), QSize(720, 1280));
    EXPECT_EQ(seen.buffer, QSize(720, 1280));
    EXPECT_TRUE(seen.renderTransform.isIdentity());
}

TEST(FrameComposerTests, aPaintingFilterPaintsOverOnePictureThatFillsTheFrame)
{
    const auto source = sourceTrack(QSizeF(100, 60), media::AffineTransform());
    auto movie = std::make_shared<media::Composition>();
    const auto track = movie->addMutableTrack(media::MediaType::video);
    track->insertTimeRange({MediaTime::zero(), MediaTime(1, 1)}, source, MediaTime::zero());
    const auto paint = [](QImage& frame, const MediaTime&) { QPainter(&frame).fillRect(0, 0, 10, 10, Qt::white); };
    const auto painting = FilterVideoComposition::makePainting(*movie, paint);
    const auto handling = FilterVideoComposition::make(*movie, [](const QImage& source, const MediaTime&) { return source; });

    struct Case {
        const char* name;
        std::shared_ptr<media::VideoComposition> video;
        std::vector<std::pair<media::TrackID, media::DecodedFrame>> frames;
        bool painted;
    };
    const Case cases[] = {
        {"same size", painting, {{track->trackID(), solid(QSize(100, 60), Qt::red)}}, true},
        {"scaled up", painting, {{track->trackID(), solid(QSize(50, 30), Qt::red)}}, true},
        {"another track", painting, {{track->trackID() + 1, solid(QSize(100, 60), Qt::red)}}, false},
        {"no picture", painting, {}, false},
        {"a handler", handling, {{track->trackID(), solid(QSize(100, 60), Qt::red)}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameComposer composer(movie, c.video);
        media::SourceFrames sources;
        sources.compositionTime = MediaTime(1, 2);
        sources.instruction = c.video->instructions().front();
        sources.frames = c.frames;
        EXPECT_EQ(composer.painterOver(sources) != nullptr, c.painted);
    }

    // Composed the long way, the painter draws over a copy of the source picture.
    FrameComposer composer(movie, painting);
    media::SourceFrames sources;
    sources.compositionTime = MediaTime(1, 2);
    sources.instruction = painting->instructions().front();
    sources.frames = {{track->trackID(), solid(QSize(100, 60), Qt::red)}};
    const frames::VideoFrame frame = composer.compose(sources);
    EXPECT_EQ(QColor(frame.image.pixel(5, 5)), QColor(Qt::white));
    EXPECT_EQ(QColor(frame.image.pixel(50, 30)), QColor(Qt::red));
    EXPECT_EQ(QColor(sources.frames[0].second.image.pixel(5, 5)), QColor(Qt::red));
}

// A picture whose pixels differ from their neighbours', so that any pixel the draw
// blends in shows.
media::DecodedFrame noise(QSize size)
{
    QImage image(size, media::kDecodedPixelFormat);
    std::uint32_t state = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = 0xff000000u | (state >> 8);
        }
    }
    return {image, MediaTime::zero(), MediaTime(1, 30)};
}

// The parts of the pictures a frame draws hold every pixel it blends in: the frame
// composed from pictures garbled outside them is the frame composed from them whole.
TEST(FrameComposerTests, theDrawnPartsHoldEveryPixelTheFrameBlendsIn)
{
    using media::AffineTransform;
    const QSize picture(384, 216);
    // A landscape picture filled into a portrait frame and cropped, as a 4K take at
    // 2160 x 3840.
    const double fill = 320.0 / 216;
    const AffineTransform filled = AffineTransform::scale(fill, fill).concatenating(
        AffineTransform::translation((180 - 384 * fill) / 2, 0));
    const AffineTransform turned = AffineTransform::rotation(M_PI / 2)
                                       .concatenating(AffineTransform::translation(216, 0))
                                       .concatenating(AffineTransform::scale(1.3, 1.3))
                                       .concatenating(AffineTransform::translation(-57.3, -71.9));
    const struct Case {
        const char* name;
        AffineTransform transform;
        QSize shownIn;
    } cases[] = {
        {"a fill's crop", filled, QSize()},
        {"a fill's crop composed smaller for a view", filled, QSize(61, 107)},
        {"turned, enlarged at fractional offsets", turned, QSize()},
        {"reduced at an odd offset", AffineTransform::scale(0.37, 0.37).concatenating(AffineTransform::translation(-31.7, 13.2)),
         QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto composition = std::make_shared<media::Composition>();
        const auto track = composition->addMutableTrack(media::MediaType::video);
        media::LayerInstruction layer(track->trackID());
        layer.setTransform(c.transform, MediaTime::zero());
        auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
        instruction->setTimeRange({MediaTime::zero(), MediaTime(10, 1)});
        instruction->setLayerInstructions({layer});
        auto video = std::make_shared<media::VideoComposition>();
        video->setRenderSize(QSizeF(180, 320));
        video->setInstructions({instruction});
        FrameComposer composer(composition, video, c.shownIn);

        media::SourceFrames sources;
        sources.compositionTime = MediaTime(1, 1);
        sources.instruction = instruction;
        sources.frames = {{track->trackID(), noise(picture)}};
        const auto parts = composer.drawnParts(sources);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].first, track->trackID());
        const QRect part = parts[0].second;
        EXPECT_TRUE(QRect(QPoint(0, 0), picture).contains(part));
        EXPECT_LT(part.width() * part.height(), picture.width() * picture.height());
        const QImage expected = composer.compose(sources).image.copy();

        QImage garbled = sources.frames[0].second.image.copy();
        for (int y = 0; y < garbled.height(); ++y) {
            for (int x = 0; x < garbled.width(); ++x) {
                if (!part.contains(x, y))
                    garbled.setPixel(x, y, 0xffff00ffu);
            }
        }
        sources.frames[0].second.image = garbled;
        EXPECT_EQ(composer.compose(sources).image, expected);
    }
}

TEST(FrameComposerTests, renderSizesOutOfRangeAreInvalidSettings)
{
    const double nan = std::nan("");
    const double infinity = HUGE_VAL;
    const QSizeF sizes[] = {{1.7e11, 1080}, {1080, 1.7e11}, {nan, 1080}, {1080, infinity}, {16385, 2}, {1e300, 1e300}};
    for (const QSizeF size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width() << " x " << size.height());
        // Set as the video composition's render size, and reached as the upright size
        // of a source without one.
        auto video = std::make_shared<media::VideoComposition>();
        video->setRenderSize(size);
        auto composition = std::make_shared<media::Composition>();
        const auto track = composition->addMutableTrack(media::MediaType::video);
        track->insertTimeRange({MediaTime::zero(), MediaTime(1, 1)}, sourceTrack(size, media::AffineTransform()),
                               MediaTime::zero());
        for (const auto& videoComposition : {video, std::shared_ptr<media::VideoComposition>()}) {
            try {
                FrameComposer composer(composition, videoComposition);
                ADD_FAILURE() << "made a composer of " << composer.renderSize().width() << " x "
                              << composer.renderSize().height();
            } catch (const ExportError& error) {
                EXPECT_EQ(error.code(), ExportError::Code::invalidSettings);
            }
        }
    }
    // The largest side allowed still composes.
    auto video = std::make_shared<media::VideoComposition>();
    video->setRenderSize(QSizeF(16384, 2.5));
    EXPECT_EQ(FrameComposer(std::make_shared<media::Composition>(), video).renderSize(), QSize(16384, 2));
}

} // namespace
} // namespace mediaexport
