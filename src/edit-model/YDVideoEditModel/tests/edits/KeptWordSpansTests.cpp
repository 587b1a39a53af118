// The word spans and midpoint indexes kept from one edit to the next: whatever changes
// the clips or the words between two reads must give what a fresh read gives.

#include <functional>
#include <future>
#include <span>

#include "edit-model/YDVideoEditModel/edits/LineCuts.h"
#include "edit-model/YDVideoEditModel/edits/PunchIn.h"
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "edit-model/YDVideoEditModel/tests/ScriptFixtures.h"

namespace YDVideoEditModel::test {
namespace {

// What the edit reads, worked out on a thread of its own, whose kept spans and indexes
// start empty: the reference for the reads that may reuse them.
struct Reads {
    std::vector<ClipWordSpan> spans;
    std::vector<LineReading> readings;
    std::vector<QUuid> cutClips;
    std::vector<std::pair<double, double>> cutRanges;
    std::vector<double> zooms;

    static Reads of(const EditProject& project)
    {
        Reads reads;
        reads.spans = clipWordSpans(project);
        reads.readings = lineReadings(project);
        CountingIDs ids;
        const EditProject cut = cutLine(project, uuid(11), ids);
        reads.cutClips = clipIDs(cut);
        reads.cutRanges = clipRanges(cut);
        for (const EditClip& clip : cut.clips)
            reads.zooms.push_back(clip.zoom);
        return reads;
    }

    static Reads fresh(const EditProject& project)
    {
        return std::async(std::launch::async, [&project] { return of(project); }).get();
    }

    bool operator==(const Reads&) const = default;
};

// Two sources of ten words, a line over words 2 ... 4 of A, three clips.
EditProject scriptedProject()
{
    EditProject project = projectWith({clipOf(1, sourceA, 0, 6), clipOf(2, sourceB, 0, 4), clipOf(3, sourceA, 6, 10)},
                                      Transcripts({{sourceA, evenWords(10)}, {sourceB, evenWords(10)}}),
                                      {lineOf(11, sourceA, 2, 5), lineOf(12, sourceA, 6, 9)});
    project.punchIn = 1.2;
    return project;
}

TEST(KeptWordSpans, EveryChangeOfClipsOrWordsIsSeenByTheNextRead)
{
    struct Case {
        const char* name;
        std::function<void(EditProject&)> change;
    };
    const std::vector<Case> cases = {
        {"a trimmed clip", [](EditProject& p) { p.clips.mutate()[0].outPoint = 3.2; }},
        {"a faster clip", [](EditProject& p) { p.clips.mutate()[0].speed = 2; }},
        {"clips in another order", [](EditProject& p) { std::swap(p.clips.mutate()[0], p.clips.mutate()[2]); }},
        {"a clip of another source", [](EditProject& p) { p.clips.mutate()[1].source = sourceA; }},
        {"a clip removed", [](EditProject& p) { p.clips.erase(0); }},
        {"only a zoom (the spans stay)", [](EditProject& p) { p.clips.mutate()[0].zoom = 2; }},
        // The project is the only holder of its transcripts: these change them in place.
        {"a word moved in place",
         [](EditProject& p) {
             auto& words = p.transcripts.mutableWords(sourceA)->mutate();
             words[3].start = 7.1;
             words[3].end = 7.4;
         }},
        {"a word added in place",
         [](EditProject& p) { p.transcripts.mutableWords(sourceA)->push_back(EditWord("late", 5.2, 5.4)); }},
        {"a source's words replaced", [](EditProject& p) { p.transcripts.set(sourceA, evenWords(10, 0.5, 0.2)); }},
        {"a transcript removed", [](EditProject& p) { p.transcripts.erase(sourceB); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditProject project = scriptedProject();
        ASSERT_EQ(Reads::of(project), Reads::fresh(project)); // keeps what this project derives
        c.change(project);
        const Reads expected = Reads::fresh(project);
        EXPECT_EQ(Reads::of(project), expected);
        EXPECT_EQ(Reads::of(project), expected); // and once more, from what was kept
    }
}

// Projects copied from one another share their storage until one changes: the copy
// that changed must not read the original's spans, nor the original the copy's.
TEST(KeptWordSpans, CopiesThatPartReadTheirOwnWords)
{
    const EditProject original = scriptedProject();
    const Reads before = Reads::of(original);
    EditProject copy = original;
    copy.transcripts.mutableWords(sourceA)->mutate()[2] = EditWord("w2", 9.1, 9.3);
    copy.clips.mutate()[2].outPoint = 9.5;
    EXPECT_EQ(Reads::of(copy), Reads::fresh(copy));
    EXPECT_EQ(Reads::of(original), before);
    EXPECT_NE(Reads::of(copy), before);
}

// Cutting and restoring a line ask the clips of its source rather than reading the whole
// script; they must decide as the full reading does: what `cutLine` and `restoreLine`
// are built from, run on the lines' readings.
EditProject cutByReading(const EditProject& project, const QUuid& lineID, CountingIDs ids)
{
    for (const LineReading& reading : lineReadings(project)) {
        if (reading.line.id != lineID)
            continue;
        if (!reading.playing)
            return project;
        const auto cut = cuttingLines(project, std::span(&reading.line, 1), ids);
        return cut ? applyingPunchIn(cut->project) : project;
    }
    throw EditError::unknownItem(lineID);
}

EditProject restoreByReading(const EditProject& project, const QUuid& lineID, CountingIDs ids)
{
    const std::vector<LineReading> readings = lineReadings(project);
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const LineReading& reading = readings[i];
        if (reading.line.id != lineID)
            continue;
        if (reading.words.empty() || reading.playing || reading.line.cut == LineCutReason::spokenOverlay)
            return project;
        const int slot = restoreSlot(static_cast<int>(i), readings, static_cast<int>(project.clips.size()));
        const auto restored =
            restoringLines(project, std::span(&reading.line, 1), slot, neighbourClip(project, slot), ids);
        return restored ? applyingPunchIn(*restored) : project;
    }
    throw EditError::unknownItem(lineID);
}

TEST(KeptWordSpans, OneLineEditsDecideAsTheFullReadingDoes)
{
    const QUuid sourceC = uuid(903); // clips of it, but no transcript
    EditProject project = projectWith(
        {clipOf(1, sourceA, 0, 3), clipOf(2, sourceB, 2, 6), clipOf(3, sourceA, 5, 9, 2), clipOf(4, sourceA, 8, 12),
         clipOf(5, sourceC, 0, 4), clipOf(6, sourceB, 10, 14), clipOf(7, sourceA, 17.2, 17.3)},
        Transcripts({{sourceA, evenWords(20)}, {sourceB, evenWords(20)}}),
        {lineOf(10, sourceA, 0, 2), lineOf(11, sourceA, 2.5, 4.5), lineOf(12, sourceB, 1, 3),
         lineOf(13, sourceA, 6, 7), lineOf(14, sourceB, 4, 8), lineOf(15, sourceA, 9, 11), lineOf(16, sourceC, 0, 2),
         lineOf(17, sourceA, 13, 15), lineOf(18, sourceB, 11, 12), lineOf(19, sourceA, 16, 19),
         lineOf(20, sourceB, 15, 18, LineCutReason::spokenOverlay), lineOf(21, sourceA, 19.6, 19.9)});
    project.punchIn = 1.2;
    // The same lines against fewer clips, so that removed lines sit between playing ones.
    EditProject fewer = project;
    fewer.clips.erase(3);
    fewer.clips.erase(1);
    for (const EditProject& edit : {project, fewer}) {
        for (const ProjectLine& line : edit.lines) {
            SCOPED_TRACE(line.id.toString().toStdString());
            EXPECT_EQ(cutLine(edit, line.id, CountingIDs()), cutByReading(edit, line.id, CountingIDs()));
            EXPECT_EQ(restoreLine(edit, line.id, CountingIDs()), restoreByReading(edit, line.id, CountingIDs()));
        }
    }
}

} // namespace
} // namespace YDVideoEditModel::test
