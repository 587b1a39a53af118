// Playing in real time: on the device-less output (what CI has) and, when one starts,
// on a private sound server through QAudioSink. Figures are printed; the bounds are
// loose, for a loaded two-core machine under the sanitizers. The real goals are measured
// by bench/player_bench.

#include "platform/player/Player.h"
#include "platform/player/SinkAudioOutput.h"
#include "platform/player/testing/PrivateSoundServer.h"
#include "platform/player/tests/PlayerFixture.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

namespace player {
namespace {

using media::MediaTime;
using runtime::test::runUntil;
using namespace std::chrono_literals;

struct RunFigures {
    bool ended = false;
    PlaybackStats stats;
    double seconds = 0;
};

// Plays the item to its end with display frames at 60 Hz.
RunFigures playThrough(Player& player, std::chrono::milliseconds limit)
{
    RunFigures figures;
    auto endSubscription = player.itemEnds().sink([&](MediaTime) { figures.ended = true; });
    QTimer display;
    display.setTimerType(Qt::PreciseTimer);
    display.setInterval(1000 / 60);
    QObject::connect(&display, &QTimer::timeout, [&] { player.videoOutput()->tick(); });
    QElapsedTimer elapsed;
    elapsed.start();
    player.play();
    display.start();
    runUntil([&] { return figures.ended; }, limit);
    display.stop();
    figures.seconds = elapsed.elapsed() / 1000.0;
    figures.stats = player.stats();
    return figures;
}

void print(const char* name, const RunFigures& figures, int frames)
{
    auto offsets = figures.stats.offsets;
    for (auto& offset : offsets)
        offset = std::abs(offset);
    std::sort(offsets.begin(), offsets.end());
    const auto at = [&](double share) {
        return offsets.empty() ? 0.0 : offsets[std::min(offsets.size() - 1, std::size_t(share * offsets.size()))];
    };
    std::printf("[%s] %.2f s: %lld of %d frames shown, %lld dropped; |A/V offset| median %.1f ms, "
                "95%% %.1f ms, max %.1f ms\n",
                name, figures.seconds, static_cast<long long>(figures.stats.shownFrames), frames,
                static_cast<long long>(figures.stats.droppedFrames), at(0.5) * 1000, at(0.95) * 1000,
                offsets.empty() ? 0.0 : offsets.back() * 1000);
}

class RealTimeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        // 4 s of 640 × 360 H.264 at 30 fps, key frames every 2 s, reordered pictures, a
        // tone.
        media::testing::writeTestMedia(path("long.mp4"), {.width = 640,
                                                           .height = 360,
                                                           .frameCount = 120,
                                                           .h264 = true,
                                                           .maxBFrames = 2,
                                                           .gopSize = 60,
                                                           .audioSeconds = 4,
                                                           .channels = 2});
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const QString& name) { return dir_->filePath(name); }
    static inline QTemporaryDir* dir_ = nullptr;
};

TEST_F(RealTimeTest, PlaysToTheEndInRealTimeWithoutADevice)
{
    Player player;
    player.replaceCurrentItem(test::itemOf(path("long.mp4"), true));
    ASSERT_TRUE(runUntil([&] { return player.videoOutput()->currentFrame().has_value(); }));
    const auto figures = playThrough(player, 30s);
    print("no device", figures, 120);
    ASSERT_TRUE(figures.ended);
    EXPECT_EQ(player.currentTime(), MediaTime(4, 1));
    // Loose: real time, and most pictures shown.
    EXPECT_GT(figures.seconds, 3.5);
    EXPECT_GE(figures.stats.shownFrames, 60);
    ASSERT_FALSE(figures.stats.offsets.empty());
    for (double offset : figures.stats.offsets)
        EXPECT_LT(std::abs(offset), 0.5);
}

TEST_F(RealTimeTest, PlaysThroughTheSystemSoundOnAPrivateServer)
{
    testing::PrivateSoundServer server;
    if (!server.reason().empty())
        GTEST_SKIP() << "no private sound server: " << server.reason();
    auto output = SinkAudioOutput::make();
    if (!output)
        GTEST_SKIP() << "the private sound server offers no output device";
    Player player({.audioOutput = output});
    player.replaceCurrentItem(test::itemOf(path("long.mp4"), true));
    ASSERT_TRUE(runUntil([&] { return player.videoOutput()->currentFrame().has_value(); }));
    const auto figures = playThrough(player, 30s);
    print("sound server", figures, 120);
    ASSERT_TRUE(figures.ended);
    EXPECT_EQ(player.currentTime(), MediaTime(4, 1));
    EXPECT_GT(figures.seconds, 3.5);
    EXPECT_GE(figures.stats.shownFrames, 60);
}

} // namespace
} // namespace player
