// The sound clock keeps a device's buffers end to end while their measured times wander
// within its tolerance, and starts again from a measured time that lies further off.
#include "platform/capture/SoundClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace capture {
namespace {

constexpr std::int64_t ms = 1'000'000;

TEST(SoundClock, BuffersFollowOnByTheirFramesAndALeapStartsTheLineAgain)
{
    // 20 ms buffers at 48 kHz read with the waits of a busy computer: each measured
    // time up to 30 ms off where the sound before it ended.
    const struct {
        const char* name;
        std::vector<std::int64_t> measured; // ms
        std::vector<std::int64_t> placed;   // ms
    } cases[] = {
        {"on time", {1000, 1020, 1040, 1060}, {1000, 1020, 1040, 1060}},
        {"late and early within the tolerance", {1000, 1049, 1011, 1090, 1060}, {1000, 1020, 1040, 1060, 1080}},
        {"a leap past it: the stream stopped a while", {1000, 1020, 2500, 2520, 2547}, {1000, 1020, 2500, 2520, 2540}},
        {"a leap back: a clock set back", {1000, 1020, 400, 420}, {1000, 1020, 400, 420}},
    };
    for (const auto& c : cases) {
        SoundClock clock(48000, 50 * ms);
        std::vector<std::int64_t> placed;
        for (const std::int64_t at : c.measured)
            placed.push_back(clock.place(at * ms, 960) / ms);
        EXPECT_EQ(placed, c.placed) << c.name;
    }
}

// A device that delivers ahead of this clock never has a buffer dated after it could
// have been heard: the line starts again from what was measured.
TEST(SoundClock, NoBufferIsDatedLaterThanItWasHeard)
{
    SoundClock clock(48000, 50 * ms);
    EXPECT_EQ(clock.place(1000 * ms, 960, 1000 * ms) / ms, 1000);
    EXPECT_EQ(clock.place(1015 * ms, 960, 1018 * ms) / ms, 1015) << "the line's 1020 is later than 1018";
    EXPECT_EQ(clock.place(1036 * ms, 960, 1040 * ms) / ms, 1035);
}

TEST(SoundClock, ALongTakeStaysExactToTheFrame)
{
    // Three hours of 441-frame buffers at 44.1 kHz (10 ms each), measured on time.
    SoundClock clock(44100, 50 * ms);
    std::int64_t last = 0;
    for (std::int64_t i = 0; i <= 3 * 3600 * 100; ++i)
        last = clock.place(i * 10 * ms, 441);
    EXPECT_EQ(last, std::int64_t(3) * 3600 * 1000 * ms);
}

} // namespace
} // namespace capture
