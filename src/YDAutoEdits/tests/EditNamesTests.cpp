#include "YDAutoEdits/EditNames.h"
#include "platform/json/Graphemes.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;

namespace {

QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

qsizetype characters(const QString& text)
{
    return json::graphemeCount(text);
}

} // namespace

TEST(EditNames, NumberedNamesAreCleanedAndFitTheLimit)
{
    struct Case {
        QString name;
        long long number;
        QString want;
    };
    const QString long200 = repeated("a", 200);
    const QString blankAt197 = repeated("b", 196) + " " + repeated("c", 10);
    const Case cases[] = {
        {"Intro", 2, "Intro 2"},
        {"  Intro \n", 1, "Intro 1"},
        {"   ", 3, " 3"},
        {"Intro", -4, "Intro -4"},
        {long200, 10, repeated("a", 197) + " 10"},
        {blankAt197, 10, repeated("b", 196) + " 10"}, // the cut left a blank at the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberedName(c.name, c.number), c.want) << c.name.left(20).toStdString();
}

TEST(EditNames, CutsNeverSplitACharacter)
{
    // Each "e" with two combining marks and each family emoji is one character.
    const QString accented = repeated(QStringLiteral("e\u0301\u0323"), 250);
    const QString numbered = numberedName(accented, 7);
    EXPECT_EQ(characters(numbered), 200);
    EXPECT_TRUE(numbered.endsWith(QStringLiteral("\u0301\u0323 7")));

    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString copy = copyName(repeated(family, 300), {});
    EXPECT_EQ(characters(copy), 200);
    EXPECT_TRUE(copy.endsWith(family + " copy"));
    EXPECT_EQ(cleanedEditName(repeated(family, 300)), repeated(family, 200));
}

TEST(EditNames, CopiesAreNumberedUntilFree)
{
    struct Case {
        QString name;
        QSet<QString> taken;
        QString want;
    };
    const QString long198 = repeated("d", 194) + " " + "eee";
    const Case cases[] = {
        {"Intro", {}, "Intro copy"},
        {"Intro", {"Intro copy"}, "Intro copy 2"},
        {"Intro", {"Intro copy", "Intro copy 2"}, "Intro copy 3"},
        {"Intro copy 3", {}, "Intro copy"},
        {"Intro copy", {}, "Intro copy 2"},     // the copied name itself counts as taken
        {"Intro", {"intro copy"}, "Intro copy"}, // names compare with case
        {"Intro Copy", {}, "Intro Copy copy"},
        {"   ", {}, " copy"},
        {repeated("f", 200), {}, repeated("f", 195) + " copy"},
        {long198, {}, repeated("d", 194) + " copy"}, // the blank at 195 is trimmed away
        // Canonically equivalent names are the same name.
        {QStringLiteral("Cafe\u0301"), {QStringLiteral("Caf\u00E9 copy")}, QStringLiteral("Cafe\u0301 copy 2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copyName(c.name, c.taken), c.want) << c.name.left(20).toStdString();
}

TEST(EditNames, HookCopiesReplaceAnEarlierCapitalLetter)
{
    struct Case {
        QString name;
        QString letter;
        QString want;
    };
    const Case cases[] = {
        {"Intro \u00B7 Hook B", "C", "Intro \u00B7 Hook C"},
        {"Intro \u00B7 Hook AB", "B", "Intro \u00B7 Hook B"},
        {"Intro \u00B7 Hook b", "B", "Intro \u00B7 Hook b \u00B7 Hook B"},
        {"  ", "A", " \u00B7 Hook A"},
        {repeated("g", 300), "B", repeated("g", 191) + " \u00B7 Hook B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hookCopyName(c.name, c.letter), c.want) << c.name.left(20).toStdString();
    EXPECT_EQ(characters(hookCopyName(repeated("g", 300), "ZZ")), 200);
}
