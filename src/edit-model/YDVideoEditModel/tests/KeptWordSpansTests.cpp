// The word spans and midpoint indexes kept from one edit to the next: whatever changes
// the clips or the words between two reads must give what a fresh read gives.

#include <functional>
#include <future>

#include "edit-model/YDVideoEditModel/LineCuts.h"
#include "edit-model/YDVideoEditModel/ScriptRows.h"
#include "edit-model/YDVideoEditModel/TimelineWords.h"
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

} // namespace
} // namespace YDVideoEditModel::test
