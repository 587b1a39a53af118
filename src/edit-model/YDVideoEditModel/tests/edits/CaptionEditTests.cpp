// Caption settings and retyped caption lines written back into the transcripts.

#include "edit-model/YDVideoEditModel/edits/CaptionEdits.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

#include <QStringList>

#include <functional>

namespace YDVideoEditModel::test {
namespace {


const QUuid source = uuid(200);

// A source whose word i is "w<i>", spoken from source second i to i + 1, under clip A
// (source 0 ... 20) and clip B (source 0 ... 2).
EditProject project()
{
    EditProject result;
    std::vector<EditWord> words;
    for (int i = 0; i < 8; ++i)
        words.emplace_back(QStringLiteral("w%1").arg(i), i, i + 1);
    result.transcripts = Transcripts({{source, TranscriptWords(words)}});
    result.clips = {EditClip{.id = uuid(1), .source = source, .inPoint = 0, .outPoint = 20},
                    EditClip{.id = uuid(2), .source = source, .inPoint = 0, .outPoint = 2}};
    return result;
}

// A caption line of transcript words (clip id, word index) in that order.
CaptionLine line(const std::vector<std::pair<int, int>>& words)
{
    CaptionLine result;
    for (const auto& [clip, index] : words)
        result.words.emplace_back(QStringLiteral("w%1").arg(index), 0, 0, clip - 1, uuid(clip), source, index);
    return result;
}

std::vector<QString> texts(const EditProject& edited)
{
    std::vector<QString> result;
    for (const auto& word : edited.transcripts.value(source))
        result.push_back(word.text);
    return result;
}

TEST(CaptionSettings, ClampsThePlacementAndKeepsTheRest)
{
    EditCaptions captions;
    captions.enabled = false;
    captions.preset = CaptionPreset::karaoke;
    captions.presetId = uuid(5);
    captions.position = 1.2;
    captions.x = -0.1;
    captions.width = 0.1;
    captions.size = 5;
    const EditCaptions stored = setCaptions(EditProject(), captions).captions;
    EXPECT_EQ((std::tuple{stored.position, stored.x, stored.width, stored.size}), (std::tuple{1.0, 0.0, 0.3, 3.0}));
    EXPECT_EQ((std::tuple{stored.enabled, stored.preset, stored.presetId}),
              (std::tuple{false, CaptionPreset::karaoke, std::optional<QUuid>(uuid(5))}));
    EXPECT_EQ(stored.look, captions.look.normalized());
}

TEST(CaptionRetyping, TheSameCountOnlyChangesTheTexts)
{
    EditProject styled = project();
    EditWord& first = styled.transcripts.mutableWords(source)->mutate()[2];
    first.emphasis = WordEmphasis::key;
    first.lineBreak = WordLineBreak::force;

    const EditProject retyped = retypingCaptionLine(styled, line({{1, 2}, {1, 3}, {1, 4}}), QStringLiteral("a  b\tc\n"));
    EXPECT_EQ(texts(retyped), (std::vector<QString>{"w0", "w1", "a", "b", "c", "w5", "w6", "w7"}));
    EditWord expected = styled.transcripts.value(source)[2];
    expected.text = QStringLiteral("a");
    EXPECT_EQ(retyped.transcripts.value(source)[2], expected);

    const QString long150 = QStringLiteral("x").repeated(150);
    EXPECT_EQ(texts(retypingCaptionLine(styled, line({{1, 2}}), long150))[2], QStringLiteral("x").repeated(100));

    for (const char* blank : {"", "   ", " \n\t\u2003"})
        expectEditError([&] { retypingCaptionLine(styled, line({{1, 2}}), QString::fromUtf8(blank)); }, EditError::emptyText());
    expectEditError([&] { retypingCaptionLine(styled, line({{1, 2}, {1, 30}}), QStringLiteral("a b")); },
                EditError::unknownItem(source));
}

TEST(CaptionRetyping, AnotherCountSpreadsTheWordsEvenlyOverTheRun)
{
    // Three words of 0.5 s each, 10 ... 11.5, the first two styled.
    EditProject edit = project();
    auto& words = edit.transcripts.mutableWords(source)->mutate();
    words[1] = EditWord(QStringLiteral("one"), 10, 10.5);
    words[1].emphasis = WordEmphasis::super;
    words[1].lineBreak = WordLineBreak::force;
    words[1].place = CaptionPlace(0.2, 0.3);
    words[2] = EditWord(QStringLiteral("two"), 10.5, 11);
    words[2].color = QStringLiteral("#FF0000");
    words[2].lineBreak = WordLineBreak::force;
    words[2].place = CaptionPlace(0.4, 0.5);
    words[3] = EditWord(QStringLiteral("three"), 11, 11.5);
    const CaptionLine three = line({{1, 1}, {1, 2}, {1, 3}});

    const auto shorter = retypingCaptionLine(edit, three, QStringLiteral("alpha beta")).transcripts.value(source);
    ASSERT_EQ(shorter.size(), 7u);
    EXPECT_EQ((std::tuple{shorter[1].text, shorter[1].start, shorter[1].end}), (std::tuple{QStringLiteral("alpha"), 10.0, 10.75}));
    EXPECT_EQ(shorter[1].emphasis, WordEmphasis::super);
    EXPECT_EQ(shorter[1].lineBreak, WordLineBreak::force);
    EXPECT_EQ(shorter[1].place, CaptionPlace(0.2, 0.3));
    EXPECT_EQ((std::tuple{shorter[2].text, shorter[2].start, shorter[2].end}), (std::tuple{QStringLiteral("beta"), 10.75, 11.5}));
    EXPECT_EQ(shorter[2].color, QStringLiteral("#FF0000"));
    EXPECT_EQ(shorter[2].lineBreak, WordLineBreak::automatic);
    EXPECT_FALSE(shorter[2].place);
    EXPECT_EQ(shorter[3].text, QStringLiteral("w4"));

    const auto longer = retypingCaptionLine(edit, three, QStringLiteral("a b c d e")).transcripts.value(source);
    ASSERT_EQ(longer.size(), 10u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(longer[1 + i].end - longer[1 + i].start, 0.3, 1e-12) << i;
    EXPECT_EQ(longer[2].color, QStringLiteral("#FF0000"));
    EXPECT_EQ(longer[5], EditWord(QStringLiteral("e"), 11.2, 11.5));
    EXPECT_NEAR(longer[4].start, 10.9, 1e-12);
    EXPECT_FALSE(longer[4].emphasis);
}

TEST(CaptionRetyping, RunsOfOneSourceAreReplacedFromTheHighestIndexDown)
{
    // Words 4 ... 6 under clip A, then 0 ... 1 under clip B: runs of 3 s and 2 s. Four
    // words split 3 and 1 (the tie of 1 word per second goes to the first run).
    const CaptionLine twoClips = line({{1, 4}, {1, 5}, {1, 6}, {2, 0}, {2, 1}});
    const auto runs = wordRuns(project(), twoClips.words);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (WordRun{source, uuid(1), 4, 6, 4, 7}));
    EXPECT_EQ(runs[1], (WordRun{source, uuid(2), 0, 1, 0, 2}));

    const EditProject retyped = retypingCaptionLine(project(), twoClips, QStringLiteral("a b c d"));
    EXPECT_EQ(texts(retyped), (std::vector<QString>{"d", "w2", "w3", "a", "b", "c", "w7"}));
    EXPECT_EQ(retyped.transcripts.value(source)[0].end, 2);

    // Only the first word of each run keeps a forced break and a place: the second run
    // starts with old word 0, while old word 5 is the second of the first run.
    EditProject styled = project();
    for (const int index : {0, 5}) {
        EditWord& word = styled.transcripts.mutableWords(source)->mutate()[static_cast<std::size_t>(index)];
        word.lineBreak = WordLineBreak::force;
        word.place = CaptionPlace(0.2, 0.3);
    }
    const auto restyled = retypingCaptionLine(styled, twoClips, QStringLiteral("a b c d")).transcripts.value(source);
    EXPECT_EQ((std::tuple{restyled[0].text, restyled[0].lineBreak, restyled[0].place}),
              (std::tuple{QStringLiteral("d"), WordLineBreak::force, std::optional(CaptionPlace(0.2, 0.3))}));
    EXPECT_EQ((std::tuple{restyled[4].text, restyled[4].lineBreak, restyled[4].place}),
              (std::tuple{QStringLiteral("b"), WordLineBreak::automatic, std::optional<CaptionPlace>()}));

    // No words of the line in the transcripts: no run to write to.
    CaptionLine unknown = line({{1, 40}, {1, 41}});
    expectEditError([&] { retypingCaptionLine(project(), unknown, QStringLiteral("a")); }, EditError::unknownItem(source));
}

TEST(CaptionRetyping, WordRunsSkipRepeatsAndKeepToTheClip)
{
    EditProject edit = project();
    edit.clips.set(0, EditClip{.id = uuid(1), .source = source, .inPoint = 4.5, .outPoint = 5.75});
    const auto runs = wordRuns(edit, line({{1, 4}, {1, 4}, {1, 5}, {1, 7}, {9, 6}, {1, 8}}).words);
    // Word 4 counts once; 4 and 5 are held to the clip's 4.5 ... 5.75. A gap starts a
    // new run: word 7 lies past the clip's out point and shrinks to its start. A word
    // of a clip the edit lacks keeps its own times; word 8 is not in the transcript.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (WordRun{source, uuid(1), 4, 5, 4.5, 5.75}));
    EXPECT_EQ(runs[1], (WordRun{source, uuid(1), 7, 7, 7, 7}));
    EXPECT_EQ(runs[2], (WordRun{source, uuid(9), 6, 6, 6, 7}));
}

// A talk of `count` words from source second `from`, a word every 0.4 s with a pause after
// every fifth, sentence ends, a hidden word, a forced break, a filler and a super word.
TranscriptWords retypeTalk(int count, double from = 0)
{
    std::vector<EditWord> words;
    double t = from;
    for (int i = 0; i < count; ++i) {
        EditWord word(i % 9 == 4 ? QStringLiteral("umm") : QStringLiteral("t%1%2").arg(i).arg(i % 7 == 6 ? "." : ""), t,
                      t + 0.3);
        word.hidden = i % 13 == 8;
        if (i % 11 == 5)
            word.lineBreak = WordLineBreak::force;
        if (i % 17 == 10)
            word.emphasis = WordEmphasis::super;
        words.push_back(word);
        t += i % 5 == 4 ? 0.9 : 0.4;
    }
    return TranscriptWords(words);
}

// The timeline words after a change, as the change says.
std::vector<TimelineWord> retypeChanged(const std::vector<TimelineWord>& words,
                                        const CaptionLayout::LaidOutWords::Change& change)
{
    std::vector<TimelineWord> result;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i == change.first)
            result.insert(result.end(), change.words.begin(), change.words.end());
        if (i >= change.first && i < change.first + change.count)
            continue;
        TimelineWord word = words[i];
        change.renumber(word);
        result.push_back(word);
    }
    if (change.first >= words.size())
        result.insert(result.end(), change.words.begin(), change.words.end());
    return result;
}

// Retyping each line of an edit, with as many words, more, fewer, one or three: the change
// of the timeline words that the retype says gives the retyped project's words, and the
// lines laid out again about it (with the kept ones) are the retyped project's lines. A
// line whose words come from a voice-over, or from a stretch two clips play, gives no
// change: its lines are worked out anew.
TEST(CaptionRetyping, TheLinesAboutARetypeAreTheRetypedProjectsLines)
{
    struct Case {
        const char* name;
        std::function<EditProject()> make;
        bool everyLineLocal;
    };
    const Case cases[] = {
        {"one take in one clip",
         [] {
             EditProject p;
             p.transcripts.set(uuid(300), retypeTalk(60));
             p.clips = {EditClip{.id = uuid(1), .source = uuid(300), .inPoint = 0, .outPoint = 40}};
             return p;
         },
         true},
        {"two takes in clips of their own, one faster",
         [] {
             EditProject p;
             p.transcripts.set(uuid(300), retypeTalk(60));
             p.transcripts.set(uuid(301), retypeTalk(30, 2));
             p.clips = {EditClip{.id = uuid(1), .source = uuid(300), .inPoint = 0, .outPoint = 9},
                        EditClip{.id = uuid(2), .source = uuid(301), .inPoint = 2, .outPoint = 10, .speed = 1.5},
                        EditClip{.id = uuid(3), .source = uuid(300), .inPoint = 12, .outPoint = 25}};
             return p;
         },
         true},
        {"two clips over one stretch",
         [] {
             EditProject p;
             p.transcripts.set(uuid(300), retypeTalk(40));
             p.clips = {EditClip{.id = uuid(1), .source = uuid(300), .inPoint = 0, .outPoint = 12},
                        EditClip{.id = uuid(2), .source = uuid(300), .inPoint = 6, .outPoint = 18}};
             return p;
         },
         false},
        {"one take cut where words start",
         [] {
             EditProject p;
             p.transcripts.set(uuid(300), retypeTalk(60));
             const auto& words = *p.transcripts.find(uuid(300));
             p.clips = {EditClip{.id = uuid(1), .source = uuid(300), .inPoint = 0, .outPoint = words[12].start},
                        EditClip{.id = uuid(2), .source = uuid(300), .inPoint = words[12].start,
                                 .outPoint = words[30].start},
                        EditClip{.id = uuid(3), .source = uuid(300), .inPoint = words[30].start, .outPoint = 40}};
             return p;
         },
         true},
        {"one take cut through a word's middle",
         [] {
             EditProject p;
             p.transcripts.set(uuid(300), retypeTalk(40));
             const auto& words = *p.transcripts.find(uuid(300));
             const double middle = (words[12].start + words[12].end) / 2;
             p.clips = {EditClip{.id = uuid(1), .source = uuid(300), .inPoint = 0, .outPoint = middle},
                        EditClip{.id = uuid(2), .source = uuid(300), .inPoint = middle, .outPoint = 30}};
             return p;
         },
         false},
        {"a muted clip under a voice-over",
         [] {
             EditProject p;
             p.transcripts.set(uuid(300), retypeTalk(40));
             p.transcripts.set(uuid(302), retypeTalk(20));
             p.clips = {EditClip{.id = uuid(1), .source = uuid(300), .inPoint = 0, .outPoint = 8},
                        EditClip{.id = uuid(2), .source = uuid(300), .inPoint = 8, .outPoint = 16, .volume = 0}};
             p.audio = {EditAudioItem(uuid(4), uuid(302), 8, 0, 8, 1, 1)};
             return p;
         },
         false},
    };
    const auto retexts = [](const CaptionLine& line) {
        QStringList words;
        for (const TimelineWord& word : line.words)
            words.push_back(word.text + QStringLiteral("x"));
        const QString same = words.join(' ');
        return std::vector<QString>{same, same + QStringLiteral(" more"), words.size() > 1 ? words.mid(1).join(' ') : same,
                                    QStringLiteral("solo"), QStringLiteral("a b c")};
    };
    for (const Case& c : cases) {
        const EditProject before = c.make();
        const std::vector<TimelineWord> words = timelineWords(before);
        const CaptionLayout::LaidOutWords laidOut(words, before.captions.look);
        const std::vector<CaptionLine> lines = captionLines(before);
        ASSERT_EQ(laidOut.lines().vector(), lines);
        int local = 0, anew = 0;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            for (const QString& text : retexts(lines[index])) {
                SCOPED_TRACE(std::string(c.name) + ", line " + std::to_string(index) + ": " + text.toStdString());
                const RetypedLine retyped = retypedCaptionLine(before, lines[index], text);
                EXPECT_EQ(retyped.project, retypingCaptionLine(before, lines[index], text));
                const auto change = retypeChange(words, laidOut.lineStart(index), before, retyped.project, retyped.replaced);
                if (!change) {
                    ++anew;
                    continue;
                }
                ++local;
                ASSERT_EQ(retypeChanged(words, *change), timelineWords(retyped.project));
                const auto relaid = laidOut.relaid(*change);
                EXPECT_EQ(laidOut.linesAfter(*change, relaid).vector(), captionLines(retyped.project));
            }
        }
        if (c.everyLineLocal)
            EXPECT_EQ(anew, 0) << c.name;
        else
            EXPECT_GT(anew, 0) << c.name;
        EXPECT_GT(local, 0) << c.name;
    }
}

TEST(CaptionRetyping, WordCountsByDuration)
{
    struct Case {
        int count;
        std::vector<double> durations;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {5, {1, 3}, {1, 4}},
        {1, {2, 1}, {1, 0}},
        {3, {0, 0}, {2, 1}},
        {2, {1, 1, 1}, {1, 1, 0}},
        {3, {10, 0.1, 0.1}, {1, 1, 1}},
        {4, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wordCountsByDuration(c.count, c.durations), c.expected) << c.count;
}

} // namespace
} // namespace YDVideoEditModel::test
