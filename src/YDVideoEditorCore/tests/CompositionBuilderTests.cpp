#include "YDVideoEditorCore/drawing/LayeredCompositor.h"
#include "YDVideoEditorCore/render/CompositionBuilder.h"

#include "YDVideoEditorCore/tests/Fixtures.h"

#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace YDVideoEditorCore;
using namespace YDVideoEditorCore::CompositionBuilder;
using namespace YDVideoEditorCore::testing;
using YDVideoEditModel::AudioSegment;
using YDVideoEditModel::EditAudioItem;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditFit;
using YDVideoEditModel::EditImage;
using YDVideoEditModel::EditKeyframe;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditVideoLayer;
using media::MediaType;

namespace {

const QSizeF kRender(1080, 1920);

QUuid builderUuid(int n)
{
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

const QUuid kTalk = builderUuid(901);  // 12 s of picture and sound
const QUuid kStill = builderUuid(902); // one picture, no sound
const QUuid kBroll = builderUuid(903); // 6 s of picture and sound

// Movies written once for the suite and loaded as the editor loads them.
class CompositionBuilderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        ASSERT_TRUE(dir_->isValid());
        media::testing::writeTestMedia(path("talk.mp4"), {.frameCount = 360, .audioSeconds = 12});
        media::testing::writeTestMedia(path("still.mp4"), {.frameCount = 1});
        media::testing::writeTestMedia(path("broll.mov"), {.frameCount = 180, .audioSeconds = 6});
        media::testing::writeTestMedia(path("mask.mp4"), {.frameCount = 150});
        sources_ = new LoadedSources{{kTalk, load("talk.mp4")}, {kStill, load("still.mp4")}, {kBroll, load("broll.mov")}};
        masks_ = new CutoutMasks(runtime::test::runTask([url = QUrl::fromLocalFile(path("mask.mp4"))]() {
            return CutoutMasks::load({{kTalk, "v1", CutoutMethod::person, 0, 12, url}});
        }));
    }
    static void TearDownTestSuite()
    {
        delete masks_;
        delete sources_;
        delete dir_;
    }
    static QString path(const QString& name) { return dir_->filePath(name); }
    static LoadedSource load(const QString& name)
    {
        const auto asset = media::Asset::make(QUrl::fromLocalFile(path(name)));
        const auto tracks = runtime::test::runTask([asset]() { return asset->loadTracks(); });
        LoadedSource source;
        for (const auto& track : tracks) {
            if (track->mediaType == MediaType::video && !source.videoTrack) {
                source.videoTrack = track;
                source.videoTimeRange = track->timeRange;
                source.naturalSize = track->naturalSize;
                source.preferredTransform = track->preferredTransform;
            } else if (track->mediaType == MediaType::audio && !source.audioTrack) {
                source.audioTrack = track;
                source.audioTimeRange = track->timeRange;
                source.audible = YDVideoEditModel::ClosedRange<double>{track->timeRange.start.seconds(),
                                                                       track->timeRange.end().seconds()};
            }
        }
        return source;
    }

    static BuiltComposition buildOf(const EditProject& project, const std::vector<FlatOverlay>& flats = {},
                                    const CutoutMasks& masks = {}, const AudioRooms& rooms = {},
                                    const CleanedAudio& cleaned = {}, int frameRate = 30)
    {
        return build(project, *sources_, frameRate, rooms, cleaned, flats, masks, kRender);
    }

    inline static QTemporaryDir* dir_ = nullptr;
    inline static LoadedSources* sources_ = nullptr;
    inline static CutoutMasks* masks_ = nullptr;
};

EditClip builderClip(int id, const QUuid& source, double inPoint, double outPoint, double speed = 1)
{
    return EditClip{.id = builderUuid(id), .source = source, .inPoint = inPoint, .outPoint = outPoint, .speed = speed};
}

EditVideoLayer builderLayer(int id, double start, double length)
{
    return EditVideoLayer(builderUuid(id), kBroll, start, 0, length, 1, 1, 1, 0.7, 0.3, 0.4);
}

// A talk of three cuts: plain, twice as fast with a J and an L cut, and slower.
EditProject talk()
{
    EditProject project;
    EditClip fast = builderClip(2, kTalk, 4, 8, 2);
    fast.audioLead = 0.5;
    fast.audioTail = 0.5;
    EditClip slow = builderClip(3, kTalk, 9, 10, 0.5);
    project.clips = {builderClip(1, kTalk, 0, 3), fast, slow};
    return project;
}

TEST_F(CompositionBuilderTest, AnEditWithoutClipsBuildsAnEmptyComposition)
{
    EditProject project;
    project.audio = {EditAudioItem(builderUuid(10), builderUuid(999), 0, 0, 1, 1, 1)};
    const BuiltComposition built = build(project, {}, 30, {}, {}, {}, {}, kRender);
    EXPECT_TRUE(built.composition->tracks().empty());
    EXPECT_FALSE(built.videoComposition);
    EXPECT_FALSE(built.videoTrack);
    ASSERT_TRUE(built.audioMix);
    EXPECT_TRUE(built.audioMix->inputParameters().empty());
    EXPECT_TRUE(built.audioTracks.empty());
    EXPECT_FALSE(built.usesLayeredCompositor());
}

TEST_F(CompositionBuilderTest, AMissingSourceFailsBeforeAnyTrackIsAdded)
{
    EditProject project = talk();
    EditClip lost = builderClip(4, builderUuid(998), 0, 1);
    project.clips.push_back(lost);
    project.audio = {EditAudioItem(builderUuid(10), builderUuid(997), 0, 0, 1, 1, 1)};
    try {
        buildOf(project);
        FAIL();
    } catch (const CompositionError& error) {
        EXPECT_EQ(error, CompositionError::missingSource(builderUuid(998))); // the clip's, not the item's
    }
    project.clips.erase(3);
    EXPECT_THROW(buildOf(project), CompositionError);
    EXPECT_THROW(build(talk(), {}, 30, {}, {}, {}, {}, kRender), CompositionError);
}

TEST_F(CompositionBuilderTest, CutsAndSpeedsFillTheMainTrackSlotBySlot)
{
    const BuiltComposition built = buildOf(talk());
    ASSERT_TRUE(built.videoTrack);
    EXPECT_EQ(built.videoTrack->timeRange().end(), timeOf(built.timeline.duration));
    EXPECT_DOUBLE_EQ(built.timeline.duration, 3 + 2 + 2);
    const auto pieces = mediaSegments(*built.videoTrack);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].timeMapping.source, range(4, 8));
    EXPECT_EQ(pieces[1].timeMapping.target, range(3, 5));
    EXPECT_EQ(pieces[2].timeMapping.source, range(9, 10));
    EXPECT_EQ(pieces[2].timeMapping.target, range(5, 7));

    // Plain: one black instruction per clip framing its source, no compositor, no colour tags.
    const auto& composition = *built.videoComposition;
    EXPECT_FALSE(built.usesLayeredCompositor());
    EXPECT_FALSE(composition.colorPrimaries());
    EXPECT_EQ(composition.frameDuration(), media::MediaTime(1, 30));
    EXPECT_EQ(composition.renderSize(), kRender);
    ASSERT_EQ(composition.instructions().size(), 3u);
    const auto& second =
        dynamic_cast<const media::StandardVideoCompositionInstruction&>(*composition.instructions()[1]);
    EXPECT_EQ(second.timeRange(), range(3, 5));
    EXPECT_EQ(second.backgroundColor(), QColor::fromRgbF(0, 0, 0, 1));
    ASSERT_EQ(second.layerInstructions().size(), 1u);
    EXPECT_EQ(second.layerInstructions()[0].trackID(), built.videoTrack->trackID());
    EXPECT_EQ(second.layerInstructions()[0].transformAt(timeOf(3)),
              framingTransform({}, false, QSizeF(160, 90), 1, kRender));
}

TEST_F(CompositionBuilderTest, JAndLCutsOverlapOnTheirOwnAudioTracks)
{
    const BuiltComposition built = buildOf(talk());
    // clip 1: 0 ... 3; clip 2 sounds from 2.75 to 5.25 (0.5 s lead and tail at speed 2);
    // clip 3 from 5 to 7.
    ASSERT_EQ(built.audioTracks.size(), 2u);
    ASSERT_EQ(built.audioTracks[0].slots.size(), 2u);
    EXPECT_EQ(built.audioTracks[0].slots[0].owner, AudioSegment::Owner::clip(builderUuid(1)));
    EXPECT_EQ(built.audioTracks[0].slots[1].owner, AudioSegment::Owner::clip(builderUuid(3)));
    EXPECT_EQ(built.audioTracks[1].slots.at(0).owner, AudioSegment::Owner::clip(builderUuid(2)));
    EXPECT_NEAR(built.audioTracks[1].slots[0].timelineStart, 2.75, 1e-9);

    const auto overlapping = mediaSegments(*built.composition->track(built.audioTracks[1].trackID));
    ASSERT_EQ(overlapping.size(), 1u);
    EXPECT_EQ(overlapping[0].timeMapping.source, range(3.5, 8.5));
    EXPECT_EQ(overlapping[0].timeMapping.target, range(2.75, 5.25));
    const auto slow = mediaSegments(*built.composition->track(built.audioTracks[0].trackID));
    EXPECT_EQ(slow.back().timeMapping.source, range(9, 10));
    EXPECT_EQ(slow.back().timeMapping.target, range(5, 7));

    // Each track is silent before its first ramp and follows its envelope inside it.
    const auto& mix = *built.audioMix;
    ASSERT_EQ(mix.inputParameters().size(), 2u);
    EXPECT_EQ(mix.inputParameters()[1].trackID(), built.audioTracks[1].trackID);
    EXPECT_FLOAT_EQ(mix.inputParameters()[1].volumeAt(timeOf(1)), 0);
    EXPECT_FLOAT_EQ(mix.inputParameters()[1].volumeAt(timeOf(4)), 1);
    EXPECT_FLOAT_EQ(mix.inputParameters()[0].volumeAt(timeOf(1.5)), 1);

    const auto item = built.makePlayerItem();
    EXPECT_EQ(item->composition(), built.composition);
    EXPECT_EQ(item->audioMix(), built.audioMix);
    EXPECT_EQ(item->audioTimePitchAlgorithm(), media::AudioTimePitchAlgorithm::spectral);
}

TEST_F(CompositionBuilderTest, TheAudioRoomIsInsertedButStaysSilent)
{
    const EditProject project = talk();
    const BuiltComposition built = buildOf(project, {}, {}, {{builderUuid(1), {0, 1}}});
    EXPECT_EQ(built.project, project);
    const auto& first = built.audioTracks.at(0).slots.at(0);
    EXPECT_DOUBLE_EQ(first.timelineEnd, 4); // widened by a 1 s tail
    const auto& volume = built.audioMix->inputParameters()[0];
    EXPECT_FLOAT_EQ(volume.volumeAt(timeOf(3.5)), 0);
    EXPECT_FLOAT_EQ(volume.volumeAt(timeOf(1)), 1);
}

TEST_F(CompositionBuilderTest, CleanedAudioReplacesTheSourceSound)
{
    EditProject project = talk();
    EditClip first = project.clips[0];
    first.denoise = 0.51;
    project.clips.set(0, first);
    const AudioCleanupSettings settings{0.5, false, false, YDVideoEditModel::LevelTarget::natural};
    auto cleanedTrack = std::make_shared<media::AssetTrack>(*sources_->at(kTalk).audioTrack);
    const CleanedAudio cleaned{{{kTalk, settings, 1}, {nullptr, cleanedTrack, cleanedTrack->timeRange}}};
    const BuiltComposition built = buildOf(project, {}, {}, {}, cleaned);
    const auto pieces = mediaSegments(*built.composition->track(built.audioTracks[0].trackID));
    EXPECT_EQ(pieces.at(0).sourceTrack, cleanedTrack);
    EXPECT_EQ(pieces.at(1).sourceTrack, sources_->at(kTalk).audioTrack);
}

TEST_F(CompositionBuilderTest, APictureShorterThanItsClipLeavesTheRestOfTheSlotEmpty)
{
    EditProject project;
    project.clips = {builderClip(1, kTalk, 0, 2), builderClip(2, kStill, 0, 3)};
    const BuiltComposition built = buildOf(project);
    EXPECT_EQ(built.videoTrack->timeRange().end(), timeOf(5));
    const auto pieces = mediaSegments(*built.videoTrack);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_LT(pieces[1].timeMapping.target.end(), timeOf(2.1));
    // The still source has no sound: only the talk plays.
    ASSERT_EQ(built.audioTracks.size(), 1u);
    EXPECT_EQ(built.audioTracks[0].slots.size(), 1u);
}

TEST_F(CompositionBuilderTest, OverlaysLayersMasksAndKeyframesSwitchToTheLayeredCompositor)
{
    EditProject plain = talk();
    EditProject keyed = plain;
    EditClip first = keyed.clips[0];
    first.keyframes = {EditKeyframe(1, 0.4, 0.5, 1.5, 1, YDVideoEditModel::EditEase::smooth)};
    keyed.clips.set(0, first);
    EditProject layered = plain;
    layered.videos = {builderLayer(20, 1, 2)};
    EditProject masked = plain;
    EditClip cut = masked.clips[0];
    cut.removeBackground = true;
    masked.clips.set(0, cut);
    EditProject withImage = plain;
    withImage.images = {EditImage(builderUuid(30), builderUuid(31), 0, 5, 0.5, 0.5, 0.3)};
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const FlatOverlay imageFlat{builderUuid(30), picture, QRectF(100, 100, 320, 320), 0, 5, std::nullopt};

    struct Case {
        const char* name;
        BuiltComposition built;
    };
    const Case cases[] = {
        {"keyframe", buildOf(keyed)},
        {"video layer", buildOf(layered)},
        {"cutout mask", buildOf(masked, {}, *masks_)},
        {"flat overlay", buildOf(withImage, {imageFlat})},
    };
    EXPECT_FALSE(buildOf(plain).usesLayeredCompositor());
    EXPECT_FALSE(buildOf(plain, {}, *masks_).usesLayeredCompositor()); // masks, but no clip asks
    for (const Case& c : cases) {
        const auto& composition = *c.built.videoComposition;
        EXPECT_TRUE(c.built.usesLayeredCompositor()) << c.name;
        EXPECT_EQ(composition.customVideoCompositorClass(), LayeredCompositor::compositorClass()) << c.name;
        EXPECT_EQ(composition.colorPrimaries(), media::ColorPrimaries::itu_R_709_2) << c.name;
        EXPECT_EQ(composition.colorTransferFunction(), media::TransferFunction::itu_R_709_2) << c.name;
        EXPECT_EQ(composition.colorYCbCrMatrix(), media::YCbCrMatrix::itu_R_709_2) << c.name;
        EXPECT_EQ(composition.instructions().size(), 3u) << c.name;
    }
    const auto& maskBuild = cases[2].built;
    ASSERT_TRUE(maskBuild.maskTrack);
    EXPECT_EQ(maskBuild.maskTrack->pictures, std::set<QUuid>{builderUuid(1)});
    EXPECT_EQ(maskBuild.composition->tracks()[1]->trackID(), maskBuild.maskTrack->trackID);
    const auto& firstInstruction = dynamic_cast<const LayeredInstruction&>(*maskBuild.videoComposition->instructions()[0]);
    EXPECT_EQ(firstInstruction.maskTrackID(), maskBuild.maskTrack->trackID);
    const auto& secondInstruction = dynamic_cast<const LayeredInstruction&>(*maskBuild.videoComposition->instructions()[1]);
    EXPECT_FALSE(secondInstruction.maskTrackID());
}

TEST_F(CompositionBuilderTest, VideoLayersInThreeLanes)
{
    EditProject project = talk();
    EditVideoLayer masked = builderLayer(21, 0.5, 3);
    masked.removeBackground = true;
    masked.source = kTalk;
    project.videos = {builderLayer(20, 0, 2), masked, builderLayer(22, 1, 4), builderLayer(23, 1.5, 1), builderLayer(24, 2, 2)};
    const BuiltComposition built = buildOf(project, {}, *masks_);

    // main, lane 1, lane 2 with its mask track, lane 3, then the audio tracks
    const auto videoTracks = built.composition->tracks(MediaType::video);
    ASSERT_EQ(videoTracks.size(), 5u);
    EXPECT_EQ(built.videoLanes.size(), 4u); // the fourth at once (at 1.5 s) finds no lane
    EXPECT_FALSE(built.videoLanes.count(builderUuid(23)));
    EXPECT_EQ(built.videoLanes.at(builderUuid(20)).trackID, videoTracks[1]->trackID());
    EXPECT_EQ(built.videoLanes.at(builderUuid(24)).trackID, videoTracks[1]->trackID()); // after the first ends
    EXPECT_EQ(built.videoLanes.at(builderUuid(21)).trackID, videoTracks[2]->trackID());
    EXPECT_EQ(built.videoLanes.at(builderUuid(21)).maskTrackID, videoTracks[3]->trackID());
    EXPECT_EQ(built.videoLanes.at(builderUuid(22)).trackID, videoTracks[4]->trackID());

    // The layers' sound is planned too, also that of the layer that found no lane.
    std::size_t slots = 0;
    for (const auto& plan : built.audioTracks)
        slots += plan.slots.size();
    EXPECT_EQ(slots, 3u + 5u);

    const auto& first = dynamic_cast<const LayeredInstruction&>(*built.videoComposition->instructions()[0]);
    // Clip 1 plays 0 ... 3 and overlaps every placed layer.
    EXPECT_EQ(first.requiredSourceTrackIDs(),
              (std::vector<media::TrackID>{videoTracks[0]->trackID(), videoTracks[1]->trackID(),
                                           videoTracks[2]->trackID(), videoTracks[3]->trackID(),
                                           videoTracks[4]->trackID()}));
    EXPECT_EQ(first.elements().size(), 1u + 4u);
    const auto& last = dynamic_cast<const LayeredInstruction&>(*built.videoComposition->instructions()[2]);
    EXPECT_EQ(last.elements().size(), 1u); // nothing plays after 5 s
}

TEST_F(CompositionBuilderTest, FrameDurationFollowsTheFrameRate)
{
    const struct {
        int rate;
        media::MediaTime duration;
    } cases[] = {{30, media::MediaTime(1, 30)}, {24, media::MediaTime(1, 24)}, {1, media::MediaTime(1, 1)},
                 {0, media::MediaTime(1, 1)}, {-5, media::MediaTime(1, 1)}};
    for (const auto& c : cases)
        EXPECT_EQ(buildOf(talk(), {}, {}, {}, {}, c.rate).videoComposition->frameDuration(), c.duration) << c.rate;
}

TEST_F(CompositionBuilderTest, ARefusedTrackFailsTheBuild)
{
    LimitedComposition composition(0);
    EXPECT_THROW(addClipTrack(YDVideoEditModel::timeline(talk()).placements, *sources_, composition, 7),
                 CompositionError);
}

} // namespace
