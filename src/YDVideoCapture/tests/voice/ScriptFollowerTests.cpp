// The script as voice follow sees it (folded, stripped, numbers spelled, weighted, on
// their lines) and the follower's rules: near steps need three points on one of the
// last heard words, far jumps six with four matches and no close rival, and the cursor
// never moves back.
#include "YDVideoCapture/voice/ScriptFollower.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace YDVideoCapture {
namespace {

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

std::vector<QString> words(const char* text) { return ScriptWords::heardWords(QString::fromUtf8(text), kEnglish); }

// "filler0 filler1 ..." words that match nothing heard.
QString fillers(int count, int from = 0)
{
    QStringList made;
    for (int i = 0; i < count; ++i)
        made << QStringLiteral("filler%1x").arg(from + i);
    return made.join(u' ');
}

TEST(ScriptWords, FoldsStripsSpellsAndPlacesTheScriptsWords)
{
    const ScriptWords hello(QStringLiteral("Hello there, world."), kEnglish);
    ASSERT_EQ(hello.size(), 3u);
    EXPECT_EQ(hello.words()[0], (ScriptWords::Word{{0, 5}, QStringLiteral("hello"), 1.0, 0}));
    EXPECT_EQ(hello.words()[1].normalized, QStringLiteral("there"));
    EXPECT_EQ(hello.words()[2], (ScriptWords::Word{{13, 5}, QStringLiteral("world"), 1.0, 0}));

    const ScriptWords age(QStringLiteral("I am 25"), kEnglish);
    ASSERT_EQ(age.size(), 3u);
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
    EXPECT_EQ(ScriptWords::normalize(QStringLiteral("—"), kEnglish), QString());
    EXPECT_EQ(ScriptWords::normalize(QStringLiteral("99999999999999999999999"), kEnglish),
              QStringLiteral("99999999999999999999999"));
    EXPECT_EQ(words("  the   Quick\tfox! "), (std::vector<QString>{"the", "quick", "fox"}));
    EXPECT_EQ(ScriptWords(QStringLiteral("the that this"), kEnglish).words()[1].weight, 0.5);
}

TEST(ScriptFollower, NearStepsNeedThreePointsOnTheLastWords)
{
    const ScriptWords script(QStringLiteral("please welcome everybody to the kitchen tour today then than cut"), kEnglish);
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
    const QString start = fillers(60);
    const QString phrase = QStringLiteral("purple elephants dance quietly");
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
    ScriptFollower follower{script, 4};
    follower.follow(words("alpha bravo charlie"), false);
    EXPECT_EQ(follower.cursor, 4);
    follower.cursor = 5;
    follower.follow(words("delta echo foxtrot"), false);
    EXPECT_EQ(follower.cursor, 5);
    ScriptFollower empty{ScriptWords(QString(), kEnglish), -1};
    empty.follow(words("alpha bravo charlie"), false);
    EXPECT_EQ(empty.cursor, -1);
    // Only the newest eight heard words count.
    ScriptFollower late{script, -1};
    late.follow(words("alpha bravo charlie x1 x2 x3 x4 x5 x6 x7 x8"), false);
    EXPECT_EQ(late.cursor, -1);
}

} // namespace
} // namespace YDVideoCapture
