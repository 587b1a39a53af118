/*
 * Checks the texts and derived values shown in video rows: durations, counts in words, covers and
 * tones. Durations, counts and tones depend on their input alone, so each is a table of inputs and
 * expected results, with the failing entry printed. Covers need records, so two small builders
 * make clips and projects, which are then joined by ProjectListItem::items with a full clip list,
 * with none, and with a paged one. The tests share no state and need no event loop.
 */
#include "Pellora/services/ListTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Pellora::ProjectListItem;

TEST(ListTextsTest, DurationReadsMinutesAndSecondsOrHours)
{
    // Seconds are rounded before they are split: 59.5 becomes 60 and reads 1:00, and 3599.5
    // becomes 3600 and gains an hour part. 4000 is 3600 + 6 × 60 + 40, so 1:06:40. Negative, NaN,
    // infinite and hugely large values all read 0:00.
    const std::vector<std::pair<double, const char*>> cases{
        {0, "0:00"},         {9.4, "0:09"},     {59.5, "1:00"},      {61, "1:01"},
        {3599, "59:59"},     {3599.5, "1:00:00"}, {3600, "1:00:00"}, {4000, "1:06:40"},
        {36000 + 61, "10:01:01"}, {-5, "0:00"}, {-0.4, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {std::numeric_limits<double>::infinity(), "0:00"},
        {1e300, "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Pellora::durationText(seconds), QString::fromUtf8(text)) << seconds;
}

TEST(ListTextsTest, CountsSayOneNoneAndMany)
{
    struct Case {
        QString (*text)(qint64);
        qint64 n;
        const char* expected;
    };
    // Zero is the case to watch: clips and tags keep the number, while overlays, videos and takes
    // have words of their own.
    const std::vector<Case> cases{
        {Pellora::clipCountText, 0, "0 clips"},        {Pellora::clipCountText, 1, "1 clip"},
        {Pellora::clipCountText, 12, "12 clips"},      {Pellora::overlayCountText, 0, "None yet"},
        {Pellora::overlayCountText, 1, "1 overlay"},   {Pellora::overlayCountText, 3, "3 overlays"},
        {Pellora::videoCountText, 0, "No videos yet"}, {Pellora::videoCountText, 1, "1 video"},
        {Pellora::videoCountText, 2, "2 videos"},      {Pellora::takeCountText, 0, "No takes yet"},
        {Pellora::takeCountText, 1, "1 take"},         {Pellora::takeCountText, 40, "40 takes"},
        {Pellora::tagClipsText, 0, "Tag 0 Clips"},     {Pellora::tagClipsText, 1, "Tag 1 Clip"},
        {Pellora::tagClipsText, 5, "Tag 5 Clips"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text(c.n), QString::fromUtf8(c.expected)) << c.expected;
}

// Without a projectId the clip belongs to no video and can be nobody's cover.
ProjectListItem::Clip clip(const char* id, std::optional<QString> projectId)
{
    ProjectListItem::Clip clip;
    clip.id = QString::fromUtf8(id);
    clip.projectId = std::move(projectId);
    return clip;
}

// The same arguments give equal records, which lets the test compare an item's project with a
// newly built one.
ProjectListItem::Project project(const char* id, std::int64_t clipCount)
{
    ProjectListItem::Project project;
    project.id = QString::fromUtf8(id);
    project.name = QStringLiteral("Video ") + project.id;
    project.clipCount = clipCount;
    return project;
}

TEST(ListTextsTest, ItemsTakeEachVideosFirstClipAsCover)
{
    // Read in order, "loose" is passed over, b1 and a1 become covers, and b2 comes too late to
    // replace b1.
    const std::vector<ProjectListItem::Clip> clips{clip("loose", std::nullopt), clip("b1", QStringLiteral("b")),
                                                   clip("a1", QStringLiteral("a")), clip("b2", QStringLiteral("b"))};
    const PelloraCore::ClipPages all{clips, PelloraCore::ClipPages::Phase::loaded()};
    const auto items = ProjectListItem::items({project("a", 1), project("b", 2), project("c", 0)}, &all);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].cover->id, QStringLiteral("a1"));
    EXPECT_EQ(items[1].cover->id, QStringLiteral("b1")) << "the earlier clip of the video";
    EXPECT_FALSE(items[2].cover);
    // The number comes from the project's clipCount, not from counting the clips in the list.
    EXPECT_EQ(items[1].detail, QStringLiteral("2 takes"));
    EXPECT_EQ(items[2].detail, QStringLiteral("No takes yet"));
    EXPECT_EQ(items[1].project, project("b", 2));

    for (const ProjectListItem& item : ProjectListItem::items({project("a", 1)}, nullptr))
        EXPECT_FALSE(item.cover) << "no clips list, no covers";
    EXPECT_TRUE(PelloraCore::ClipPages{}.firstClipOfEachVideo().isEmpty());

    // Of a library listed a page at a time, the covers the store found past the pages.
    PelloraCore::ClipPages paged{{clips.front()}, PelloraCore::ClipPages::Phase::loaded(), 3};
    paged.covers.insert(QStringLiteral("b"), clip("b9", QStringLiteral("b")));
    // The listed page holds only the loose clip, so b gets its cover from the covers map, and a,
    // found in neither place, has none.
    const auto pagedItems = ProjectListItem::items({project("a", 1), project("b", 2)}, &paged);
    EXPECT_FALSE(pagedItems[0].cover);
    EXPECT_EQ(pagedItems[1].cover->id, QStringLiteral("b9"));
}

TEST(ListTextsTest, ToneIsTheIdsLastTwoHexDigits)
{
    // "5f1c-00ff" ends in ff, so 255; a single digit counts alone, so "a" is 10. Both characters
    // must be hex digits: "-1", "+f" and " 1" give 0, although a number parser might accept a sign
    // or a space.
    const std::vector<std::pair<const char*, int>> cases{
        {"5f1c-00ff", 255}, {"abcdzz", 0}, {"", 0}, {"a", 10}, {"7", 7}, {"x-1", 0}, {"x+f", 0}, {"x 1", 0}, {"..0A", 10},
    };
    for (const auto& [id, tone] : cases)
        EXPECT_EQ(ProjectListItem::tone(QString::fromUtf8(id)), tone) << id;
}

} // namespace
