#include "YDVideoEditorCore/composition/VideoLanes.h"

#include "YDVideoEditorCore/tests/Fixtures.h"

#include <gtest/gtest.h>

using namespace YDVideoEditorCore;
using namespace YDVideoEditorCore::CompositionBuilder;
using namespace YDVideoEditorCore::testing;
using YDVideoEditModel::EditVideoLayer;

namespace {

QUuid uuid(int n)
{
    return QUuid::fromString(QStringLiteral("{00000000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0')));
}

const QUuid kLaneSource = uuid(900);

EditVideoLayer layer(int id, double start, double length, double inPoint = 0, double speed = 1)
{
    return EditVideoLayer(uuid(id), kLaneSource, start, inPoint, inPoint + length * speed, speed, 1, 1, 0.5, 0.5, 0.4);
}

std::vector<QUuid> ids(const std::vector<EditVideoLayer>& lane)
{
    std::vector<QUuid> result;
    for (const auto& l : lane)
        result.push_back(l.id);
    return result;
}

TEST(LaneGroups, AFourthOverlappingLayerIsLeftOut)
{
    // Given out of order; equal starts go by the id's text.
    const std::vector<EditVideoLayer> layers{layer(4, 1, 5), layer(3, 0, 5), layer(2, 0, 5), layer(1, 2, 5)};
    const auto lanes = laneGroups(layers, 20);
    ASSERT_EQ(lanes.size(), 3u);
    EXPECT_EQ(ids(lanes[0]), std::vector{uuid(2)});
    EXPECT_EQ(ids(lanes[1]), std::vector{uuid(3)});
    EXPECT_EQ(ids(lanes[2]), std::vector{uuid(4)});
}

TEST(LaneGroups, ALayerStartingAsAnotherEndsSharesItsLane)
{
    const std::vector<EditVideoLayer> layers{layer(1, 0, 2.5), layer(2, 2.5, 1), layer(3, 3, 1)};
    const auto lanes = laneGroups(layers, 20);
    ASSERT_EQ(lanes.size(), 2u);
    EXPECT_EQ(ids(lanes[0]), (std::vector{uuid(1), uuid(2)}));
    EXPECT_EQ(ids(lanes[1]), std::vector{uuid(3)});

    // Ends and starts are compared as composition times: a start a few nanoseconds before
    // the end (the same tick at 60000) still follows it on its lane.
    const std::vector<EditVideoLayer> third{layer(1, 0, 1.0 / 3), layer(2, 0.33333333, 1)};
    EXPECT_EQ(laneGroups(third, 20).size(), 1u);
}

TEST(LaneGroups, LayersAreCutAtTheTimelinesEnd)
{
    const std::vector<EditVideoLayer> layers{layer(1, 10, 1), layer(2, 8, 4, 3, 2)};
    const auto lanes = laneGroups(layers, 10);
    ASSERT_EQ(lanes.size(), 1u);
    ASSERT_EQ(lanes[0].size(), 1u);
    EXPECT_EQ(lanes[0][0].id, uuid(2));
    EXPECT_DOUBLE_EQ(lanes[0][0].outPoint, 3 + 2 * 2); // two timeline seconds at speed 2
}

TEST(VideoLanes, EachLaneIsATrackWithEmptyTimeBetweenItsLayers)
{
    media::Composition composition;
    const LoadedSources sources{{kLaneSource, fakeSource(30)}};
    auto second = layer(2, 6, 2, 10);
    const std::vector<EditVideoLayer> layers{layer(1, 1, 3, 0), second, layer(3, 2, 10)};

    const VideoLanes places = videoLanes(layers, sources, {}, composition, 10);

    ASSERT_EQ(composition.tracks().size(), 2u);
    const auto& laneTrack = *composition.tracks()[0];
    EXPECT_EQ(places.at(uuid(1)), (VideoLanePlace{laneTrack.trackID(), std::nullopt, range(1, 4)}));
    EXPECT_EQ(places.at(uuid(2)).timeRange, range(6, 8));
    EXPECT_EQ(places.at(uuid(3)).trackID, composition.tracks()[1]->trackID());
    EXPECT_EQ(places.at(uuid(3)).timeRange, range(2, 10)); // cut at the end

    const auto pieces = mediaSegments(laneTrack);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].timeMapping.target, range(1, 4));
    EXPECT_EQ(pieces[1].timeMapping.source, range(10, 12));
    EXPECT_EQ(pieces[1].timeMapping.target, range(6, 8));
    EXPECT_EQ(laneTrack.timeRange().end(), timeOf(8)); // not stretched to the end
}

TEST(VideoLanes, LayersWithoutLoadedVideoAreNotPlaced)
{
    media::Composition composition;
    const QUuid soundOnly = uuid(901);
    auto silentPicture = layer(2, 0, 1);
    silentPicture.source = soundOnly;
    auto missing = layer(3, 0, 1);
    missing.source = uuid(902);
    const LoadedSources sources{{kLaneSource, fakeSource(30)}, {soundOnly, fakeSource(30, false)}};
    const VideoLanes places = videoLanes(std::vector{layer(1, 0, 1), silentPicture, missing}, sources, {}, composition, 5);
    EXPECT_EQ(places.size(), 1u);
    EXPECT_TRUE(places.count(uuid(1)));
}

TEST(VideoLanes, MaskedLayersGetTheirLanesMaskTrack)
{
    media::Composition composition;
    const LoadedSources sources{{kLaneSource, fakeSource(30)}};
    CutoutMasks masks;
    masks.loaded[kLaneSource] = {fakeMask(kLaneSource, 0, 30, 30)};
    auto masked = layer(1, 0, 2);
    masked.removeBackground = true;
    const std::vector<EditVideoLayer> layers{masked, layer(2, 3, 2), layer(3, 0, 1)};

    const VideoLanes places = videoLanes(layers, sources, masks, composition, 10);

    // lane 1, its mask track, lane 2 (no masked layer: no mask track)
    ASSERT_EQ(composition.tracks().size(), 3u);
    EXPECT_EQ(places.at(uuid(1)).maskTrackID, composition.tracks()[1]->trackID());
    EXPECT_FALSE(places.at(uuid(2)).maskTrackID);
    EXPECT_FALSE(places.at(uuid(3)).maskTrackID);
}

TEST(VideoLanes, ARefusedTrackFailsTheBuild)
{
    LimitedComposition composition(0);
    const LoadedSources sources{{kLaneSource, fakeSource(30)}};
    try {
        videoLanes(std::vector{layer(1, 0, 1)}, sources, {}, composition, 5);
        FAIL();
    } catch (const CompositionError& error) {
        EXPECT_EQ(error, CompositionError::cannotAddTrack());
    }
}

TEST(MaskPlacement, AMovieIsLaidOnTheSameTimeBaseAsItsPicture)
{
    media::Composition composition;
    auto track = composition.addMutableTrack(media::MediaType::video);
    const std::vector masks{fakeMask(kLaneSource, 10, 20, 10)};
    media::MediaTime cursor = media::MediaTime::zero();

    EXPECT_TRUE(placeMaskPicture({kLaneSource, 15, 30, 1, range(0, 15)}, masks, *track, cursor));

    const auto pieces = mediaSegments(*track);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].timeMapping.source, range(5, 10));
    EXPECT_EQ(pieces[0].timeMapping.target, range(0, 5));
    EXPECT_EQ(cursor, timeOf(5));
}

TEST(MaskPlacement, PiecesFollowEachOtherAndSkipHoles)
{
    media::Composition composition;
    auto track = composition.addMutableTrack(media::MediaType::video);
    // Masks over 0 ... 4 and 6 ... 10 of the source; a picture of 2 ... 8 at speed 2 in slot 1 ... 4.
    const std::vector masks{fakeMask(kLaneSource, 0, 4, 4), fakeMask(kLaneSource, 6, 10, 4)};
    media::MediaTime cursor = media::MediaTime::zero();
    EXPECT_TRUE(placeMaskPicture({kLaneSource, 2, 8, 2, range(1, 4)}, masks, *track, cursor));
    const auto pieces = mediaSegments(*track);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].timeMapping.source, range(2, 4));
    EXPECT_EQ(pieces[0].timeMapping.target, range(1, 2));
    EXPECT_EQ(pieces[1].timeMapping.source, range(0, 2));
    EXPECT_EQ(pieces[1].timeMapping.target, range(3, 4));

    // A later picture of the same source never reaches back before the cursor.
    EXPECT_TRUE(placeMaskPicture({kLaneSource, 0, 3, 1, range(3.5, 6.5)}, masks, *track, cursor));
    const auto after = mediaSegments(*track);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2].timeMapping.target.start, timeOf(4));
    EXPECT_EQ(after[2].timeMapping.target.end(), timeOf(6.5));
}

TEST(MaskPlacement, EdgesWithinTwoHundredthsOfTheSlotSnapToIt)
{
    // A picture of source 10 ... 14 (at speed 1) or 10 ... 18 (at speed 2) in the slot 0 ... 4.
    struct Case {
        const char* name;
        double maskFrom; // source seconds the movie covers
        double maskTo;
        double speed;
        double pieceFrom; // composition seconds of the placed piece
        double pieceTo;
    };
    const Case cases[] = {
        {"a late start below 0.02 s moves to the slot's start", 10.01, 30, 1, 0, 4},
        {"a late start of 0.05 s stays", 10.05, 30, 1, 0.05, 4},
        {"the lead counts in composition time: 0.03 s at speed 2", 10.03, 30, 2, 0, 4},
        {"an early end below 0.02 s reaches the slot's end", 5, 13.99, 1, 0, 4},
        {"an early end of 0.05 s stays", 5, 13.95, 1, 0, 3.95},
    };
    for (const Case& c : cases) {
        media::Composition composition;
        auto track = composition.addMutableTrack(media::MediaType::video);
        const std::vector masks{fakeMask(kLaneSource, c.maskFrom, c.maskTo, c.maskTo - c.maskFrom)};
        media::MediaTime cursor = media::MediaTime::zero();
        EXPECT_TRUE(placeMaskPicture({kLaneSource, 10, 10 + 4 * c.speed, c.speed, range(0, 4)}, masks, *track, cursor))
            << c.name;
        const auto pieces = mediaSegments(*track);
        ASSERT_EQ(pieces.size(), 1u) << c.name;
        EXPECT_EQ(pieces[0].timeMapping.target, range(c.pieceFrom, c.pieceTo)) << c.name;
        EXPECT_EQ(cursor, timeOf(c.pieceTo)) << c.name;
    }
}

TEST(MaskPlacement, MasksOutsideThePictureWindowPlaceNothing)
{
    media::Composition composition;
    auto track = composition.addMutableTrack(media::MediaType::video);
    media::MediaTime cursor = media::MediaTime::zero();
    const std::vector masks{fakeMask(kLaneSource, 10, 20, 10)};
    EXPECT_FALSE(placeMaskPicture({kLaneSource, 0, 10, 1, range(0, 10)}, masks, *track, cursor));
    EXPECT_TRUE(track->segments().empty());
}

TEST(LaneMaskTrack, ATrackThatReceivesNothingIsRemoved)
{
    media::Composition composition;
    CutoutMasks masks;
    masks.loaded[kLaneSource] = {fakeMask(kLaneSource, 20, 30, 10)};
    auto masked = layer(1, 0, 2);
    masked.removeBackground = true;
    const std::vector<EditVideoLayer> lane{masked};
    EXPECT_FALSE(laneMaskTrack(lane, {{uuid(1), range(0, 2)}}, masks, composition));
    EXPECT_TRUE(composition.tracks().empty());
    // No masks of the source at all: no track is even tried.
    LimitedComposition refusing(0);
    EXPECT_FALSE(laneMaskTrack(lane, {{uuid(1), range(0, 2)}}, {}, refusing));
}

} // namespace

namespace {

using YDVideoEditModel::ClipPlacement;
using YDVideoEditModel::EditClip;

ClipPlacement clipAt(int index, double start, double inPoint, double outPoint, bool removeBackground)
{
    EditClip clip{.id = uuid(100 + index), .source = kLaneSource, .inPoint = inPoint, .outPoint = outPoint};
    clip.removeBackground = removeBackground;
    return {index, clip, start, outPoint - inPoint};
}

TEST(ClipMaskTrack, OnlyClipsThatRemoveTheirBackgroundAndHaveMasksGetPieces)
{
    CutoutMasks masks;
    masks.loaded[kLaneSource] = {fakeMask(kLaneSource, 0, 10, 10)};
    const std::vector placements{clipAt(0, 0, 2, 4, true), clipAt(1, 2, 4, 6, false), clipAt(2, 4, 20, 22, true)};

    media::Composition composition;
    const auto track = clipMaskTrack(placements, masks, composition, 6);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->pictures, std::set<QUuid>{uuid(100)});
    ASSERT_EQ(composition.tracks().size(), 1u);
    const auto pieces = mediaSegments(*composition.tracks()[0]);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].timeMapping.target, range(0, 2));

    // Masks that cover none of the clips: the track is added and taken out again.
    media::Composition uncovered;
    EXPECT_FALSE(clipMaskTrack({clipAt(0, 0, 20, 22, true)}, masks, uncovered, 2));
    EXPECT_TRUE(uncovered.tracks().empty());
    // No masks for the source: no track is asked for.
    LimitedComposition refusing(0);
    EXPECT_FALSE(clipMaskTrack(placements, {}, refusing, 6));
}

} // namespace
