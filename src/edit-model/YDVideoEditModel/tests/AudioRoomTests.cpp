// The audio room of a clip and the overlap edits of cuts.

#include "edit-model/YDVideoEditModel/AudioRoom.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

constexpr int roomSourceA = 900;
constexpr int roomSourceB = 901;

EditClip roomClip(int id, double in, double out, int source = roomSourceA, double lead = 0, double tail = 0)
{
    return EditClip{.id = uuid(id), .source = uuid(source), .inPoint = in, .outPoint = out, .audioLead = lead,
                    .audioTail = tail};
}

EditProject projectOf(std::vector<EditClip> clips, std::vector<EditWord> words = {})
{
    EditProject project;
    project.clips = std::move(clips);
    if (!words.empty())
        project.transcripts.set(uuid(roomSourceA), std::move(words));
    return project;
}

void expectUnknownItem(const std::function<void()>& edit, const QUuid& id)
{
    try {
        edit();
        ADD_FAILURE() << "the edit succeeded";
    } catch (const EditError& error) {
        EXPECT_EQ(error, EditError::unknownItem(id));
    }
}

TEST(AudioRoom, LimitsOfOneClip)
{
    struct Case {
        const char* name;
        std::vector<EditClip> others;
        std::vector<EditWord> words;
        SourceDurations durations;
        double in, out;
        LeadAndTail expected;
    };
    const Case cases[] = {
        {"at the source's start", {}, {}, {}, 0, 3, {0, 2}},
        {"in point 0.7, nothing around", {}, {}, {}, 0.7, 3, {0.7, 2}},
        {"far from both ends", {}, {}, {{uuid(roomSourceA), 100}}, 10, 20, {2, 2}},
        {"no known duration: tail still capped", {}, {}, {}, 10, 20, {2, 2}},
        {"duration 10, out 9.5", {}, {}, {{uuid(roomSourceA), 10}}, 5, 9.5, {2, 0.5}},
        {"duration before the out point", {}, {}, {{uuid(roomSourceA), 9}}, 5, 9.5, {2, 0}},
        {"next word 0.3 s after", {}, {EditWord("next", 20.3, 20.8)}, {}, 10, 20, {2, 0.3}},
        {"word straddles the out point, midpoint after", {}, {EditWord("next", 19.9, 20.3)}, {}, 10, 20, {2, 0}},
        {"word straddles the out point, midpoint inside", {}, {EditWord("last", 19.8, 20.1)}, {}, 10, 20, {2, 2}},
        {"word cut away before: lead to its end", {}, {EditWord("gone", 9.0, 9.6)}, {}, 10, 20, {0.4, 2}},
        {"word with midpoint on the in point limits nothing", {}, {EditWord("on", 9.8, 10.2)}, {}, 10, 20, {2, 2}},
        {"same-source clip 0.5 s after", {roomClip(2, 20.5, 25)}, {}, {}, 10, 20, {2, 0.5}},
        {"same-source clip ending 0.25 s before", {roomClip(2, 5, 9.75)}, {}, {}, 10, 20, {0.25, 2}},
        {"overlapping same-source clip", {roomClip(2, 19, 25)}, {}, {}, 10, 20, {2, 0}},
        {"another source limits nothing", {roomClip(2, 20.5, 25, roomSourceB)}, {}, {}, 10, 20, {2, 2}},
        {"clip within the tolerance of the out point", {roomClip(2, 15, 20.0000005)}, {}, {}, 10, 20, {2, 2}},
    };
    for (const Case& c : cases) {
        std::vector<EditClip> clips{roomClip(1, c.in, c.out)};
        clips.insert(clips.end(), c.others.begin(), c.others.end());
        const LeadAndTail room = audioRoom(projectOf(clips, c.words), uuid(1), c.durations);
        EXPECT_NEAR(room.lead, c.expected.lead, 1e-12) << c.name;
        EXPECT_NEAR(room.tail, c.expected.tail, 1e-12) << c.name;
    }
    expectUnknownItem([] { audioRoom(projectOf({roomClip(1, 0, 1)}), uuid(7), {}); }, uuid(7));
}

TEST(CutOverlap, FindsTheCutsClips)
{
    const EditProject project = projectOf({roomClip(1, 0, 1, roomSourceA, 0, 0.25), roomClip(2, 5, 6, roomSourceA, 0.5), roomClip(3, 9, 10)});
    EXPECT_EQ(cutClipIndices(project, {uuid(2), uuid(3)}), (CutClipIndices{1, 2}));
    EXPECT_EQ(cutOverlap(project, {uuid(1), uuid(2)}), (TailAndLead{0.25, 0.5}));
    expectUnknownItem([&] { cutOverlap(project, {uuid(7), uuid(8)}); }, uuid(7));
    expectUnknownItem([&] { cutOverlap(project, {uuid(1), uuid(8)}); }, uuid(8));
    // The later clip was moved away from the earlier one.
    expectUnknownItem([&] { cutOverlap(project, {uuid(1), uuid(3)}); }, uuid(3));
    expectUnknownItem([&] { cutOverlap(project, {uuid(2), uuid(1)}); }, uuid(1));
    expectUnknownItem([&] { setCutOverlap(project, {uuid(1), uuid(3)}, {}, 1, 1); }, uuid(3));
    expectUnknownItem([&] { setCutOverlapTotal(project, {uuid(7), uuid(2)}, {}, 1); }, uuid(7));
}

TEST(CutOverlap, SetsEachSideWithinItsRoom)
{
    // Earlier clip: tail room 0.2 (a same-source clip later on); later clip: lead room 2.
    const EditProject project =
        projectOf({roomClip(1, 10, 20), roomClip(2, 30, 40, roomSourceB), roomClip(3, 20.2, 25)});
    const EditCut cut{uuid(1), uuid(2)};
    const TailAndLead room = cutAudioRoom(project, cut, {});
    EXPECT_NEAR(room.tail, 0.2, 1e-12);
    EXPECT_EQ(room.lead, 2);

    struct Case {
        double tail, lead;
        TailAndLead expected;
    };
    for (const Case& c : {Case{-1, 1, {0, 1}}, Case{0.1, 3, {0.1, 2}}, Case{1, -0.5, {room.tail, 0}}}) {
        const EditProject changed = setCutOverlap(project, cut, {}, c.tail, c.lead);
        EXPECT_EQ(cutOverlap(changed, cut), c.expected) << c.tail << " " << c.lead;
        EXPECT_EQ(changed.clips[2], project.clips[2]);
    }
}

TEST(CutOverlap, SplitsATotalBetweenTheSides)
{
    const EditProject roomy = projectOf({roomClip(1, 10, 20), roomClip(2, 30, 40, roomSourceB)});
    const EditProject shortTail = projectOf({roomClip(1, 10, 20), roomClip(2, 30, 40, roomSourceB), roomClip(3, 20.25, 25)});
    const EditCut cut{uuid(1), uuid(2)};
    struct Case {
        const char* name;
        const EditProject& project;
        double total;
        TailAndLead expected;
    };
    const Case cases[] = {
        {"even", roomy, 1, {0.5, 0.5}},
        {"held to 4, then to each room", roomy, 10, {2, 2}},
        {"negative", roomy, -1, {0, 0}},
        {"tail short of room: lead takes the rest", shortTail, 1, {0.25, 0.75}},
        {"both short of room", shortTail, 4, {0.25, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutOverlap(setCutOverlapTotal(c.project, cut, {}, c.total), cut), c.expected) << c.name;

    // The later side short of room: the tail takes the rest.
    const EditProject shortLead = projectOf({roomClip(1, 10, 20), roomClip(2, 0.5, 5)});
    EXPECT_EQ(cutOverlap(setCutOverlapTotal(shortLead, cut, {}, 2), cut), (TailAndLead{1.5, 0.5}));
}

TEST(CutOverlap, SetsEveryCut)
{
    EditProject project = projectOf({roomClip(1, 10, 20), roomClip(2, 0.3, 5, roomSourceB), roomClip(3, 30, 40)});
    const EditProject changed = setAllCutOverlaps(project, {{uuid(roomSourceB), 5.1}}, 0.5, 0.5);
    EXPECT_EQ(cutOverlap(changed, {uuid(1), uuid(2)}), (TailAndLead{0.5, 0.3}));
    EXPECT_NEAR(cutOverlap(changed, {uuid(2), uuid(3)}).tail, 0.1, 1e-12);
    EXPECT_EQ(cutOverlap(changed, {uuid(2), uuid(3)}).lead, 0.5);

    // A repeated id makes a cut that names no adjacent pair: skipped, no error.
    project.clips.push_back(roomClip(1, 50, 60));
    const EditProject repeated = setAllCutOverlaps(project, {}, 0.5, 0.5);
    EXPECT_EQ(repeated.clips[3].audioLead, 0);
    EXPECT_EQ(repeated.clips[1].audioLead, 0.3);
}

TEST(ClampingAudioRoom, PullsBackOnlyWhereAnEditTookRoomAway)
{
    // Clip 1 shows 10 ... 20 with a tail of 0.5; clip 2 shows 21 ... 25 of the same source.
    const EditProject before = projectOf({roomClip(1, 10, 20, roomSourceA, 0, 0.5), roomClip(2, 21, 25)});
    const auto trimmedTo = [&](double out) {
        EditProject project = before;
        project.clips.mutate()[0].outPoint = out;
        return project;
    };
    EXPECT_NEAR(clampingAudioRoom(trimmedTo(20.8), before).clips[0].audioTail, 0.2, 1e-12);
    EXPECT_EQ(clampingAudioRoom(trimmedTo(19.5), before).clips[0].audioTail, 0.5);
    // A trim that overlaps the other clip pulls the tail to 0, never below.
    EXPECT_EQ(clampingAudioRoom(trimmedTo(22), before).clips[0].audioTail, 0);

    // Room that did not change leaves a lead or tail beyond it alone.
    const EditProject tight = projectOf({roomClip(1, 10, 20, roomSourceA, 0, 0.5), roomClip(2, 20.1, 25, roomSourceA, 0.7)});
    EditProject moved = tight;
    moved.clips.mutate()[0].inPoint = 11;
    const EditProject kept = clampingAudioRoom(moved, tight);
    EXPECT_EQ(kept.clips[0].audioTail, 0.5);
    EXPECT_EQ(kept.clips[1].audioLead, 0.7);
    EXPECT_TRUE(kept.clips.sharesStorageWith(moved.clips));
}

TEST(ClampingAudioRoom, NewClipsAreHeldToTheirRoom)
{
    const EditProject before = projectOf({roomClip(1, 10, 20)});
    EditProject added = before;
    added.clips.push_back(roomClip(2, 20.3, 25, roomSourceA, 1.5, 1));   // lead room 0.3, no tail bound
    added.clips.push_back(roomClip(3, 0, 9.9, roomSourceA, 0.4, 2));     // tail room 0.1 (to clip 1)
    added.clips.push_back(roomClip(4, 0, 5, roomSourceB, 2, 2));         // alone on its source
    const EditProject clamped = clampingAudioRoom(added, before);
    EXPECT_NEAR(clamped.clips[1].audioLead, 0.3, 1e-12);
    EXPECT_EQ(clamped.clips[1].audioTail, 1);
    EXPECT_EQ(clamped.clips[2].audioLead, 0.4);
    EXPECT_NEAR(clamped.clips[2].audioTail, 0.1, 1e-12);
    EXPECT_EQ(clamped.clips[3], added.clips[3]);
}

} // namespace
} // namespace YDVideoEditModel::test
