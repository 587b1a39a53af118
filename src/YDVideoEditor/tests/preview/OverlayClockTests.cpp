#include "YDVideoEditor/preview/OverlayClock.h"

#include <gtest/gtest.h>

#include <limits>

using YDVideoEditor::OverlayClock;

namespace {

struct ClockFixture : ::testing::Test {
    double now = 100;
    OverlayClock clock{[this] { return now; }};
};

TEST_F(ClockFixture, StandsAtZeroWithoutAnItem)
{
    EXPECT_EQ(clock.time(), 0);
    now += 3;
    EXPECT_EQ(clock.time(), 0);
    clock.sync(OverlayClock::ItemReading{4, 1});
    clock.sync(std::nullopt); // the item went away
    now += 2;
    EXPECT_EQ(clock.time(), 0);
}

TEST_F(ClockFixture, HoldsWhilePausedAndJumpsOnASeek)
{
    clock.sync(OverlayClock::ItemReading{2.5, 0});
    now += 10;
    EXPECT_DOUBLE_EQ(clock.time(), 2.5);
    clock.sync(OverlayClock::ItemReading{7.25, 0});
    EXPECT_DOUBLE_EQ(clock.time(), 7.25);
    now += 1;
    EXPECT_DOUBLE_EQ(clock.time(), 7.25);
}

TEST_F(ClockFixture, RunsAtTheRateFromTheLastSyncAndFreezesWherePlayingStopped)
{
    clock.sync(OverlayClock::ItemReading{1, 1});
    now += 0.4;
    EXPECT_NEAR(clock.time(), 1.4, 1e-9);
    // A tick re-synchronises to the item, which may lag or lead the wall clock.
    clock.sync(OverlayClock::ItemReading{1.38, 1});
    now += 0.1;
    EXPECT_NEAR(clock.time(), 1.48, 1e-9);
    clock.sync(OverlayClock::ItemReading{1.5, 0});
    now += 5;
    EXPECT_DOUBLE_EQ(clock.time(), 1.5);
}

// Read ahead, as for a display frame on its way to the screen: the time then, at the
// rate; a paused or absent item holds.
TEST_F(ClockFixture, ReadAheadItRunsOnAtTheRateAndHoldsWhilePaused)
{
    EXPECT_EQ(clock.time(0.02), 0);
    clock.sync(OverlayClock::ItemReading{3, 1});
    now += 0.1;
    EXPECT_NEAR(clock.time(1.0 / 60), 3.1 + 1.0 / 60, 1e-9);
    clock.sync(OverlayClock::ItemReading{3, 2});
    EXPECT_NEAR(clock.time(0.25), 3.5, 1e-9);
    clock.sync(OverlayClock::ItemReading{4, 0});
    EXPECT_DOUBLE_EQ(clock.time(0.5), 4);
}

TEST_F(ClockFixture, ATimeOrRateThatIsNotFiniteReadsAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto& reading : {OverlayClock::ItemReading{nan, 0}, OverlayClock::ItemReading{inf, 1},
                                OverlayClock::ItemReading{-inf, 0}}) {
        clock.sync(reading);
        EXPECT_EQ(clock.time(), 0) << reading.time;
    }
    clock.sync(OverlayClock::ItemReading{3, nan});
    now += 1;
    EXPECT_DOUBLE_EQ(clock.time(), 3);
}

TEST_F(ClockFixture, APlayerWithoutAnItemGivesZero)
{
    EXPECT_FALSE(clock.isFollowing());
    clock.syncFromPlayer(); // no player followed
    EXPECT_EQ(clock.time(), 0);
}

} // namespace
