// Playing in real time: on the device-less output (what CI has) and, when one starts,
// on a private sound server. Through the server, what its sink played is recorded from
// the sink's monitor and must be the whole tone, started within a moment of play, in real
// time and without a gap. The bounds leave room for a loaded two-core machine under the
// sanitizers; bench/player_bench measures the real figures.

#include "platform/player/Player.h"
#include "platform/player/SinkAudioOutput.h"
#include "platform/ondemand/testing/BrokenLibrary.h"
#include "platform/player/testing/PrivateSoundServer.h"
#include "platform/player/testing/SinkMonitor.h"
#include "platform/player/tests/PlayerFixture.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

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

    // A private sound server and an output on it; false when no server starts.
    bool startServer()
    {
        server_ = std::make_unique<testing::PrivateSoundServer>();
        if (!server_->reason().empty())
            return false;
        made_.start();
        output_ = SinkAudioOutput::make();
        return true;
    }
    // A user plays a moment after the editor opens (and makes its output): by then the
    // output's stream has woken a null sink idle since its server started, which sleeps
    // through two-second blocks.
    void waitForTheSinkToWake() { runUntil([&] { return made_.elapsed() > 2200; }, 5s); }
    // A player on the output, its 4 s item's first picture up.
    std::unique_ptr<Player> playerOfTheLongItem()
    {
        auto player = std::make_unique<Player>(Player::Options{.audioOutput = output_});
        player->replaceCurrentItem(test::itemOf(path("long.mp4"), true));
        EXPECT_TRUE(runUntil([&] { return player->videoOutput()->currentFrame().has_value(); }));
        return player;
    }

    std::unique_ptr<testing::PrivateSoundServer> server_;
    std::shared_ptr<SinkAudioOutput> output_;
    QElapsedTimer made_;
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

// A main thread that stalls 60 ms of every 100 (big pictures painted, a busy editor)
// must not starve the sound: the server is fed from the player's audio thread.
TEST_F(RealTimeTest, PlaysThroughTheSoundServerFromTheFirstBufferInRealTimeWithoutAGap)
{
    if (!startServer())
        GTEST_SKIP() << "no private sound server: " << server_->reason();
    ASSERT_TRUE(output_) << "the private sound server takes no stream";
    auto owned = playerOfTheLongItem();
    Player& player = *owned;
    waitForTheSinkToWake();

    struct Case {
        const char* what;
        bool busyMainThread;
    };
    for (const Case& c : {Case{"an idle main thread", false}, Case{"a main thread busy 60 ms in 100", true}}) {
        SCOPED_TRACE(c.what);
        bool sought = false;
        player.seek(MediaTime::zero(), MediaTime::zero(), MediaTime::zero(), [&](bool) { sought = true; });
        ASSERT_TRUE(runUntil([&] { return sought; }));
        testing::SinkMonitor monitor;
        ASSERT_EQ(monitor.reason(), "");
        // Recording before the play begins.
        const double listening = testing::steadySeconds();
        runUntil([&] { return testing::steadySeconds() > listening + 0.3; }, 2s);
        QTimer stall;
        QObject::connect(&stall, &QTimer::timeout, [] { std::this_thread::sleep_for(60ms); });
        if (c.busyMainThread)
            stall.start(100);
        const double playedAt = testing::steadySeconds();
        const auto figures = playThrough(player, 30s);
        stall.stop();
        print(c.busyMainThread ? "sound server, busy" : "sound server", figures, 120);
        ASSERT_TRUE(figures.ended);
        EXPECT_EQ(player.currentTime(), MediaTime(4, 1));
        EXPECT_GE(figures.stats.shownFrames, 60);

        // What the sink still plays after the clock's end reaches the monitor a little later.
        const double endedAt = testing::steadySeconds();
        runUntil([&] { return testing::steadySeconds() > endedAt + 0.3; }, 2s);
        const auto heard = monitor.recording();
        const auto first = heard.firstAbove(0.05f, heard.indexAt(playedAt));
        const auto last = heard.lastAbove(0.05f);
        ASSERT_TRUE(first && last) << "the sink played none of the tone";
        const double startDelay = heard.secondsAt(*first) - playedAt;
        const double span = double(*last - *first) / heard.sampleRate;
        const auto gaps = heard.quietRuns(0.01f, 0.005, *first, *last);
        std::printf("  heard from %.0f ms after play for %.3f s, %zu gaps\n", startDelay * 1000, span,
                    gaps.size());
        EXPECT_LT(startDelay, 0.25);
        // The tone lasts 3.99 s after the encoder's priming: all of it, within 1 %.
        EXPECT_NEAR(span, 3.99, 0.04);
        EXPECT_TRUE(gaps.empty()) << gaps.size() << " gaps, the first " << gaps.front() << " s";
        // The clock follows the sound: the play ends when the tone does.
        EXPECT_NEAR(figures.seconds, startDelay + span, 0.12);
    }
}

// The position is the speaker's: it stops where the written sound ran out (a gap, not
// time played), goes on when more comes, and stays once stopped.
TEST_F(RealTimeTest, TheSoundServersPositionHoldsWhereItsSoundRanOut)
{
    if (!startServer())
        GTEST_SKIP() << "no private sound server: " << server_->reason();
    ASSERT_TRUE(output_) << "the private sound server takes no stream";
    const auto& output = output_;
    waitForTheSinkToWake();
    ASSERT_TRUE(output->start(48000, 2));
    // Sound written as the server takes it.
    const auto feed = [&](std::int64_t frames) {
        std::vector<float> tone(static_cast<std::size_t>(frames) * 2);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.3f * float(std::sin(double(i / 2) * 0.0576));
        std::int64_t done = 0;
        ASSERT_TRUE(runUntil([&] {
            done += output->write(tone.data() + done * 2, frames - done);
            return done == frames;
        }));
    };
    const auto after = [&](int milliseconds) {
        QElapsedTimer waited;
        waited.start();
        runUntil([&] { return waited.elapsed() >= milliseconds; }, 5s);
        return output->playedFrames();
    };
    // Less than the server waits for before it plays: all the sound there is.
    feed(1440);
    EXPECT_NEAR(after(400), 1440, 480);
    feed(9600);
    EXPECT_NEAR(after(600), 11040, 480);
    feed(9600);
    EXPECT_NEAR(after(600), 20640, 480);
    output->stop();
    const std::int64_t stopped = output->playedFrames();
    EXPECT_EQ(after(100), stopped);
}

// A sound server that goes away mid-play (it crashed, the user stopped it) hands over to
// a device-less clock where the sound was: the play goes on to its end in real time.
TEST_F(RealTimeTest, ASoundServerThatGoesAwayMidPlayHandsOverToTheClock)
{
    if (!startServer())
        GTEST_SKIP() << "no private sound server: " << server_->reason();
    ASSERT_TRUE(output_) << "the private sound server takes no stream";
    auto owned = playerOfTheLongItem();
    Player& player = *owned;
    QTimer::singleShot(1500, [&] { server_->kill(); });
    const auto figures = playThrough(player, 30s);
    print("server gone", figures, 120);
    ASSERT_TRUE(figures.ended);
    EXPECT_EQ(player.currentTime(), MediaTime(4, 1));
    // Its sleeping sink's first block (up to two seconds) and then real time.
    EXPECT_LT(figures.seconds, 6.5);
}

// A sound library (bound on first use) that cannot be loaded leaves the player without
// sound, as a missing server does, and ends nothing.
TEST(SinkAudioOutputLibraryTest, ABrokenSoundLibraryGivesNoOutputAndEndsNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool none = false;
            const bool cut = ondemand::testing::withCutShortLibrary(
                "libpulse.so.0", [&] { none = SinkAudioOutput::make() == nullptr; });
            std::_Exit(cut && none ? 3 : 0);
        },
        ::testing::ExitedWithCode(3), "The sound library cannot be loaded \\(libpulse.so.0 is cut short");
    GTEST_FLAG_SET(death_test_style, "fast");
}

} // namespace
} // namespace player
