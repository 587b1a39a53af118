// Clip placements, cuts, the source list and edge snapping.

#include <cmath>
#include <unordered_set>

#include <QSet>

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Builds small projects by hand, lays them out with timeline() and compares the placements,
// lookups, cuts and audio ranges with figures worked out from each clip's in point, out point and
// speed. Audio items, the source list and TimelineSnap::find are checked the same way, the last
// with plain lists of edges and targets and a function that turns a time into a screen position.
// Each test makes its own data, so the tests share no state and can run in any order.
EditClip timelineClip(int id, double in, double out, double speed = 1, int source = 900)
{
    EditClip clip{.id = uuid(id), .source = uuid(source), .inPoint = in, .outPoint = out, .speed = speed};
    return clip;
}

// 4 s at speed 1, then 3 s of source at speed 2: placed at 0 (4 s) and 4 (1.5 s).
EditProject twoTimelineClips()
{
    EditProject project;
    project.clips = {timelineClip(1, 10, 14), timelineClip(2, 1, 4, 2)};
    return project;
}

TEST(Timeline, LaysClipsEndToEnd)
{
    const Timeline empty = timeline(EditProject());
    EXPECT_TRUE(empty.placements.empty());
    EXPECT_EQ(empty.duration, 0);
    EXPECT_TRUE(empty.cuts().empty());

    EditProject single;
    single.clips = {timelineClip(1, 3, 5)};
    const Timeline one = timeline(single);
    ASSERT_EQ(one.placements.size(), 1u);
    EXPECT_EQ(one.placements[0].start, 0);
    EXPECT_TRUE(one.cuts().empty());

    const EditProject project = twoTimelineClips();
    const Timeline two = timeline(project);
    ASSERT_EQ(two.placements.size(), 2u);
    EXPECT_EQ(two.placements[0], (ClipPlacement{0, project.clips[0], 0, 4}));
    // Three source seconds at speed 2 take (4 - 1) / 2 = 1.5 s, starting where the first clip
    // ends.
    EXPECT_EQ(two.placements[1], (ClipPlacement{1, project.clips[1], 4, 1.5}));
    EXPECT_EQ(two.placements[1].end(), 5.5);
    EXPECT_EQ(two.duration, 5.5);
    EXPECT_EQ(two.placements[1].timelineTime(3), 5); // 2 source seconds after in, at speed 2
}

TEST(Timeline, PlacementAtATime)
{
    const Timeline empty = timeline(EditProject());
    for (double time : {-1.0, 0.0, 1.0})
        EXPECT_FALSE(empty.placementAt(time)) << time;

    const Timeline two = timeline(twoTimelineClips());
    struct Case {
        double time;
        int index; // -1: none
    };
    // A boundary belongs to the later clip, so 4 gives index 1. The timeline's end still finds the
    // last clip, with a little room for rounding: 5.5000009 is accepted, 5.501 is not. NaN finds
    // nothing.
    for (const Case& c : {Case{0, 0}, Case{3.999, 0}, Case{4, 1}, Case{5.5, 1}, Case{5.5000009, 1}, Case{5.501, -1},
                          Case{-0.001, -1}, Case{std::nan(""), -1}}) {
        const auto found = two.placementAt(c.time);
        if (c.index < 0)
            EXPECT_FALSE(found) << c.time;
        else
            EXPECT_EQ(found ? found->index : -1, c.index) << c.time;
    }
}

TEST(Timeline, PlacementAtSkipsClipsOfNoLengthAtTheirStart)
{
    EditProject project;
    // Laid out as 0 ... 2, an empty clip at 2, then 2 ... 4, 4 ... 6 and 6 ... 8. Indexes 1 and 2
    // both start at 2, and the lookup must give the one that has a picture there.
    project.clips = {timelineClip(1, 0, 2), timelineClip(2, 5, 5), timelineClip(3, 0, 2), timelineClip(4, 0, 2), timelineClip(5, 0, 2)};
    const Timeline laid = timeline(project);
    EXPECT_EQ(laid.placementAt(2)->index, 2);
    EXPECT_EQ(laid.placementAt(1.999)->index, 0);
    EXPECT_EQ(laid.placementAt(6)->index, 4);
    EXPECT_EQ(laid.placementAt(5.9)->index, 3);
}

TEST(Timeline, PlacementOfAClipIsTheFirstWithItsID)
{
    EditProject project = twoTimelineClips();
    // A third clip repeats the first one's id. Layout accepts the duplicate, and the lookup stops
    // at index 0 rather than 2.
    project.clips.push_back(timelineClip(1, 0, 1));
    const Timeline laid = timeline(project);
    EXPECT_EQ(laid.placement(uuid(1))->index, 0);
    EXPECT_EQ(laid.placement(uuid(2))->index, 1);
    EXPECT_FALSE(laid.placement(uuid(7)));
}

TEST(Timeline, InsertionIndex)
{
    EXPECT_EQ(timeline(EditProject()).insertionIndex(3), 0);
    const Timeline two = timeline(twoTimelineClips());
    struct Case {
        double time;
        int index;
    };
    // The index changes at a clip's middle, and the middle itself counts as after: 2 for the first
    // clip, 4 + 1.5 / 2 = 4.75 for the second. Times outside the timeline give 0 or the clip
    // count.
    for (const Case& c : {Case{1.99, 0}, Case{2, 1}, Case{4.74, 1}, Case{4.75, 2}, Case{6, 2}, Case{-1, 0}})
        EXPECT_EQ(two.insertionIndex(c.time), c.index) << c.time;
}

TEST(Timeline, CutsCarryTheirOverlapInSourceSeconds)
{
    EditProject project = twoTimelineClips();
    project.clips.push_back(timelineClip(3, 0, 1, 0.5));
    auto& clips = project.clips.mutate();
    clips[0].audioTail = 0.25;
    clips[1].audioLead = 0.5; // speed 2: still counts 0.5
    clips[1].audioTail = 0.1;
    const std::vector<TimelineCut> cuts = timeline(project).cuts();
    ASSERT_EQ(cuts.size(), 2u);
    // The tail before the cut and the lead after it add up undivided by speed: 0.25 + 0.5 = 0.75.
    // At the next cut the third clip has no lead, so only the tail of 0.1 is left.
    EXPECT_EQ(cuts[0], (TimelineCut{EditCut{uuid(1), uuid(2)}, 0, 4, 0.75}));
    EXPECT_EQ(cuts[1], (TimelineCut{EditCut{uuid(2), uuid(3)}, 1, 5.5, 0.1}));
}

TEST(Timeline, AudioRangeWidensByLeadAndTailOverSpeed)
{
    // Copied out, because the Timeline it comes from is gone at the end of this statement.
    const ClipPlacement placement = timeline(twoTimelineClips()).placements[1]; // 4 ... 5.5
    EditClip sound = placement.clip;
    sound.audioLead = 0.5;
    sound.audioTail = 1;
    const ClosedRange<double> range = placement.audioRange(sound);
    // Unlike a cut's overlap, the range is in timeline seconds, so speed 2 halves both: 4 - 0.5 /
    // 2 = 3.75 and 5.5 + 1 / 2 = 6.
    EXPECT_EQ(range.lowerBound, 3.75);
    EXPECT_EQ(range.upperBound, 6);
}

TEST(EditCut, HashesAndComparesByBothIDsInOrder)
{
    const EditCut ab{uuid(1), uuid(2)};
    const EditCut ba{uuid(2), uuid(1)};
    EXPECT_EQ(ab, (EditCut{uuid(1), uuid(2)}));
    EXPECT_NE(ab, ba);
    // The repeated pair must collapse into one entry while the swapped pair stays apart. QSet
    // below does its hashing through Qt, so both containers are tried.
    const std::unordered_set<EditCut> cuts{ab, ba, EditCut{uuid(1), uuid(2)}};
    EXPECT_EQ(cuts.size(), 2u);
    EXPECT_EQ(QSet<EditCut>({ab, ba, ab}).size(), 2);
}

TEST(EditAudioItem, EndAndSourceTime)
{
    const EditAudioItem item(uuid(1), uuid(2), 3, 10, 14, 2, 1);
    // Four source seconds at speed 2 last 2 s from the start at 3. Time 4 is 1 s in, which is 2
    // source seconds past 10.
    EXPECT_EQ(item.end(), 5);
    EXPECT_EQ(item.sourceTime(4), 12);
}

TEST(SourceIDs, EachSourceOnceInOrderOfFirstUse)
{
    EditProject project;
    project.clips = {timelineClip(1, 0, 1, 1, 10), timelineClip(2, 0, 1, 1, 11), timelineClip(3, 0, 1, 1, 10)};
    project.audio = {EditAudioItem(uuid(4), uuid(12), 0, 0, 1, 1, 1), EditAudioItem(uuid(5), uuid(11), 0, 0, 1, 1, 1)};
    project.videos = {EditVideoLayer(uuid(6), uuid(13), 0, 0, 1, 1, 1, 1, 0.5, 0.5, 1)};
    // Clips are gone through first, then audio, then videos. The second uses of 10 and 11 add
    // nothing.
    EXPECT_EQ(sourceIDs(project), (std::vector<QUuid>{uuid(10), uuid(11), uuid(12), uuid(13)}));
    EXPECT_TRUE(sourceIDs(EditProject()).empty());
}

// 10 points per second for every edge.
double tenPerSecond(int, double time)
{
    return time * 10;
}

TEST(TimelineSnap, FindsTheNearestTargetWithinReach)
{
    struct Case {
        std::vector<double> edges;
        std::vector<double> targets;
        double pointsPerSecond;
        std::optional<TimelineSnap> expected;
    };
    // Reach is 8 points, inclusive, and delta is target minus edge. In the first case 1.625 wins
    // at 3.75 points over 2.5 at 5. In the tie between edges, edge 0 wins although its target is
    // listed second, so edge order counts before target order.
    const Case cases[] = {
        {{2.0}, {2.5, 1.625}, 10, TimelineSnap{1.625, 0, -0.375}},
        {{2.0}, {2.5, 1.5}, 10, TimelineSnap{2.5, 0, 0.5}}, // equal distances: the first target
        {{2.0}, {2.9}, 10, std::nullopt},                   // 9 points away
        {{2.0}, {2.5}, 16, TimelineSnap{2.5, 0, 0.5}},      // exactly 8 points
        {{1.0, 2.0}, {2.25, 1.25}, 10, TimelineSnap{1.25, 0, 0.25}}, // equal: the earlier edge
        {{}, {1.0}, 10, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const double scale = cases[i].pointsPerSecond;
        const auto found = TimelineSnap::find(cases[i].edges, cases[i].targets, std::nullopt, 0,
                                              [scale](int, double time) { return time * scale; });
        EXPECT_EQ(found, cases[i].expected) << i;
    }
}

TEST(TimelineSnap, MeasuresWithTheOffsetAndEachEdgesPosition)
{
    // Edge 1 is drawn at twice the scale, so the same time gap is twice as far on screen.
    const auto position = [](int edge, double time) { return time * (edge == 1 ? 20 : 10); };
    // The offset moves the edges to 1.5 and 5.5 before measuring, so both lie 0.4 s from their
    // targets: 4 points for edge 0 and 8 for edge 1. The delta still runs from the edge without
    // the offset, 1.9 - 1.0.
    const auto found = TimelineSnap::find({1.0, 5.0}, {1.9, 5.9}, std::nullopt, 0.5, position);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->edge, 0); // edge 0: 4 points; edge 1: 8 points
    EXPECT_DOUBLE_EQ(found->delta, 0.9);
}

TEST(TimelineSnap, AHeldSnapStaysWhileNearEnough)
{
    const std::vector<double> edges{2.0};
    const TimelineSnap held{3.25, 0, 1.25};
    struct Case {
        const char* name;
        double offset;
        std::vector<double> targets;
        std::optional<double> expectedTarget;
    };
    // A held snap survives beyond the 8 points a new one needs: 12.5 points keeps it, 15 lets it
    // go. A candidate takes over only when strictly nearer. With offset 2 the edge is at 4, so
    // 4.75 ties with the held 3.25 and loses, while 4.5 wins. The held target need not be among
    // the targets.
    const Case cases[] = {
        {"held 12.5 points away, no candidate", 0.0, {3.25}, 3.25},
        {"held 15 points away", -0.25, {3.25}, std::nullopt},
        {"held 15 points away, a candidate", -0.25, {1.5, 3.25}, 1.5},
        {"held 7.5 points away, candidate also 7.5", 2.0, {4.75}, 3.25},
        {"held 7.5 points away, candidate 5", 2.0, {4.5}, 4.5},
    };
    for (const Case& c : cases) {
        const auto found = TimelineSnap::find(edges, c.targets, held, c.offset, tenPerSecond);
        ASSERT_EQ(found.has_value(), c.expectedTarget.has_value()) << c.name;
        if (found)
            EXPECT_EQ(*found, (TimelineSnap{*c.expectedTarget, 0, *c.expectedTarget - 2.0})) << c.name;
    }
    // A held snap of an edge that no longer exists is ignored.
    EXPECT_FALSE(TimelineSnap::find(edges, {}, TimelineSnap{3.25, 3, 1.25}, 0, tenPerSecond));
}

} // namespace
} // namespace YDVideoEditModel::test
