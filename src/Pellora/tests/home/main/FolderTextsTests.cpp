/*
 * Pins the exact wording of the home screen's folder texts: move titles, refusals, counts of
 * contents and the delete message. Most tests run a table of inputs against whole strings, so a
 * change to a plural, a quotation mark or an apostrophe fails here. Each failure in a table prints
 * its input, which tells the rows apart.
 */
#include "Pellora/home/main/FolderTexts.h"

#include <gtest/gtest.h>

namespace {

namespace FolderTexts = Pellora::FolderTexts;
using Reason = Pellora::FolderMoveRefusal::Reason;

// The choice depends on how many names there are and not on what they say: one empty name still
// gets quotes, while no names at all is counted as 0. The name "%2 odd" checks that a placeholder
// inside a name is not filled in.
TEST(FolderTextsTest, MoveTitleQuotesOneNameAndCountsAnyOtherNumber)
{
    struct Case {
        QStringList names;
        QString expected;
    };
    const std::vector<Case> cases{
        {{}, QStringLiteral("Move 0 videos")},
        {{QStringLiteral("Trip")}, QStringLiteral("Move “Trip”")},
        {{QString()}, QStringLiteral("Move “”")},
        {{QStringLiteral("%2 odd")}, QStringLiteral("Move “%2 odd”")},
        {{QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("Move 2 videos")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderTexts::moveTitle(c.names), c.expected) << c.names.join(u'|').toStdString();
}

TEST(FolderTextsTest, RefusalsSayWhyTheMoveFailed)
{
    // A deleted folder gives the same sentence with or without its name; the other reason puts the
    // name in, or "that folder" if there is none.
    EXPECT_EQ(FolderTexts::refusal(Reason::folderGone, QStringLiteral("Trips")), QStringLiteral("That folder was deleted"));
    EXPECT_EQ(FolderTexts::refusal(Reason::folderGone, std::nullopt), QStringLiteral("That folder was deleted"));
    EXPECT_EQ(FolderTexts::refusal(Reason::insideItself, QStringLiteral("Trips")),
              QStringLiteral("Couldn’t move: Trips is inside it"));
    EXPECT_EQ(FolderTexts::refusal(Reason::insideItself, std::nullopt),
              QStringLiteral("Couldn’t move: that folder is inside it"));
}

TEST(FolderTextsTest, ContentsListTheCountsThatAreNotZero)
{
    struct Case {
        qint64 videos, folders;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {0, 0, std::nullopt},
        {1, 0, QStringLiteral("1 video")},
        {0, 2, QStringLiteral("2 folders")},
        {3, 1, QStringLiteral("3 videos · 1 folder")},
        {1, 1, QStringLiteral("1 video · 1 folder")},
        {12, 10, QStringLiteral("12 videos · 10 folders")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderTexts::contents(c.videos, c.folders), c.expected) << c.videos << "/" << c.folders;
}

// The verb follows the total and not the last noun: 1 video alone "moves", but 1 video and 3
// folders "move". A part whose count is zero is left out together with its "and".
TEST(FolderTextsTest, DeleteFolderMessageSaysWhereTheContentsGo)
{
    const QString d = QStringLiteral("Your videos");
    struct Case {
        qint64 videos, folders;
        QString expected;
    };
    const std::vector<Case> cases{
        {0, 0, QStringLiteral("It’s empty. No videos are deleted.")},
        {1, 0, QStringLiteral("Its 1 video moves to Your videos. No videos are deleted.")},
        {0, 1, QStringLiteral("Its 1 folder moves to Your videos. No videos are deleted.")},
        {2, 0, QStringLiteral("Its 2 videos move to Your videos. No videos are deleted.")},
        {0, 5, QStringLiteral("Its 5 folders move to Your videos. No videos are deleted.")},
        {2, 1, QStringLiteral("Its 2 videos and 1 folder move to Your videos. No videos are deleted.")},
        {1, 3, QStringLiteral("Its 1 video and 3 folders move to Your videos. No videos are deleted.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderTexts::deleteFolderMessage(c.videos, c.folders, d), c.expected) << c.videos << "/" << c.folders;
    // A destination's own "%" marks stay as typed.
    EXPECT_EQ(FolderTexts::deleteFolderMessage(2, 0, QStringLiteral("50%1 off")),
              QStringLiteral("Its 2 videos move to 50%1 off. No videos are deleted."));
}

TEST(FolderTextsTest, TopLevelNameIsKept)
{
    EXPECT_EQ(FolderTexts::topLevelName(), QStringLiteral("Your videos"));
    // Both calls must return a reference to the same object, so a caller may keep the reference
    // without it dangling.
    EXPECT_EQ(&FolderTexts::topLevelName(), &FolderTexts::topLevelName());
}

} // namespace
