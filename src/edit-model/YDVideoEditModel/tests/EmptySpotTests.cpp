// Spots where a spoken-overlay cue waits for a picture.

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/tests/Fixtures.h"

namespace YDVideoEditModel::test {
namespace {

EditClip spotClip(int id, double in, double out, int source = 900)
{
    return EditClip{.id = uuid(id), .source = uuid(source), .inPoint = in, .outPoint = out};
}

ProjectLine cue(int id, double start, double end, std::optional<QUuid> overlay = std::nullopt, int source = 900,
                std::optional<LineCutReason> cut = LineCutReason::spokenOverlay)
{
    return ProjectLine(uuid(id), uuid(source), start, end, cut, std::nullopt, std::nullopt,
                       SharedList<LinePiece>{LinePiece(start, end)},
                       LineSpokenOverlay(QStringLiteral("asked %1").arg(id), overlay), std::nullopt);
}

EditImage spotImage(int id, double start)
{
    return EditImage(uuid(id), uuid(800), start, start + 1, 0.5, 0.5, 0.5);
}

std::vector<double> spotStartTimes(const std::vector<EmptySpot>& spots)
{
    std::vector<double> result;
    for (const auto& spot : spots)
        result.push_back(spot.time);
    return result;
}

TEST(CutLineTime, NextUseOfTheSourceElseTheEndOfTheLastEarlierOne)
{
    EditProject project;
    // Timeline: 0-8 (source 0 ... 8), 8-18 (30 ... 40), 18-20 (12 ... 14).
    project.clips = {spotClip(1, 0, 8), spotClip(2, 30, 40), spotClip(3, 12, 14), spotClip(4, 0, 1, 901)};
    EXPECT_EQ(project.cutLineTime(cue(10, 9, 10)), 18);  // before inPoints 12 and 30: the 12 one
    EXPECT_EQ(project.cutLineTime(cue(10, 41, 42)), 18); // after all: the largest outPoint (40) ends at 18
    EXPECT_EQ(project.cutLineTime(cue(10, 2, 3)), 18); // the clip it lies inside is skipped
    EXPECT_EQ(project.cutLineTime(cue(10, 0.2, 0.4, std::nullopt, 901)), std::nullopt);
    EXPECT_EQ(project.cutLineTime(cue(10, 0, 1, std::nullopt, 902)), std::nullopt);

    // Of two uses of the same footage, the first in the edit is the one that counts.
    EditProject twice;
    twice.clips = {spotClip(1, 10, 12), spotClip(2, 0, 1, 901), spotClip(3, 10, 12)}; // 0-2, 2-3, 3-5
    EXPECT_EQ(twice.cutLineTime(cue(10, 2, 3)), 0);
    EXPECT_EQ(twice.cutLineTime(cue(10, 20, 21)), 2);
}

TEST(EmptySpots, OnlyUnansweredCueLines)
{
    EditProject project;
    project.clips = {spotClip(1, 0, 4), spotClip(2, 10, 26)}; // the edit lasts 20 s
    EXPECT_TRUE(project.emptySpots().empty());

    project.lines = {cue(10, 5, 5.5), cue(11, 5, 5.5, uuid(800)), cue(12, 5, 5.5, std::nullopt, 902),
                     cue(13, 5, 5.5, std::nullopt, 900, LineCutReason::retake)};
    const auto spots = project.emptySpots();
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0], (EmptySpot{uuid(10), QStringLiteral("asked 10"), 4}));

    // A cue at the very end moves half a second in; lines without cut reason give none.
    project.lines = {cue(14, 30, 31)};
    EXPECT_EQ(spotStartTimes(project.emptySpots()), (std::vector<double>{19.5}));
    project.lines = {cue(14, 30, 31, std::nullopt, 900, std::nullopt)};
    EXPECT_TRUE(project.emptySpots().empty());

    // An edit shorter than half a second puts its spots at its start.
    EditProject brief;
    brief.clips = {spotClip(1, 0, 0.3)};
    brief.lines = {cue(15, 1, 2)};
    EXPECT_EQ(spotStartTimes(brief.emptySpots()), (std::vector<double>{0}));
}

TEST(EmptySpots, ImagesFillTheNearestSpotInTheirWindow)
{
    // Clips put spots at exactly 4, 5, 5.5 and 6 seconds: one clip per spot, each the
    // next use of its own source.
    auto spotsAt = [](std::vector<double> spotTimes, std::vector<double> imageStarts) {
        EditProject project;
        double at = 0;
        int id = 1;
        for (const double time : spotTimes) {
            if (time > at)
                project.clips.push_back(spotClip(id++, 100, 100 + (time - at), 950));
            at = time;
            project.clips.push_back(spotClip(id, 10, 11, 900 + id));
            project.lines.push_back(cue(100 + id, 0, 1, std::nullopt, 900 + id));
            ++id;
            at += 1;
        }
        project.clips.push_back(spotClip(id, 100, 200, 950)); // the edit goes on long after
        for (const double start : imageStarts)
            project.images.push_back(spotImage(id++, start));
        return spotStartTimes(project.emptySpots());
    };
    EXPECT_EQ(spotsAt({5}, {7}), (std::vector<double>{}));
    EXPECT_EQ(spotsAt({4}, {7}), (std::vector<double>{4}));
    EXPECT_EQ(spotsAt({5}, {2}), (std::vector<double>{}));
    EXPECT_EQ(spotsAt({5.5}, {2}), (std::vector<double>{5.5}));
    EXPECT_EQ(spotsAt({5, 6}, {5.6}), (std::vector<double>{5}));
    EXPECT_EQ(spotsAt({5, 6}, {5.5}), (std::vector<double>{6}));
    EXPECT_EQ(spotsAt({5}, {5, 5.2}), (std::vector<double>{}));
}

TEST(EmptySpots, ACueNamingItsOverlayStillTakesAnImage)
{
    EditProject project;
    project.clips = {spotClip(1, 0, 4), spotClip(2, 10, 30)};
    project.lines = {cue(10, 5, 5.5, uuid(800)), cue(11, 5, 5.5)}; // both at 4, the named one first
    project.images = {spotImage(20, 4)};
    EXPECT_EQ(spotStartTimes(project.emptySpots()), (std::vector<double>{4}));
}

} // namespace
} // namespace YDVideoEditModel::test
