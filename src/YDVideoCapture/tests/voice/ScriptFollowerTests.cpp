// The script as voice follow sees it (folded, stripped, numbers spelled, weighted, on
// their lines) and the follower's rules: near steps need three points on one of the
// last heard words, far jumps six with four matches and no close rival, and the cursor
// never moves back.
#include "YDVideoCapture/voice/ScriptFollower.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace YDVideoCapture {
namespace {

// Feeds typed text to ScriptWords and ScriptFollower in place of a speech recogniser and checks
// where the cursor ends up. The cursor is the zero-based index of the last script word reached,
// and -1 means none yet. The table tests give a new follower one call to follow per row, while the
// last test keeps one follower through a whole series of utterances. For that, recognised turns a
// sentence into growing partial results and followed plays them in order. Script and heard words
// are read with this same locale, so that both are folded alike.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Heard text goes through ScriptWords too, so case, punctuation and spacing in the test strings do
// not matter to the matching.
std::vector<QString> words(const char* text) { return ScriptWords::heardWords(QString::fromUtf8(text), kEnglish); }

// "filler0 filler1 ..." words that match nothing heard.
QString fillers(int count, int from = 0)
{
    // The numbers start at from, so that two stretches in one script can be kept distinct:
    // fillers(5, 100) makes filler100x to filler104x.
    QStringList made;
    for (int i = 0; i < count; ++i)
        made << QStringLiteral("filler%1x").arg(from + i);
    return made.join(u' ');
}

TEST(ScriptWords, FoldsStripsSpellsAndPlacesTheScriptsWords)
{
    const ScriptWords hello(QStringLiteral("Hello there, world."), kEnglish);
    ASSERT_EQ(hello.size(), 3u);
    // The range points into the original text and leaves punctuation out: "world" starts at 13,
    // after the comma and space, and is 5 long without its full stop. The last two fields are the
    // weight and the line.
    EXPECT_EQ(hello.words()[0], (ScriptWords::Word{{0, 5}, QStringLiteral("hello"), 1.0, 0}));
    EXPECT_EQ(hello.words()[1].normalized, QStringLiteral("there"));
    EXPECT_EQ(hello.words()[2], (ScriptWords::Word{{13, 5}, QStringLiteral("world"), 1.0, 0}));

    const ScriptWords age(QStringLiteral("I am 25"), kEnglish);
    ASSERT_EQ(age.size(), 3u);
    // Common words such as "I" and "am" weigh half as much as content words, so they add less
    // evidence to a match.
    EXPECT_EQ(age.words()[0].weight, 0.5);
    EXPECT_EQ(age.words()[1].weight, 0.5);
    EXPECT_EQ(age.words()[2].normalized, QStringLiteral("twentyfive"));
    EXPECT_EQ(age.words()[2].weight, 1.0);

    const ScriptWords lines(QStringLiteral("first\n\nthird line\n!!!\nlast"), kEnglish);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines.words()[1].line, 2);
    EXPECT_EQ(lines.words()[3].line, 4); // the punctuation's line counts with the next word

    EXPECT_EQ(ScriptWords::normalize(QStringLiteral("Don't"), kEnglish), QStringLiteral("dont"));
    EXPECT_EQ(ScriptWords::normalize(QStringLiteral("naïve"), kEnglish), QStringLiteral("naive"));
    EXPECT_EQ(ScriptWords::normalize(QStringLiteral("Café"), kEnglish), QStringLiteral("cafe"));
    // A word of punctuation alone folds to nothing.
    EXPECT_EQ(ScriptWords::normalize(QStringLiteral("—"), kEnglish), QString());
    // A number too large for a 64-bit integer keeps its digits instead of being spelled out.
    EXPECT_EQ(ScriptWords::normalize(QStringLiteral("99999999999999999999999"), kEnglish),
              QStringLiteral("99999999999999999999999"));
    EXPECT_EQ(words("  the   Quick\tfox! "), (std::vector<QString>{"the", "quick", "fox"}));
    // "that" is as long as many content words but still gets half weight, so length alone does not
    // decide it.
    EXPECT_EQ(ScriptWords(QStringLiteral("the that this"), kEnglish).words()[1].weight, 0.5);
}

TEST(ScriptFollower, NearStepsNeedThreePointsOnTheLastWords)
{
    // Indexes to read the table by: please 0, everybody 2, the 4, kitchen 5.
    const ScriptWords script(QStringLiteral("please welcome everybody to the kitchen tour today then than cut"), kEnglish);
    // An exact content word is worth 2 points and a half-weight word 1. "kitchen" alone therefore
    // makes 2, and so does "to the"; both stay below the three points needed and leave the cursor
    // at -1.
    const struct {
        const char* name;
        const char* heard;
        bool partial;
        int cursor;
    } cases[] = {
        {"three content words in order", "please welcome everybody", false, 2},
        {"one content word", "kitchen", false, -1},
        {"a stop word and a short word do not count as content", "to the", false, -1},
        {"a word still being said", "please welcome every", true, 2},
        {"the same words when final", "please welcome every", false, 2},
        {"one edit in a longer word", "plaese welcome everybody", false, 2},
        {"no heard words", "", false, -1},
    };
    for (const auto& c : cases) {
        // Each row needs its own follower: the cursor never goes back, so a shared one would carry
        // an earlier row's progress into the next.
        ScriptFollower follower{script, -1};
        follower.follow(words(c.heard), c.partial);
        EXPECT_EQ(follower.cursor, c.cursor) << c.name;
    }
}

TEST(ScriptFollower, PairScoresAsTheRulesSay)
{
    // A sure match ("welcome", 2 points) then the pair: the cursor reaches the pair's
    // script word only when the pair scores 0.6 or more (at least 3 points in all).
    const struct {
        const char* name;
        const char* script;
        const char* heard;
        bool partial;
        int cursor;
    } cases[] = {
        {"then against than: one edit at length 4", "welcome than", "welcome then", false, 1},
        {"cat against cut: length 3 allows no edit", "welcome cut", "welcome cat", false, -1},
        {"the matches the exactly", "welcome the", "welcome the", false, 1},
        {"the never guesses they", "welcome they", "welcome the", false, -1},
        {"kit begins kitchen", "welcome kitchen", "welcome kit", false, 1},
        {"th while still said begins the", "alpha bravo the kitchen", "alpha bravo th", true, 2},
        {"th when final scores nothing", "alpha bravo the kitchen", "alpha bravo th", false, 1},
    };
    for (const auto& c : cases) {
        ScriptFollower follower{ScriptWords(QString::fromUtf8(c.script), kEnglish), -1};
        follower.follow(words(c.heard), c.partial);
        EXPECT_EQ(follower.cursor, c.cursor) << c.name;
    }
}

TEST(ScriptFollower, FarJumpsNeedFourMatchesAndNoCloseRival)
{
    // The fillers take indexes 0 to 59, so the phrase covers 60 to 63, too far from the start for
    // a near step.
    const QString start = fillers(60);
    const QString phrase = QStringLiteral("purple elephants dance quietly");
    // Three exact content words would be plenty of points for a near step but are one match short
    // for a far jump. A later "dance quietly" repeats only two of the four words and does not
    // block the jump to 63. A second full phrase matches equally well, so the follower cannot tell
    // which one is meant and stays at -1.
    const struct {
        const char* name;
        QString script;
        const char* heard;
        int cursor;
    } cases[] = {
        {"four content words far ahead", start + u' ' + phrase + u' ' + fillers(5, 100),
         "purple elephants dance quietly", 63},
        {"three such words", start + u' ' + phrase, "purple elephants dance", -1},
        {"one word far ahead", start + QStringLiteral(" kitchen"), "kitchen", -1},
        {"a rival of only the last two words", start + u' ' + phrase + u' ' + fillers(20, 200) + QStringLiteral(" dance quietly"),
         "purple elephants dance quietly", 63},
        {"the phrase twice, far apart", start + u' ' + phrase + u' ' + fillers(20, 200) + u' ' + phrase,
         "purple elephants dance quietly", -1},
    };
    for (const auto& c : cases) {
        ScriptFollower follower{ScriptWords(c.script, kEnglish), -1};
        follower.follow(words(c.heard), false);
        EXPECT_EQ(follower.cursor, c.cursor) << c.name;
    }
}

TEST(ScriptFollower, TheCursorNeverMovesBackAndStopsAtTheEnd)
{
    const ScriptWords script(QStringLiteral("alpha bravo charlie delta echo foxtrot"), kEnglish);
    // Starts at "echo", with all three heard words lying behind it at 0 to 2.
    ScriptFollower follower{script, 4};
    follower.follow(words("alpha bravo charlie"), false);
    EXPECT_EQ(follower.cursor, 4);
    // 5 is the last word's index, so hearing the ending again must not push the cursor past the
    // script.
    follower.cursor = 5;
    follower.follow(words("delta echo foxtrot"), false);
    EXPECT_EQ(follower.cursor, 5);
    // A script without words has nothing to match, and the cursor must stay at -1.
    ScriptFollower empty{ScriptWords(QString(), kEnglish), -1};
    empty.follow(words("alpha bravo charlie"), false);
    EXPECT_EQ(empty.cursor, -1);
    // Only the newest eight heard words count.
    ScriptFollower late{script, -1};
    // Eleven words are heard, so the newest eight are x1 to x8 and the three that match the script
    // have dropped out.
    late.follow(words("alpha bravo charlie x1 x2 x3 x4 x5 x6 x7 x8"), false);
    EXPECT_EQ(late.cursor, -1);
}

// What a recogniser gives while one utterance is said: the words so far as volatile
// results (the word being said first cut short, then whole), then the utterance final.
struct Recognized {
    std::vector<QString> words;
    bool isFinal = false;
};

// Gives one partial result per word, a cut-short one before it if the word has more than four
// letters, and the whole utterance once more as final. "tap the link below" makes six results:
// tap, tap the, tap the link, tap the link bel, tap the link below, and the final one.
std::vector<Recognized> recognised(const char* utterance)
{
    const std::vector<QString> said = words(utterance);
    std::vector<Recognized> results;
    for (std::size_t count = 1; count <= said.size(); ++count) {
        std::vector<QString> partial(said.begin(), said.begin() + std::ptrdiff_t(count));
        // Shorter words come whole at once. From five letters on, half the length plus one is
        // always less than the word, so the cut really removes something.
        if (partial.back().size() > 4) {
            std::vector<QString> cut = partial;
            cut.back().truncate(cut.back().size() / 2 + 1);
            results.push_back({cut, false});
        }
        results.push_back({partial, false});
    }
    results.push_back({said, true});
    return results;
}

// One utterance and the script word its last word stands for (-1: not the script).
struct Utterance {
    const char* said;
    // The highest script index the cursor may have after this utterance. The cursor may stop short
    // of it when the last word is misheard.
    int reaches = -1;
};

// Follows utterances as the recording model hears them (the newest eight final words,
// then a volatile result's words) and returns the cursor after each utterance; fails
// when the cursor ever runs ahead of what was said of the script.
std::vector<int> followed(const QString& script, const std::vector<Utterance>& utterances)
{
    ScriptFollower follower{ScriptWords(script, kEnglish), -1};
    std::vector<QString> finals;
    std::vector<int> cursors;
    int reached = -1;
    for (const Utterance& utterance : utterances) {
        // Keeps the furthest point so far, so saying an earlier line again, or something off the
        // script, does not lower the limit for a cursor that is already there.
        reached = std::max(reached, utterance.reaches);
        for (const Recognized& heard : recognised(utterance.said)) {
            // Starts from the final words alone each time: a partial result replaces the one
            // before it, and appending to the previous list would count the same words repeatedly.
            std::vector<QString> matched = finals;
            matched.insert(matched.end(), heard.words.begin(), heard.words.end());
            if (heard.isFinal) {
                finals = matched;
                // The nine words of the opening utterance, for example, lose "stop" here, and the
                // other eight go before the next utterance's partial results.
                if (finals.size() > 8)
                    finals.erase(finals.begin(), finals.end() - 8);
            }
            follower.follow(matched, !heard.isFinal);
            // Checked after every partial result too, so a jump ahead in the middle of an
            // utterance fails even if the cursor after it would look right.
            EXPECT_LE(follower.cursor, reached) << "ahead of the speaker after \"" << utterance.said << "\"";
        }
        cursors.push_back(follower.cursor);
    }
    return cursors;
}

// A 42-word product script, as creators write them.
const QString kProduct = QStringLiteral(
    "Stop scrolling if your skin feels tight by noon. This little bottle of Dewdrop serum fixed mine in a week. "
    "Two drops every morning, before your moisturiser. It smells like cucumber and rain. "
    "Tap the link below and try it out today.");

// Speech as the recogniser hears it, with its slips ("new" for "noon", "dew drop",
// "moist riser"): on the script, off it, skipping ahead in it, and over a line said twice.
TEST(ScriptFollower, FollowsRealSpeechOnTheScriptAndStaysPutOffIt)
{
    // Adds words 42 to 80 and beyond. "Dewdrop" now occurs at 13 and again at 68, where the
    // sentence ending in "Leeds" (75) begins, so that word alone does not tell the two places
    // apart.
    const QString longer = kProduct
                           + QStringLiteral(" I tried everything else first. Creams that stung, oils that sat on top, masks "
                                            "that promised glass skin and gave me spots. Nothing lasted past lunch. "
                                            "Dewdrop is made in small batches in Leeds with nothing you cannot "
                                            "pronounce. Use my code GLOW for fifteen percent off your first order.");
    // "Tap the link below" stands at 0 to 3 and again at 12 to 15. Saying it twice must leave the
    // cursor at 3, because the limit of 3 is exceeded if the second copy is taken.
    const QString repeated = QStringLiteral("Tap the link below. Two drops every morning keep the dryness away. "
                                            "Tap the link below and try it out today.");
    // "noon" is word 8, but it is heard as "new", which does not match; the cursor therefore rests
    // on "by" at 7 in the rows that begin with this.
    const Utterance opening{"stop scrolling if your skin feels tight by new", 8};
    // The novel's utterances leave reaches at -1, so any movement at all fails, although they
    // share words such as "bottle", "week", "morning" and "rain" with the script.
    const struct {
        const char* name;
        QString script;
        std::vector<Utterance> said;
        std::vector<int> cursors; // after each utterance
    } cases[] = {
        {"the script read through",
         kProduct,
         {opening,
          {"this little bottle of dew drop serum", 14},
          {"fixed mine in a week", 19},
          {"two drops every morning before your moist riser", 26},
          {"it smells like cucumber and rain", 32},
          {"tap the link below and try it out today", 41}},
         {7, 14, 19, 26, 32, 41}},
        {"a novel read against the script",
         kProduct,
         {{"the rain had not stopped for two days and the little house by the river felt colder every hour"},
          {"her grandmother kept a bottle of plum brandy in the cupboard for weeks like this"},
          {"she said your feet will freeze before morning if you stand at the window all night"},
          {"so they sat by the fire and tried to read but the light kept failing"},
          {"by the end of the week the road to town was gone under the water"},
          {"she told him to stop and tap the glass and he smelled the rain on his skin"},
          {"nobody came and nobody left and the days ran together like wet ink"},
          {"on the fourth morning she found a letter pushed under the door"}},
         {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"a sentence skipped",
         kProduct,
         {opening, {"two drops every morning before your moist riser", 26}},
         {7, 26}},
        {"a jump past the window",
         longer,
         {opening, {"dewdrop is made in small batches in leeds", 75}, {"with nothing you cannot pronounce", 80}},
         {7, 75, 80}},
        {"a line said twice in the script",
         repeated,
         {{"tap the link below", 3}, {"two drops every morning keep the dryness away", 11},
          {"tap the link below and try it out today", 20}},
         {3, 11, 20}},
        {"a line said again by the speaker",
         repeated,
         {{"tap the link below", 3}, {"tap the link below", 3}, {"two drops every morning", 7}},
         {3, 3, 7}},
    };
    for (const auto& c : cases) {
        // The check inside followed names only the utterance, so the trace adds which row it
        // belongs to.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(followed(c.script, c.said), c.cursors);
    }
}

} // namespace
} // namespace YDVideoCapture
