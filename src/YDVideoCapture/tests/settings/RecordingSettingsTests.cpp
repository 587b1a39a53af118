// The recording settings' rules: fitting to what the cameras offer, the teleprompter's
// steps and their announcements, the option set's values, raw values, lens labels and
// the voice note's words.
#include "YDVideoCapture/model/RecordingLengths.h"
#include "YDVideoCapture/model/VoiceNote.h"
#include "YDVideoCapture/settings/CaptureCapabilities.h"
#include "YDVideoCapture/settings/RecordingFeatures.h"
#include "YDVideoCapture/settings/RecordingSettings.h"

#include <gtest/gtest.h>

namespace YDVideoCapture {
namespace {

// Checks the recording options as plain values: each table row gives an input and the expected
// outcome, and a loop reports a failing row by its name or numbers. This helper builds
// capabilities with a single front camera, so a row states only the formats, HEVC or stereo
// support it is about. Settings fields that a row leaves out keep their defaults on both sides of
// the comparison, which also catches a fitting that changes something it should leave alone.
CaptureCapabilities frontOnly(std::map<CaptureResolution, std::vector<int>> formats, bool hevc = true, bool stereo = true)
{
    return {.cameras = {{CameraPosition::front, CaptureCapabilities::Camera{.formats = std::move(formats)}}},
            .supportsHEVC = hevc,
            .supportsStereoAudio = stereo};
}

TEST(RecordingSettings, FittedMovesOntoWhatTheCamerasOffer)
{
    using R = CaptureResolution;
    // Resolution takes precedence over frame rate: 4K60 becomes 1080p30 although 720p offers 60.
    // Fitting can also move upwards, as 720p becomes 1080p when nothing smaller is offered. With
    // no cameras at all the wish comes back unchanged, stereo included, since there is nothing to
    // fit it to.
    const struct {
        const char* name;
        RecordingSettings wanted;
        CaptureCapabilities capabilities;
        RecordingSettings fitted;
    } cases[] = {
        {"4K60 on a camera with 720p30/60 and 1080p30",
         {.resolution = R::p2160, .frameRate = 60}, frontOnly({{R::p720, {30, 60}}, {R::p1080, {30}}}),
         {.resolution = R::p1080, .frameRate = 30}},
        {"720p on a camera with only 1080p", {.resolution = R::p720}, frontOnly({{R::p1080, {30}}}),
         {.resolution = R::p1080}},
        {"the back camera when only a front one exists", {.position = CameraPosition::back},
         frontOnly({{R::p1080, {30}}}), {.position = CameraPosition::front}},
        {"24 frames where 30 and 60 are offered", {.frameRate = 24}, frontOnly({{R::p1080, {30, 60}}}), {.frameRate = 30}},
        {"stereo without stereo sound", {.stereo = true}, frontOnly({{R::p1080, {30}}}, true, false), {.stereo = false}},
        {"HEVC without HEVC", {.codec = CaptureCodec::hevc}, frontOnly({{R::p1080, {30}}}, false),
         {.codec = CaptureCodec::h264}},
        {"no cameras at all", {.resolution = R::p2160, .frameRate = 24, .stereo = true}, CaptureCapabilities::empty(),
         {.resolution = R::p2160, .frameRate = 24, .stereo = true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.wanted.fitted(c.capabilities), c.fitted) << c.name;
}

TEST(TeleprompterSettings, StepsMoveToTheNeighbouringListedValue)
{
    // A value between two listed ones moves to the neighbour in the step's direction: text size 31
    // becomes 36 with larger and 30 with smaller. At either end, such as speed 2.0 with faster or
    // size 22 with smaller, there is no next value and the step gives nullopt.
    const struct {
        double speed;
        double textSize;
        TeleprompterStep step;
        std::optional<double> value;
    } cases[] = {
        {2.0, 30, TeleprompterStep::faster, std::nullopt}, {1.95, 30, TeleprompterStep::faster, 2.0},
        {0.5, 30, TeleprompterStep::slower, std::nullopt}, {1.0, 30, TeleprompterStep::slower, 0.9},
        {1.0, 44, TeleprompterStep::larger, std::nullopt}, {1.0, 31, TeleprompterStep::larger, 36},
        {1.0, 31, TeleprompterStep::smaller, 30},           {1.0, 22, TeleprompterStep::smaller, std::nullopt},
    };
    for (const auto& c : cases) {
        const TeleprompterSettings settings{.speed = c.speed, .textSize = c.textSize};
        const auto stepped = settings.applying(c.step);
        // Has to be an ASSERT, because the lines below dereference stepped whenever the row
        // expects a value.
        ASSERT_EQ(stepped.has_value(), c.value.has_value()) << c.speed << " " << c.textSize;
        if (!c.value)
            continue;
        const bool speed = c.step == TeleprompterStep::faster || c.step == TeleprompterStep::slower;
        // Speeds are tenths, which binary floating point cannot hold exactly, so the stepped value
        // is compared with a tolerance.
        EXPECT_NEAR(speed ? stepped->speed : stepped->textSize, *c.value, 1e-9);
        // The setting that was not stepped must come through exactly as it went in, so no
        // tolerance is allowed here.
        EXPECT_EQ(speed ? stepped->textSize : stepped->speed, speed ? c.textSize : c.speed);
    }
    // Sixteen is what tenths from 0.5 to 2.0 give, with both ends counted.
    EXPECT_EQ(TeleprompterSettings::speeds().size(), 16u);
    // The announcement reads the settings as they stand and uses the step only to choose between
    // speed and text size: 1.5 with faster is announced as 1.5, not 1.6. It is therefore meant to
    // be asked of the settings that applying returned.
    EXPECT_EQ((TeleprompterSettings{.speed = 1.5}).announcement(TeleprompterStep::faster), QStringLiteral("Speed 1.5 times"));
    EXPECT_EQ((TeleprompterSettings{.textSize = 36}).announcement(TeleprompterStep::smaller), QStringLiteral("Text size 36"));
}

TEST(RecordingVocabulary, OptionValuesRawValuesAndTexts)
{
    EXPECT_EQ(RecordingFeatures::all.rawValue, 0xFB3Bu);
    // Taking voiceFollow out clears the single bit 0x2000 (0xFB3B - 0xDB3B) and leaves the other
    // bits as they were.
    EXPECT_EQ(RecordingFeatures::all.subtracting(RecordingFeatures::voiceFollow).rawValue, 0xDB3Bu);
    EXPECT_TRUE(RecordingFeatures::all.contains(RecordingFeatures::teleprompter | RecordingFeatures::lengths));
    // contains asks for every bit of its argument, so one option does not contain the whole set
    // even though they overlap.
    EXPECT_FALSE(RecordingFeatures::flip.contains(RecordingFeatures::all));

    // The raw value is the enumerator's own spelling, "p1080"; the everyday form "1080p" is
    // rejected rather than guessed at.
    EXPECT_EQ(YDVideoEditModel::fromRaw<CaptureResolution>(QStringView(u"p1080")), CaptureResolution::p1080);
    EXPECT_EQ(YDVideoEditModel::fromRaw<CaptureResolution>(QStringView(u"1080p")), std::nullopt);
    EXPECT_EQ(countdownLengthFromRaw(10), CountdownLength::ten);
    // A number that is no listed length gives nullopt instead of being rounded to the nearest one.
    EXPECT_EQ(countdownLengthFromRaw(5), std::nullopt);
    EXPECT_EQ(lengthLimit(RecordingLength::free), 1200);
    // Sizes are given in portrait, width first.
    EXPECT_EQ(size(CaptureResolution::p2160), QSizeF(2160, 3840));
    EXPECT_LT(CaptureResolution::p1080, CaptureResolution::p2160);

    EXPECT_EQ(CaptureLens::ultraWide().label(), QStringLiteral("0.5×"));
    EXPECT_EQ(CaptureLens::wide().label(), QStringLiteral("1×"));
    EXPECT_EQ(CaptureLens::telephoto().label(), QStringLiteral("2×"));
    // The ultra-wide lens is listed second, so the result must be the smallest zoom of all the
    // lenses and not that of the first. A camera without lenses falls back to 1.0.
    EXPECT_EQ((CaptureCapabilities::Camera{.lenses = {CaptureLens::wide(), CaptureLens::ultraWide()}}).minimumZoom(), 0.5);
    EXPECT_EQ(CaptureCapabilities::Camera{}.minimumZoom(), 1.0);

    EXPECT_EQ(VoiceNote::switched(true, true).text(), QStringLiteral("Voice on · remembered"));
    EXPECT_EQ(VoiceNote::switched(false, false).text(), QStringLiteral("Voice off"));
    EXPECT_EQ(VoiceNote::gettingReady().text(), QStringLiteral("Getting voice follow ready…"));
    EXPECT_EQ(VoiceNote::unavailable().text(), QStringLiteral("Not available for this script"));
}

} // namespace
} // namespace YDVideoCapture
