// The clip-window picker's strip by its numbers: where the window opens, when the
// material is enough, tiles, seams, bars and the hatch.

#include "YDVideoCapture/clip-window/ClipWindowStrip.h"

#include <gtest/gtest.h>

using namespace YDVideoCapture;

TEST(ClipWindowStrip, opensOnTheNewestTakeButNeverPastTheLargestStart)
{
    struct Case {
        std::vector<double> joins;
        double total, length;
        bool atNewest;
        double start, opens;
    } const cases[] = {
        {{15, 30}, 45, 30, true, 0, 15},   // three takes of 15 s
        {{20}, 45, 30, true, 0, 15},       // 20 s and 25 s
        {{}, 60, 30, false, 50, 30},       // footage, a suggested start past the end
        {{}, 12, 30, true, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ClipWindowStrip::openingStart(c.atNewest, c.start, c.joins, c.length, c.total), c.opens);
}

TEST(ClipWindowStrip, countsMaterialUpToAThirtiethOfASecondShortAsEnough)
{
    EXPECT_FALSE(ClipWindowStrip::isTooShort(30, 29.98));
    EXPECT_TRUE(ClipWindowStrip::isTooShort(30, 29.9));
    EXPECT_DOUBLE_EQ(ClipWindowStrip::pointsPerSecond(30), 5);
    EXPECT_DOUBLE_EQ(ClipWindowStrip::pointsPerSecond(0.01), 3000);
    // 29.9 s of 30 at 5 pt a second: the hatch starts at 149.5 and is 0.5 wide.
    EXPECT_DOUBLE_EQ(ClipWindowStrip::pointsPerSecond(30) * 29.9, 149.5);
}

TEST(ClipWindowStrip, tilesAbout32PointsWideAtMost300AndSeamsAtTheJoins)
{
    const auto tiles = ClipWindowStrip::tileFrames(225);
    ASSERT_EQ(tiles.size(), 8u);
    EXPECT_DOUBLE_EQ(tiles[0].width(), 28.125);
    EXPECT_DOUBLE_EQ(tiles[7].left(), 196.875);
    EXPECT_EQ(ClipWindowStrip::tileFrames(9601).size(), 300u);
    EXPECT_TRUE(ClipWindowStrip::tileFrames(0).empty());
    const auto seams = ClipWindowStrip::seamFrames({15, 30}, 5);
    ASSERT_EQ(seams.size(), 2u);
    EXPECT_DOUBLE_EQ(seams[0].left(), 73.5);
    EXPECT_DOUBLE_EQ(seams[1].left(), 148.5);
    EXPECT_DOUBLE_EQ(ClipWindowStrip::pictureTolerance(5), 3.2);
    EXPECT_DOUBLE_EQ(ClipWindowStrip::pictureTolerance(50), 0.5);
}

TEST(ClipWindowStrip, drawsABarPer3PointsFromTheTakeEachTimeFallsIn)
{
    EXPECT_EQ(ClipWindowStrip::barCount(225), 75);
    EXPECT_EQ(ClipWindowStrip::barCount(2), 1);
    // Silence: every bar 2 pt tall and centred.
    const YDVideoEditorCore::Waveform silent{.samplesPerSecond = 30, .peaks = std::vector<float>(900, 0.f)};
    const QPainterPath quiet = ClipWindowStrip::bars({225, 24}, {silent}, {0}, 30);
    EXPECT_DOUBLE_EQ(quiet.boundingRect().height(), 2);
    EXPECT_DOUBLE_EQ(quiet.boundingRect().top(), 11);
    // Two takes of 15 s: the second half reads the loud second take.
    const YDVideoEditorCore::Waveform loud{.samplesPerSecond = 30, .peaks = std::vector<float>(450, 1.f)};
    const YDVideoEditorCore::Waveform soft{.samplesPerSecond = 30, .peaks = std::vector<float>(450, 0.f)};
    const QPainterPath two = ClipWindowStrip::bars({300, 24}, {soft, loud}, {0, 15}, 30);
    EXPECT_TRUE(two.intersects(QRectF(160, 0, 10, 1)));
    EXPECT_FALSE(two.intersects(QRectF(10, 0, 10, 1)));
    // A missing waveform leaves its bars out.
    const QPainterPath missing = ClipWindowStrip::bars({300, 24}, {soft}, {0, 15}, 30);
    EXPECT_LT(missing.boundingRect().right(), 151);
}

TEST(ClipWindowStrip, hatchesWithStripesTenPointsApartFromMinusItsHeight)
{
    const auto lines = ClipWindowStrip::hatchLines({100, 56});
    ASSERT_FALSE(lines.empty());
    EXPECT_DOUBLE_EQ(lines.front().x1(), -56);
    EXPECT_DOUBLE_EQ(lines.back().x1(), 94);
}
