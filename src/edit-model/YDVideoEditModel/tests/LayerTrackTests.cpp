// Overlay layer order, tracks and the moves between them.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel::test {
namespace {

EditText trackText(int id, double start, double end, std::optional<int> track = std::nullopt)
{
    EditText t(uuid(id), QStringLiteral("t"), start, end, 0.5, 0.5, 1, EditTextFont::system, EditTextStyle::plain,
               QStringLiteral("#FFFFFF"));
    t.track = track;
    return t;
}

EditImage trackImage(int id, double start, double end, std::optional<int> track = std::nullopt)
{
    EditImage i(uuid(id), uuid(800), start, end, 0.5, 0.5, 0.5);
    i.track = track;
    return i;
}

EditVideoLayer video(int id, double start, double end, int track)
{
    return EditVideoLayer(uuid(id), uuid(801), start, 0, end - start, 1, 1, track, 0.5, 0.5, 0.5);
}

// Id and track of each layer item, back to front.
std::vector<std::pair<int, int>> stack(const EditProject& project)
{
    std::vector<std::pair<int, int>> result;
    for (const auto& item : project.layerItems())
        result.emplace_back(static_cast<int>(item.id().toString(QUuid::WithoutBraces).right(4).toInt()), item.track);
    return result;
}

using Stack = std::vector<std::pair<int, int>>;

EditProject withOverlays(std::vector<EditText> texts, std::vector<EditImage> images = {},
                         std::vector<EditVideoLayer> videos = {})
{
    EditProject project;
    project.texts = texts;
    project.images = images;
    project.videos = videos;
    return project;
}

TEST(LayerItems, OrderAndDefaultTrack)
{
    // Without tracks: images, then texts, all on track 1; housekeeping leaves it alone.
    const auto plain = withOverlays({trackText(1, 0, 2), trackText(2, 0, 2)}, {trackImage(3, 0, 2)});
    EXPECT_EQ(stack(plain), (Stack{{3, 1}, {1, 1}, {2, 1}}));
    EXPECT_FALSE(plain.usesLayerTracks());
    EXPECT_EQ(plain.normalizedLayerTracks(uuid(1)), plain);
    EXPECT_EQ(plain.restackedLayer(uuid(1)), plain);

    const auto mixed = withOverlays({trackText(4, 0, 1)}, {trackImage(2, 0, 1, 2), trackImage(5, 0, 1, -1)}, {video(1, 0, 1, 2)});
    EXPECT_EQ(stack(mixed), (Stack{{5, -1}, {1, 2}, {2, 2}, {4, 3}}));
    EXPECT_EQ(mixed.usedLayerTracks(), (std::vector<int>{-1, 2, 3}));

    EXPECT_EQ(withOverlays({trackText(1, 0, 1, -2), trackText(2, 0, 1, 3)}).defaultLayerTrack(), 4);
    EXPECT_EQ(withOverlays({trackText(1, 0, 1, -2)}).defaultLayerTrack(), 1);

    // A video layer ends after its source span at its speed.
    EditVideoLayer fast(uuid(1), uuid(801), 2, 1, 5, 2, 1, 1, 0.5, 0.5, 0.5);
    EXPECT_EQ(LayerItem(fast, 1).end(), 4);
}

TEST(LayerItems, OverlapNeedsMoreThanAMicrosecond)
{
    struct Case {
        double start, end;
        bool overlaps;
    };
    for (const auto& c : {Case{2, 3, false}, Case{1.9999995, 3, false}, Case{1.99, 3, true}}) {
        const LayerItem a(trackText(1, 0, 2), 1);
        const LayerItem b(trackText(2, c.start, c.end), 1);
        EXPECT_EQ(a.overlaps(b), c.overlaps) << c.start;
        EXPECT_EQ(b.overlaps(a), c.overlaps) << c.start;
    }
}

TEST(LayerTracks, ExplicitTracksStackOverlappingOverlaysAboveTheDefault)
{
    auto project = withOverlays({trackText(3, 4, 6), trackText(4, 10, 12), trackText(9, 0, 1, 2)}, {trackImage(1, 0, 5), trackImage(2, 3, 8)});
    project = project.withExplicitLayerTracks();
    EXPECT_EQ(project.images[0].track, 3);
    EXPECT_EQ(project.images[1].track, 4);
    EXPECT_EQ(project.texts[0].track, 5);
    EXPECT_EQ(project.texts[1].track, 3);
}

TEST(LayerTracks, CompactingClosesGapsOnBothSides)
{
    const auto project =
        withOverlays({trackText(1, 0, 1, -5), trackText(2, 0, 1, -2)}, {trackImage(3, 0, 1, 3)}, {video(4, 0, 1, 7)});
    const auto compacted = project.compactedLayerTracks();
    EXPECT_EQ(compacted.texts[0].track, -2);
    EXPECT_EQ(compacted.texts[1].track, -1);
    EXPECT_EQ(compacted.images[0].track, 1);
    EXPECT_EQ(compacted.videos[0].track, 2);
}

TEST(LayerMoves, ForwardAndBackwardStepPastTheNearestOverlappingLayer)
{
    // X on 1 and Y on 2 overlap: X goes to the free 3, compacted to 2.
    const auto two = withOverlays({trackText(1, 0, 5, 1), trackText(2, 0, 5, 2)});
    EXPECT_EQ(stack(two.bringLayerForward(uuid(1))), (Stack{{2, 1}, {1, 2}}));

    // With Z on 3 over X too, a track is opened for X between Y and Z.
    const auto three = withOverlays({trackText(1, 0, 5, 1), trackText(2, 0, 5, 2), trackText(3, 0, 5, 3)});
    EXPECT_EQ(stack(three.bringLayerForward(uuid(1))), (Stack{{2, 1}, {1, 2}, {3, 3}}));
    // Backward from the top likewise opens its own track under the one it passed.
    EXPECT_EQ(stack(three.sendLayerBackward(uuid(3))), (Stack{{1, 1}, {3, 2}, {2, 3}}));

    // From track 1 backwards goes behind the video; an overlapping -1 makes room.
    const auto front = withOverlays({trackText(1, 0, 5, 1), trackText(2, 0, 5, -1), trackText(3, 10, 12, -1)});
    EXPECT_EQ(stack(front.sendLayerBackward(uuid(1))), (Stack{{2, -2}, {3, -2}, {1, -1}}));
    const auto behind = withOverlays({trackText(1, 0, 5, -1), trackText(2, 6, 8, 1)});
    EXPECT_EQ(stack(behind.bringLayerForward(uuid(1))), (Stack{{1, 1}, {2, 1}}));

    // At the edges nothing moves, and the edge queries agree.
    EXPECT_EQ(three.bringLayerForward(uuid(3)), three);
    EXPECT_TRUE(three.isLayerAtFront(uuid(3)));
    EXPECT_FALSE(three.isLayerAtBack(uuid(1))); // in front of the video is never at the back
    EXPECT_EQ(front.sendLayerBackward(uuid(2)), front);
    EXPECT_TRUE(front.isLayerAtBack(uuid(2)));
    EXPECT_FALSE(front.isLayerAtFront(uuid(2)));
    EXPECT_FALSE(front.isLayerAtFront(uuid(99)));

    // Overlays without a track are stacked first, so of two overlapping ones on the
    // default track only the later is at the front.
    const auto stacked = withOverlays({trackText(1, 0, 5), trackText(2, 0, 5)}, {}, {video(3, 0, 10, 1)});
    EXPECT_FALSE(stacked.isLayerAtFront(uuid(1)));
    EXPECT_TRUE(stacked.isLayerAtFront(uuid(2)));
    EXPECT_EQ(stacked.layerPosition(uuid(1)), (std::pair{2, 3}));
}

TEST(LayerMoves, AcrossTheVideoAndOntoTracks)
{
    const auto project = withOverlays({trackText(1, 0, 5, 1), trackText(2, 0, 5, -1)});
    EXPECT_EQ(project.moveLayerBehindVideo(uuid(2)), project);
    EXPECT_EQ(project.moveLayerInFrontOfVideo(uuid(1)), project);
    EXPECT_EQ(stack(project.moveLayerBehindVideo(uuid(1))), (Stack{{2, -2}, {1, -1}}));
    EXPECT_EQ(stack(project.moveLayerInFrontOfVideo(uuid(2))), (Stack{{2, 1}, {1, 2}}));

    EXPECT_EQ(project.moveLayerToTrack(uuid(1), 0), project);
    EXPECT_EQ(project.moveLayerToTrack(uuid(1), 1), project);

    // Onto an occupied track: a new track right beside it, away from the video.
    const auto withVideo = withOverlays({trackText(2, 2, 4)}, {}, {video(1, 0, 10, 1)});
    const auto normalized = withVideo.normalizedLayerTracks(uuid(2));
    EXPECT_EQ(normalized.texts[0].track, 2);
    EXPECT_EQ(normalized.videos, withVideo.videos);
    EXPECT_EQ(stack(withVideo.moveLayerToTrack(uuid(2), 1)), (Stack{{1, 1}, {2, 2}}));
    EXPECT_EQ(withVideo.moveLayerToTrack(uuid(2), 2), withVideo); // its default track: it stays without one
    // Behind the video "away from it" is further back.
    EXPECT_EQ(stack(project.moveLayerToTrack(uuid(1), -1)), (Stack{{1, -2}, {2, -1}}));

    const auto four = withOverlays({trackText(1, 0, 5, 1), trackText(2, 0, 5, 2), trackText(3, 0, 5, 3), trackText(4, 0, 5, 4)});
    EXPECT_EQ(stack(four.moveLayerToNewTrack(uuid(4), 2)), (Stack{{1, 1}, {4, 2}, {2, 3}, {3, 4}}));
    // A far-off track just makes it the front-most.
    EXPECT_EQ(stack(four.moveLayerToTrack(uuid(1), 99)), (Stack{{2, 1}, {3, 2}, {4, 3}, {1, 4}}));
}

TEST(LayerMoves, UnknownIDsThrowAndTooManyTracksRefuseSilently)
{
    const auto project = withOverlays({trackText(1, 0, 5, 1)});
    using Move = EditProject (EditProject::*)(const QUuid&) const;
    for (Move move : {Move(&EditProject::bringLayerForward), Move(&EditProject::sendLayerBackward),
                      Move(&EditProject::moveLayerBehindVideo), Move(&EditProject::moveLayerInFrontOfVideo)}) {
        try {
            (project.*move)(uuid(7));
            FAIL();
        } catch (const EditError& error) {
            EXPECT_EQ(error, EditError::unknownItem(uuid(7)));
        }
    }
    EXPECT_THROW(project.moveLayerToTrack(uuid(7), 2), EditError);
    EXPECT_THROW(project.moveLayerToNewTrack(uuid(7), 2), EditError);

    // 150 overlapping texts on 150 tracks: opening one more in front is refused.
    std::vector<EditText> many;
    for (int i = 1; i <= 150; ++i)
        many.push_back(trackText(i, 0, 5, i));
    many.push_back(trackText(151, 0, 5, -1));
    const auto full = withOverlays(many);
    EXPECT_FALSE(full.exceedsLayerTrackLimit());
    EXPECT_EQ(full.moveLayerInFrontOfVideo(uuid(151)), full);
    EXPECT_TRUE(full.settingLayerTrack(uuid(151), 151).exceedsLayerTrackLimit());
    // Restacking the one behind the video in front would need a 151st track too.
    const auto moved = full.settingLayerTrack(uuid(151), 160);
    EXPECT_TRUE(moved.restackedLayer(uuid(151)).exceedsLayerTrackLimit());
    EXPECT_EQ(moved.restackLayer(uuid(151)), moved);
    // Settling an overlay that overlaps the front-most one on its track would too.
    auto crowded = full;
    crowded.texts.mutate()[150].track = 150;
    EXPECT_EQ(crowded.normalizedLayerTracks(uuid(151)), crowded);
}

TEST(LayerTracks, PositionCountsFromTheBackOnEachSide)
{
    const auto project = withOverlays({trackText(1, 0, 1, 1), trackText(2, 0, 1, 3), trackText(3, 0, 1, 5), trackText(4, 0, 1, -3),
                                       trackText(5, 0, 1, -1)});
    EXPECT_EQ(project.layerPosition(uuid(3)), (std::pair{3, 3}));
    EXPECT_EQ(project.layerPosition(uuid(5)), (std::pair{2, 2}));
    EXPECT_EQ(project.layerPosition(uuid(9)), std::nullopt);
}

TEST(LayerTracks, RestackingSettlesAMovedOverlayAmongThoseItNowOverlaps)
{
    const auto apart = withOverlays({trackText(1, 0, 5, 1), trackText(2, 20, 25, 2)});
    EXPECT_EQ(stack(apart.restackedLayer(uuid(2))), (Stack{{1, 1}, {2, 1}}));
    const auto over = withOverlays({trackText(1, 0, 5, 1), trackText(2, 3, 8, 1)});
    EXPECT_EQ(stack(over.restackedLayer(uuid(2))), (Stack{{1, 1}, {2, 2}}));
    // Already right above it, it stays, and so does what shares its track at other times.
    const auto settled = withOverlays({trackText(1, 0, 5, 1), trackText(2, 3, 8, 2), trackText(3, 20, 25, 2)});
    EXPECT_EQ(settled.restackedLayer(uuid(2)), settled);

    // Behind the video: alone it goes to -1; over the one on -1 it opens a new -1.
    const auto behind = withOverlays({trackText(1, 0, 5, -1), trackText(2, 3, 8, -3)});
    EXPECT_EQ(stack(behind.restackedLayer(uuid(2))), (Stack{{1, -2}, {2, -1}}));
    const auto alone = withOverlays({trackText(1, 0, 5, -1), trackText(2, 6, 8, -3)});
    EXPECT_EQ(stack(alone.restackedLayer(uuid(2))), (Stack{{1, -1}, {2, -1}}));
    EXPECT_EQ(alone.restackedLayer(uuid(9)), alone);

    // The track it leaves closes up.
    const auto left = withOverlays({trackText(1, 0, 5, 1), trackText(2, 20, 25, 2), trackText(3, 10, 15, 3)});
    EXPECT_EQ(stack(left.restackedLayer(uuid(2))), (Stack{{1, 1}, {2, 1}, {3, 2}}));

    // A restacked text without a track takes no lane while the others get their tracks:
    // B and C share the default track and A goes right above B.
    const auto untracked = withOverlays({trackText(1, 8, 13), trackText(2, 8, 10), trackText(3, 3, 6), trackText(4, 0, 1, 1)});
    EXPECT_EQ(stack(untracked.restackedLayer(uuid(1))), (Stack{{4, 1}, {2, 2}, {3, 2}, {1, 3}}));
}

} // namespace
} // namespace YDVideoEditModel::test
