// The footage of removed lines that no clip shows, with its slot and speed.

#include "edit-model/YDVideoEditModel/edits/CutFootage.h"
#include "edit-model/YDVideoEditModel/tests/ScriptFixtures.h"

namespace YDVideoEditModel::test {
namespace {

ProjectLine withPieces(ProjectLine line, std::vector<LinePiece> pieces)
{
    line.pieces = SharedList<LinePiece>(std::move(pieces));
    return line;
}

struct CutFootageFixture : ::testing::Test {
    // Clip 0 shows a source without words; line 2 plays in clip 1, line 5 in clip 2 (at
    // speed 1.5, the last clip).
    EditProject project = projectWith(
        {clipOf(1, sourceB, 0, 1), clipOf(2, sourceA, 1, 1.9), clipOf(3, sourceA, 5, 5.9, 1.5)},
        Transcripts{{sourceA, evenWords(12)}},
        {lineOf(1, sourceA, 0, 1),                                            // removed before every playing line
         lineOf(2, sourceA, 1, 2),                                            // plays
         lineOf(3, sourceA, 2, 3, LineCutReason::retake, uuid(2)),            // a retake of line 2
         lineOf(4, sourceA, 3, 4),                                            // removed in the editor
         lineOf(5, sourceA, 5, 6),                                            // plays
         lineOf(6, sourceA, 6, 7, LineCutReason::spokenOverlay),              // a spoken overlay cue
         withPieces(lineOf(7, sourceA, 8, 9), {LinePiece(1, 1.9)}),           // footage shown by clip 1
         withPieces(lineOf(8, sourceA, 9, 10), {}),                           // no footage
         withPieces(lineOf(9, sourceA, 10, 11), {LinePiece(10, 10.03)}),      // 0.03 s
         lineOf(10, sourceA, 30, 31)});                                       // no words
};

TEST_F(CutFootageFixture, ListsRestorableFootageBySlotThenScript)
{
    const std::vector<CutFootage> footage = cutFootage(project);
    struct Expected {
        int line;
        int slot;
        double speed;
        bool restorable;
    };
    const std::vector<Expected> expected{{1, 1, 1, true}, {3, 2, 1, true}, {4, 2, 1, true}, {6, 3, 1.5, false}};
    ASSERT_EQ(footage.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(footage[i].id(), uuid(expected[i].line)) << i;
        EXPECT_EQ(footage[i].slot, expected[i].slot) << i;
        EXPECT_EQ(footage[i].speed, expected[i].speed) << i;
        EXPECT_EQ(footage[i].isRestorable(), expected[i].restorable) << i;
    }
    EXPECT_EQ(footage[0].removal, ScriptRow::Removal::byYou());
    EXPECT_EQ(footage[1].removal, ScriptRow::Removal::automatic(LineCutReason::retake, project.lines[1]));
    EXPECT_EQ(footage[3].pieces, (std::vector<SourceRange>{{6, 7}}));
    EXPECT_NEAR(footage[3].duration(), 1 / 1.5, 1e-12);

    // Each item is what restoring its line alone brings back.
    CountingIDs ids;
    const EditProject restored = restoreLine(project, uuid(3), ids);
    EXPECT_EQ(restored.clips[2].inPoint, footage[1].pieces[0].lowerBound);
    EXPECT_EQ(restored.clips[2].speed, footage[1].speed);
}

TEST_F(CutFootageFixture, WithoutClipsEverythingGoesBackAtTheStart)
{
    project.clips = {};
    const std::vector<CutFootage> footage = cutFootage(project);
    EXPECT_EQ(footage.size(), 7u); // every worded line with footage of its own, lines 2, 5 and 7 now too
    for (const CutFootage& item : footage) {
        EXPECT_EQ(item.slot, 0);
        EXPECT_EQ(item.speed, 1);
    }
    EXPECT_TRUE(cutFootage(projectWith({clipOf(1, sourceA, 0, 12)}, Transcripts{{sourceA, evenWords(12)}},
                                       {lineOf(1, sourceA, 0, 5)}))
                    .empty());
}

TEST(CutFootage, DurationIsTheSourceLengthAtItsSpeed)
{
    const CutFootage footage{lineOf(1, sourceA, 0, 6), ScriptRow::Removal::byYou(), 0, {{0, 2}, {5, 6}}, 1.5};
    EXPECT_EQ(footage.duration(), 2);
}

} // namespace
} // namespace YDVideoEditModel::test
