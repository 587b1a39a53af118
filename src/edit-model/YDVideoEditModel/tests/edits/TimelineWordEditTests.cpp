// Word edits that start from the words heard on the timeline.

#include "edit-model/YDVideoEditModel/edits/TimelineWordEdits.h"
#include "edit-model/YDVideoEditModel/tests/ScriptFixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Shared setup for the word edits. With speed 1 and the in point at 0.8, timeline time is source
// time minus 0.8, so w0 sits at 0.2 ... 0.7. There is 0.2 s of heard room before w0 and 0.5 s
// after w2, which the limits below rely on. A test may change its own project.
struct HeardWords : ::testing::Test {
    // One clip hears source 0.8 ... 4 of three words.
    EditProject project = projectWith({clipOf(1, sourceA, 0.8, 4)},
                                      Transcripts{{sourceA, TranscriptWords{EditWord("w0", 1.0, 1.5), EditWord("w1", 2.0, 2.5),
                                                                            EditWord("w2", 3.0, 3.5)}}});

    // Lays the words out anew from the current project, so a test that swaps the clips has to call
    // it again to get matching times.
    std::vector<TimelineWord> placed() const { return timelineWords(project); }
    // Dereferences the lookup unchecked: the project must hold a transcript for sourceA, and the
    // index counts words in that transcript, not on the timeline.
    EditWord word(const EditProject& changed, int index) const { return (*changed.transcripts.find(sourceA))[index]; }
};

TEST_F(HeardWords, MovingAStartOrAnEndStaysInsideWhatIsHeard)
{
    const std::vector<TimelineWord> words = placed();
    ASSERT_EQ(words.size(), 3u);
    struct Case {
        const char* name;
        bool start;
        int index;
        double delta;
        double expected;
    };
    // Expected values are source times. Moving w0's start 1.0 by 1 would give 2.0, past its end,
    // so it stops at 1.5 - 0.05 = 1.45. Moving w2's end 3.5 by 1 would give 4.5, so it stops at
    // the out point 4. In the last row 2.5 + 0.3 = 2.8 is still short of w2's start at 3.0, so the
    // whole delta is applied.
    for (const Case& c : {Case{"the first start stops at the heard start", true, 0, -1, 0.8},
                          Case{"a start keeps the word 0.05 s long", true, 0, 1, 1.45},
                          Case{"a start stops at the previous end", true, 1, -1, 1.5},
                          Case{"the last end stops at the heard end", false, 2, 1, 4},
                          Case{"an end keeps the word 0.05 s long", false, 1, -1, 2.05},
                          Case{"an end grows up to the next start", false, 1, 0.3, 2.8}}) {
        const EditProject moved = c.start ? moveWordStart(project, words[c.index], c.delta)
                                          : moveWordEnd(project, words[c.index], c.delta);
        const EditWord w = word(moved, c.index);
        EXPECT_NEAR(c.start ? w.start : w.end, c.expected, 1e-9) << c.name;
    }

    // At speed 2 a timeline second is two source seconds.
    project.clips = {clipOf(1, sourceA, 0.8, 4, 2)};
    // The delta is in timeline seconds: 0.2 s at speed 2 moves the source end by 0.4, from 2.5 to
    // 2.9.
    EXPECT_NEAR(word(moveWordEnd(project, placed()[1], 0.2), 1).end, 2.9, 1e-9);
    // No room in the delta's direction: nothing changes.
    project.clips = {clipOf(1, sourceA, 1.0, 4)};
    // The clip now starts where w0 starts, so the heard limit leaves nothing to move and the
    // result equals the input project.
    EXPECT_EQ(moveWordStart(project, placed()[0], -1), project);
}

TEST_F(HeardWords, WordsOffTheTimelineAreUnknown)
{
    // A placed word is found by its clip and its index in the transcript. The first copy names a
    // clip that isn't in the project, the second an index past the three words; either must raise
    // the error rather than edit some other word.
    TimelineWord gone = placed()[0];
    gone.clipID = uuid(77);
    expectEditError([&] { moveWordStart(project, gone, 1); }, EditError::unknownWord());
    TimelineWord past = placed()[0];
    past.wordIndex = 9;
    expectEditError([&] { moveWordEnd(project, past, 1); }, EditError::unknownWord());
    // An empty line has no first word to act on, and is reported with the same error as a word
    // that can't be found.
    expectEditError([&] { placeCaptionLine(project, {}, CaptionPlace()); }, EditError::unknownWord());
    expectEditError([&] { joinCaptionLine(project, {}); }, EditError::unknownWord());
    expectEditError([&] { retimeCaptionLine(project, {}, {}, 1, 1); }, EditError::unknownWord());
}

TEST_F(HeardWords, RetimingALinePinsItsBreaks)
{
    EditWord never = word(project, 0);
    never.lineBreak = WordLineBreak::never;
    const std::vector<TimelineWord> words = placed();
    // Both spans view the vector above, which must outlive them: the line is w0 and w1, the next
    // line is w2 alone.
    const std::span<const TimelineWord> line(words.data(), 2);
    const std::span<const TimelineWord> next(words.data() + 2, 1);

    // Zero deltas must give back an equal project, with no break pinned as a side effect.
    EXPECT_EQ(retimeCaptionLine(project, line, next, 0, 0), project);
    // Against the heard start: nothing moves, nothing is pinned.
    project.clips = {clipOf(1, sourceA, 1.0, 4)};
    EXPECT_EQ(retimeCaptionLine(project, line, next, -0.5, 0), project);
    project.clips = {clipOf(1, sourceA, 0.8, 4)};

    // Both edges move: w0 starts at 1.0 - 0.1 = 0.9 and w1 ends at 2.5 + 0.1 = 2.6. The forced
    // breaks go on the first word of this line and of the next, so the new times can't regroup the
    // words; w1, inside the line, stays automatic.
    const EditProject both = retimeCaptionLine(project, line, next, -0.1, 0.1);
    EXPECT_NEAR(word(both, 0).start, 0.9, 1e-9);
    EXPECT_NEAR(word(both, 1).end, 2.6, 1e-9);
    EXPECT_EQ(word(both, 0).lineBreak, WordLineBreak::force);
    EXPECT_EQ(word(both, 1).lineBreak, WordLineBreak::automatic);
    EXPECT_EQ(word(both, 2).lineBreak, WordLineBreak::force);

    // A break the first word already has as "never" is kept, not overwritten with a forced one. As
    // the end delta is zero here, the next line isn't pinned either and w2 stays automatic.
    project.transcripts.mutableWords(sourceA)->set(0, never);
    const EditProject startOnly = retimeCaptionLine(project, line, next, -0.1, 0);
    EXPECT_EQ(word(startOnly, 0).lineBreak, WordLineBreak::never);
    EXPECT_EQ(word(startOnly, 2).lineBreak, WordLineBreak::automatic);
}

TEST_F(HeardWords, LineBreaksAndPlacesGoOnTheFirstWord)
{
    const std::vector<TimelineWord> words = placed();
    // The line is w1 and w2. Joining it to the line before means forbidding a break at w1, its
    // first word; w2 isn't the one to change.
    const EditProject joined = joinCaptionLine(project, std::span(words).subspan(1));
    EXPECT_EQ(word(joined, 1).lineBreak, WordLineBreak::never);
    EXPECT_EQ(word(breakCaptionLine(project, words[2]), 2).lineBreak, WordLineBreak::force);
    // The first coordinate 2 is held to 1 before it is stored, and only the line's first word
    // carries the place.
    const EditProject placedLine = placeCaptionLine(project, std::span(words).subspan(1), CaptionPlace(2, 0.3));
    EXPECT_EQ(word(placedLine, 1).place, CaptionPlace(1, 0.3));
    EXPECT_FALSE(word(placedLine, 2).place);
}

TEST_F(HeardWords, DeletingALineHidesItsStretchAndKeepsItsNeighboursApart)
{
    const std::vector<TimelineWord> words = placed();
    // Named by its first and last word, the line holds the word between them too.
    const std::vector<TimelineWord> line{words[0], words[2]};
    // No next line is passed here. The hidden words keep their text, and w0 carries a forced
    // break, so the hidden stretch still begins a line of its own.
    const EditProject deleted = deleteCaptionLine(project, line, {}, VideoEditorFeatures::all);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(word(deleted, i).hidden) << i;
    EXPECT_EQ(word(deleted, 0).lineBreak, WordLineBreak::force);
    EXPECT_EQ(word(deleted, 0).text, QStringLiteral("w0"));

    // Only w0 is deleted, and the next line is passed in. Its first word w1 gets a forced break,
    // so that with w0 hidden it can't run together with what comes before.
    const EditProject first = deleteCaptionLine(project, std::span(words).first(1), std::span(words).subspan(1),
                                                VideoEditorFeatures::all);
    EXPECT_TRUE(word(first, 0).hidden);
    EXPECT_FALSE(word(first, 1).hidden);
    EXPECT_EQ(word(first, 1).lineBreak, WordLineBreak::force);

    TimelineWord gone = words[0];
    gone.clipID = uuid(77);
    expectEditError([&] { deleteCaptionLine(project, std::vector{gone}, {}, VideoEditorFeatures::all); },
                    EditError::unknownWord());
    expectEditError([&] { deleteCaptionLine(project, {}, {}, VideoEditorFeatures::all); }, EditError::unknownWord());
}

TEST_F(HeardWords, DeletingFindsTheLineOnTheTimelineTheEditorShows)
{
    // The clip's J cut reaches back over w0; without J/L cuts the editor shows w0 in the clip.
    EditClip clip = clipOf(1, sourceA, 1.9, 4);
    // The sound starts at 1.9 - 0.9 = 1.0, early enough to take in w0 with its midpoint at 1.25,
    // while the picture starts after it.
    clip.audioLead = 0.9;
    project.clips = {clip};
    const VideoEditorFeatures folded = VideoEditorFeatures::all - VideoEditorFeatures::jlCuts;
    // The line must come from the same limited project that the deletion is told to use. The same
    // words looked up with all features on aren't found, which the last check shows.
    const std::vector<TimelineWord> shown = timelineWords(project.limitedToFeatures(folded));
    ASSERT_EQ(shown.size(), 3u);
    const std::span<const TimelineWord> line(shown.data(), 1);
    EXPECT_TRUE(word(deleteCaptionLine(project, line, {}, folded), 0).hidden);
    expectEditError([&] { deleteCaptionLine(project, line, {}, VideoEditorFeatures::all); }, EditError::unknownWord());
}

TEST_F(HeardWords, EveryHeardWordIsOfferedOnce)
{
    EXPECT_TRUE(emphasisWords(EditProject()).empty());
    // w1 is heard at the end of one clip and the start of the next; w2 is hidden.
    project.clips = {clipOf(1, sourceA, 0.8, 2.6), clipOf(2, sourceA, 2.0, 4)};
    // w1's midpoint 2.25 lies in both clips, 0.8 ... 2.6 and 2.0 ... 4, so the timeline lists it
    // twice but the emphasis list must hold it once. Hiding w2 doesn't take it off the list.
    EditWord hidden = word(project, 2);
    hidden.hidden = true;
    project.transcripts.mutableWords(sourceA)->set(2, hidden);
    EXPECT_EQ(emphasisWords(project), (std::vector<EmphasisWord>{{sourceA, 0, QStringLiteral("w0")},
                                                                 {sourceA, 1, QStringLiteral("w1")},
                                                                 {sourceA, 2, QStringLiteral("w2")}}));

    // Identity is about the place, not the content: another text and another start still make the
    // same word, but one lent by an audio item is different from the clip's own.
    TimelineWord a = placed()[1];
    TimelineWord b = a;
    b.text = QStringLiteral("other");
    b.start += 1;
    EXPECT_TRUE(isSamePlacedWord(a, b));
    b.audioID = uuid(5);
    EXPECT_FALSE(isSamePlacedWord(a, b));
}

} // namespace
} // namespace YDVideoEditModel::test
