// Grouping timeline words into caption lines.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

#include <functional>

namespace YDVideoEditModel::test {
namespace {

// A word as a case gives it: text, times, and its caption choices.
struct W {
    const char* text;
    double start;
    double end;
    WordLineBreak lineBreak = WordLineBreak::automatic;
    bool hidden = false;
    std::optional<WordEmphasis> emphasis = std::nullopt;
};

std::vector<TimelineWord> wordsOf(const std::vector<W>& specs)
{
    std::vector<TimelineWord> words;
    int index = 0;
    for (const W& spec : specs) {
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
    look.pacing = CaptionPacing(mode, maxWords, maxChars, lines);
    look.hideFillers = hideFillers;
    return look;
}

struct Line {
    const char* text;
    double start;
    double end;
};

constexpr auto force = WordLineBreak::force;
constexpr auto never = WordLineBreak::never;
constexpr auto super = WordEmphasis::super;

TEST(CaptionLayout, PacingPausesAndBreaks)
{
    const CaptionLook phrase = lookWith(CaptionPacingMode::phrase, 3, 60, 1);
    struct Case {
        const char* name;
        CaptionLook look;
        std::vector<W> words;
        std::vector<Line> expected;
    };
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
        ASSERT_EQ(lines.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(TimelineWord::joinedText(lines[i].words), QString::fromUtf8(c.expected[i].text))
                << c.name << " line " << i;
            EXPECT_DOUBLE_EQ(lines[i].start, c.expected[i].start) << c.name << " line " << i;
            EXPECT_DOUBLE_EQ(lines[i].end, c.expected[i].end) << c.name << " line " << i;
        }
    }
}

TEST(CaptionLine, SuperWordAndPlace)
{
    const std::vector<CaptionLine> lines = CaptionLayout::lines(
        wordsOf({{"a", 0, 0.5}, {"big", 0.5, 1, WordLineBreak::automatic, false, super}, {"c", 1, 1.5}}),
        lookWith(CaptionPacingMode::phrase, 3, 60, 1));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0].isSuperWord());
    EXPECT_TRUE(lines[1].isSuperWord());

    std::vector<TimelineWord> words = wordsOf({{"a", 0, 0.5}, {"b", 0.5, 1}});
    words[1].word.place = CaptionPlace(0.2, 0.3);
    CaptionLine line{words, 0, 1};
    EXPECT_FALSE(line.place());
    std::swap(line.words[0], line.words[1]);
    EXPECT_EQ(line.place(), CaptionPlace(0.2, 0.3));
    EXPECT_FALSE(CaptionLine().place());
}

TEST(CaptionLines, TheProjectsWordsUnderItsLook)
{
    EditProject project;
    project.clips = {EditClip{.id = uuid(1), .source = uuid(900), .inPoint = 0, .outPoint = 3}};
    EXPECT_TRUE(captionLines(project).empty());
    project.transcripts.set(uuid(900), TranscriptWords{EditWord("one", 0, 0.5), EditWord("two.", 0.5, 1),
                                                       EditWord("three", 1, 1.5)});
    project.captions.look.pacing = CaptionPacing(CaptionPacingMode::phrase, 3, 60, 1);
    const std::vector<CaptionLine> lines = captionLines(project);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(TimelineWord::joinedText(lines[0].words), QStringLiteral("one two."));
    EXPECT_EQ(lines[1].words.front().wordIndex, 2);
}

// The project's lines, made word by word as the timeline hands them out, are the lines
// of its whole word list: over clips, a muted clip whose words come from a voice-over
// in two items (words gathered and put in order), fillers, hidden words and breaks.
TEST(CaptionLines, WordByWordAreTheLinesOfTheWholeWordList)
{
    EditProject project;
    project.clips = {EditClip{.id = uuid(1), .source = uuid(900), .inPoint = 0, .outPoint = 6},
                     EditClip{.id = uuid(2), .source = uuid(901), .inPoint = 0, .outPoint = 6, .volume = 0}};
    project.audio = {EditAudioItem(uuid(3), uuid(902), 6, 3, 6, 1, 1), EditAudioItem(uuid(4), uuid(902), 9, 0, 3, 1, 1)};
    std::vector<EditWord> words;
    for (int i = 0; i < 14; ++i) {
        EditWord word(i % 5 == 0 ? QStringLiteral("Umm,") : QStringLiteral("w%1%2").arg(i).arg(i % 4 == 0 ? "." : ""),
                      i * 0.4, i * 0.4 + 0.3);
        word.hidden = i == 7;
        if (i == 9)
            word.lineBreak = WordLineBreak::force;
        words.push_back(word);
    }
    for (const int source : {900, 901, 902})
        project.transcripts.set(uuid(source), TranscriptWords(words));
    for (const bool hideFillers : {true, false}) {
        project.captions.look.hideFillers = hideFillers;
        const auto lines = captionLines(project);
        EXPECT_GT(lines.size(), 6u);
        EXPECT_EQ(lines, CaptionLayout::lines(timelineWords(project), project.captions.look));
    }
}

// The shared lines are the project's lines; the same project asked again shares the kept
// answer, and any change that moves the lines (a word, the look, a clip, a muted clip
// that hands its captions to a voice-over) or an edit back gives that state's lines.
TEST(CaptionLines, SharedLinesAreThoseOfTheProjectAskedAbout)
{
    EditProject project;
    project.clips = {EditClip{.id = uuid(1), .source = uuid(900), .inPoint = 0, .outPoint = 6}};
    project.audio = {EditAudioItem(uuid(3), uuid(902), 0, 0, 6, 1, 1)};
    project.transcripts.set(uuid(900), TranscriptWords{EditWord("one", 0, 0.5), EditWord("two.", 0.5, 1),
                                                       EditWord("three", 1, 1.5), EditWord("four", 3, 3.5)});
    project.transcripts.set(uuid(902), TranscriptWords{EditWord("over", 4, 4.5)});
    const SharedList<CaptionLine> first = sharedCaptionLines(project);
    EXPECT_EQ(first.vector(), captionLines(project));
    EXPECT_TRUE(sharedCaptionLines(EditProject(project)).sharesStorageWith(first));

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
        EditProject edited = project;
        edits[i](edited);
        const std::vector<CaptionLine> expected = captionLines(edited);
        ASSERT_NE(expected, first.vector());
        EXPECT_EQ(sharedCaptionLines(edited).vector(), expected);
        EXPECT_EQ(sharedCaptionLines(project).vector(), first.vector());
    }

    // Once forgotten, the same project is worked out afresh, to the same lines.
    const SharedList<CaptionLine> kept = sharedCaptionLines(project);
    ASSERT_TRUE(sharedCaptionLines(project).sharesStorageWith(kept));
    forgetSharedCaptionLines();
    const SharedList<CaptionLine> again = sharedCaptionLines(project);
    EXPECT_FALSE(again.sharesStorageWith(kept));
    EXPECT_EQ(again.vector(), first.vector());
}

} // namespace
} // namespace YDVideoEditModel::test
