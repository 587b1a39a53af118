// Transcript words as heard on the timeline, and the word text tests.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

// Plain numbers that uuid() turns into ids. They are kept apart from the small numbers used for
// clips and audio items, so a mixed-up id can't match by accident.
constexpr int wordsSourceA = 900; // the clips' footage
constexpr int sourceV = 901; // a voice-over

// Fields not named here keep their defaults. The initializers must follow the order in which
// EditClip declares its members.
EditClip wordsClip(int id, double in, double out, double speed = 1, double volume = 1, int source = wordsSourceA)
{
    return EditClip{.id = uuid(id), .source = uuid(source), .inPoint = in, .outPoint = out, .speed = speed,
                    .volume = volume};
}

// The item covers start ... start + (out - in) on the timeline: voiceOver(5, 5, 0, 2) is heard at
// 5 ... 7.
EditAudioItem voiceOver(int id, double start, double in, double out)
{
    return EditAudioItem(uuid(id), uuid(sourceV), start, in, out, 1, 1);
}

// Words of the footage: one per second of source, "w0" at 0 ... 1, "w1" at 1 ... 2, ...
TranscriptWords everySecond(const char* prefix, int count)
{
    // Word i has its midpoint at i + 0.5, which decides the clip or item it belongs to in the
    // tests below.
    std::vector<EditWord> words;
    for (int i = 0; i < count; ++i)
        words.emplace_back(QString::fromLatin1(prefix) + QString::number(i), i, i + 1);
    return words;
}

// One expected word, in timeline seconds. An empty audio means the word is the clip's own;
// otherwise it names the item that lends it. The comparison is used to tell whether a case expects
// the clip's own words.
struct Heard {
    QString text;
    double start;
    double end;
    int clipIndex;
    std::optional<int> audio; // uuid number of the audio item

    bool operator==(const Heard&) const = default;
};

void expectWords(const std::vector<TimelineWord>& words, const std::vector<Heard>& expected, const char* name = "")
{
    // Checked first because the loop indexes both lists. A failed ASSERT leaves only this helper,
    // not the calling test, so tests that index the words themselves need their own check.
    ASSERT_EQ(words.size(), expected.size()) << name << ": " << TimelineWord::joinedText(words).toStdString();
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text, expected[i].text) << name << " #" << i;
        EXPECT_NEAR(words[i].start, expected[i].start, 1e-9) << name << " " << expected[i].text.toStdString();
        EXPECT_NEAR(words[i].end, expected[i].end, 1e-9) << name << " " << expected[i].text.toStdString();
        EXPECT_EQ(words[i].clipIndex, expected[i].clipIndex) << name << " " << expected[i].text.toStdString();
        EXPECT_EQ(words[i].audioID, expected[i].audio ? std::optional(uuid(*expected[i].audio)) : std::nullopt)
            << name << " " << expected[i].text.toStdString();
    }
}

TEST(TimelineWords, NoTranscriptsNoWords)
{
    // A clip whose source has no transcript is no error; both functions give an empty list.
    EditProject project;
    project.clips = {wordsClip(1, 0, 5)};
    EXPECT_TRUE(timelineWords(project).empty());
    EXPECT_TRUE(clipWords(project).empty());
}

TEST(TimelineWords, ClipWordsByMidpointHeldInsideThePlacement)
{
    EditProject project;
    // Clip 1 shows 1.5 ... 3.5: w1 (midpoint 1.5, on the in point) and w2 (2.5) belong,
    // w3 (midpoint 3.5, on the out point) too. Clip 2 at speed 2 starts at source 3.5,
    // so w3 is listed again; w4 lies 0.5 s of source (0.25 s) later.
    project.clips = {wordsClip(1, 1.5, 3.5), wordsClip(2, 3.5, 5.5, 2)};
    project.transcripts.set(uuid(wordsSourceA), everySecond("w", 7));
    // Clip 2 starts at timeline 2 and source 3.5, so w4 (source 4 ... 5) begins at 2 + 0.5 / 2 =
    // 2.25 and ends at 2 + 1.5 / 2 = 2.75. w5 would end at 3.25 and is held to the placement's end
    // at 3.
    const std::vector<Heard> expected{
        {QStringLiteral("w1"), 0, 0.5, 0, {}}, // starts before the in point: held to the placement start
        {QStringLiteral("w2"), 0.5, 1.5, 0, {}},
        {QStringLiteral("w3"), 1.5, 2, 0, {}}, // runs past the out point: held to the placement end
        {QStringLiteral("w3"), 2, 2.25, 1, {}},
        {QStringLiteral("w4"), 2.25, 2.75, 1, {}},
        {QStringLiteral("w5"), 2.75, 3, 1, {}},
    };
    expectWords(timelineWords(project), expected);
    expectWords(clipWords(project), expected);

    const std::vector<TimelineWord> words = timelineWords(project);
    // Entry 4 is w4 only because w0 is missing and w3 is listed twice; wordIndex refers to the
    // transcript, not to this list.
    EXPECT_EQ(words[4].clipID, uuid(2));
    EXPECT_EQ(words[4].source, uuid(wordsSourceA));
    EXPECT_EQ(words[4].wordIndex, 4);
    EXPECT_EQ(words[4].word, project.transcripts.find(uuid(wordsSourceA))->at(4));
}

TEST(TimelineWords, OverlappingWordsComeInMidpointOrder)
{
    EditProject project;
    project.clips = {wordsClip(1, 0, 10)};
    // A long word whose midpoint comes after a shorter one that starts later.
    project.transcripts.set(uuid(wordsSourceA), TranscriptWords{EditWord("long", 1, 5), EditWord("short", 2, 2.5),
                                                           EditWord("same", 3, 3)});
    const std::vector<TimelineWord> words = timelineWords(project);
    ASSERT_EQ(words.size(), 3u);
    // The midpoints are 2.25 for "short" and 3 for both "long" and "same"; the tie keeps
    // transcript order. "same" has no length and is still listed.
    EXPECT_EQ(TimelineWord::joinedText(words), QStringLiteral("short long same"));
    EXPECT_EQ(words[0].wordIndex, 1);
}

// Clip 1 always plays at full volume and keeps a0 ... a3. Clip 2 shows source 10 ... 14, so its
// own words are a10 ... a13, and its volume decides whether the items may replace them.
EditProject voiceOverProject(double clipVolume, std::vector<EditAudioItem> items)
{
    EditProject project;
    project.clips = {wordsClip(1, 0, 4), wordsClip(2, 10, 14, 1, clipVolume)}; // clip 2 plays at 4 ... 8
    project.audio = std::move(items);
    project.transcripts.set(uuid(wordsSourceA), everySecond("a", 20));
    project.transcripts.set(uuid(sourceV), everySecond("v", 20));
    return project;
}

TEST(TimelineWords, AudioItemsLendWordsToMutedClips)
{
    struct Case {
        const char* name;
        double clipVolume;
        bool followClips;
        std::vector<EditAudioItem> items;
        std::vector<Heard> clip2Words; // the words listed for clip 2
    };
    const std::vector<Heard> ownWords{{QStringLiteral("a10"), 4, 5, 1, {}},
                                      {QStringLiteral("a11"), 5, 6, 1, {}},
                                      {QStringLiteral("a12"), 6, 7, 1, {}},
                                      {QStringLiteral("a13"), 7, 8, 1, {}}};
    // Items lend words only to a clip at volume 0 while captions don't follow clips. The item at
    // 7.9 overlaps clip 2 by 0.1 s, its source 0 ... 0.1, which misses v0's midpoint at 0.5, so
    // clip 2 ends up with no words. In the last case v0 of item 5 and v3 of item 7 both start at
    // 5.5, and item 5 comes first because it is listed first.
    const Case cases[] = {
        {"unmuted clip keeps its words", 0.01, false, {voiceOver(5, 0, 0, 20)}, ownWords},
        {"captions follow clips", 0, true, {voiceOver(5, 0, 0, 20)}, ownWords},
        {"overlap within 1e-6 s is none", 0, false, {voiceOver(5, 8 - 0.5e-6, 0, 5)}, ownWords},
        {"no transcript for the item's source", 0, false,
         {EditAudioItem(uuid(5), uuid(999), 0, 0, 20, 1, 1)}, ownWords},
        {"items' words inside the overlap only", 0, false, {voiceOver(5, 5, 0, 2)},
         {{QStringLiteral("v0"), 5, 6, 1, 5}, {QStringLiteral("v1"), 6, 7, 1, 5}}},
        {"an overlap holding no midpoint still replaces the clip's words", 0, false, {voiceOver(5, 7.9, 0, 3)}, {}},
        {"two items ordered by start, ties in item order", 0, false,
         {voiceOver(5, 5.5, 0, 2), voiceOver(6, 4, 1, 4), voiceOver(7, 5.5, 3, 4)},
         {{QStringLiteral("v1"), 4, 5, 1, 6},
          {QStringLiteral("v2"), 5, 6, 1, 6},
          {QStringLiteral("v0"), 5.5, 6.5, 1, 5},
          {QStringLiteral("v3"), 5.5, 6.5, 1, 7},
          {QStringLiteral("v3"), 6, 7, 1, 6},
          {QStringLiteral("v1"), 6.5, 7.5, 1, 5}}},
    };
    for (const Case& c : cases) {
        EditProject project = voiceOverProject(c.clipVolume, c.items);
        project.captionsFollowClips = c.followClips;
        std::vector<Heard> expected{{QStringLiteral("a0"), 0, 1, 0, {}},
                                    {QStringLiteral("a1"), 1, 2, 0, {}},
                                    {QStringLiteral("a2"), 2, 3, 0, {}},
                                    {QStringLiteral("a3"), 3, 4, 0, {}}};
        expected.insert(expected.end(), c.clip2Words.begin(), c.clip2Words.end());
        expectWords(timelineWords(project), expected, c.name);
        const Timeline laid = timeline(project);
        EXPECT_FALSE(hasAudioItemWords(project, laid.placements[0])) << c.name;
        // Any expected list other than the clip's own words means that items took over, and that
        // includes the empty list.
        EXPECT_EQ(hasAudioItemWords(project, laid.placements[1]), c.clip2Words != ownWords) << c.name;
        // The clip's own words whatever the items do.
        EXPECT_EQ(clipWords(project).size(), 8u) << c.name;
    }
}

TEST(TimelineWords, AnItemPastTheClipsOrOverUnmutedClipsLendsNothing)
{
    // Item 5 lies wholly over clip 1, which isn't muted, and item 6 starts at 8, exactly where
    // clip 2 ends. Clip 2 is muted but has no item over it, so it keeps its own words.
    EditProject project = voiceOverProject(0, {voiceOver(5, 0, 0, 4), voiceOver(6, 8, 0, 10)});
    const std::vector<TimelineWord> words = timelineWords(project);
    EXPECT_EQ(TimelineWord::joinedText(words), QStringLiteral("a0 a1 a2 a3 a10 a11 a12 a13"));
}

TEST(TimelineWords, HeardSpanOfAWord)
{
    EditProject project = voiceOverProject(0, {voiceOver(5, 5, 2, 4)});
    const std::vector<TimelineWord> words = timelineWords(project);
    // Four words of clip 1, then v2 and v3 from the item, which covers 5 ... 7; words[4] is
    // therefore v2, a lent word.
    ASSERT_EQ(words.size(), 6u);

    const auto own = heardSpan(project, words[0]);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->heard.lowerBound, 0);
    EXPECT_EQ(own->heard.upperBound, 4);
    EXPECT_EQ(own->speed, 1);

    // For a lent word the span is the item's source range 2 ... 4, not that of the muted clip it
    // is listed under.
    const auto lent = heardSpan(project, words[4]);
    ASSERT_TRUE(lent);
    EXPECT_EQ(lent->heard.lowerBound, 2);
    EXPECT_EQ(lent->heard.upperBound, 4);

    // The word is a copy made before these changes, so it must be checked against the project
    // passed in. It has no span once the item no longer overlaps its clip, nor once clip 2 (index
    // 1) is gone, even though the item is still there.
    EditProject moved = project;
    moved.audio.mutate()[0].start = 20; // no longer over the clip
    EXPECT_FALSE(heardSpan(moved, words[4]));
    EditProject removed = project;
    removed.clips.erase(1);
    EXPECT_FALSE(heardSpan(removed, words[4]));
}

TEST(TimelineWord, SameWordsIgnoresTimes)
{
    const TimelineWord a(QStringLiteral("hi"), 0, 1, 0, uuid(1), uuid(2), 3);
    TimelineWord later = a;
    later.start = 5;
    later.end = 6;
    // Lists match when they have the same length and their words agree in transcript index and
    // audio item; moving a word in time doesn't make it another word.
    EXPECT_TRUE(TimelineWord::sameWords(std::vector{a}, std::vector{later}));
    EXPECT_FALSE(TimelineWord::sameWords(std::vector{a}, std::vector{a, a}));
    TimelineWord lent = a;
    lent.audioID = uuid(4);
    EXPECT_FALSE(TimelineWord::sameWords(std::vector{a}, std::vector{lent}));
    TimelineWord other = a;
    other.wordIndex = 4;
    EXPECT_FALSE(TimelineWord::sameWords(std::vector{a}, std::vector{other}));

    // The constructor also builds the transcript word from the text and times given, and leaves
    // the audio item empty.
    EXPECT_EQ(a.word, EditWord(QStringLiteral("hi"), 0, 1));
    EXPECT_FALSE(a.audioID);
    EXPECT_EQ(TimelineWord::joinedText({}), QString());
}

TEST(WordText, Fillers)
{
    // Case and punctuation don't count, even between letters: "u.u.m" reads as "uum" and "m-m" as
    // "mm". Letters may be repeated at will.
    for (const char* filler : {"Umm,", "uhhh", "Hmm...", "mmm", "mm", "ERM", "ah!", "Uhmmm", "u.u.m", "m-m",
                               "umm\u2026", "\u00ABerrr\u00BB"})
        EXPECT_TRUE(isFillerWord(QString::fromUtf8(filler))) << filler;
    // A single "m" is too short, and repeating a whole filler, as in "umum", doesn't make one.
    // Digits, spaces, accented letters and emoji aren't dropped like punctuation, so "um2" and "u
    // m" stay ordinary words.
    for (const char* word : {"M.", "m", "oh", "uh-huh", "um2", "", "...", "hum", "u m", "umum", "uhmerm", "ehm",
                             "\u00C4hm", "um\U0001F600", "\u00FCm"})
        EXPECT_FALSE(isFillerWord(QString::fromUtf8(word))) << word;
}

TEST(WordText, SentenceEnds)
{
    // Closing quotes and brackets after the mark are skipped, several in a row if need be, so the
    // stop in "(yes!)" is still found.
    for (const char* text : {"done.", "(yes!)", "so\u2026", "Really?\u201D", "it's.'\"])"})
        EXPECT_TRUE(endsSentence(QString::fromUtf8(text))) << text;
    // Closers alone don't end a sentence; a mark must stand before them. The closing guillemet
    // isn't among the skipped characters, and an emoji after the full stop hides it too.
    for (const char* text : {"wait", "\u201D", "", "end.\u00BB", "a,", "yes.\U0001F600", "\U0001F600\"",
                             "\U0001F600"})
        EXPECT_FALSE(endsSentence(QString::fromUtf8(text))) << text;
}

} // namespace
} // namespace YDVideoEditModel::test
