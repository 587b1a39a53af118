// The stand-in's plain cut: which stretches of the clips' words become timeline clips,
// how pauses and fillers are cut and counted, and that the document reads back valid.
#include "service-contract/testing/autoedit/CutWriter.h"

#include "platform/json/Json.h"

#include <gtest/gtest.h>

namespace PelloraAPIContract::Testing {
namespace {

namespace Schemas = Components::Schemas;

// Source ids must be UUID text: write() throws CutFailed for an id such as "c1". They are written
// without braces and in lower case so that they compare equal to what spans() makes from a QUuid.
const QString clipA = QStringLiteral("0b6d1c1e-8c53-4a5e-9f3e-0d1a2b3c4d5e");
const QString clipB = QStringLiteral("7f4e2a10-1c2d-4e5f-8a9b-0c1d2e3f4a5b");

// Times are seconds from the start of the source. Nothing is checked here, so a test can also
// build broken words, such as one with no text or one that ends before it starts.
Schemas::Word word(const char* text, double start, double end)
{
    return {.text = QString::fromUtf8(text), .start = start, .end = end};
}

Schemas::StoredEditOptions options(bool removeFillers, bool captions = false)
{
    Schemas::StoredEditOptions o;
    o._auto = true;
    o.removeFillers = removeFillers;
    o.captions = captions;
    return o;
}

struct Span {
    QString source;
    double in, out;
};

// Keeps the order of the project's clips, so comparing by index in the tests also checks the
// timeline order.
std::vector<Span> spans(const Cut& cut)
{
    std::vector<Span> out;
    for (const auto& clip : cut.project.clips)
        out.push_back({clip.source.toString(QUuid::WithoutBraces), clip.inPoint, clip.outPoint});
    return out;
}

TEST(CutWriterTest, StretchesFollowTheWords)
{
    // The edges come from 0.075 s of room on both sides of a kept word, which together make the
    // 0.15 s left of a cut pause. With words at 0.5-0.9 and 2.0-2.4 the first clip runs from 0.5 -
    // 0.075 = 0.425 to 0.975 and the second from 1.925 to 2.475. The room never reaches before
    // zero or into a removed filler: "so" ends at 0.3, but its clip stops at 0.32, where "um,"
    // starts, not at 0.375.
    const struct {
        const char* name;
        std::vector<Schemas::Word> words;
        bool removeFillers;
        std::vector<std::pair<double, double>> clips;
        // A gap that holds a removed filler counts as a filler only. In the "uh" case 0.5 s lie
        // between the kept words, more than the 0.4 s limit, yet pauses stays 0.
        std::int64_t pauses, fillers;
    } cases[] = {
        {"one sentence without pauses is one clip",
         {word("hello", 0.5, 0.9), word("there", 1.0, 1.4)}, true, {{0.425, 1.475}}, 0, 0},
        {"a pause over 0.4 s keeps 0.15 s of it",
         {word("hello", 0.5, 0.9), word("there", 2.0, 2.4)}, true, {{0.425, 0.975}, {1.925, 2.475}}, 1, 0},
        {"a pause of exactly 0.4 s stays",
         {word("hello", 0.5, 1.0), word("there", 1.4, 1.8)}, true, {{0.425, 1.875}}, 0, 0},
        {"a sentence end splits halfway through a short pause",
         {word("Hi.", 0.5, 0.9), word("Next", 1.1, 1.5)}, true, {{0.425, 1.0}, {1.0, 1.575}}, 0, 0},
        {"a filler is cut with the quiet beside it bounded",
         {word("so", 0.0, 0.3), word("um,", 0.32, 0.6), word("yes", 0.7, 1.0)}, true,
         {{0.0, 0.32}, {0.625, 1.075}}, 0, 1},
        {"a filler between words is no pause",
         {word("so", 0.0, 0.3), word("uh", 0.45, 0.65), word("yes", 0.8, 1.0)}, true,
         {{0.0, 0.375}, {0.725, 1.075}}, 0, 1},
        {"fillers stay when not asked to go",
         {word("so", 0.0, 0.3), word("um", 0.32, 0.6), word("yes", 0.7, 1.0)}, false, {{0.0, 1.075}}, 0, 0},
        {"a clip of only fillers gives no clip",
         {word("uh", 0.2, 0.4), word("hmm", 0.5, 0.8), word("erm", 0.9, 1.0)}, true, {}, 0, 3},
        {"words come in any order and broken ones are left out",
         {word("there", 1.0, 1.4), word("", 0.1, 0.2), word("bad", 2.0, 1.0), word("hello", 0.5, 0.9)}, true,
         {{0.425, 1.475}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No length and no quiet stretches are given, so the cut rests on the word times alone.
        const auto cut = CutWriter::write(QStringLiteral("e1"), {{clipA, c.words, std::nullopt}}, options(c.removeFillers));
        if (c.clips.empty() && c.fillers == 3) {
            // Only fillers: there are words, but nothing is kept.
            ASSERT_TRUE(cut);
            EXPECT_TRUE(cut->project.clips.empty());
            EXPECT_EQ(cut->summary.fillers, 3);
            continue;
        }
        ASSERT_TRUE(cut);
        const auto made = spans(*cut);
        // Must stop the test on a mismatch, because the loop below indexes c.clips by the size of
        // made.
        ASSERT_EQ(made.size(), c.clips.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i].source, clipA);
            EXPECT_NEAR(made[i].in, c.clips[i].first, 1e-9) << i;
            EXPECT_NEAR(made[i].out, c.clips[i].second, 1e-9) << i;
        }
        EXPECT_EQ(cut->summary.pauses, c.pauses);
        EXPECT_EQ(cut->summary.fillers, c.fillers);
        EXPECT_EQ(cut->summary.judge, Schemas::EditJudge::rules);
    }
}

// Where the sound is known, a pause is quiet in it: sound between words the recognizer
// heard nothing in stays, and only quiet longer than a long pause goes.
TEST(CutWriterTest, OnlyQuietInTheSoundIsCut)
{
    // The gap between the words runs from 0.9 to 2.0, so judged by word times alone it would
    // always be cut as a pause.
    const std::vector<Schemas::Word> words = {word("hello", 0.5, 0.9), word("there", 2.0, 2.4)};
    const struct {
        const char* name;
        std::vector<QuietStretch> quiet;
        // Edges now follow the quiet, not the words. In the second case the lead-in is quiet up to
        // 0.45, so the clip starts at 0.375; the quiets of 0.25 s and 0.35 s in the gap are too
        // short to cut, and the clips meet at its middle, (0.9 + 2.0) / 2 = 1.45. With no quiet at
        // the end, the last clip runs to the full 3.0 s. In the last case the sound ends at 2.7,
        // so the clip ends at 2.775. Trimming the lead-in or the tail is not counted as a pause.
        std::vector<std::pair<double, double>> clips;
        std::int64_t pauses;
    } cases[] = {
        {"all quiet between the words: as without the sound",
         {{0, 0.5}, {0.9, 2.0}, {2.4, 3.0}}, {{0.425, 0.975}, {1.925, 2.475}}, 1},
        {"sound in the gap, the quiet beside it short: nothing goes but the lead-in",
         {{0, 0.45}, {0.95, 1.2}, {1.6, 1.95}}, {{0.375, 1.45}, {1.45, 3.0}}, 0},
        {"sound in the gap and a long quiet beside it: only the quiet goes",
         {{0, 0.5}, {0.9, 1.5}, {1.7, 2.0}, {2.4, 3.0}}, {{0.425, 0.975}, {1.425, 2.475}}, 1},
        {"sound after the last word stays",
         {{0, 0.5}, {0.9, 2.0}, {2.7, 3.0}}, {{0.425, 0.975}, {1.925, 2.775}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cut = CutWriter::write(QStringLiteral("e1"), {{clipA, words, 3.0, c.quiet}}, options(true));
        ASSERT_TRUE(cut);
        const auto made = spans(*cut);
        ASSERT_EQ(made.size(), c.clips.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_NEAR(made[i].in, c.clips[i].first, 1e-9) << i;
            EXPECT_NEAR(made[i].out, c.clips[i].second, 1e-9) << i;
        }
        EXPECT_EQ(cut->summary.pauses, c.pauses);
    }
}

// Quiet is judged against the room's floor: its hum is quiet, speech is not, and a sound
// only a little above the hum is quiet too; below -60 dBFS everything is.
TEST(CutWriterTest, QuietStretchesFollowTheFloorOfTheSound)
{
    std::vector<float> levels;
    // One level stands for 10 ms, so 50 frames are 0.5 s. The levels are linear amplitudes with
    // 1.0 as full scale: 0.04 against 0.02 is a factor of 2, about 6 dB, and 0.1 against 0.02 a
    // factor of 5, about 14 dB.
    const auto add = [&](int frames, float level) { levels.insert(levels.end(), std::size_t(frames), level); };
    add(50, 0.02f); // 0.0 - 0.5 s: the room's hum
    add(30, 0.1f);  // 0.5 - 0.8 s: speech
    add(50, 0.02f); // 0.8 - 1.3 s
    add(20, 0.04f); // 1.3 - 1.5 s: 6 dB above the hum
    add(20, 0.1f);  // 1.5 - 1.7 s: 14 dB above it
    add(30, 0.02f); // 1.7 - 2.0 s
    const auto quiet = QuietStretches::ofLevels(levels);
    // The frames at 0.04 count as quiet and join the hum before them, which gives one stretch from
    // 0.8 to 1.5 instead of two.
    const std::vector<std::pair<double, double>> expected = {{0.0, 0.5}, {0.8, 1.5}, {1.7, 2.0}};
    ASSERT_EQ(quiet.size(), expected.size());
    for (std::size_t i = 0; i < quiet.size(); ++i) {
        EXPECT_NEAR(quiet[i].start, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(quiet[i].end, expected[i].second, 1e-9) << i;
    }
    // 0.0005 is about -66 dBFS. The ten frames also show that 0.1 s is long enough to be a
    // stretch.
    EXPECT_EQ(QuietStretches::ofLevels(std::vector<float>(10, 0.0005f)).size(), 1u);
    EXPECT_TRUE(QuietStretches::ofLevels({}).empty());
    // A dip of 40 ms between sounds is no quiet stretch.
    levels.assign(50, 0.1f);
    // The lambda holds levels by reference, so it appends to the vector just refilled. The empty
    // result also needs the steady 0.1 around the dip not to be taken for quiet, although it fills
    // nearly all the frames.
    add(4, 0.0f);
    add(50, 0.1f);
    EXPECT_TRUE(QuietStretches::ofLevels(levels).empty());
}

TEST(CutWriterTest, ClipsFollowTheGivenOrderAndTheDocumentReadsBack)
{
    // clipB comes first on purpose: its word starts later than clipA's, so sorting by id or by
    // time would change the result.
    const std::vector<CutSource> sources = {
        {clipB, {word("second", 0.2, 0.6)}, 3.0},
        {clipA, {word("first", 0.1, 0.5), word("words.", 0.6, 0.9)}, 1.0},
    };
    const auto cut = CutWriter::write(QStringLiteral("e1"), sources, options(true, true));
    ASSERT_TRUE(cut);
    const auto made = spans(*cut);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].source, clipB);
    EXPECT_EQ(made[1].source, clipA);
    // The last edge stays inside the clip's length.
    EXPECT_NEAR(made[1].out, 0.975, 1e-9);
    // The clips run from 0.125 to 0.675 and from 0.025 to 0.975, so 0.55 + 0.95 = 1.5 s are kept.
    // The sources last 3.0 + 1.0 = 4.0 s, which leaves 2.5 s removed.
    EXPECT_NEAR(cut->summary.keptSeconds, (0.675 - 0.125) + (0.975 - 0.025), 1e-9);
    EXPECT_NEAR(cut->summary.removedSeconds, 4.0 - cut->summary.keptSeconds, 1e-9);

    // The written document is the project, valid, with its transcripts and captions.
    const auto read = YDVideoEditModel::EditProject::read(
        json::dump(SchemaCoding::encode(cut->document)));
    EXPECT_TRUE(read == cut->project);
    EXPECT_NO_THROW(read.validate());
    EXPECT_TRUE(read.captions.enabled);
    ASSERT_EQ(read.transcripts.size(), 2u);
    EXPECT_EQ(read.transcripts.value(QUuid::fromString(clipA)).size(), 2u);

    // The same words give the same document; another edit's cut has its own clip ids.
    const auto again = CutWriter::write(QStringLiteral("e1"), sources, options(true, true));
    // Compared as text, so clip ids and the order of fields must repeat too; a random id or a time
    // stamp in the document would break this.
    EXPECT_EQ(json::dump(SchemaCoding::encode(again->document)), json::dump(SchemaCoding::encode(cut->document)));
    const auto other = CutWriter::write(QStringLiteral("e2"), sources, options(true, true));
    EXPECT_NE(other->project.clips[0].id, cut->project.clips[0].id);
}

TEST(CutWriterTest, NoWordsOrBadIdsGiveNoCut)
{
    // Having no words at all is an ordinary empty result, while a malformed id is an exception. A
    // source with only fillers is neither: it gives a cut without clips.
    EXPECT_FALSE(CutWriter::write(QStringLiteral("e1"), {}, options(true)));
    EXPECT_FALSE(CutWriter::write(QStringLiteral("e1"), {{clipA, {}, 2.0}, {clipB, {}, std::nullopt}}, options(true)));
    EXPECT_THROW(CutWriter::write(QStringLiteral("e1"), {{QStringLiteral("c1"), {word("hi", 0, 1)}, 1.0}}, options(true)),
                 CutFailed);
}

TEST(CutWriterTest, FillersAndSentenceEnds)
{
    // Case and punctuation around the word are ignored, but the rest must match as a whole: "umm"
    // and "ermine" merely begin with a filler and stay.
    for (const char* filler : {"um", "Uh,", "erm...", "HMM", "\"um\""})
        EXPECT_TRUE(CutWriter::isFiller(QString::fromUtf8(filler))) << filler;
    for (const char* other : {"umm", "hum", "uhh", "ermine", ""})
        EXPECT_FALSE(CutWriter::isFiller(QString::fromUtf8(other))) << other;
    // Closing quotes and brackets after the mark are looked past. A dot inside the word, as in
    // "e.g", does not end a sentence.
    for (const char* end : {"done.", "really?", "wow!", "said.\"", "(so.)"})
        EXPECT_TRUE(CutWriter::endsSentence(QString::fromUtf8(end))) << end;
    for (const char* other : {"so,", "well", "e.g", ""})
        EXPECT_FALSE(CutWriter::endsSentence(QString::fromUtf8(other))) << other;
}

} // namespace
} // namespace PelloraAPIContract::Testing
