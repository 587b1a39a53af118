// Cutting script lines out of the clips, restoring them and swapping the hook.

#include "edit-model/YDVideoEditModel/edits/LineCuts.h"
#include "edit-model/YDVideoEditModel/tests/ScriptFixtures.h"

namespace YDVideoEditModel::test {
namespace {

using Ranges = std::vector<std::pair<double, double>>;

TEST(LineCuts, SubtractingAndSpanningRanges)
{
    EXPECT_EQ(subtractRanges({0, 10}, std::vector<SourceRange>{{2, 3}, {5, 6}}),
              (std::vector<SourceRange>{{0, 2}, {3, 5}, {6, 10}}));
    // Touching is no overlap; a cover leaves nothing.
    EXPECT_EQ(subtractRanges({0, 10}, std::vector<SourceRange>{{10, 12}, {-1, 0}}),
              (std::vector<SourceRange>{{0, 10}}));
    EXPECT_TRUE(subtractRanges({2, 3}, std::vector<SourceRange>{{0, 10}}).empty());

    ProjectLine line = lineOf(1, sourceA, 2, 3);
    line.pieces = {LinePiece(1.5, 2.5), LinePiece(2.8, 3.4)};
    EXPECT_EQ(footageSpan(line), (SourceRange{1.5, 3.4}));
}

TEST(LineCuts, CuttingTableOfClips)
{
    struct Case {
        const char* name;
        std::vector<EditClip> clips;
        std::vector<ProjectLine> lines;
        std::optional<int> slot; // none: nothing to cut
        Ranges ranges;
        std::vector<QUuid> ids;
    };
    ProjectLine early = lineOf(1, sourceA, 0.049999, 2);
    ProjectLine later = lineOf(1, sourceA, 0.0499, 2);
    const Case cases[] = {
        {"a line in the middle of a clip splits it", {clipOf(1, sourceA, 0, 10)}, {lineOf(9, sourceA, 4, 5)}, 1,
         Ranges{{0, 4}, {5, 10}}, {uuid(1), uuid(2000)}},
        {"touching ranges leave clips alone",
         {clipOf(1, sourceA, 0, 10), clipOf(2, sourceA, 10, 11), clipOf(3, sourceA, 11, 15)},
         {lineOf(9, sourceA, 10, 11)}, 1, Ranges{{0, 10}, {11, 15}}, {uuid(1), uuid(3)}},
        {"nothing overlaps", {clipOf(1, sourceA, 0, 10)}, {lineOf(9, sourceA, 10, 11)}, std::nullopt, {}, {}},
        {"a cut start keeps no piece with the old id", {clipOf(1, sourceA, 0, 5)}, {lineOf(9, sourceA, 0, 1)}, 0,
         Ranges{{1, 5}}, {uuid(2000)}},
        {"a wordless remainder goes with the cut", {clipOf(1, sourceA, 0, 2.2)}, {lineOf(9, sourceA, 1, 2)}, 1,
         Ranges{{0, 1}}, {uuid(1)}},
        {"a midpoint on the remainder's bound counts", {clipOf(1, sourceA, 0, 2.25)}, {lineOf(9, sourceA, 1, 2)}, 1,
         Ranges{{0, 1}, {2, 2.25}}, {uuid(1), uuid(2000)}},
        {"0.049999 s with a word is kept", {clipOf(1, sourceA, 0, 2)}, {early}, 1, Ranges{{0, 0.049999}}, {uuid(1)}},
        {"0.0499 s is dropped", {clipOf(1, sourceA, 0, 2)}, {later}, 0, Ranges{}, {}},
        {"a source without a transcript loses the clip", {clipOf(1, sourceB, 0, 5), clipOf(2, sourceA, 0, 1)},
         {lineOf(9, sourceB, 1, 2)}, 0, Ranges{{0, 1}}, {uuid(2)}},
        {"the slot is at the earliest cut, whatever the order of the lines", {clipOf(1, sourceA, 0, 10)},
         {lineOf(9, sourceA, 6, 7), lineOf(8, sourceA, 2, 3)}, 1, Ranges{{0, 2}, {3, 6}, {7, 10}},
         {uuid(1), uuid(2000), uuid(2001)}},
        {"two clips of the same footage are both cut",
         {clipOf(1, sourceA, 0, 3), clipOf(2, sourceB, 0, 1), clipOf(3, sourceA, 0, 3)}, {lineOf(9, sourceA, 1, 2)},
         1, Ranges{{0, 1}, {2, 3}, {0, 1}, {0, 1}, {2, 3}}, {uuid(1), uuid(2000), uuid(2), uuid(3), uuid(2001)}},
    };
    // Words of source A at i ... i + 0.5, and one short word at the very start.
    std::vector<EditWord> words = evenWords(20).vector();
    words.front() = EditWord(QStringLiteral("a"), 0, 0.04);
    for (const Case& c : cases) {
        const EditProject project = projectWith(c.clips, Transcripts{{sourceA, TranscriptWords(words)}});
        CountingIDs ids;
        const std::optional<LinesCut> cut = cuttingLines(project, c.lines, ids);
        ASSERT_EQ(cut.has_value(), c.slot.has_value()) << c.name;
        if (!cut)
            continue;
        EXPECT_EQ(cut->slot, *c.slot) << c.name;
        EXPECT_EQ(clipRanges(cut->project), c.ranges) << c.name;
        EXPECT_EQ(clipIDs(cut->project), c.ids) << c.name;
    }
}

TEST(LineCuts, SplitPiecesGiveUpTheirSoundAtTheCut)
{
    EditClip clip = clipOf(1, sourceA, 0, 10);
    clip.audioLead = 0.3;
    clip.audioTail = 0.4;
    clip.volume = 0.5;
    clip.keyframes = {EditKeyframe(1, 0.5, 0.5, 1.5, 1, EditEase::linear)};
    const EditProject project = projectWith({clip}, Transcripts{{sourceA, evenWords(10)}}, {lineOf(9, sourceA, 4, 5)});
    CountingIDs ids;
    const EditProject cut = cutLine(project, uuid(9), ids);
    ASSERT_EQ(cut.clips.size(), 2u);
    EXPECT_EQ(cut.clips[0].audioLead, 0.3);
    EXPECT_EQ(cut.clips[0].audioTail, 0);
    EXPECT_EQ(cut.clips[1].audioLead, 0);
    EXPECT_EQ(cut.clips[1].audioTail, 0.4);
    EXPECT_EQ(cut.clips[1].volume, 0.5);
    EXPECT_EQ(cut.clips[1].keyframes, clip.keyframes);
    EXPECT_EQ(cut.lines, project.lines);

    // The punch-in is derived again over the new clips (keyframed clips keep their zoom).
    EditProject punched = project;
    punched.clips = {clipOf(1, sourceA, 0, 10)};
    punched.punchIn = 1.2;
    const EditProject zoomed = cutLine(punched, uuid(9), ids);
    EXPECT_EQ(zoomed.clips[0].zoom, 1);
    EXPECT_EQ(zoomed.clips[1].zoom, 1.2);

    // Cut already: nothing to do; an unknown line fails.
    EXPECT_EQ(cutLine(cut, uuid(9), ids), cut);
    expectEditError([&] { cutLine(project, uuid(77), ids); }, EditError::unknownItem(uuid(77)));
}

struct RestoreFixture : ::testing::Test {
    // Line 1 plays in clips 3 ... 5, line 2 is removed, line 3 plays in clip 6; clips 0
    // ... 2 show another source. Line 0 comes before every playing line.
    EditProject project = [] {
        EditClip styled = clipOf(6, sourceA, 2, 2.9, 1.5);
        styled.volume = 0.7;
        styled.fit = EditFit::fit;
        styled.denoise = 0.4;
        styled.zoom = 1.5;
        styled.removeBackground = true;
        return projectWith({clipOf(1, sourceB, 0, 1), clipOf(2, sourceB, 1, 2), clipOf(3, sourceB, 2, 3),
                            clipOf(4, sourceA, 0, 0.9), clipOf(5, sourceA, 1, 1.9), styled, clipOf(7, sourceA, 5, 5.9)},
                           Transcripts{{sourceA, evenWords(10)}},
                           {lineOf(10, sourceA, 8, 9), lineOf(11, sourceA, 0, 3), lineOf(12, sourceA, 3, 4),
                            lineOf(13, sourceA, 5, 6)});
    }();
    CountingIDs ids;
};

TEST_F(RestoreFixture, ALineGoesBackAfterTheNearestEarlierPlayingLine)
{
    const EditProject restored = restoreLine(project, uuid(12), ids);
    ASSERT_EQ(restored.clips.size(), 8u);
    const EditClip& clip = restored.clips[6];
    EXPECT_EQ(clip.id, uuid(2000));
    EXPECT_EQ(std::make_pair(clip.inPoint, clip.outPoint), std::make_pair(3.0, 4.0));
    EXPECT_EQ(clip.speed, 1.5);
    EXPECT_EQ(clip.volume, 0.7);
    EXPECT_EQ(clip.fit, EditFit::fit);
    EXPECT_EQ(clip.denoise, 0.4);
    EXPECT_EQ(clip.zoom, 1);
    EXPECT_FALSE(clip.removeBackground);
    EXPECT_EQ(restored.clips[7].id, uuid(7));

    // Already playing, or restored already: nothing changes.
    EXPECT_EQ(restoreLine(restored, uuid(12), ids), restored);
    EXPECT_EQ(restoreLine(project, uuid(11), ids), project);
    expectEditError([&] { restoreLine(project, uuid(99), ids); }, EditError::unknownItem(uuid(99)));
}

TEST_F(RestoreFixture, SlotsFollowTheScriptAndNeighboursTheSlot)
{
    const std::vector<LineReading> readings = lineReadings(project);
    EXPECT_EQ(restoreSlot(0, readings, 7), 3); // before every playing line: at line 1's first clip
    EXPECT_EQ(restoreSlot(2, readings, 7), 6);
    project.lines.push_back(lineOf(14, sourceA, 7, 8));
    EXPECT_EQ(restoreSlot(4, lineReadings(project), 7), 7); // after the last playing line

    EXPECT_EQ(neighbourClip(project, 3)->id, uuid(3));
    EXPECT_EQ(neighbourClip(project, 0)->id, uuid(1));
    EXPECT_FALSE(neighbourClip(EditProject(), 0));

    // Without clips a line goes in first with plain settings.
    project.clips = {};
    const EditProject restored = restoreLine(project, uuid(12), ids);
    ASSERT_EQ(restored.clips.size(), 1u);
    EXPECT_EQ(restored.clips[0], (EditClip{.id = uuid(2000), .source = sourceA, .inPoint = 3, .outPoint = 4}));
}

TEST_F(RestoreFixture, OverlappingPiecesAndShownFootageAreRestoredOnce)
{
    ProjectLine line = lineOf(20, sourceA, 3, 4.5);
    line.pieces = {LinePiece(3.5, 4.5), LinePiece(3, 4), LinePiece(0.5, 0.9)}; // the last one is shown by clip 4
    UsedFootage used = usedFootage(project);
    EXPECT_EQ(unshownPieces(line, used), (std::vector<SourceRange>{{3, 4}, {4, 4.5}}));
    // What was handed out is used now: the same line gets nothing the second time.
    EXPECT_TRUE(unshownPieces(line, used).empty());

    const std::optional<EditProject> none = restoringLines(project, std::vector{lineOf(21, sourceA, 0, 0.9)}, 0,
                                                           std::nullopt, ids);
    EXPECT_FALSE(none);
}

TEST(LineCuts, TheClipLimitHoldsForCutsAndRestores)
{
    std::vector<EditClip> clips;
    for (int i = 0; i < 500; ++i)
        clips.push_back(clipOf(i + 1, sourceA, i * 2, i * 2 + 1.9));
    // Words at every half second: a cut inside clip 0 leaves words on both sides.
    const EditProject full = projectWith(clips, Transcripts{{sourceA, evenWords(2000, 0.5, 0.2)}},
                                         {lineOf(9000, sourceA, 0.9, 1.1), lineOf(9001, sourceA, 1.9, 2.0)});
    CountingIDs ids;
    expectEditError([&] { cutLine(full, uuid(9000), ids); }, EditError::limitReached(EditItemKind::clip));
    expectEditError([&] { restoringLines(full, std::vector{lineOf(9002, sourceA, 5000, 5001)}, 0, std::nullopt, ids); },
                    EditError::limitReached(EditItemKind::clip));
}

TEST(SwappingHook, PutsAnotherTakeOfTheOpeningLineInItsPlace)
{
    // Line 1 opens the edit; line 2 is an unused take of it, line 5 a take of it that
    // plays later; line 3 plays after it.
    const EditProject project = projectWith(
        {clipOf(1, sourceA, 0, 0.9), clipOf(2, sourceA, 4, 4.9)}, Transcripts{{sourceA, evenWords(6)}},
        {lineOf(1, sourceA, 0, 1), lineOf(2, sourceA, 2, 3, LineCutReason::retake, uuid(1)), lineOf(3, sourceA, 4, 5),
         lineOf(4, sourceA, 5, 6, LineCutReason::retake, uuid(3)), lineOf(5, sourceA, 4, 5, std::nullopt, uuid(1))});
    CountingIDs ids;
    const EditProject swapped = swappingHook(project, uuid(2), ids);
    EXPECT_EQ(clipRanges(swapped), (Ranges{{2, 3}, {4, 4.9}}));
    EXPECT_EQ(openingLine(swapped)->id, uuid(2));

    // The opening line itself, a playing line, another family, a take that plays, nothing.
    for (int refused : {1, 3, 4, 5, 99})
        expectEditError([&] { swappingHook(project, uuid(refused), ids); }, EditError::unknownItem(uuid(refused)));
    expectEditError([&] { swappingHook(projectWith({}, {}, {}), uuid(2), ids); }, EditError::unknownItem(uuid(2)));
}

} // namespace
} // namespace YDVideoEditModel::test
