/*
 * Checks the descriptions that tell a player how to mix sound and layer pictures, without playing
 * or decoding anything. Volumes, transforms and opacities are set at times or as ramps over spans
 * and then looked up at single times, which shows how values interpolate, hold and override each
 * other. The last test puts a composition, its video composition and its mix into one player item
 * and reads them back through it.
 */
#include "platform/media/PlayerItem.h"

#include <gtest/gtest.h>

using namespace media;

namespace {

// Rounded to the default timescale, so spans built from the same seconds share identical end
// points and can be compared for equality.
MediaTime mixSeconds(double seconds) { return MediaTime::fromSeconds(seconds); }
MediaTimeRange mixSpan(double from, double to) { return MediaTimeRange::fromTimeToTime(mixSeconds(from), mixSeconds(to)); }

TEST(AudioMix, VolumesHoldBetweenRampsAndTheLaterOfTwoEqualStartsWins)
{
    AudioMixInputParameters parameters(3);
    EXPECT_EQ(parameters.volumeAt(mixSeconds(0)), 1.0f); // nothing set: full volume

    // The way a mix silences a track and then ramps it in and out over two slots.
    parameters.setVolume(0, MediaTime::zero());
    parameters.setVolumeRamp(0, 1, mixSpan(0, 2));
    parameters.setVolumeRamp(1, 0.5f, mixSpan(4, 5));
    parameters.setVolumeRamp(0.5f, 0.5f, mixSpan(5, 6));

    struct Case {
        double time;
        float volume;
    };
    // Inside a ramp the volume is linear: at 4.5 s it is halfway from 1 to 0.5, so 0.75. Past the
    // last ramp its end value holds without limit.
    const Case cases[] = {
        {0, 0},      // the ramp set later at 0 wins over the volume set at 0
        {0.5, 0.25}, // a quarter into a rise from 0 to 1
        {2, 1},      // the end of the ramp holds...
        {3.9, 1},    // ...until the next one starts
        {4.5, 0.75},
        {5.5, 0.5},
        {100, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(parameters.volumeAt(mixSeconds(c.time)), c.volume) << c.time;
    // A volume set at one time is stored as a ramp of zero length, so one such call and three
    // ramps make four entries. The two that start at 0 stay in the order they were set, which is
    // what lets the later one win.
    ASSERT_EQ(parameters.volumeRamps().size(), 4u);
    EXPECT_EQ(parameters.volumeRamps()[0].timeRange, MediaTimeRange(MediaTime::zero(), MediaTime::zero()));
    EXPECT_EQ(parameters.volumeRamps()[1].timeRange, mixSpan(0, 2));

    // Ramps set out of order are kept in time order; invalid ranges set nothing.
    parameters.setVolumeRamp(0.2f, 0.2f, mixSpan(3, 3.5));
    // A default-made range is invalid, so this call must leave the list alone: the count goes from
    // four to five for two calls.
    parameters.setVolumeRamp(9, 9, MediaTimeRange());
    ASSERT_EQ(parameters.volumeRamps().size(), 5u);
    EXPECT_EQ(parameters.volumeRamps()[2].timeRange, mixSpan(3, 3.5));
    // This time gave 1 earlier, held from the ramp ending at 2 s. The inserted ramp now ends
    // nearer to it, so its 0.2 is what holds until 4 s.
    EXPECT_FLOAT_EQ(parameters.volumeAt(mixSeconds(3.9)), 0.2f);
}

TEST(VideoComposition, LayerTransformsAndOpacitiesOverTime)
{
    LayerInstruction layer(1);
    EXPECT_TRUE(layer.transformAt(mixSeconds(1)).isIdentity());
    EXPECT_EQ(layer.opacityAt(mixSeconds(1)), 1.0f);

    const AffineTransform start = AffineTransform::translation(0, 0);
    // The order matters: scaling comes first and the move after it, so the offset stays 100 and is
    // not tripled to 300.
    const AffineTransform end = AffineTransform::scale(3, 3).concatenating(AffineTransform::translation(100, 0));
    layer.setTransform(AffineTransform::scale(2, 2), mixSeconds(1));
    layer.setTransformRamp(start, end, mixSpan(2, 4));
    layer.setOpacityRamp(1, 0, mixSpan(3, 4));

    EXPECT_TRUE(layer.transformAt(mixSeconds(0.5)).isIdentity()); // before anything was set
    EXPECT_EQ(layer.transformAt(mixSeconds(1.5)), AffineTransform::scale(2, 2));
    // Scale (1 + 3) / 2 = 2 and offset (0 + 100) / 2 = 50.
    EXPECT_EQ(layer.transformAt(mixSeconds(3)), AffineTransform(2, 0, 0, 2, 50, 0)); // halfway, element by element
    EXPECT_EQ(layer.transformAt(mixSeconds(9)), end);
    EXPECT_FLOAT_EQ(layer.opacityAt(mixSeconds(3.25)), 0.75f);
    // The transform set at 1 s counts as an entry of its own beside the ramp.
    EXPECT_EQ(layer.transformRamps().size(), 2u);
}

TEST(VideoComposition, AStandardInstructionNeedsTheTracksOfItsLayersOnce)
{
    StandardVideoCompositionInstruction instruction;
    instruction.setTimeRange(mixSpan(0, 4));
    instruction.setBackgroundColor(QColor(0, 0, 0));
    instruction.setLayerInstructions({LayerInstruction(2), LayerInstruction(1), LayerInstruction(2)});
    // Track 2 is named by two layers but listed once, and the order is that of first appearance,
    // not of the numbers.
    EXPECT_EQ(instruction.requiredSourceTrackIDs(), (std::vector<TrackID>{2, 1}));
    EXPECT_EQ(instruction.passthroughTrackID(), kInvalidTrackID);
    EXPECT_TRUE(instruction.enablePostProcessing());
    EXPECT_EQ(instruction.timeRange(), mixSpan(0, 4));
}

TEST(PlayerItem, HoldsACompositionWithItsVideoCompositionAndMix)
{
    auto composition = std::make_shared<Composition>();
    const auto track = composition->addMutableTrack(MediaType::video);

    auto instruction = std::make_shared<StandardVideoCompositionInstruction>();
    instruction->setTimeRange(mixSpan(0, 1));
    instruction->setLayerInstructions({LayerInstruction::forTrack(*track)});
    auto video = std::make_shared<VideoComposition>();
    video->setRenderSize(QSizeF(1080, 1920));
    video->setFrameDuration(MediaTime(1, 30));
    video->setInstructions({instruction});
    // Only the name is read back below, so a factory that yields a null compositor is enough here.
    video->setCustomVideoCompositorClass(VideoCompositorClass{"Layered", [] { return std::shared_ptr<VideoCompositing>(); }});
    video->setColorPrimaries(ColorPrimaries::itu_R_709_2);

    auto mix = std::make_shared<AudioMix>();
    AudioMixInputParameters parameters(2);
    parameters.setAudioTimePitchAlgorithm(AudioTimePitchAlgorithm::spectral);
    mix->setInputParameters({parameters});

    PlayerItem item(composition);
    // The defaults have to be read before the setters run: time-domain pitch and no video
    // composition.
    EXPECT_EQ(item.audioTimePitchAlgorithm(), AudioTimePitchAlgorithm::timeDomain);
    EXPECT_EQ(item.videoComposition(), nullptr);
    item.setVideoComposition(video);
    item.setAudioMix(mix);
    item.setAudioTimePitchAlgorithm(AudioTimePitchAlgorithm::spectral);

    // These are shared pointers, so equality means the item hands back the very same composition,
    // not one with equal contents.
    EXPECT_EQ(item.composition(), composition);
    EXPECT_EQ(item.videoComposition()->instructions().at(0)->requiredSourceTrackIDs(),
              (std::vector<TrackID>{track->trackID()}));
    EXPECT_EQ(item.videoComposition()->customVideoCompositorClass()->name, "Layered");
    // Only the primaries were set. The transfer function stays empty and is not filled in from
    // them.
    EXPECT_FALSE(item.videoComposition()->colorTransferFunction().has_value());
    EXPECT_EQ(item.audioMix()->inputParameters().at(0).audioTimePitchAlgorithm(), AudioTimePitchAlgorithm::spectral);
    EXPECT_EQ(item.audioTimePitchAlgorithm(), AudioTimePitchAlgorithm::spectral);
}

} // namespace
