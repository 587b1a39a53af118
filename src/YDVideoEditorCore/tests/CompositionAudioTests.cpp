#include "YDVideoEditorCore/render/CompositionAudio.h"

#include "YDVideoEditorCore/tests/Fixtures.h"

#include <gtest/gtest.h>

using namespace YDVideoEditorCore;
using namespace YDVideoEditorCore::CompositionBuilder;
using namespace YDVideoEditorCore::testing;
using YDVideoEditModel::AudioSegment;
using YDVideoEditModel::EditAudioItem;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::GainPoint;
using YDVideoEditModel::LevelTarget;
using media::MediaType;

namespace {

const QUuid kAudioSource = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000900}"));
const QUuid kMusic = QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-000000000901}"));

EditClip clip(double inPoint, double outPoint, double speed = 1, double lead = 0, double tail = 0)
{
    return EditClip{.id = QUuid::createUuid(), .source = kAudioSource, .inPoint = inPoint, .outPoint = outPoint,
                    .speed = speed, .audioLead = lead, .audioTail = tail};
}

CleanedAudioTrack cleanedFile(double seconds)
{
    return {nullptr, fakeTrack(MediaType::audio, 0, seconds), range(0, seconds)};
}

class CompositionAudioTest : public ::testing::Test {
protected:
    std::vector<AudioTrackPlan> insert(const EditProject& project, const CleanedAudio& cleaned = {})
    {
        return audioTracks(project, sources, cleaned, sourceAudio(sources, cleaned), composition);
    }
    std::vector<media::CompositionTrackSegment> pieces(std::size_t track) const
    {
        return mediaSegments(*composition.tracks(MediaType::audio).at(track));
    }

    LoadedSources sources{{kAudioSource, fakeSource(30)}, {kMusic, fakeSource(60, false)}};
    media::Composition composition;
};

TEST_F(CompositionAudioTest, OverlappingSoundGoesOnAnotherTrackAndAbuttingSoundSharesOne)
{
    EditProject project;
    const EditClip first = clip(0, 4);
    const EditClip jCut = clip(10, 14, 1, 1); // its sound starts 1 s before its picture
    const EditClip abutting = clip(20, 22);
    project.clips = {first, jCut, abutting};
    project.audio = {EditAudioItem(QUuid::createUuid(), kMusic, 0, 0, 5, 1, 0.5)};

    const auto plans = insert(project);

    ASSERT_EQ(plans.size(), 3u);
    EXPECT_EQ(plans[0].slots.size(), 2u); // the first clip, then the abutting third
    EXPECT_EQ(plans[0].slots[0].owner, AudioSegment::Owner::clip(first.id));
    EXPECT_EQ(plans[0].slots[1].owner, AudioSegment::Owner::clip(abutting.id));
    ASSERT_EQ(plans[1].slots.size(), 1u);
    EXPECT_EQ(plans[1].slots[0].owner, AudioSegment::Owner::clip(jCut.id));
    EXPECT_DOUBLE_EQ(plans[1].slots[0].timelineStart, 3);
    // The item starting at 0 fits no lane: every lane already sounds past 0.
    ASSERT_EQ(plans[2].slots.size(), 1u);
    EXPECT_EQ(plans[2].slots[0].owner.kind, AudioSegment::Owner::Kind::audioItem);
    EXPECT_EQ(plans[2].trackID, composition.tracks(MediaType::audio)[2]->trackID());

    const auto lead = pieces(1);
    ASSERT_EQ(lead.size(), 1u);
    EXPECT_EQ(lead[0].timeMapping.source, range(9, 14));
    EXPECT_EQ(lead[0].timeMapping.target, range(3, 8));
}

TEST_F(CompositionAudioTest, SoundOutsideTheSourcesAudioIsSkipped)
{
    EditProject project;
    project.clips = {clip(40, 45)}; // the source's sound ends at 30
    sources[kAudioSource].audible.reset();
    EXPECT_TRUE(insert(project).empty());
    EXPECT_TRUE(composition.tracks().empty());
}

TEST(CleanupKeys, DenoiseComesInStepsOfATwentiethAndTheTargetOnlyWithLevelling)
{
    const struct {
        double denoise;
        double key;
    } cases[] = {{0.02, 0}, {0.025, 0.05}, {0.5, 0.5}, {1.4, 1}, {-0.3, 0}};
    for (const auto& c : cases) {
        EditProject project;
        EditClip c1 = clip(0, 1);
        c1.denoise = c.denoise;
        project.clips = {c1};
        EXPECT_DOUBLE_EQ(cleanupSettings(project, AudioSegment::Owner::clip(c1.id)).denoise, c.key) << c.denoise;
        EXPECT_EQ(cleanupSettings(project, AudioSegment::Owner::audioItem(c1.id)).denoise, 0);
    }
    EditProject project;
    project.audioCleanup = {true, false, LevelTarget::social};
    EXPECT_EQ(cleanupSettings(project, AudioSegment::Owner::clip(QUuid())),
              (AudioCleanupSettings{0, true, false, LevelTarget::natural}));
    project.audioCleanup.level = true;
    EXPECT_EQ(cleanupSettings(project, AudioSegment::Owner::clip(QUuid())).levelTarget, LevelTarget::social);
}

TEST_F(CompositionAudioTest, CleanedFilesAreUsedOnlyWhenCleanUpIsOn)
{
    EditProject project;
    project.clips = {clip(2, 6)};
    const AudioCleanupSettings off;
    const AudioCleanupSettings lowCut{0, true, false, LevelTarget::natural};
    CleanedAudio cleaned{{{kAudioSource, off, 1}, cleanedFile(40)}, {{kAudioSource, lowCut, 1}, cleanedFile(40)}};

    insert(project, cleaned);
    EXPECT_EQ(pieces(0).at(0).sourceTrack, sources[kAudioSource].audioTrack);

    project.audioCleanup.lowCut = true;
    media::Composition second;
    audioTracks(project, sources, cleaned, sourceAudio(sources, cleaned), second);
    const auto cleanedPieces = mediaSegments(*second.tracks()[0]);
    EXPECT_EQ(cleanedPieces.at(0).sourceTrack, (cleaned[{kAudioSource, lowCut, 1}].track));
    EXPECT_EQ(cleanedPieces.at(0).timeMapping.source, range(2, 6));
}

struct SpeedCase {
    const char* name;
    bool lowCut;
    bool speedFile;
    bool normalFile;
    const char* expectedTrack; // "speed", "normal" or "source"
    media::MediaTimeRange source;
};

TEST_F(CompositionAudioTest, FasterSoundComesFromASpeedFileOrIsScaled)
{
    const AudioCleanupSettings on{0, true, false, LevelTarget::natural};
    const AudioCleanupSettings off;
    const SpeedCase cases[] = {
        {"speed file, inserted as it is", true, true, true, "speed", range(1, 3)},
        {"clean-up on, only a normal-speed file", true, false, true, "normal", range(2, 6)},
        {"clean-up off, no speed file", false, false, true, "source", range(2, 6)},
        {"clean-up off, a speed file", false, true, false, "speed", range(1, 3)},
    };
    for (const SpeedCase& c : cases) {
        EditProject project;
        project.clips = {clip(2, 6, 2)};
        project.audioCleanup.lowCut = c.lowCut;
        const AudioCleanupSettings settings = c.lowCut ? on : off;
        CleanedAudio cleaned;
        if (c.speedFile)
            cleaned[{kAudioSource, settings, 2}] = cleanedFile(20);
        if (c.normalFile)
            cleaned[{kAudioSource, settings, 1}] = cleanedFile(40);
        media::Composition composition;
        audioTracks(project, sources, cleaned, sourceAudio(sources, cleaned), composition);
        const auto got = mediaSegments(*composition.tracks().at(0));
        ASSERT_EQ(got.size(), 1u) << c.name;
        const std::string expected = c.expectedTrack;
        const auto track = expected == "speed"    ? cleaned[{kAudioSource, settings, 2}].track
                           : expected == "normal" ? cleaned[{kAudioSource, settings, 1}].track
                                                  : sources[kAudioSource].audioTrack;
        EXPECT_EQ(got[0].sourceTrack, track) << c.name;
        EXPECT_EQ(got[0].timeMapping.source, c.source) << c.name;
        EXPECT_EQ(got[0].timeMapping.target, range(0, 2)) << c.name;
    }
}

TEST(SourceAudio, CleanedFilesShortenThePlayableRange)
{
    LoadedSources sources{{kAudioSource, fakeSource(30)}, {kMusic, fakeSource(60)}};
    sources[kMusic].audible.reset();
    CleanedAudio cleaned{{{kAudioSource, {}, 2}, cleanedFile(10)}};
    auto playable = sourceAudio(sources, cleaned);
    ASSERT_EQ(playable.size(), 1u);
    EXPECT_EQ(playable.value(kAudioSource).upperBound, 20);

    sources[kAudioSource].audible = YDVideoEditModel::ClosedRange<double>{25, 30};
    EXPECT_TRUE(sourceAudio(sources, cleaned).isEmpty());
}

TEST(SlotGainPoints, RoomAroundTheSegmentIsSilent)
{
    const AudioSegment segment(AudioSegment::Owner::clip(QUuid()), kAudioSource, 2, 4, 2, 4, 1, {{2, 0.5}, {4, 0.5}});
    const AudioSlot widened{segment.owner, 1, 5};
    EXPECT_EQ(slotGainPoints(widened, &segment),
              (std::vector<GainPoint>{{1, 0}, {2, 0}, {2, 0.5}, {4, 0.5}, {4, 0}, {5, 0}}));
    const AudioSlot same{segment.owner, 2, 4};
    EXPECT_EQ(slotGainPoints(same, &segment), (std::vector<GainPoint>{{2, 0.5}, {4, 0.5}}));
    EXPECT_EQ(slotGainPoints(same, nullptr), (std::vector<GainPoint>{{2, 0}, {4, 0}}));
    const AudioSlot apart{segment.owner, 5, 6};
    EXPECT_EQ(slotGainPoints(apart, &segment), (std::vector<GainPoint>{{5, 0}, {6, 0}}));
}

TEST(VolumeRamps, PointsAtOneTickSetNoRamp)
{
    media::AudioMixInputParameters parameters(1);
    applyVolumeRamps({{0, 0}, {1, 1}, {1 + 1e-7, 0.5}, {2, 0.5}}, parameters);
    ASSERT_EQ(parameters.volumeRamps().size(), 2u);
    EXPECT_EQ(parameters.volumeRamps()[0].timeRange, range(0, 1));
    EXPECT_EQ(parameters.volumeRamps()[1].startValue, 0.5f);
    applyVolumeRamps({{3, 1}}, parameters);
    EXPECT_EQ(parameters.volumeRamps().size(), 2u);
}

TEST_F(CompositionAudioTest, TheMixIsSilentExceptWhereTheProjectSounds)
{
    EditProject project;
    EditClip quiet = clip(2, 6);
    quiet.volume = 0.5;
    project.clips = {quiet};
    const auto plans = insert(project);
    const auto mix = audioMix(project, plans, sourceAudio(sources, {}));
    ASSERT_EQ(mix->inputParameters().size(), 1u);
    const auto& input = mix->inputParameters()[0];
    EXPECT_EQ(input.trackID(), plans[0].trackID);
    EXPECT_EQ(input.audioTimePitchAlgorithm(), media::AudioTimePitchAlgorithm::spectral);
    EXPECT_FLOAT_EQ(input.volumeAt(CompositionBuilder::timeOf(2)), 0.5f);

    // The owner is gone from the changed project: its slot is silent throughout.
    EditProject without = project;
    without.clips = {clip(2, 6)};
    const auto silent = audioMix(without, plans, sourceAudio(sources, {}));
    EXPECT_FLOAT_EQ(silent->inputParameters()[0].volumeAt(CompositionBuilder::timeOf(2)), 0);
}

} // namespace
