// Export settings, render sizes, safe zones, editor features and document limits.

#include <cmath>
#include <limits>
#include <unordered_set>

#include "edit-model/YDVideoEditModel/EditorSource.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"
#include "edit-model/YDVideoEditModel/values/SafeZone.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"

namespace YDVideoEditModel::test {
namespace {

using Resolution = ExportSettings::Resolution;

TEST(ExportSettings, FrameRatesSnapToTheNearestWithTiesGoingLower)
{
    // 27 lies midway between 24 and 30, and 45 midway between 30 and 60; both go down. The int
    // limits matter because a distance such as the minimum less 24 does not fit in an int.
    const std::pair<int, int> cases[] = {{25, 24}, {27, 24}, {28, 30}, {29, 30}, {45, 30}, {46, 60},
                                         {50, 60}, {120, 60}, {0, 24},  {-10, 24}, {std::numeric_limits<int>::max(), 60},
                                         {std::numeric_limits<int>::min(), 24}};
    for (const auto& [rate, snapped] : cases)
        EXPECT_EQ(ExportSettings(Resolution::p1080, rate).snappedFrameRate(), snapped) << rate;
    // The size is worked out from the snapped rate, so 25 costs exactly what 24 does.
    EXPECT_EQ(ExportSettings(Resolution::p1080, 25).bytesPerMinute(),
              ExportSettings(Resolution::p1080, 24).bytesPerMinute());
}

TEST(ExportSettings, RenderSizesHaveEvenSides)
{
    // The resolution names the shorter side and the aspect gives the other: 720 / 0.8 = 900, and
    // 2160 * 16 / 9 = 3840.
    EXPECT_EQ(renderSize(EditAspect::ratio4x5, Resolution::p720), QSize(720, 900));
    EXPECT_EQ(renderSize(EditAspect::ratio16x9, Resolution::p2160), QSize(3840, 2160));
    EXPECT_EQ(renderSize(EditAspect::ratio9x16, Resolution::p720), QSize(720, 1280));
    EXPECT_EQ(renderSize(EditAspect::ratio1x1, Resolution::p1080), QSize(1080, 1080));
    // Common video formats store colour at half the resolution in both directions, so an odd side
    // would leave half a sample over.
    for (const EditAspect aspect : allCases<EditAspect>())
        for (const Resolution resolution : allCases<Resolution>()) {
            const QSize size = renderSize(aspect, resolution);
            EXPECT_EQ(size.width() % 2, 0);
            EXPECT_EQ(size.height() % 2, 0);
        }
    EXPECT_DOUBLE_EQ(ratio(EditAspect::ratio16x9), 16.0 / 9.0);
    EXPECT_EQ(ratio(EditAspect::ratio4x5), 0.8);
}

TEST(ExportSettings, EstimatesThePictureByItsAreaAndTheSoundWhole)
{
    // (What the encoder really writes is checked against real exports with the renderer.)
    const auto sound = [](double seconds) { return ExportSettings::soundBytesPerMinute * seconds / 60; };
    for (const Resolution resolution : allCases<Resolution>()) {
        for (const int rate : ExportSettings::frameRates) {
            const ExportSettings settings(resolution, rate);
            const std::int64_t wide = settings.estimatedBytes(EditAspect::ratio16x9, 60);
            // Turning the frame on its side keeps its area, so the estimate must be identical, not
            // just close.
            EXPECT_EQ(settings.estimatedBytes(EditAspect::ratio9x16, 60), wide);
            // A square frame holds 0.5625 of the wide frame's picture, and all of its sound.
            EXPECT_NEAR(settings.estimatedBytes(EditAspect::ratio1x1, 60) - sound(60), 0.5625 * (wide - sound(60)), 1);
            // At 1080 the frame is 1080 x 1350 against 1920 x 1080, which gives 0.703125. The
            // tolerance of one byte allows for rounding to whole bytes.
            EXPECT_NEAR(settings.estimatedBytes(EditAspect::ratio4x5, 60) - sound(60), 0.703125 * (wide - sound(60)), 1);
            EXPECT_NEAR(settings.estimatedBytes(EditAspect::ratio16x9, 90), 1.5 * wide, 1);
            // More pixels or more frames never make a smaller file.
            if (rate != ExportSettings::frameRates.back())
                EXPECT_LT(wide, ExportSettings(resolution, rate == 24 ? 30 : 60).estimatedBytes(EditAspect::ratio16x9, 60));
            // Adding one to reach the next resolution relies on the enumerators being consecutive
            // and in rising order. The highest has no next one and is left out.
            if (resolution != Resolution::p2160)
                EXPECT_LT(wide, ExportSettings(Resolution(int(resolution) + 1), rate).estimatedBytes(EditAspect::ratio16x9, 60));
        }
    }
    // Lengths that make no sense give 0. Converting infinity or NaN to an integer is undefined in
    // C++, so they have to be caught before that step.
    for (const double seconds : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(ExportSettings::standard.estimatedBytes(EditAspect::ratio9x16, seconds), 0) << seconds;
}

// The estimate before the picture is measured: the camera-like estimate when nothing is
// known of the sources; otherwise each source's density, weighted by how long it plays;
// captions over a calm picture.
TEST(ExportSettings, TheGuessFromTheSourcesFollowsTheirPicture)
{
    using Stretch = YDVideoEditModel::ExportSourceStretch;
    using R = ExportSettings::Resolution;
    const ExportSettings settings = ExportSettings::standard;
    // A source with the same size and frame rate as the standard export, so that its bit rate
    // alone makes the difference.
    const auto take = [](double seconds, double bitsPerSecond) {
        return Stretch{.seconds = seconds, .pixels = QSize(1080, 1920), .frameRate = 30, .bitsPerSecond = bitsPerSecond};
    };
    // Every guess is for a 9:16 edit of ten seconds, whatever the stretches add up to.
    const auto guess = [](const std::vector<Stretch>& stretches, double captions = 0,
                          ExportSettings at = ExportSettings::standard) {
        return double(at.estimatedBytes(EditAspect::ratio9x16, 10, stretches, captions));
    };
    const double cameraLike = double(settings.estimatedBytes(EditAspect::ratio9x16, 10));
    EXPECT_NEAR(guess({}), cameraLike, 1);
    // The bit rate keeps its default here. Such a stretch counts as unknown, as does one whose
    // rate is NaN.
    EXPECT_NEAR(guess({Stretch{.seconds = 10}}), cameraLike, 1) << "no rate known";
    EXPECT_NEAR(guess({take(10, std::nan(""))}), cameraLike, 1);
    // A known source and five seconds of captions are passed as well, to show that neither adds
    // bytes to an edit without a usable length.
    for (const double seconds : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(settings.estimatedBytes(EditAspect::ratio9x16, seconds, {take(10, 8e6)}, 5), 0) << seconds;

    // More bits, more bytes, but fewer than in proportion; a single colour costs little
    // beside the sound.
    const double sound = double(ExportSettings::soundBytesPerMinute) / 6;
    const double flat = guess({take(10, 2e4)}), byQuality = guess({take(10, 1e6)}), byRate = guess({take(10, 1e7)});
    EXPECT_LT(flat, byQuality);
    EXPECT_LT(byQuality, byRate);
    // byRate has ten times the bit rate of byQuality. The sound is the same in both and is removed
    // first, as it would blur the comparison of the pictures.
    EXPECT_LT(byRate - sound, 10 * (byQuality - sound));
    EXPECT_LT(flat, sound * 1.2);
    // Two sources, by how long each plays; their total length need not be the edit's.
    const double mixed = guess({take(3, 1e6), take(1, 1e7)});
    EXPECT_GT(mixed, byQuality);
    EXPECT_LT(mixed, byRate);
    // Splitting a source into equal stretches changes nothing, because only their shares count.
    EXPECT_NEAR(guess({take(3, 1e6), take(3, 1e6)}), byQuality, 1);
    // Scaled down or up: fewer bytes, more bytes; repeated frames cost nothing, and fewer
    // frames save little.
    EXPECT_LT(guess({take(10, 8e6)}, 0, ExportSettings(R::p720, 30)), guess({take(10, 8e6)}));
    EXPECT_GT(guess({take(10, 8e6)}, 0, ExportSettings(R::p2160, 30)), guess({take(10, 8e6)}));
    // The source has 30 frames a second, so an export at 60 shows each one twice and must cost
    // exactly the same.
    EXPECT_EQ(guess({take(10, 8e6)}, 0, ExportSettings(R::p1080, 60)), guess({take(10, 8e6)})) << "repeated frames";
    // Going from 30 to 24 drops a fifth of the frames, yet less than a tenth of the bytes may go
    // with them.
    const double fewer = guess({take(10, 8e6)}, 0, ExportSettings(R::p1080, 24));
    EXPECT_LT(fewer, guess({take(10, 8e6)}));
    EXPECT_GT(fewer, 0.9 * guess({take(10, 8e6)}));
    // Captions over a calm picture cost their lines; over a busy one, which they cover,
    // next to nothing.
    EXPECT_GT(guess({take(10, 1e6)}, 8) - byQuality, 8 * 10'000.0);
    // An exact match: at this bit rate the cost of captions falls to zero rather than merely
    // becoming small.
    EXPECT_EQ(guess({take(10, 4e7)}, 8), guess({take(10, 4e7)}));
}

// With the picture measured: that picture, the sound at its rate, and captions over it
// for as long as they show, the less the busier the picture.
TEST(ExportSettings, TheEstimateFromTheMeasuredPictureAddsTheCaptionsAndTheSound)
{
    const ExportSettings settings = ExportSettings::standard;
    const double sound = double(ExportSettings::soundBytesPerMinute) / 6;
    // The measured bytes enter as they are, with no scaling by resolution or frame rate; only the
    // sound is added.
    EXPECT_NEAR(double(settings.estimatedBytes(EditAspect::ratio9x16, 10, 500'000, 0)), 500'000 + sound, 1);
    for (const double seconds : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(settings.estimatedBytes(EditAspect::ratio9x16, seconds, 500'000, 5), 0) << seconds;
    // Takes the estimate without captions from the one with them, so picture and sound cancel out
    // and the captions' own bytes remain.
    const auto captionsOver = [&](std::int64_t picture, double captions) {
        return double(settings.estimatedBytes(EditAspect::ratio9x16, 10, picture, captions)
                      - settings.estimatedBytes(EditAspect::ratio9x16, 10, picture, 0));
    };
    EXPECT_GT(captionsOver(100'000, 8), 8 * 10'000.0);
    // Over the same picture the cost grows in step with the time captions show: eight seconds cost
    // twice what four do.
    EXPECT_NEAR(captionsOver(100'000, 8), 2 * captionsOver(100'000, 4), 1);
    // Thirty seconds of captions in a ten-second edit count as ten.
    EXPECT_NEAR(captionsOver(100'000, 30), captionsOver(100'000, 10), 1) << "no longer than the edit";
    EXPECT_LT(captionsOver(3'000'000, 8), captionsOver(100'000, 8));
    EXPECT_EQ(captionsOver(20'000'000, 8), 0);
    // Both sides get the same picture bytes and the same sound, so the difference comes from
    // captions drawn in a larger frame.
    EXPECT_GT(ExportSettings(ExportSettings::Resolution::p2160, 30).estimatedBytes(EditAspect::ratio9x16, 10, 100'000, 8),
              settings.estimatedBytes(EditAspect::ratio9x16, 10, 100'000, 8));
}

TEST(ExportSettings, JsonForm)
{
    EXPECT_EQ(ExportSettings::fromJson(json::parse(R"({"resolution": "p1080", "frameRate": 30})")),
              ExportSettings::standard);
    // Decoding keeps the rate as written, even one that is not offered. Snapping happens when the
    // rate is used, so 25 survives being read.
    EXPECT_EQ(ExportSettings::fromJson(json::parse(R"({"resolution": "p720", "frameRate": 25})")).frameRate, 25);
    EXPECT_EQ(ExportSettings::highest.toJson(), json::parse(R"({"resolution": "p2160", "frameRate": 60})"));
    // The stored name is "p1080"; a value of the right type but with an unknown name counts as
    // corrupted data.
    expectDecodingFailure([] { ExportSettings::fromJson(json::parse(R"({"resolution": "1080p", "frameRate": 30})")); },
                          {EditDecodingError::Kind::dataCorrupted, QStringLiteral("resolution"), {}});
    // A null and a missing key are told apart: valueNotFound here, keyNotFound below.
    expectDecodingFailure([] { ExportSettings::fromJson(json::parse(R"({"resolution": "p1080", "frameRate": null})")); },
                          {EditDecodingError::Kind::valueNotFound, QStringLiteral("frameRate"), {}});
    expectDecodingFailure([] { ExportSettings::fromJson(json::parse(R"({"resolution": "p1080"})")); },
                          {EditDecodingError::Kind::keyNotFound, QStringLiteral("frameRate"), {}});
    EXPECT_EQ(title(Resolution::p2160), QStringLiteral("4K"));
    EXPECT_LT(Resolution::p720, Resolution::p2160);
}

TEST(SafeZone, PlatformRectangles)
{
    const SafeZone reels(SafeZone::Platform::reels);
    // QRectF takes a width and a height, so the edges are written as differences. The rail ends at
    // 0.82, exactly where the bottom zone starts.
    EXPECT_EQ(reels.rail, QRectF(0.85, 0.48, 1 - 0.85, 0.82 - 0.48));
    EXPECT_EQ(reels.bottom, QRectF(0, 0.82, 1, 1 - 0.82));
    EXPECT_EQ(reels.top, QRectF(0, 0, 1, 0.09));
    EXPECT_EQ(title(SafeZone::Platform::reels), QStringLiteral("Instagram"));
    // The raw name is the stored form and is separate from the title shown to people.
    EXPECT_EQ(toRaw(SafeZone::Platform::tikTok), QStringLiteral("tikTok"));
}

// Moved rectangles come out of floating-point arithmetic, so each value is compared with a small
// tolerance.
void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(SafeZone, MovesARectangleOutOfTheZones)
{
    const SafeZone tikTok(SafeZone::Platform::tikTok);
    // Here both directions are needed: the rectangle goes up until it ends at 0.80 and left until
    // its right edge is at 0.84. Its size never changes.
    expectRect(tikTok.nearestClearRect(QRectF(0.1, 0.85, 0.8, 0.1)), QRectF(0.04, 0.70, 0.8, 0.1));
    expectRect(tikTok.nearestClearRect(QRectF(0.1, 0.05, 0.8, 0.1)), QRectF(0.1, 0.11, 0.8, 0.1));
    // Only the right edge is in the way: it goes from 0.9 to 0.84, a move of 0.06, and the height
    // on the screen stays.
    expectRect(tikTok.nearestClearRect(QRectF(0.2, 0.6, 0.7, 0.1)), QRectF(0.14, 0.6, 0.7, 0.1));
    // Clear already, or only touching a zone along an edge: unchanged.
    expectRect(tikTok.nearestClearRect(QRectF(0.1, 0.3, 0.5, 0.1)), QRectF(0.1, 0.3, 0.5, 0.1));
    expectRect(tikTok.nearestClearRect(QRectF(0.1, 0.7, 0.5, 0.1)), QRectF(0.1, 0.7, 0.5, 0.1));
    // No clear place: the rectangle as given.
    const SafeZone shorts(SafeZone::Platform::shorts);
    // At full width the rectangle has no room to move sideways, and the result must not be a
    // half-way position.
    expectRect(shorts.nearestClearRect(QRectF(0, 0.4, 1, 0.5)), QRectF(0, 0.4, 1, 0.5));
}

TEST(VideoEditorFeatures, FortyBitsAndTheUnnamedOnes)
{
    // Forty bits set are 2^40 - 1.
    EXPECT_EQ(VideoEditorFeatures::all.rawValue(), 1099511627775u);
    EXPECT_TRUE(VideoEditorFeatures(0).isEmpty());
    EXPECT_FALSE(VideoEditorFeatures(0).contains(VideoEditorFeatures::captions));
    // Bit 50 lies above the forty named ones and must be kept, not masked away. Bit 0 is the
    // captions feature.
    const VideoEditorFeatures extra(std::uint64_t(1) << 50 | 1);
    EXPECT_EQ(extra.rawValue(), (std::uint64_t(1) << 50) | 1);
    // contains asks for every bit of its argument, so the one unnamed bit is enough to fail.
    EXPECT_FALSE(VideoEditorFeatures::all.contains(extra));
    EXPECT_TRUE(extra.contains(VideoEditorFeatures::captions));

    // Layers and video layers are separate bits; taking one away must leave the other.
    const VideoEditorFeatures noLayers = VideoEditorFeatures::all - VideoEditorFeatures::layers;
    EXPECT_FALSE(noLayers.contains(VideoEditorFeatures::layers));
    EXPECT_TRUE(noLayers.contains(VideoEditorFeatures::videoLayers));
    // The values are fixed as numbers, 2^39 here and 2^35 below, so a reordering of the features
    // would be noticed.
    EXPECT_EQ(VideoEditorFeatures::recut.rawValue(), 549755813888u);
    EXPECT_EQ(VideoEditorFeatures::extractAudio.rawValue(), 34359738368u);

    VideoEditorFeatures set;
    set.insert(VideoEditorFeatures::texts | VideoEditorFeatures::images);
    set.remove(VideoEditorFeatures::texts);
    EXPECT_EQ(set, VideoEditorFeatures::images);
    // The two sets share no bit, so the exclusive or equals their union.
    EXPECT_EQ((VideoEditorFeatures::texts ^ set), VideoEditorFeatures::texts | VideoEditorFeatures::images);
    EXPECT_EQ((set & VideoEditorFeatures::texts), VideoEditorFeatures());
    // Equal sets must have equal hashes, otherwise both would be kept.
    std::unordered_set<VideoEditorFeatures> sets{set, VideoEditorFeatures::images};
    EXPECT_EQ(sets.size(), 1u);
}

TEST(EditLimits, ClampingTakesTheLowerBoundFirst)
{
    const auto range = EditLimits::speedRange;
    EXPECT_EQ(range.clamp(0.25), 0.25);
    EXPECT_EQ(range.clamp(0.1), 0.25);
    EXPECT_EQ(range.clamp(4), 4);
    EXPECT_EQ(range.clamp(5), 4);
    EXPECT_EQ(range.clamp(1.5), 1.5);
    // -0.0 compares equal to 0, so a plain "less than" test would let it through. The sign bit is
    // checked because == cannot tell the two zeros apart.
    EXPECT_FALSE(std::signbit(EditLimits::unitRange.clamp(-0.0)));
    // This range starts at 1, so zero words is never a result.
    EXPECT_EQ(EditLimits::pacingWordsRange.clamp(0), 1);
}

TEST(EditorSource, ComparesEveryField)
{
    const EditorSource source(uuid(1), QStringLiteral("Take 1"), 12.5, {EditWord(QStringLiteral("hi"), 0, 1)});
    EXPECT_EQ(source, EditorSource(uuid(1), QStringLiteral("Take 1"), 12.5, {EditWord(QStringLiteral("hi"), 0, 1)}));
    // Id, name and length agree; the words alone make the difference.
    EXPECT_NE(source, EditorSource(uuid(1), QStringLiteral("Take 1"), 12.5, {}));
}

} // namespace
} // namespace YDVideoEditModel::test
