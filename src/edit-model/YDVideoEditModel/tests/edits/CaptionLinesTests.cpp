// Grouping timeline words into caption lines.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

#include <functional>
#include <thread>

namespace YDVideoEditModel::test {
namespace {

// A word as a case gives it: text, times, and its caption choices.
struct W {
    // Cases fill these fields by position, so {"x", 0, 0.1, force, true} is a word that is both
    // forced and hidden. A new field belongs at the end with a default, or the tables below shift
    // their meaning.
    const char* text;
    double start;
    double end;
    WordLineBreak lineBreak = WordLineBreak::automatic;
    bool hidden = false;
    std::optional<WordEmphasis> emphasis = std::nullopt;
};

// All words get the same clip and the same source, and the word index is the position in the list,
// hidden words included. The tests of changed lists lean on that match between position and index.
std::vector<TimelineWord> wordsOf(const std::vector<W>& specs)
{
    std::vector<TimelineWord> words;
    int index = 0;
    for (const W& spec : specs) {
        // Text and times belong to the timeline word itself, while the caption choices sit in its
        // nested transcript word. The text is read as UTF-8, which the cases with accented letters
        // need.
        TimelineWord word(QString::fromUtf8(spec.text), spec.start, spec.end, 0, uuid(1), uuid(900), index++);
        word.word.lineBreak = spec.lineBreak;
        word.word.hidden = spec.hidden;
        word.word.emphasis = spec.emphasis;
        words.push_back(word);
    }
    return words;
}

CaptionLook lookWith(CaptionPacingMode mode, int maxWords, int maxChars, int lines, bool hideFillers = true)
{
    CaptionLook look;
    // The look is not passed through normalized() here. One case depends on that: it hands in -1
    // as its word limit and expects one word a line.
    look.pacing = CaptionPacing(mode, maxWords, maxChars, lines);
    look.hideFillers = hideFillers;
    return look;
}

// What a case expects of one caption line: its words joined by single spaces, and the times it is
// shown, which can end later than its last word.
struct Line {
    const char* text;
    double start;
    double end;
};

// Short names for the case tables. The automatic break is the default of a word and is spelled out
// only where a later field has to follow it.
constexpr auto force = WordLineBreak::force;
constexpr auto never = WordLineBreak::never;
constexpr auto super = WordEmphasis::super;

TEST(CaptionLayout, PacingPausesAndBreaks)
{
    // With room for 60 characters, no case under this look reaches the character limit. Lines end
    // only by the limit of 3 words, a pause, a sentence end, a break or a super word.
    const CaptionLook phrase = lookWith(CaptionPacingMode::phrase, 3, 60, 1);
    struct Case {
        const char* name;
        CaptionLook look;
        std::vector<W> words;
        std::vector<Line> expected;
    };
    // Some cases by their numbers. In word mode "a" ends at 0.4 and "b" starts at 0.5, so "a" is
    // held to 0.5, while the 0.6 s before "c" stays empty. In line mode 8 characters times 2 lines
    // give 16: 4 + 1 + 4 + 1 + 6 fits exactly and "o" opens the next line. Pauses are measured
    // from the last word spoken, shown or not: a hidden word at 1.2 to 1.3 splits 0.7 s into 0.2
    // and 0.4 s, both under the 0.5 s that opens a line.
    const Case cases[] = {
        {"no words", phrase, {}, {}},
        {"only hidden words", phrase, {{"a", 0, 1, force, true}, {"b", 1, 2, WordLineBreak::automatic, true}}, {}},
        {"only fillers, hidden", phrase, {{"umm", 0, 1}, {"uh", 1, 2}}, {}},
        {"fillers shown when not hidden", lookWith(CaptionPacingMode::phrase, 3, 60, 1, false), {{"umm", 0, 1}},
         {{"umm", 0, 1}}},
        {"word mode: held under 0.3 s, gaps of 0.6 s stay", lookWith(CaptionPacingMode::word, 3, 16, 1),
         {{"a", 0, 0.4}, {"b", 0.5, 0.9}, {"c", 1.5, 2.0}},
         {{"a", 0, 0.5}, {"b", 0.5, 0.9}, {"c", 1.5, 2.0}}},
        {"phrase of at most 3 words", phrase,
         {{"a", 0, 0.2}, {"b", 0.2, 0.4}, {"c", 0.4, 0.6}, {"d", 0.6, 0.8}, {"e", 0.8, 1}},
         {{"a b c", 0, 0.6}, {"d e", 0.6, 1}}},
        {"phrase of at most 8 characters: 11 is over", lookWith(CaptionPacingMode::phrase, 12, 8, 1),
         {{"hello", 0, 0.2}, {"world", 0.2, 0.4}},
         {{"hello", 0, 0.2}, {"world", 0.2, 0.4}}},
        {"phrase of at most 8 characters: 8 fits", lookWith(CaptionPacingMode::phrase, 12, 8, 1),
         {{"hi", 0.4, 0.6}, {"you", 0.6, 0.8}, {"a", 0.8, 1}}, // 2 + 1 + 3, then 6 + 1 + 1
         {{"hi you a", 0.4, 1}}},
        {"characters are graphemes", lookWith(CaptionPacingMode::phrase, 12, 8, 1),
         {{"\u00e9t\u00e9", 0, 0.2}, {"e\u0301te\u0301", 0.2, 0.4}}, // 3 + 1 + 3 = 7
         {{"\u00e9t\u00e9 e\u0301te\u0301", 0, 0.4}}},
        {"a look left unnormalised still counts words as numbers", lookWith(CaptionPacingMode::phrase, -1, 60, 1),
         {{"a", 0, 0.2}, {"b", 0.2, 0.4}},
         {{"a", 0, 0.2}, {"b", 0.2, 0.4}}},
        {"line mode: up to maxChars times lines", lookWith(CaptionPacingMode::line, 12, 8, 2),
         {{"abcd", 0, 0.1}, {"efgh", 0.1, 0.2}, {"ijklmn", 0.2, 0.3}, {"o", 0.3, 0.4}},
         {{"abcd efgh ijklmn", 0, 0.3}, {"o", 0.3, 0.4}}},
        {"a pause of 0.5 s opens a line, 0.4999 s does not", phrase,
         {{"a", 0, 1}, {"b", 1.4999, 2}, {"c", 2.5, 3}},
         {{"a b", 0, 2}, {"c", 2.5, 3}}},
        {"a sentence end opens a line", phrase, {{"done.", 0, 0.5}, {"next", 0.5, 1}},
         {{"done.", 0, 0.5}, {"next", 0.5, 1}}},
        {"a forced break opens a line", phrase, {{"a", 0, 0.5}, {"b", 0.5, 1, force}}, {{"a", 0, 0.5}, {"b", 0.5, 1}}},
        {"never: past a sentence end, a pause and the pacing", lookWith(CaptionPacingMode::phrase, 1, 8, 1),
         {{"done.", 0, 0.5}, {"afterwards", 2, 3, never}},
         {{"done. afterwards", 0, 3}}},
        {"never still breaks around super words", phrase,
         {{"a", 0, 0.5}, {"big", 0.5, 1, never, false, super}, {"c", 1, 1.5, never}},
         {{"a", 0, 0.5}, {"big", 0.5, 1}, {"c", 1, 1.5}}},
        {"never still breaks at a hidden forced word", phrase,
         {{"a", 0, 0.5}, {"x", 0.6, 0.7, force, true}, {"c", 1, 1.5, never}},
         {{"a", 0, 0.6}, {"c", 1, 1.5}}},
        {"hidden forced word: the line is held to its start", phrase,
         {{"a", 1.5, 1.8}, {"x", 2.0, 2.2, force, true}, {"b", 2.4, 2.8}},
         {{"a", 1.5, 2.0}, {"b", 2.4, 2.8}}},
        {"a hidden forced word before any line is dropped", phrase,
         {{"x", 0, 0.1, force, true}, {"a", 0.1, 0.5}, {"b", 0.5, 1}},
         {{"a b", 0.1, 1}}},
        {"a hidden word inside a pause shortens it", phrase,
         {{"a", 0, 1}, {"h", 1.2, 1.3, WordLineBreak::automatic, true}, {"b", 1.7, 2}},
         {{"a b", 0, 2}}},
        {"a skipped filler inside a pause shortens it too", phrase, {{"a", 0, 1}, {"um", 1.2, 1.3}, {"b", 1.7, 2}},
         {{"a b", 0, 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<CaptionLine> lines = CaptionLayout::lines(wordsOf(c.words), c.look);
        // The count has to stop the test on a mismatch, because the loop below indexes the
        // expected lines by the position of the actual ones.
        ASSERT_EQ(lines.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(TimelineWord::joinedText(lines[i].words), QString::fromUtf8(c.expected[i].text))
                << c.name << " line " << i;
            EXPECT_DOUBLE_EQ(lines[i].start, c.expected[i].start) << c.name << " line " << i;
            // The end is checked apart from the words because it can be held past the last one: a
            // line whose word ends at 1.8 lasts until 2.0 when a hidden forced word starts there.
            EXPECT_DOUBLE_EQ(lines[i].end, c.expected[i].end) << c.name << " line " << i;
        }
    }
}

TEST(CaptionLine, SuperWordAndPlace)
{
    // Three words would fit one line under this look, so the three lines come from the super word
    // alone, which breaks both before and after itself.
    const std::vector<CaptionLine> lines = CaptionLayout::lines(
        wordsOf({{"a", 0, 0.5}, {"big", 0.5, 1, WordLineBreak::automatic, false, super}, {"c", 1, 1.5}}),
        lookWith(CaptionPacingMode::phrase, 3, 60, 1));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0].isSuperWord());
    EXPECT_TRUE(lines[1].isSuperWord());

    std::vector<TimelineWord> words = wordsOf({{"a", 0, 0.5}, {"b", 0.5, 1}});
    // The place is set on the second word first: a line takes its place from its first word only,
    // so this one must not count yet.
    words[1].word.place = CaptionPlace(0.2, 0.3);
    CaptionLine line{words, 0, 1};
    EXPECT_FALSE(line.place());
    // Swapping puts the placed word in front. The times of the two words are now out of order,
    // which does not matter to place().
    std::swap(line.words[0], line.words[1]);
    EXPECT_EQ(line.place(), CaptionPlace(0.2, 0.3));
    // A line without words has no first word to ask, and must answer with no place.
    EXPECT_FALSE(CaptionLine().place());
}

TEST(CaptionLines, TheProjectsWordsUnderItsLook)
{
    EditProject project;
    project.clips = {EditClip{.id = uuid(1), .source = uuid(900), .inPoint = 0, .outPoint = 3}};
    // The clip's source has no transcript yet. That gives an empty list of lines and not an error.
    EXPECT_TRUE(captionLines(project).empty());
    project.transcripts.set(uuid(900), TranscriptWords{EditWord("one", 0, 0.5), EditWord("two.", 0.5, 1),
                                                       EditWord("three", 1, 1.5)});
    project.captions.look.pacing = CaptionPacing(CaptionPacingMode::phrase, 3, 60, 1);
    const std::vector<CaptionLine> lines = captionLines(project);
    // Three words are within the limit, so it is the full stop of "two." that opens the second
    // line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(TimelineWord::joinedText(lines[0].words), QStringLiteral("one two."));
    // Words keep their index in the transcript and are not counted anew in each line. Writing a
    // retyped line back depends on this index.
    EXPECT_EQ(lines[1].words.front().wordIndex, 2);
}

// The project's lines, made word by word as the timeline hands them out (and handed
// out line by line), are the lines of its whole word list: over clips, a muted clip whose words come from a voice-over
// in two items (words gathered and put in order), fillers, hidden words and breaks.
TEST(CaptionLines, WordByWordAreTheLinesOfTheWholeWordList)
{
    EditProject project;
    // The first clip fills 0 to 6 s of the timeline with its own words. The muted one follows from
    // 6 to 12 s, where the voice-over supplies them.
    project.clips = {EditClip{.id = uuid(1), .source = uuid(900), .inPoint = 0, .outPoint = 6},
                     EditClip{.id = uuid(2), .source = uuid(901), .inPoint = 0, .outPoint = 6, .volume = 0}};
    // The item at 6 s plays source seconds 3 to 6 and the one at 9 s plays 0 to 3. Later
    // transcript words are thus heard first, and following transcript order would give the wrong
    // lines.
    project.audio = {EditAudioItem(uuid(3), uuid(902), 6, 3, 6, 1, 1), EditAudioItem(uuid(4), uuid(902), 9, 0, 3, 1, 1)};
    std::vector<EditWord> words;
    for (int i = 0; i < 14; ++i) {
        // Fillers fall on words 0, 5 and 10 and sentence ends on 4, 8 and 12. The last word ends
        // at 5.5 s, inside the 6 s of the clip.
        EditWord word(i % 5 == 0 ? QStringLiteral("Umm,") : QStringLiteral("w%1%2").arg(i).arg(i % 4 == 0 ? "." : ""),
                      i * 0.4, i * 0.4 + 0.3);
        word.hidden = i == 7;
        if (i == 9)
            word.lineBreak = WordLineBreak::force;
        words.push_back(word);
    }
    // All three sources carry the same words, so only the source and the times tell which of them
    // a line came from.
    for (const int source : {900, 901, 902})
        project.transcripts.set(uuid(source), TranscriptWords(words));
    for (const bool hideFillers : {true, false}) {
        project.captions.look.hideFillers = hideFillers;
        const auto lines = captionLines(project);
        // Keeps the comparisons below from passing on empty or nearly empty lists.
        EXPECT_GT(lines.size(), 6u);
        EXPECT_EQ(lines, CaptionLayout::lines(timelineWords(project), project.captions.look));
        // Handed out one by one, each with its end held as the whole list holds it.
        std::vector<CaptionLine> streamed;
        forEachCaptionLine(project, [&](CaptionLine&& line) { streamed.push_back(std::move(line)); });
        EXPECT_EQ(streamed, lines);
    }
}

// The shared lines are the project's lines; the same project asked again shares the kept
// answer, and any change that moves the lines (a word, the look, a clip, a muted clip
// that hands its captions to a voice-over) or an edit back gives that state's lines.
TEST(CaptionLines, SharedLinesAreThoseOfTheProjectAskedAbout)
{
    EditProject project;
    project.clips = {EditClip{.id = uuid(1), .source = uuid(900), .inPoint = 0, .outPoint = 6}};
    // The voice-over is there from the start but lies under a clip that still sounds, so its word
    // "over" shows up only in the last edit, which mutes the clip.
    project.audio = {EditAudioItem(uuid(3), uuid(902), 0, 0, 6, 1, 1)};
    project.transcripts.set(uuid(900), TranscriptWords{EditWord("one", 0, 0.5), EditWord("two.", 0.5, 1),
                                                       EditWord("three", 1, 1.5), EditWord("four", 3, 3.5)});
    project.transcripts.set(uuid(902), TranscriptWords{EditWord("over", 4, 4.5)});
    const SharedList<CaptionLine> first = sharedCaptionLines(project);
    EXPECT_EQ(first.vector(), captionLines(project));
    // Asking with a copy shows that the kept answer is found by the project's content and not by
    // its address.
    EXPECT_TRUE(sharedCaptionLines(EditProject(project)).sharesStorageWith(first));

    // Each edit touches one input of the layout. Moving the in point to 1, for example, drops
    // "one" and "two." and brings the other words 1 s forward.
    const std::vector<std::function<void(EditProject&)>> edits = {
        [](EditProject& p) { p.transcripts.set(uuid(900), TranscriptWords{EditWord("one", 0, 0.5)}); },
        [](EditProject& p) { p.captions.look.pacing = CaptionPacing(CaptionPacingMode::word, 1, 60, 1); },
        [](EditProject& p) { p.clips = {EditClip{.id = uuid(1), .source = uuid(900), .inPoint = 1, .outPoint = 6}}; },
        [](EditProject& p) {
            p.clips = {EditClip{.id = uuid(1), .source = uuid(900), .inPoint = 0, .outPoint = 6, .volume = 0}};
        },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE(i);
        // Each edit starts from the untouched project, so one does not build on another.
        EditProject edited = project;
        edits[i](edited);
        const std::vector<CaptionLine> expected = captionLines(edited);
        // An edit that left the lines as they were could not reveal a stale kept answer, so the
        // edit must really change them.
        ASSERT_NE(expected, first.vector());
        EXPECT_EQ(sharedCaptionLines(edited).vector(), expected);
        // Going back, as an undo does, must give the first lines again even though the edited
        // project was asked about in between.
        EXPECT_EQ(sharedCaptionLines(project).vector(), first.vector());
    }

    // Once forgotten, the same project is worked out afresh, to the same lines.
    const SharedList<CaptionLine> kept = sharedCaptionLines(project);
    // Makes sure the answer is being kept at this point, so that the new storage below can only
    // come from the forgetting.
    ASSERT_TRUE(sharedCaptionLines(project).sharesStorageWith(kept));
    forgetSharedCaptionLines();
    const SharedList<CaptionLine> again = sharedCaptionLines(project);
    EXPECT_FALSE(again.sharesStorageWith(kept));
    EXPECT_EQ(again.vector(), first.vector());
}

} // namespace
} // namespace YDVideoEditModel::test

namespace YDVideoEditModel::test {
namespace {

// Lines handed over are made only when a view first asks for them, once, and counted
// without being made; asking about another project, or handing over again, or letting
// go, leaves none of them behind.
TEST(CaptionLines, LinesHandedOverAreMadeOnceWhenFirstAskedFor)
{
    EditProject project;
    project.clips = {EditClip{.id = uuid(1), .source = uuid(900), .inPoint = 0, .outPoint = 6}};
    project.transcripts.set(uuid(900), TranscriptWords{EditWord("one", 0, 0.5), EditWord("two.", 0.5, 1),
                                                       EditWord("three", 3, 3.5)});
    const std::vector<CaptionLine> lines = captionLines(project);
    ASSERT_EQ(lines.size(), 2u);
    int made = 0;
    // The count is handed over next to the function that makes the lines, so captionLineCount can
    // answer 2 without running it.
    keepCaptionLines(project, lines.size(), [&] {
        ++made;
        return SharedList<CaptionLine>(lines);
    });
    // Again a copy: handed-over lines are matched by an equal project.
    EXPECT_EQ(captionLineCount(EditProject(project)), 2u);
    EXPECT_EQ(made, 0);
    const SharedList<CaptionLine> first = sharedCaptionLines(project);
    EXPECT_EQ(first.vector(), lines);
    EXPECT_TRUE(sharedCaptionLines(project).sharesStorageWith(first));
    EXPECT_EQ(made, 1);

    EditProject other = project;
    other.transcripts.set(uuid(900), TranscriptWords{EditWord("one", 0, 0.5)});
    // The 99 is deliberately not the real count. If this hand-over outlived the question about the
    // other project, captionLineCount(project) would answer 99 and not 2.
    keepCaptionLines(project, 99, [&] {
        ++made;
        return SharedList<CaptionLine>();
    });
    EXPECT_EQ(captionLineCount(other), 1u) << "another project is laid out";
    EXPECT_EQ(captionLineCount(project), 2u) << "and the handed-over lines are gone";
    // The second function was dropped without being run, since only a count was asked for, and by
    // then for another project.
    EXPECT_EQ(made, 1);
    keepCaptionLines(project, 2, [&] {
        ++made;
        return SharedList<CaptionLine>(lines);
    });
    // Forgetting also drops lines that were handed over but not yet made. The function captures
    // locals of this test by reference, so it must not stay behind once the test ends.
    forgetSharedCaptionLines();
    EXPECT_EQ(sharedCaptionLines(project).vector(), lines);
    EXPECT_EQ(made, 1);
}

// One clip over one take of `words` words, a word every 0.4 s.
EditProject spokenProject(int words)
{
    EditProject project;
    // The clip ends 0.1 s after the last word: 150 words give a clip of 60 s whose last word ends
    // at 59.9. The gaps are all 0.1 s and no text ends a sentence, so only the pacing splits
    // lines.
    project.clips = {EditClip{.id = uuid(1), .source = uuid(900), .inPoint = 0, .outPoint = words * 0.4}};
    std::vector<EditWord> list;
    for (int i = 0; i < words; ++i)
        list.emplace_back(QStringLiteral("word%1").arg(i), i * 0.4, i * 0.4 + 0.3);
    project.transcripts.set(uuid(900), TranscriptWords(list));
    return project;
}

// The same with a word a line: other lines.
EditProject onePerLine(EditProject project)
{
    // Only the look differs from the project passed in; clips and transcripts stay equal. Lines
    // kept for one must still not be given out for the other.
    project.captions.look.pacing = CaptionPacing(CaptionPacingMode::word, 1, 60, 1);
    return project;
}

// Two threads asking about one project at once (a view's lines laid out on a worker as
// the editor opens, the preview's track on the main thread) lay it out once and share
// the answer, whichever comes first; one asking about another project meanwhile gets its
// own lines.
TEST(CaptionLines, ThreadsAskingAtOnceShareOneLayout)
{
    forgetSharedCaptionLines();
    // So many words make a layout slow enough that the two questions are likely to overlap.
    const EditProject project = spokenProject(20000);
    const EditProject other = onePerLine(project);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Each round starts with nothing kept. Otherwise both threads would just find the answer
        // of the round before. Several rounds give the threads more chances to arrive in a
        // different order.
        forgetSharedCaptionLines();
        SharedList<CaptionLine> aside;
        std::thread worker([&] { aside = sharedCaptionLines(project); });
        const SharedList<CaptionLine> here = sharedCaptionLines(EditProject(project));
        // The worker writes to aside, so it may be read only after the join.
        worker.join();
        EXPECT_TRUE(here.sharesStorageWith(aside)) << "laid out twice";
        EXPECT_EQ(captionLineCount(project), here.size());

        // Now the two threads ask about different projects. Only the contents are compared
        // afterwards, because either answer may have taken the place of the kept one.
        std::thread elsewhere([&] { aside = sharedCaptionLines(other); });
        const SharedList<CaptionLine> again = sharedCaptionLines(project);
        elsewhere.join();
        EXPECT_EQ(aside.vector(), captionLines(other));
        EXPECT_EQ(again.vector(), here.vector());
    }
    // The kept lines outlive a test, so they are let go of here and the next test does not start
    // with them.
    forgetSharedCaptionLines();
}

// Lines at hand are those kept or handed over for an equal project, never laid out for
// the asking: a view that must not wait for a layout asks so first.
TEST(CaptionLines, LinesAtHandAreOnlyThoseKeptOrHandedOver)
{
    forgetSharedCaptionLines();
    const EditProject project = spokenProject(150);
    const EditProject other = onePerLine(project);

    EXPECT_FALSE(captionLinesAtHand(project)) << "nothing kept yet";
    const auto kept = sharedCaptionLines(project);
    // An answer at hand is the kept list itself and not a copy, and an equal project is enough to
    // find it.
    const auto atHand = captionLinesAtHand(EditProject(project));
    ASSERT_TRUE(atHand);
    EXPECT_TRUE(atHand->sharesStorageWith(kept));
    EXPECT_FALSE(captionLinesAtHand(other)) << "another project's lines are laid out, not at hand";
    EXPECT_TRUE(captionLinesAtHand(project)) << "asking about another laid nothing out";

    int made = 0;
    keepCaptionLines(other, 1, [&] {
        ++made;
        return SharedList<CaptionLine>(captionLines(other));
    });
    // Lines handed over count as at hand even before they are made: asking runs the function now,
    // once.
    const auto handedOver = captionLinesAtHand(other);
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(handedOver->vector(), captionLines(other));
    // The hand-over for the other project took the place of the lines kept for this one.
    EXPECT_FALSE(captionLinesAtHand(project));

    forgetSharedCaptionLines();
    EXPECT_FALSE(captionLinesAtHand(other)) << "let go of";

    // A short transcript is not long; thousands of words spread over sources are.
    EXPECT_FALSE(captionLinesTakeLong(project));
    EditProject twoSources = project;
    // One word repeated 2000 times will do, because the question is how many words there are, not
    // what they say or when.
    std::vector<EditWord> many(2000, project.transcripts.value(uuid(900))[0]);
    // Neither new source lies under a clip, yet their words count: the answer goes by the
    // transcripts and not by what the timeline plays.
    twoSources.transcripts.set(uuid(901), TranscriptWords(many));
    twoSources.transcripts.set(uuid(902), TranscriptWords(many));
    EXPECT_TRUE(captionLinesTakeLong(twoSources));
}

// A word list with every kind of break: pauses, sentence ends, a hidden word that forces
// a break, a forced and a forbidden break, a super word, fillers, words that overlap.
std::vector<TimelineWord> laidOutFixture()
{
    // The remainders below put the kinds on separate words: forced breaks on 3, 20, 37 and so on,
    // forbidden ones from 5, hidden ones from 7, super words from 11 and long ones from 13.
    // Changing a divisor can make two kinds meet on one word and hide one of them.
    std::vector<W> specs;
    double t = 0;
    for (int i = 0; i < 80; ++i) {
        W spec{"w", t, t + 0.3};
        static const char* const texts[] = {"so", "here", "is", "the", "thing.", "umm", "nobody", "tells", "you", "about"};
        spec.text = texts[i % 10];
        if (i % 17 == 3)
            spec.lineBreak = force;
        if (i % 23 == 5)
            spec.lineBreak = never;
        if (i % 19 == 7) {
            spec.hidden = true;
            spec.lineBreak = force;
        }
        if (i % 29 == 11)
            spec.emphasis = super;
        if (i % 31 == 13)
            spec.end = t + 0.9; // heard over the next words
        specs.push_back(spec);
        // A step of 0.35 s leaves 0.05 s between words. Each sixth step of 0.8 s leaves about 0.5
        // s, right at the length where a pause opens a line.
        t += i % 6 == 5 ? 0.8 : 0.35;
    }
    return wordsOf(specs);
}

// Builds the whole list after a change, independently of the code under test: the words before it,
// the new words, then the words after it. The new words already carry their final indexes, so only
// the others are renumbered.
std::vector<TimelineWord> changed(const std::vector<TimelineWord>& words, const CaptionLayout::LaidOutWords::Change& change)
{
    std::vector<TimelineWord> result(words.begin(), words.begin() + std::ptrdiff_t(change.first));
    result.insert(result.end(), change.words.begin(), change.words.end());
    result.insert(result.end(), words.begin() + std::ptrdiff_t(change.first + change.count), words.end());
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (i >= change.first && i < change.first + change.words.size())
            continue;
        change.renumber(result[i]);
    }
    return result;
}

// Any stretch of words changed (texts, times, hidden, breaks, more or fewer words, the
// later ones renumbered), anywhere in the list and under each pacing: the lines laid out
// again about it, with the kept ones around, are the lines of the whole changed list;
// and they are laid out again only near the change.
TEST(CaptionLayout, LinesLaidOutAgainAboutAChangeAreThoseOfTheWholeChangedList)
{
    const std::vector<TimelineWord> words = laidOutFixture();
    // One look for each pacing mode. The word mode also shows fillers, so both ways of treating
    // them are covered.
    const CaptionLook looks[] = {lookWith(CaptionPacingMode::phrase, 3, 60, 1),
                                 lookWith(CaptionPacingMode::word, 3, 16, 1, false),
                                 lookWith(CaptionPacingMode::line, 4, 12, 2)};
    struct Edit {
        const char* name;
        std::function<std::vector<TimelineWord>(std::vector<TimelineWord>)> change;
    };
    const Edit edits[] = {
        {"retexted", [](std::vector<TimelineWord> w) {
             for (auto& word : w)
                 word.text += QStringLiteral("x");
             return w;
         }},
        {"a sentence ended", [](std::vector<TimelineWord> w) {
             w.back().text += QStringLiteral(".");
             return w;
         }},
        {"one more word", [](std::vector<TimelineWord> w) {
             TimelineWord more = w.back();
             // The added word has no length and sits at the end of the last one. Its copied index
             // is a duplicate until the numbering below corrects it.
             more.start = more.end = w.back().end;
             more.text = QStringLiteral("more");
             w.push_back(more);
             return w;
         }},
        {"a word fewer", [](std::vector<TimelineWord> w) {
             // A stretch of one word stays as it is, so the change always has at least one word
             // and front() and back() stay valid.
             if (w.size() > 1)
                 w.pop_back();
             return w;
         }},
        {"hidden", [](std::vector<TimelineWord> w) {
             w.front().word.hidden = true;
             return w;
         }},
        {"a break forced", [](std::vector<TimelineWord> w) {
             w.front().word.lineBreak = WordLineBreak::force;
             return w;
         }},
        {"made super", [](std::vector<TimelineWord> w) {
             w.back().word.emphasis = WordEmphasis::super;
             return w;
         }},
        {"moved late, past a pause", [](std::vector<TimelineWord> w) {
             for (auto& word : w) {
                 // Moving by 0.6 s opens a gap longer than the 0.5 s pause before the stretch, and
                 // can carry its words past the start of those that follow.
                 word.start += 0.6;
                 word.end += 0.6;
             }
             return w;
         }},
    };
    for (const CaptionLook& look : looks) {
        // Laid out once for each look and then asked about every change. Each answer must be
        // relative to these original words, with no trace of the change tried before.
        const CaptionLayout::LaidOutWords laidOut(words, look);
        ASSERT_EQ(laidOut.lines().vector(), CaptionLayout::lines(words, look));
        for (const Edit& edit : edits) {
            // Leaves room for the longest stretch of 3 words: the last start is 77, and 77 + 3 is
            // exactly the 80 words of the fixture.
            for (std::size_t first = 0; first + 3 <= words.size(); first += 7) {
                SCOPED_TRACE(std::string(edit.name) + " at " + std::to_string(first));
                // The stretch length varies with its start: 1 word at 0, 2 at 7, 3 at 14, then 1
                // again at 21.
                const std::size_t count = 1 + first % 3;
                CaptionLayout::LaidOutWords::Change change{
                    first, count,
                    edit.change({words.begin() + std::ptrdiff_t(first), words.begin() + std::ptrdiff_t(first + count)}),
                    {}};
                // The sizes are unsigned, so they are cast before subtracting; one word fewer must
                // give -1.
                const int grown = int(change.words.size()) - int(count);
                // New words are numbered in a row from the index of the first word they replace,
                // by their position in the vector.
                for (auto& word : change.words)
                    word.wordIndex = words[first].wordIndex + int(&word - change.words.data());
                // Later words of the source move by the difference. With 3 words replaced at 14
                // and one added, the new words are 14 to 17 and the shift starts after index 16,
                // so old word 17 becomes 18.
                if (grown != 0)
                    change.shifts.push_back({words[first].source, words[first + count - 1].wordIndex, grown});
                const std::vector<CaptionLine> expected = CaptionLayout::lines(changed(words, change), look);
                const auto relaid = laidOut.relaid(change);
                EXPECT_EQ(relaid.lineCount, expected.size());
                // Must stop the test if it fails, since the comparison below would read past the
                // end of the expected lines.
                ASSERT_LE(relaid.first + relaid.lines.size(), expected.size());
                EXPECT_TRUE(std::equal(relaid.lines.begin(), relaid.lines.end(),
                                       expected.begin() + std::ptrdiff_t(relaid.first)));
                EXPECT_EQ(laidOut.linesAfter(change, relaid).vector(), expected);
                // Laying out the whole list again would also give the right lines. This bound on
                // how many old lines are replaced is what shows the work stays local.
                EXPECT_LE(relaid.replaced, 8u) << "laid out again near the change only";
            }
        }
    }
}

} // namespace
} // namespace YDVideoEditModel::test
