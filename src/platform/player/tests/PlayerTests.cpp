#include "platform/player/Player.h"

#include "platform/media/AudioMix.h"
#include "platform/media/CompositionAudioReader.h"
#include "platform/media/VideoComposition.h"
#include "platform/player/tests/PlayerFixture.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace player {
namespace {

using media::MediaTime;
using runtime::test::drainEvents;
using runtime::test::runUntil;
using namespace std::chrono_literals;

MediaTime seconds(double value) { return MediaTime::fromSeconds(value); }

class PlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        // 3 s of numbered pictures at 30 fps, H.264 with reordered pictures and a key
        // frame each second, and a tone.
        media::testing::writeTestMedia(path("numbered.mp4"), {.frameCount = 90,
                                                              .frameNumberBars = true,
                                                              .h264 = true,
                                                              .maxBFrames = 2,
                                                              .gopSize = 30,
                                                              .audioSeconds = 3,
                                                              .channels = 2});
        media::testing::writeTestMedia(path("wide.mp4"), {.width = 320, .height = 180, .frameCount = 90,
                                                          .frameNumberBars = true, .h264 = true, .maxBFrames = 2,
                                                          .gopSize = 30});
        // 3 s of numbered pictures at 60 fps, HEVC with reordered pictures, a key frame
        // each second.
        media::testing::writeTestMedia(path("sixty.mp4"), {.frameCount = 180,
                                                           .frameRate = 60,
                                                           .frameNumberBars = true,
                                                           .maxBFrames = 2,
                                                           .hevc = true,
                                                           .gopSize = 60});
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const QString& name) { return dir_->filePath(name); }

    static std::shared_ptr<media::PlayerItem> numbered(bool withSound = false)
    {
        return test::itemOf(path("numbered.mp4"), withSound);
    }

    // The movie's picture for `length` from zero, drawn at 30 fps by a small video
    // composition whatever the movie's own rate.
    static std::shared_ptr<media::PlayerItem> drawnAt30(const QString& movie, MediaTime length)
    {
        const auto item = test::itemOf(movie, false);
        const auto track = item->composition()->tracks(media::MediaType::video).front();
        auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
        instruction->setTimeRange({MediaTime::zero(), length});
        instruction->setLayerInstructions({media::LayerInstruction::forTrack(*track)});
        auto composition = std::make_shared<media::VideoComposition>();
        composition->setRenderSize({160, 90});
        composition->setFrameDuration({1, 30});
        composition->setInstructions({instruction});
        item->setVideoComposition(composition);
        return item;
    }

    // An edit of half the wide take's size: its pictures are reduced as they are
    // converted, and a view that grows has them decoded again.
    static std::shared_ptr<media::PlayerItem> halved()
    {
        const auto item = test::itemOf(path("wide.mp4"), false);
        const auto track = item->composition()->tracks(media::MediaType::video).front();
        auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
        instruction->setTimeRange({MediaTime::zero(), seconds(3)});
        auto layer = media::LayerInstruction::forTrack(*track);
        layer.setTransform(media::AffineTransform::scale(0.5, 0.5), MediaTime::zero());
        instruction->setLayerInstructions({layer});
        auto video = std::make_shared<media::VideoComposition>();
        video->setRenderSize({160, 90});
        video->setFrameDuration({1, 30});
        video->setInstructions({instruction});
        item->setVideoComposition(video);
        return item;
    }

    // The movie from its start up to `cut`, then from its picture `picture` (at 30 fps)
    // for `length`.
    static std::shared_ptr<media::PlayerItem> cutInto(const QString& movie, MediaTime cut, int picture,
                                                      MediaTime length)
    {
        auto composition = std::make_shared<media::Composition>();
        const auto video = test::firstTrack(movie, media::MediaType::video);
        const auto track = composition->addMutableTrack(media::MediaType::video);
        track->insertTimeRange({MediaTime::zero(), cut}, video, MediaTime::zero());
        track->insertTimeRange({MediaTime(picture, 30), length}, video, cut);
        return std::make_shared<media::PlayerItem>(composition);
    }

    static QImage shownImage(const Player& player)
    {
        const auto frame = player.videoOutput()->currentFrame();
        return frame ? frame->image : QImage();
    }

    static int shownNumber(const Player& player)
    {
        const auto frame = player.videoOutput()->currentFrame();
        return frame ? media::testing::readFrameNumber(frame->image) : -1;
    }

    // Runs a seek to its completion; its finished flag.
    static bool seekAndWait(Player& player, MediaTime time, MediaTime before = {}, MediaTime after = {})
    {
        std::optional<bool> finished;
        player.seek(time, before, after, [&](bool done) { finished = done; });
        EXPECT_TRUE(runUntil([&] { return finished.has_value(); }));
        return finished.value_or(false);
    }

    // Waits until the item's first picture is up and its landing done: the picture is
    // published as the landing completes, so a play() after this starts at once. Call it
    // before the event loop turns after replaceCurrentItem.
    static void waitForFirstFrame(Player& player)
    {
        bool shown = false;
        auto subscription = player.videoOutput()->frameChanges().sink([&](MediaTime) { shown = true; });
        ASSERT_TRUE(runUntil([&] { return shown; }));
    }

    // Waits until the decode thread has filled the output (or reached the end).
    static void waitForQueue(Player& player, MediaTime end)
    {
        const auto& output = player.videoOutput();
        runUntil([&] {
            return output->queuedCount() >= static_cast<std::size_t>(output->capacity())
                   || player.currentTime() + MediaTime(output->capacity(), 30) >= end;
        });
    }

    // Display frame `tick` (60 Hz) after `from` on `clock`, once the decode thread has
    // filled the output.
    static void tickTo(Player& player, runtime::ManualClock& clock, int tick, runtime::Clock::Instant from = {})
    {
        clock.advanceTo(from + std::chrono::nanoseconds(tick * 1'000'000'000LL / 60));
        waitForQueue(player, seconds(3));
        player.videoOutput()->tick();
    }

    // The halved edit played on `clock` for a view of 64 x 36, up to its picture 20.
    static void playHalvedTo20(Player& player, runtime::ManualClock& clock)
    {
        player.setShownSize(QSize(64, 36));
        player.replaceCurrentItem(halved());
        waitForFirstFrame(player);
        player.play();
        for (int tick = 1; tick <= 40; ++tick)
            tickTo(player, clock, tick);
    }

    // The halved edit's picture at `at`, read by a player made for a view of `view`.
    static QImage halvedReadAt(QSize view, MediaTime at)
    {
        Player fresh;
        fresh.setShownSize(view);
        fresh.replaceCurrentItem(halved());
        waitForFirstFrame(fresh);
        EXPECT_TRUE(seekAndWait(fresh, at));
        return shownImage(fresh);
    }

    static inline QTemporaryDir* dir_ = nullptr;
};

TEST_F(PlayerTest, ANewItemShowsItsFirstPicturePausedAtZero)
{
    Player player;
    player.replaceCurrentItem(numbered());
    waitForFirstFrame(player);
    EXPECT_EQ(shownNumber(player), 0);
    EXPECT_EQ(player.rate(), 0.0);
    EXPECT_EQ(player.currentTime(), MediaTime::zero());
}

TEST_F(PlayerTest, ExactSeeksShowTheFrameOnScreenAtTheirClampedTime)
{
    struct Case {
        double target;
        double expectedTime;
        int expectedFrame;
    };
    const Case cases[] = {
        {1.5, 1.5, 45},  {0.5, 0.5, 15},
        {1.51, 1.51, 45}, // between frames: the one still on screen
        {-1, 0, 0},       // before the start
        {10, 3, 89},      // past the end: the end, showing the last picture
    };
    Player player;
    player.replaceCurrentItem(numbered());
    waitForFirstFrame(player);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_TRUE(seekAndWait(player, seconds(c.target)));
        EXPECT_EQ(player.currentTime(), seconds(c.expectedTime));
        EXPECT_EQ(shownNumber(player), c.expectedFrame);
    }
}

TEST_F(PlayerTest, TolerantSeeksLandInsideTheirWindowOnTheFrameShownThere)
{
    // Where a seek may land depends on where the encoder put key frames; wherever it
    // lands, it is inside the window, the time says where, and the picture is the one
    // on screen at that time.
    struct Case {
        double target, before, after;
    };
    const Case cases[] = {
        {1.9, 0.2, 0.2}, {1.1, 0.2, 0.2}, {1.5, 0.05, 0.05}, {1.9, 0.05, 0.0}, {2.95, 0.5, 0.5}, {0.1, 0.5, 0.5},
    };
    Player player;
    player.replaceCurrentItem(numbered());
    waitForFirstFrame(player);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_TRUE(seekAndWait(player, seconds(c.target), seconds(c.before), seconds(c.after)));
        const double landed = player.currentTime().seconds();
        EXPECT_GE(landed, std::max(c.target - c.before, 0.0) - 1e-9);
        EXPECT_LE(landed, std::min(c.target + c.after, 3.0) + 1e-9);
        EXPECT_EQ(shownNumber(player), std::min(static_cast<int>(std::floor(landed * 30 + 1e-6)), 89));
    }
    // No tolerance: exactly there.
    EXPECT_TRUE(seekAndWait(player, seconds(1.9), MediaTime::zero(), MediaTime::zero()));
    EXPECT_EQ(player.currentTime(), seconds(1.9));
    EXPECT_EQ(shownNumber(player), 57);
}

TEST_F(PlayerTest, TolerantAndExactSeeksAcrossACutAndNearTheEndShowTheFrameOfTheirTime)
{
    // Two cuts: source 2.0-3.0 s, then source 0.0-1.0 s; the cut lies at 1 s.
    auto composition = std::make_shared<media::Composition>();
    const auto video = test::firstTrack(path("numbered.mp4"), media::MediaType::video);
    const auto track = composition->addMutableTrack(media::MediaType::video);
    track->insertTimeRange({seconds(2), seconds(1)}, video, MediaTime::zero());
    track->insertTimeRange({MediaTime::zero(), seconds(1)}, video, seconds(1));
    const auto frameAt = [](double time) {
        const int n = std::min(static_cast<int>(std::floor(time * 30 + 1e-6)), 59);
        return n < 30 ? 60 + n : n - 30;
    };
    Player player;
    player.replaceCurrentItem(std::make_shared<media::PlayerItem>(composition));
    waitForFirstFrame(player);

    // A tolerant seek, then an exact one to the same target and one just past it: each
    // shows what its own time shows, whatever the tolerant one left in the decoder.
    struct Case {
        double target, tolerance;
    };
    const Case cases[] = {
        {0.98, 0.05}, // the window reaches over the cut
        {1.0, 0.05},  // on the cut
        {1.02, 0.2},  // the next cut's key frame lies inside the window
        {1.95, 0.05}, // the window passes the end
        {1.99, 0.5},
        {0.45, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_TRUE(seekAndWait(player, seconds(c.target), seconds(c.tolerance), seconds(c.tolerance)));
        const double landed = player.currentTime().seconds();
        EXPECT_GE(landed, c.target - c.tolerance - 1e-9);
        EXPECT_LE(landed, std::min(c.target + c.tolerance, 2.0) + 1e-9);
        EXPECT_EQ(shownNumber(player), frameAt(landed)) << landed;
        for (const double exact : {c.target, c.target + 1.0 / 60}) {
            EXPECT_TRUE(seekAndWait(player, seconds(exact)));
            EXPECT_EQ(player.currentTime(), seconds(std::min(exact, 2.0)));
            EXPECT_EQ(shownNumber(player), frameAt(exact)) << exact;
        }
    }
}

TEST_F(PlayerTest, ANewerSeekOrItemAbandonsTheSeekInFlight)
{
    Player player;
    player.replaceCurrentItem(numbered());
    waitForFirstFrame(player);

    std::vector<std::pair<char, bool>> completions;
    const auto record = [&](char name) {
        return [&completions, name](bool done) { completions.push_back({name, done}); };
    };
    player.seek(seconds(0.5), {}, {}, record('a'));
    player.seek(seconds(1.0), {}, {}, record('b'));
    player.seek(seconds(2.5), {}, {}, record('c'));
    // While in flight the time is the newest target.
    EXPECT_EQ(player.currentTime(), seconds(2.5));
    ASSERT_TRUE(runUntil([&] { return completions.size() == 3; }));
    EXPECT_EQ(completions, (std::vector<std::pair<char, bool>>{{'a', false}, {'b', false}, {'c', true}}));
    EXPECT_EQ(shownNumber(player), 75);

    completions.clear();
    const auto other = numbered(); // loading turns the event loop: before the seek
    player.seek(seconds(1.0), {}, {}, record('d'));
    player.replaceCurrentItem(other);
    ASSERT_TRUE(runUntil([&] { return completions.size() == 1; }));
    EXPECT_EQ(completions.front(), std::make_pair('d', false));
    drainEvents();
    EXPECT_EQ(player.currentTime(), MediaTime::zero());
}

TEST_F(PlayerTest, PlaysInStepWithTheClockDropsLateFramesAndPausesAtTheEnd)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    const auto item = numbered();
    player.replaceCurrentItem(item);
    waitForFirstFrame(player);
    std::vector<MediaTime> ends;
    auto endSubscription = player.itemEnds().sink([&](MediaTime time) { ends.push_back(time); });
    const auto& output = player.videoOutput();

    player.play();
    EXPECT_EQ(player.rate(), 1.0);
    // One second of display frames at 60 Hz: every picture shown once, on time.
    for (int tick = 1; tick <= 60; ++tick) {
        clock->advanceTo(std::chrono::nanoseconds(tick * 1'000'000'000LL / 60));
        waitForQueue(player, seconds(3));
        output->tick();
    }
    EXPECT_EQ(player.currentTime(), seconds(1));
    EXPECT_EQ(shownNumber(player), 30);
    auto stats = player.stats();
    EXPECT_EQ(stats.shownFrames, 30);
    EXPECT_EQ(stats.droppedFrames, 0);
    for (double offset : stats.offsets)
        EXPECT_LE(std::abs(offset), 1.0 / 60 + 1e-9);

    // Half a second without a display frame: of the pictures due, only the newest shows.
    waitForQueue(player, seconds(3));
    clock->advance(500ms);
    output->tick();
    stats = player.stats();
    EXPECT_EQ(stats.shownFrames, 31);
    // The tick itself drops the three it passes over. The room it frees wakes the
    // reader, which may already have counted the ten it will never compose.
    EXPECT_TRUE(stats.droppedFrames == 3 || stats.droppedFrames == 3 + 10) << stats.droppedFrames;
    EXPECT_EQ(shownNumber(player), 34);
    // The pictures between it and the clock are never drawn: the next one shown is the
    // clock's own (1.5 s), and the ten skipped count as dropped.
    waitForQueue(player, seconds(3));
    output->tick();
    EXPECT_EQ(shownNumber(player), 45);
    EXPECT_EQ(player.stats().droppedFrames, 3 + 10);

    // Pausing holds the time.
    player.pause();
    EXPECT_EQ(player.rate(), 0.0);
    const auto pausedAt = player.currentTime();
    clock->advance(1s);
    EXPECT_EQ(player.currentTime(), pausedAt);
    EXPECT_TRUE(ends.empty());

    // Playing on reaches the end, which pauses there once.
    player.play();
    clock->advance(3s);
    ASSERT_TRUE(runUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<MediaTime>{seconds(3)});
    EXPECT_EQ(player.rate(), 0.0);
    EXPECT_EQ(player.currentTime(), seconds(3));
    EXPECT_EQ(player.currentItem(), item);

    // Playing at the end ends again at once.
    player.play();
    ASSERT_TRUE(runUntil([&] { return ends.size() == 2; }));
    EXPECT_EQ(player.rate(), 0.0);
}

// After a cut off the source's frame grid, each source picture began up to a frame
// before the item's frame that shows it, and its sound plays from then: playing, the
// picture is due when it began, as in the source itself, not at the item's next frame.
// The cut at 1 s goes on from source 1.02 s: source picture n (n / 30 s) begins at item
// time n / 30 - 0.02. A cut on the grid (the first) is shown as before.
TEST_F(PlayerTest, AfterACutOffTheSourcesFrameGridEachPictureIsDueWhenItBegan)
{
    auto composition = std::make_shared<media::Composition>();
    const auto video = test::firstTrack(path("numbered.mp4"), media::MediaType::video);
    const auto track = composition->addMutableTrack(media::MediaType::video);
    track->insertTimeRange({MediaTime::zero(), seconds(1)}, video, MediaTime::zero());
    track->insertTimeRange({MediaTime(102, 100), seconds(1)}, video, seconds(1));
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    player.replaceCurrentItem(std::make_shared<media::PlayerItem>(composition));
    waitForFirstFrame(player);
    const auto& output = player.videoOutput();
    player.play();

    const struct {
        double clock; // a display frame's reading, no lead
        int shown;
    } cases[] = {
        {0.50, 15},  // the cut on the grid: picture 15 at 0.5 s
        {0.99, 29},  // the first cut's last picture
        {1.00, 30},  // the second cut's first picture began before its in point: at the cut
        {1.009, 31}, // picture 31 (1.0333 s) began at 1.0133 s, but stays half a frame after
                     // the cut's first: due at 1.0167 s, within half a display frame
        {1.04, 32},  // picture 32 began at 1.0467 s
        {1.10, 33},  // 33 began at 1.08 s, 34 not before 1.1133 s
    };
    std::vector<MediaTime> dues;
    double now = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        // Display frames up to the reading, the picture due at each shown in turn (a
        // jump of the clock would find the player behind, and behind again it would
        // leave pictures out), then a few at it.
        while (now < c.clock) {
            now = std::min(now + 1.0 / 60, c.clock);
            clock->advanceTo(std::chrono::nanoseconds(static_cast<std::int64_t>(now * 1e9)));
            waitForQueue(player, seconds(2));
            output->tick();
        }
        for (int tick = 0; tick < 3; ++tick) {
            waitForQueue(player, seconds(2));
            output->tick();
        }
        EXPECT_EQ(shownNumber(player), c.shown);
        const auto frame = output->currentFrame();
        ASSERT_TRUE(frame);
        dues.push_back(frame->due());
        // The item time stays the frame's own: seeks and the playhead go by it.
        EXPECT_EQ(frame->time, MediaTime(static_cast<std::int64_t>(std::ceil(frame->due().seconds() * 30 - 1e-6)), 30));
    }
    EXPECT_EQ(dues[0], seconds(0.5));
    EXPECT_EQ(dues[2], seconds(1));
    EXPECT_EQ(dues[3], MediaTime(61, 60));
    EXPECT_NEAR(dues[4].seconds(), 32 / 30.0 - 0.02, 1e-6);
    EXPECT_NEAR(dues[5].seconds(), 33 / 30.0 - 0.02, 1e-6);
}

// A 24 fps take drawn at 30: every fifth frame repeats the picture before (with texts of
// its own), and the next picture began a quarter frame after it. Each frame stays due at
// least half a frame after the one before, so a 60 Hz display shows every frame of the
// item, none dropped for the next one due on the same tick, and no picture goes up more
// than half a frame after it began.
TEST_F(PlayerTest, ATakeSlowerThanItIsDrawnShowsEveryFrameOfTheItem)
{
    media::testing::writeTestMedia(path("twentyfour.mp4"), {.frameCount = 48,
                                                            .frameRate = 24,
                                                            .frameNumberBars = true,
                                                            .h264 = true,
                                                            .maxBFrames = 2,
                                                            .gopSize = 24});
    const auto item = drawnAt30(path("twentyfour.mp4"), seconds(2));

    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    player.replaceCurrentItem(item);
    waitForFirstFrame(player);
    const auto& output = player.videoOutput();
    std::vector<MediaTime> shown;
    auto subscription = output->frameChanges().sink([&](MediaTime time) { shown.push_back(time); });
    player.play();
    int lastPicture = 0;
    // Display frames 2 ms after each 60th of a second, up to 1 s: a tick 2 ms after
    // frame n / 30 found the picture that began a quarter frame later due as well.
    for (int tick = 0; tick <= 60; ++tick) {
        clock->advanceTo(std::chrono::nanoseconds(1'000'000'000LL * tick / 60 + 2'000'000));
        waitForQueue(player, seconds(2));
        output->tick();
        const auto frame = output->currentFrame();
        ASSERT_TRUE(frame);
        // A new source picture goes up no sooner than it began and no more than half a
        // frame after.
        const int picture = media::testing::readFrameNumber(frame->image);
        if (picture != lastPicture) {
            EXPECT_LE(MediaTime(picture, 24).seconds(), frame->due().seconds() + 1e-9) << tick;
            EXPECT_LE(frame->due().seconds() - MediaTime(picture, 24).seconds(), 1 / 60.0 + 1e-9) << tick;
        }
        lastPicture = picture;
    }
    std::vector<MediaTime> expected;
    for (int n = 1; n <= 30; ++n)
        expected.push_back(MediaTime(n, 30));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(output->stats().droppedFrames, 0);
}

// A display frame being prepared reaches the screen a frame after its tick: given that
// lead, the tick shows the picture due then, and the offset it records is against the
// clock as it will read then. Paused, the lead changes nothing.
TEST(VideoOutputTest, ALeadShowsThePictureDueWhenTheDisplayFrameIsOnScreen)
{
    struct Case {
        double clock;
        double lead;
        bool playing;
        int shown; // the picture's number (k / 30 s), or -1 for none yet
    };
    const Case cases[] = {
        {0.050, 0, true, 1},          // 1/30 is due, 2/30 is not yet
        {0.050, 1.0 / 60, true, 2},   // on screen at 0.0667: 2/30 is due then
        {0.040, 1.0 / 60, true, 1},   // on screen at 0.0567: 2/30 is still ahead
        {0.050, 1.0 / 60, false, -1}, // paused: nothing queued shows
    };
    for (const Case& each : cases) {
        VideoOutput output(8);
        output.setClock([&] {
            return VideoOutput::ClockReading{.time = seconds(each.clock), .playing = each.playing};
        });
        output.flush(1);
        for (int number = 0; number < 6; ++number)
            output.push(1, {.image = QImage(), .time = MediaTime(number, 30)});
        output.tick(MediaTime::fromSeconds(each.lead, 60'000));
        const auto frame = output.currentFrame();
        const MediaTime expected = each.shown < 0 ? MediaTime::invalid() : MediaTime(each.shown, 30);
        EXPECT_EQ(frame ? frame->time : MediaTime::invalid(), expected) << each.clock << " + " << each.lead;
        if (each.shown >= 0) {
            const auto stats = output.stats();
            EXPECT_EQ(stats.droppedFrames, each.shown);
            ASSERT_EQ(stats.offsets.size(), 1u);
            EXPECT_NEAR(stats.offsets.front(), each.shown / 30.0 - (each.clock + each.lead), 1e-6);
        }
    }
}

// A source that decodes slower than it plays falls behind again soon after catching up
// with the clock: drawing then goes on decoding only the pictures others refer to, and
// behind even so, at the next key frame ahead (2 s here), which shows when its time
// comes, rather than at the clock's own picture, which would be reached by decoding
// every picture up to it.
TEST_F(PlayerTest, BehindAgainSoonAfterCatchingUpItDecodesFewerThenGoesOnAtTheNextKeyFrame)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    player.replaceCurrentItem(numbered());
    waitForFirstFrame(player);
    const auto& output = player.videoOutput();
    player.play();
    for (int tick = 1; tick <= 12; ++tick) {
        clock->advanceTo(std::chrono::nanoseconds(tick * 1'000'000'000LL / 60));
        waitForQueue(player, seconds(3));
        output->tick();
    }
    ASSERT_EQ(shownNumber(player), 6);
    const auto behindAt = [&](std::chrono::milliseconds at) {
        waitForQueue(player, seconds(3));
        clock->advanceTo(at);
        output->tick();
        const int queuedShown = shownNumber(player);
        waitForQueue(player, seconds(3));
        output->tick();
        return std::pair(queuedShown, shownNumber(player));
    };

    // Behind once (at 0.5 s): drawing goes on at the clock's own picture.
    EXPECT_EQ(behindAt(500ms).second, 15);

    // Behind again 0.3 s later: the queued pictures up to 19 show, then the clock's
    // own; from there the pictures nothing refers to are left out, each shown picture
    // standing for those after it, never more than two.
    EXPECT_EQ(behindAt(800ms), std::pair(19, 24));
    int last = 24;
    int repeats = 0;
    for (int frame = 25; frame <= 33; ++frame) {
        clock->advanceTo(std::chrono::nanoseconds(frame * 1'000'000'000LL / 30));
        waitForQueue(player, seconds(3));
        output->tick();
        const int number = shownNumber(player);
        EXPECT_GE(number, std::max(last, frame - 2)) << "at frame " << frame;
        repeats += number == last ? 1 : 0;
        last = number;
    }
    EXPECT_GT(repeats, 0);

    // Behind a third time: the queued pictures show, then nothing new until the key
    // frame at 2 s; the pictures from 1.5 s on are never drawn.
    const auto [queued, after] = behindAt(1500ms);
    EXPECT_LE(queued, 38);
    EXPECT_EQ(after, queued);
    const auto dropped = player.stats().droppedFrames;
    clock->advanceTo(2s);
    output->tick();
    EXPECT_EQ(shownNumber(player), 60);
    EXPECT_EQ(player.stats().droppedFrames, dropped);
}

// Behind a third time (decoding fewer), less than a second before a cut's end: the skip
// ahead looks for a key frame up to the cut's end, and the one that begins the source's
// next second there (stored ahead of its time, inside the window) is not one. Reading on
// from where decoding stands reaches the clock's own picture; taken for one, it was
// sought, and every picture from the key frame before was decoded again.
TEST_F(PlayerTest, ASkipAheadEndingAtAKeyFrameReadsOnFromWhereDecodingStands)
{
    // Source seconds 0 to 2 (key frames at 0 and 1 s), then 0 to 1: the key frame at 2 s
    // lies where the first cut ends.
    auto composition = std::make_shared<media::Composition>();
    const auto video = test::firstTrack(path("numbered.mp4"), media::MediaType::video);
    const auto track = composition->addMutableTrack(media::MediaType::video);
    track->insertTimeRange({MediaTime::zero(), seconds(2)}, video, MediaTime::zero());
    track->insertTimeRange({MediaTime::zero(), seconds(1)}, video, seconds(2));
    auto clock = std::make_shared<runtime::ManualClock>();
    std::atomic<int> decoded{0};
    Player player({.clock = clock, .beforeDecoding = [&decoded] { ++decoded; }, .decoderThreads = 1});
    player.replaceCurrentItem(std::make_shared<media::PlayerItem>(composition));
    waitForFirstFrame(player);
    const auto& output = player.videoOutput();
    player.play();
    // Display ticks at 60 Hz, from the one after `from` to `to`.
    const auto tick = [&](int from, int to) {
        for (int tick = from + 1; tick <= to; ++tick) {
            clock->advanceTo(std::chrono::nanoseconds(tick * 1'000'000'000LL / 60));
            waitForQueue(player, seconds(3));
            output->tick();
        }
    };
    const auto behindAt = [&](std::chrono::milliseconds at) {
        waitForQueue(player, seconds(3));
        clock->advanceTo(at);
        output->tick();
        waitForQueue(player, seconds(3));
        output->tick();
        return shownNumber(player);
    };
    tick(0, 12);
    // Behind, then behind again: decoding fewer from there.
    EXPECT_EQ(behindAt(500ms), 15);
    EXPECT_EQ(behindAt(800ms), 24);
    // On at the clock into the second from 1 s, then behind a third time.
    tick(48, 72);
    waitForQueue(player, seconds(3));
    const int before = decoded.load();
    const int shown = behindAt(1750ms);
    // The clock's own picture (1.733 s) or, left out, the one before it.
    EXPECT_GE(shown, 51);
    EXPECT_LE(shown, 52);
    // Those referred to from where decoding stood (1.367 s) up to it, and the pictures
    // queued after it: 10. Sought back, the 17 from the key frame at 1 s instead.
    EXPECT_LE(decoded.load() - before, 12);
}

// A decoder held before each picture until the test lets it on, each picture then
// costing the clock `cost`: a source slower to decode than it plays, in lockstep.
class SlowDecoder {
public:
    void beforeDecoding()
    {
        std::unique_lock lock(mutex_);
        ++arrivals_;
        changed_.wait(lock, [&] { return open_ || released_ >= arrivals_; });
    }
    bool waiting() const
    {
        std::lock_guard lock(mutex_);
        return !open_ && arrivals_ > released_;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    // Free running: while an item opens, and for the player's teardown.
    void open(bool free)
    {
        std::lock_guard lock(mutex_);
        open_ = free;
        released_ = arrivals_;
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t arrivals_ = 0;
    std::int64_t released_ = 0;
    bool open_ = true;
};

// Plays `item` on a decoder that costs the clock `cost` per picture, in lockstep: the
// clock moves on by `cost` for each picture decoded, by a display frame while the output
// is full, and the output ticks after each move, until the clock reaches `until`;
// `step` then looks at the player. The pictures the player dropped.
std::int64_t playOnSlowDecoder(const std::shared_ptr<media::PlayerItem>& item,
                               const std::function<std::chrono::nanoseconds(int picture)>& cost, MediaTime until,
                               const std::function<void(Player&)>& step);

std::int64_t playOnSlowDecoder(const std::shared_ptr<media::PlayerItem>& item, std::chrono::nanoseconds cost,
                               MediaTime until, const std::function<void(Player&)>& step)
{
    return playOnSlowDecoder(item, [cost](int) { return cost; }, until, step);
}

// As above, the picture decoded `picture`-th since the play began costing `cost(picture)`.
std::int64_t playOnSlowDecoder(const std::shared_ptr<media::PlayerItem>& item,
                               const std::function<std::chrono::nanoseconds(int picture)>& cost, MediaTime until,
                               const std::function<void(Player&)>& step)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    const auto slow = std::make_shared<SlowDecoder>();
    // One decoder thread, as the cost is charged: picture by picture. With a frame thread
    // per core, the pictures a thread holds back come out by turns with the machine's
    // size, not the source's.
    Player player({.clock = clock, .beforeDecoding = [slow] { slow->beforeDecoding(); }, .decoderThreads = 1});
    // Gone before the player, on any way out: its decode thread must not wait on it.
    struct FreeOnExit {
        SlowDecoder& decoder;
        ~FreeOnExit() { decoder.open(true); }
    } freeOnExit{*slow};
    player.replaceCurrentItem(item);
    bool shown = false;
    auto subscription = player.videoOutput()->frameChanges().sink([&](MediaTime) { shown = true; });
    EXPECT_TRUE(runUntil([&] { return shown; }));
    const auto& output = player.videoOutput();
    slow->open(false);
    player.play();
    int steps = 0;
    int decoded = 0;
    while (player.currentTime() < until) {
        const bool moved = runUntil([&] {
            return slow->waiting() || output->queuedCount() >= static_cast<std::size_t>(output->capacity());
        });
        EXPECT_TRUE(moved) << "the decoder neither asked for a picture nor filled the output at "
                           << player.currentTime().seconds() << " s";
        if (!moved || ++steps >= 1000)
            break;
        const bool decoding = slow->waiting();
        clock->advance(decoding ? cost(decoded++) : std::chrono::nanoseconds(1'000'000'000LL / 60));
        output->tick();
        step(player);
        if (decoding)
            slow->release();
    }
    EXPECT_LT(steps, 1000);
    return player.stats().droppedFrames;
}

// Each picture takes 1.2 frames to decode: decoding every one, the picture falls ever
// further behind its sound. The player leaves out the pictures nothing refers to rather
// than lag: the picture on screen stays within a few frames of the clock's own.
TEST_F(PlayerTest, ASourceSlowerToDecodeThanItPlaysDropsPicturesRatherThanLag)
{
    int lagging = 0;
    int worst = 0;
    const auto look = [&](const Player& player) {
        const int due = static_cast<int>(std::floor(player.currentTime().seconds() * 30));
        const int behind = due - shownNumber(player);
        // From the first second on, once the player has found the source slow.
        if (player.currentTime() >= seconds(1)) {
            worst = std::max(worst, behind);
            lagging += behind > 3 ? 1 : 0;
        }
    };
    const auto dropped =
        playOnSlowDecoder(numbered(), std::chrono::nanoseconds(1'000'000'000LL * 12 / 10 / 30), seconds(2.5), look);
    EXPECT_EQ(lagging, 0) << "the picture on screen lagged by up to " << worst << " frames";
    EXPECT_GT(dropped, 0);
}

// The same source from the first picture on: found slower than it plays while each
// picture comes later after its time than the one before, it decodes fewer pictures
// before it falls far enough behind to skip. The picture on screen stays within three
// frames of the clock's (the harness shows a picture a decoding step after it is drawn);
// waiting to fall behind twice, it lagged by six. So too when the pictures come by turns
// sooner and later, as a decoder's frame threads hand them out in pairs (a 4K take on two
// cores): their lateness never rises at every picture, and waiting for it the picture
// lagged by ten frames; composing costs more than a frame on average with nothing queued.
TEST_F(PlayerTest, ASourceSlowerToDecodeThanItPlaysDecodesFewerBeforeItFallsFarBehind)
{
    const std::int64_t frame = 1'000'000'000LL / 30;
    const struct {
        const char* name;
        std::function<std::chrono::nanoseconds(int)> cost;
    } cases[] = {
        {"1.2 frames a picture", [=](int) { return std::chrono::nanoseconds(frame * 12 / 10); }},
        {"0.6 and 1.8 frames by turns",
         [=](int picture) { return std::chrono::nanoseconds(picture % 2 == 0 ? frame * 6 / 10 : frame * 18 / 10); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        int worst = 0;
        const auto look = [&](const Player& player) {
            const int due = static_cast<int>(std::floor(player.currentTime().seconds() * 30));
            worst = std::max(worst, due - shownNumber(player));
        };
        playOnSlowDecoder(numbered(), test.cost, seconds(2.5), look);
        EXPECT_LE(worst, 3) << "the picture on screen lagged by " << worst << " frames";
    }
}

// A 60 fps take drawn at 30 on a decoder that takes 0.55 of a frame a picture: decoding
// every picture, it falls a tenth of a frame further behind each frame. The player
// leaves out first the pictures nothing refers to that no drawn time shows (one in six
// here: a third are referred to by none, half of those between the drawn times), which
// is enough: every picture shown is a drawn time's own (an even one), none standing in
// for the next, and the picture stays within two frames of the clock. Leaving out every
// picture nothing refers to stood the odd ones in for the even ones after them.
TEST_F(PlayerTest, ATakeFasterThanItIsDrawnLeavesOutUndrawnPicturesFirstKeepingEveryDrawnOne)
{
    const auto item = drawnAt30(path("sixty.mp4"), seconds(3));

    std::vector<int> standIns;
    int worst = 0;
    const auto look = [&](const Player& player) {
        const int number = shownNumber(player);
        if (number % 2 != 0 && (standIns.empty() || standIns.back() != number))
            standIns.push_back(number);
        if (player.currentTime() >= seconds(1))
            worst = std::max(worst, static_cast<int>(std::floor(player.currentTime().seconds() * 30)) - number / 2);
    };
    playOnSlowDecoder(item, std::chrono::nanoseconds(1'000'000'000LL * 55 / 100 / 30), seconds(2.5), look);
    EXPECT_TRUE(standIns.empty()) << "picture " << standIns.front() << " stood in for the one after it, and "
                                  << standIns.size() - 1 << " more";
    EXPECT_LE(worst, 2) << "the picture on screen lagged by " << worst << " frames";
}

// A 60 fps take drawn at 30 on a decoder that keeps up: the pictures nothing refers to
// that no drawn time shows are never decoded (a third of the take is referred to by
// none, half of those between the drawn times: 30 of 180), every drawn picture is its
// time's own, a pause and a play on decode nothing again, and after the play an exact
// seek between the drawn times shows its own picture. With the cut (source picture 120
// on from 1 s and a sixtieth, off the frame grid), the cut readied ahead takes its drawn
// times from its first drawn one (source picture 121), not from its own start: from
// there every undrawn picture would be taken for drawn and the drawn ones left out.
TEST_F(PlayerTest, ATakeFasterThanItIsDrawnDecodesOnlyThePicturesItShowsOrRefersTo)
{
    struct Case {
        const char* name;
        // Source picture 120 on from this many sixtieths of a second; none: the whole take.
        std::optional<int> cutAt;
    };
    for (const Case& c : {Case{"the whole take", std::nullopt}, Case{"cut off the grid", 61}}) {
        SCOPED_TRACE(c.name);
        const MediaTime length = seconds(3);
        auto item = drawnAt30(path("sixty.mp4"), length);
        if (c.cutAt) {
            auto composition = std::make_shared<media::Composition>();
            const auto video = test::firstTrack(path("sixty.mp4"), media::MediaType::video);
            const auto track = composition->addMutableTrack(media::MediaType::video);
            const MediaTime cut(*c.cutAt, 60);
            track->insertTimeRange({MediaTime::zero(), cut}, video, MediaTime::zero());
            track->insertTimeRange({MediaTime(120, 60), seconds(1)}, video, cut);
            const auto drawn = std::make_shared<media::PlayerItem>(composition);
            drawn->setVideoComposition(item->videoComposition());
            item = drawn;
        }
        const MediaTime end = item->composition()->duration();
        // The source picture a drawn time shows.
        const auto pictureAt = [&](const MediaTime& time) {
            const MediaTime cut = c.cutAt ? MediaTime(*c.cutAt, 60) : end;
            const MediaTime source = time < cut ? time : time - cut + MediaTime(120, 60);
            return static_cast<int>(std::floor(source.seconds() * 60 + 1e-6));
        };
        auto clock = std::make_shared<runtime::ManualClock>();
        std::atomic<int> decoded{0};
        Player player({.clock = clock, .beforeDecoding = [&decoded] { ++decoded; }, .decoderThreads = 1});
        player.replaceCurrentItem(item);
        waitForFirstFrame(player);
        const auto& output = player.videoOutput();
        std::vector<int> shown;
        std::vector<int> wanted;
        for (MediaTime time = MediaTime::zero(); time < end; time += MediaTime(1, 30))
            wanted.push_back(pictureAt(time));
        const auto tick = [&](int tick) {
            clock->advanceTo(std::chrono::nanoseconds(tick * 1'000'000'000LL / 60));
            waitForQueue(player, end);
            output->tick();
            if (const int number = shownNumber(player); shown.empty() || shown.back() != number)
                shown.push_back(number);
        };
        player.play();
        int at = 1;
        for (; at <= 80; ++at)
            tick(at);
        // Paused on a drawn time and played on, from the pictures it holds.
        player.pause();
        drainEvents();
        player.play();
        const int beforeThePlayOn = decoded.load();
        tick(at);
        EXPECT_LE(decoded.load() - beforeThePlayOn, 2) << "the play on decoded its pictures again";
        for (++at; MediaTime(at, 60) <= end; ++at)
            tick(at);
        player.pause();
        drainEvents();
        EXPECT_EQ(shown, wanted);
        // Every picture the play reads through, but the undrawn ones nothing refers to:
        // cut, source pictures 0 to 60 and 120 to 179 less 10 each, and 62, which tells
        // where 60 ends (the cut's first, 120, is a key frame: nothing before it).
        EXPECT_EQ(decoded.load(), c.cutAt ? 61 - 10 + 1 + 60 - 10 : 180 - 30);
        // Paused seeks among the last pictures decoded, a sixtieth apart, between the
        // drawn times too: each its own picture, none the drawn one before standing in.
        for (int back = 6; back >= 1; --back) {
            const MediaTime time = end - MediaTime(back, 60);
            ASSERT_TRUE(seekAndWait(player, time));
            EXPECT_EQ(shownNumber(player), pictureAt(time)) << "at " << time.seconds() << " s";
        }
    }
}

// A source that keeps up, stalled once (a picture that costs several frames, past
// the pictures queued ahead): the player catches up and goes on drawing every
// picture, its own at each frame, never standing one for the next.
TEST_F(PlayerTest, AStallOnceOnASourceThatKeepsUpLeavesNoPictureOutAfter)
{
    const auto frame = std::chrono::nanoseconds(1'000'000'000LL / 30);
    for (const int stall : {4, 5, 6, 7}) {
        SCOPED_TRACE(stall);
        std::vector<int> shown;
        const auto look = [&](const Player& player) {
            if (shown.empty() || shown.back() != shownNumber(player))
                shown.push_back(shownNumber(player));
        };
        playOnSlowDecoder(
            numbered(), [&](int picture) { return picture == 20 ? stall * frame : 3 * frame / 10; }, seconds(2.5),
            look);
        // From a few pictures after the stall on, one picture after the other.
        const auto after = std::find_if(shown.begin(), shown.end(), [](int number) { return number >= 30; });
        ASSERT_NE(after, shown.end());
        for (auto picture = after; std::next(picture) != shown.end(); ++picture)
            EXPECT_EQ(*std::next(picture), *picture + 1) << "after picture " << *picture;
        EXPECT_GE(shown.back(), 70);
    }
}

// A source whose first pictures cost 1.2 frames each to decode (a busy core as the play
// starts), the rest 0.3: the player leaves out the pictures nothing refers to while it
// must, then, cheap again, decodes every picture once more, each picture its own, one
// after the other, for the rest of the play; left out to the end, two in three stood in
// for the next.
TEST_F(PlayerTest, ASourceDearOnlyAtItsStartDecodesEveryPictureAgainOnceCheap)
{
    media::testing::writeTestMedia(
        path("dear-start.mp4"),
        {.frameCount = 150, .frameNumberBars = true, .h264 = true, .maxBFrames = 2, .gopSize = 30});
    const auto frame = std::chrono::nanoseconds(1'000'000'000LL / 30);
    std::vector<int> shown;
    int worst = 0;
    const auto look = [&](const Player& player) {
        const int number = shownNumber(player);
        if (shown.empty() || shown.back() != number)
            shown.push_back(number);
        worst = std::max(worst, static_cast<int>(std::floor(player.currentTime().seconds() * 30)) - number);
    };
    playOnSlowDecoder(
        test::itemOf(path("dear-start.mp4"), false),
        [&](int picture) { return picture < 12 ? 12 * frame / 10 : 3 * frame / 10; }, seconds(4.8), look);
    // From the fourth key frame (picture 90) on, one picture after the other; before it,
    // some picture stood for the next.
    const auto after = std::find_if(shown.begin(), shown.end(), [](int number) { return number >= 90; });
    ASSERT_NE(after, shown.end());
    bool leftOut = false;
    for (auto picture = shown.begin(); picture != after; ++picture)
        leftOut = leftOut || *std::next(picture) > *picture + 1;
    EXPECT_TRUE(leftOut);
    for (auto picture = after; std::next(picture) != shown.end(); ++picture)
        EXPECT_EQ(*std::next(picture), *picture + 1) << "after picture " << *picture;
    EXPECT_GE(shown.back(), 140);
    EXPECT_LE(worst, 3) << "the picture on screen lagged by " << worst << " frames";
}

// A cut into the middle of a source decoding at 0.6 of a frame's time per picture: its
// first picture (source picture 57) is nine pictures others refer to past the key frame
// before it, more than the pictures queued ahead last for. Readied while the output is
// well ahead, it shows on time, and the picture on screen never lags the clock by more
// than a frame, the cut's pictures their own.
TEST_F(PlayerTest, ACutIntoTheMiddleOfASlowSourceIsReadiedAheadAndShowsOnTime)
{
    double worst = 0;
    int cutPictures = 0;
    const auto look = [&](const Player& player) {
        const auto frame = player.videoOutput()->currentFrame();
        ASSERT_TRUE(frame);
        if (player.currentTime() >= seconds(0.8))
            worst = std::max(worst, (player.currentTime() - frame->time).seconds());
        if (frame->time >= seconds(1)) {
            ++cutPictures;
            const int own = 57 + static_cast<int>(std::lround((frame->time - seconds(1)).seconds() * 30));
            EXPECT_EQ(shownNumber(player), own) << "at " << frame->time.seconds() << " s";
        }
    };
    playOnSlowDecoder(cutInto(path("numbered.mp4"), seconds(1), 57, seconds(1)),
                      std::chrono::nanoseconds(1'000'000'000LL * 6 / 10 / 30), seconds(1.5), look);
    EXPECT_GT(cutPictures, 0);
    EXPECT_LE(worst, 1.0 / 30 + 1e-6) << "the picture on screen lagged the clock by " << worst * 1000 << " ms";
}

// A source that only just keeps up, each picture costing nine tenths of a frame or a little
// more (a camera's 4K take on two cores with one busy), with a cut at 2 s into its middle
// (source picture 57, nine pictures others refer to past the key frame before it): the
// output never holds the pictures that readying the cut may wait on, so the cut is read
// cold at its time, some 500 ms late. Composing that dear with nothing queued ahead, the
// player leaves out the pictures nothing refers to, gets ahead, readies the cut and shows
// it on time: the picture on screen never lags the clock by more than a frame.
TEST_F(PlayerTest, ASourceThatOnlyJustKeepsUpLeavesPicturesOutToReadyTheCutAhead)
{
    media::testing::writeTestMedia(
        path("five-seconds.mp4"),
        {.frameCount = 150, .frameNumberBars = true, .h264 = true, .maxBFrames = 2, .gopSize = 30});
    auto composition = std::make_shared<media::Composition>();
    const auto video = test::firstTrack(path("five-seconds.mp4"), media::MediaType::video);
    const auto track = composition->addMutableTrack(media::MediaType::video);
    track->insertTimeRange({seconds(3), seconds(2)}, video, MediaTime::zero());
    track->insertTimeRange({MediaTime(57, 30), seconds(1)}, video, seconds(2));
    for (const int hundredths : {90, 95}) {
        SCOPED_TRACE(hundredths);
        double worst = 0;
        const auto look = [&](const Player& player) {
            const auto frame = player.videoOutput()->currentFrame();
            ASSERT_TRUE(frame);
            worst = std::max(worst, (player.currentTime() - frame->time).seconds());
        };
        playOnSlowDecoder(std::make_shared<media::PlayerItem>(composition),
                          std::chrono::nanoseconds(1'000'000'000LL * hundredths / 100 / 30), seconds(2.5), look);
        EXPECT_LE(worst, 1.0 / 30 + 1e-6) << "the picture on screen lagged the clock by " << worst * 1000 << " ms";
    }
}

// The same slow source, the seventh picture decoded (a step readying the cut at 1.5 s) as
// dear as ten frames, as a trimmed take's hidden pictures before its start can be: a
// step that dear, more than the output ever queues, must not shut readying out for the
// rest of the play, or the cut is read cold at its time and shows some 80 ms late.
TEST_F(PlayerTest, OneDearReadyingStepDoesNotStopCutsBeingReadiedLater)
{
    auto composition = std::make_shared<media::Composition>();
    const auto video = test::firstTrack(path("numbered.mp4"), media::MediaType::video);
    const auto track = composition->addMutableTrack(media::MediaType::video);
    track->insertTimeRange({MediaTime::zero(), seconds(1.5)}, video, MediaTime::zero());
    track->insertTimeRange({MediaTime(57, 30), seconds(1)}, video, seconds(1.5));
    double worst = 0;
    int cutPictures = 0;
    const auto look = [&](const Player& player) {
        const auto frame = player.videoOutput()->currentFrame();
        ASSERT_TRUE(frame);
        if (player.currentTime() >= seconds(1.4))
            worst = std::max(worst, (player.currentTime() - frame->time).seconds());
        if (frame->time >= seconds(1.5))
            ++cutPictures;
    };
    const std::chrono::nanoseconds frame(1'000'000'000LL / 30);
    playOnSlowDecoder(
        std::make_shared<media::PlayerItem>(composition),
        [&](int picture) { return picture == 6 ? 10 * frame : 6 * frame / 10; },
        seconds(2), look);
    EXPECT_GT(cutPictures, 0);
    EXPECT_LE(worst, 1.0 / 30 + 1e-6) << "the picture on screen lagged the clock by " << worst * 1000 << " ms";
}

// A source in one long group of pictures, cut at 2 s to source picture 100, its first
// pictures costing 1.5 frames each to decode (so every picture nothing refers to is left
// out), the rest 0.4: readying the cut between the first cut's pictures does not reach
// it by its time. The first cut's last pictures are dropped instead, the one on screen
// standing for them, and the cut shows with its sound, each picture its own; drawn
// late, the picture on screen lagged its sound by 240 ms.
TEST_F(PlayerTest, ACutItsReadyingCannotReachInTimeDropsThePicturesBeforeIt)
{
    media::testing::writeTestMedia(path("one-group.mp4"), {.frameCount = 150,
                                                           .frameNumberBars = true,
                                                           .h264 = true,
                                                           .maxBFrames = 2,
                                                           .gopSize = 150});
    double worst = 0;
    int cutPictures = 0;
    const auto look = [&](const Player& player) {
        const auto frame = player.videoOutput()->currentFrame();
        ASSERT_TRUE(frame);
        if (player.currentTime() < seconds(2 + 1.0 / 30))
            return;
        worst = std::max(worst, (player.currentTime() - frame->time).seconds());
        if (frame->time >= seconds(2)) {
            ++cutPictures;
            // Its own picture, or one a picture nothing refers to stood in for.
            const int own = 100 + static_cast<int>(std::lround((frame->time - seconds(2)).seconds() * 30));
            EXPECT_LE(shownNumber(player), own) << "at " << frame->time.seconds() << " s";
            EXPECT_GE(shownNumber(player), own - 2) << "at " << frame->time.seconds() << " s";
        }
    };
    const std::chrono::nanoseconds frame(1'000'000'000LL / 30);
    playOnSlowDecoder(
        cutInto(path("one-group.mp4"), seconds(2), 100, seconds(1)),
        [&](int picture) { return picture < 20 ? 3 * frame / 2 : 4 * frame / 10; }, seconds(2.5), look);
    EXPECT_GT(cutPictures, 0);
    EXPECT_LE(worst, 1.0 / 30 + 1e-6) << "the picture on screen lagged the clock by " << worst * 1000 << " ms";
}

// A phone's trimmed take (ffmpeg -ss 1.5 -c copy: its edit list starts it at picture 45,
// the 45 from the key frame before stored too), cut into a second in and then at its
// start, on the slow source. Readying its start decodes the hidden pictures, which never
// come out; in one step, a third of a frame each, they held the picture at the play's
// start some ten frames behind its sound.
TEST_F(PlayerTest, ATrimmedTakesHiddenPicturesAreReadiedWithoutHoldingThePlaysPicture)
{
    const QString trimmed = path("trimmed.mp4");
    media::testing::writeTestMedia(path("long-groups.mp4"),
                                   {.frameCount = 120, .frameNumberBars = true, .h264 = true, .gopSize = 60});
    ASSERT_EQ(media::testing::runFfmpeg({"-ss", "1.5", "-i", path("long-groups.mp4"), "-c", "copy", trimmed}), QString());
    auto composition = std::make_shared<media::Composition>();
    const auto video = test::firstTrack(trimmed, media::MediaType::video);
    const auto track = composition->addMutableTrack(media::MediaType::video);
    track->insertTimeRange({seconds(1), seconds(1)}, video, MediaTime::zero());
    track->insertTimeRange({MediaTime::zero(), seconds(1)}, video, seconds(1));
    double worst = 0;
    int cutPictures = 0;
    int wrong = 0;
    const auto look = [&](const Player& player) {
        const auto frame = player.videoOutput()->currentFrame();
        ASSERT_TRUE(frame);
        worst = std::max(worst, (player.currentTime() - frame->time).seconds());
        // The take's own picture at its time: its second at first, then its start.
        const int item = static_cast<int>(std::lround(frame->time.seconds() * 30));
        wrong += shownNumber(player) != (item < 30 ? 75 + item : 45 + item - 30) ? 1 : 0;
        cutPictures += item >= 30 ? 1 : 0;
    };
    playOnSlowDecoder(std::make_shared<media::PlayerItem>(composition),
                      std::chrono::nanoseconds(1'000'000'000LL / 3 / 30), seconds(1.8), look);
    EXPECT_GT(cutPictures, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_LE(worst, 1.0 / 30 + 1e-6) << "the picture on screen lagged the clock by " << worst * 1000 << " ms";
}

TEST_F(PlayerTest, AVideoEndingBeforeItsSoundHoldsItsLastPictureWhileTheSoundGoesOn)
{
    // One picture over two seconds of sound; a cut from 0.5 s to 1.5 s laid in as an
    // edit lays a clip: what the video track holds of the window.
    media::testing::writeTestMedia(path("still.mp4"),
                                   {.frameCount = 1, .frameNumberBars = true, .audioSeconds = 2, .channels = 2});
    const auto video = test::firstTrack(path("still.mp4"), media::MediaType::video);
    const media::MediaTimeRange window{seconds(0.5), seconds(1)};
    auto composition = std::make_shared<media::Composition>();
    composition->addMutableTrack(media::MediaType::video)
        ->insertTimeRange(window.intersection(video->timeRange), video, MediaTime::zero());
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    player.replaceCurrentItem(std::make_shared<media::PlayerItem>(composition));
    waitForFirstFrame(player);
    EXPECT_EQ(shownNumber(player), 0);
    EXPECT_TRUE(seekAndWait(player, seconds(0.7)));
    EXPECT_EQ(shownNumber(player), 0);
    EXPECT_TRUE(seekAndWait(player, seconds(0.3), seconds(0.05), seconds(0.05)));
    EXPECT_EQ(shownNumber(player), 0);

    // Played from there to the end: the picture all the way.
    std::vector<MediaTime> ends;
    auto endSubscription = player.itemEnds().sink([&](MediaTime time) { ends.push_back(time); });
    const auto& output = player.videoOutput();
    player.play();
    for (int tick = 1; tick <= 48 && ends.empty(); ++tick) {
        clock->advance(std::chrono::nanoseconds(1'000'000'000LL / 60));
        waitForQueue(player, seconds(1));
        output->tick();
        EXPECT_EQ(shownNumber(player), 0) << tick;
    }
    ASSERT_TRUE(runUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<MediaTime>{seconds(1)});
    EXPECT_GE(player.stats().shownFrames, 15);
}

TEST_F(PlayerTest, AnItemOfNoLengthEndsAsSoonAsItPlays)
{
    for (bool beforeItLands : {true, false}) {
        SCOPED_TRACE(beforeItLands);
        auto clock = std::make_shared<runtime::ManualClock>();
        Player player({.clock = clock});
        std::vector<MediaTime> ends;
        auto endSubscription = player.itemEnds().sink([&](MediaTime time) { ends.push_back(time); });
        player.replaceCurrentItem(std::make_shared<media::PlayerItem>(std::make_shared<media::Composition>()));
        if (!beforeItLands)
            drainEvents();
        player.play();
        EXPECT_TRUE(ends.empty()); // never inside the call
        ASSERT_TRUE(runUntil([&] { return !ends.empty(); }));
        EXPECT_EQ(ends, std::vector<MediaTime>{MediaTime::zero()});
        EXPECT_EQ(player.rate(), 0.0);
    }
}

TEST_F(PlayerTest, ThePeriodicObserverReportsWhilePlayingAndOnJumps)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    player.replaceCurrentItem(numbered());
    waitForFirstFrame(player);
    std::vector<MediaTime> times;
    auto observer = player.addPeriodicTimeObserver(seconds(0.25), [&](MediaTime time) { times.push_back(time); });

    player.play();
    for (int step = 0; step < 20; ++step) {
        clock->advance(50ms);
        drainEvents();
    }
    EXPECT_EQ(times, (std::vector<MediaTime>{seconds(0.25), seconds(0.5), seconds(0.75), seconds(1)}));

    player.pause();
    drainEvents();
    ASSERT_EQ(times.size(), 5u);
    EXPECT_EQ(times.back(), seconds(1));
    clock->advance(1s);
    drainEvents();
    EXPECT_EQ(times.size(), 5u);

    EXPECT_TRUE(seekAndWait(player, seconds(2)));
    drainEvents();
    ASSERT_EQ(times.size(), 6u);
    EXPECT_EQ(times.back(), seconds(2));

    observer.cancel();
    player.play();
    clock->advance(500ms);
    drainEvents();
    EXPECT_EQ(times.size(), 6u);
}

TEST_F(PlayerTest, WhileSoundPlaysTheClockIsTheSoundsPosition)
{
    // The output holds 0.2 s; the manual clock moves a second, but only what was
    // written can have played.
    auto clock = std::make_shared<runtime::ManualClock>();
    auto output = std::make_shared<test::RecordingAudioOutput>(clock, 0.2);
    Player player({.clock = clock, .audioOutput = output});
    player.replaceCurrentItem(numbered(true));
    waitForFirstFrame(player);
    player.play();
    ASSERT_TRUE(runUntil([&] { return output->frameCount() >= 9600; }));
    clock->advance(1s);
    EXPECT_EQ(player.currentTime(), seconds(0.2));
}

// A mix that plays the item's sound track at half its volume.
std::shared_ptr<media::AudioMix> halfVolume(const media::PlayerItem& item)
{
    const auto soundTrack = item.composition()->tracks(media::MediaType::audio).front();
    media::AudioMixInputParameters half(soundTrack->trackID());
    half.setVolume(0.5f, MediaTime::zero());
    auto mix = std::make_shared<media::AudioMix>();
    mix->setInputParameters({half});
    return mix;
}

double rms(const std::vector<float>& samples, std::size_t from, std::size_t count)
{
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(count));
}

TEST_F(PlayerTest, ASoundThatCannotBeReadLeavesTheClockToTheSuspendingOne)
{
    // The sound comes from a file of its own, gone by the time the item plays.
    const QString tone = path("gone.m4a");
    media::testing::writeTestMedia(tone, {.frameCount = 0, .audioSeconds = 3});
    auto item = numbered();
    auto composition = std::const_pointer_cast<media::Composition>(item->composition());
    composition->addMutableTrack(media::MediaType::audio)
        ->insertTimeRange({MediaTime::zero(), seconds(3)}, test::firstTrack(tone, media::MediaType::audio),
                          MediaTime::zero());
    ASSERT_TRUE(QFile::remove(tone));

    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock, .audioOutput = std::make_shared<NullAudioOutput>(clock)});
    player.replaceCurrentItem(item);
    waitForFirstFrame(player);
    bool ended = false;
    auto endSubscription = player.itemEnds().sink([&](MediaTime) { ended = true; });
    player.play();
    // The clock moves as the loop turns: the sound's failure reaches the player whenever
    // its thread gets to it, and the time must go on from there to the end.
    ASSERT_TRUE(runUntil([&] {
        clock->advance(10ms);
        return ended;
    }));
    EXPECT_EQ(player.currentTime(), seconds(3));
}

TEST_F(PlayerTest, AnOutputThatRefusesTheStreamLeavesTheClockToKeepTime)
{
    class RefusingOutput final : public NullAudioOutput {
    public:
        using NullAudioOutput::NullAudioOutput;
        bool start(int, int) override { return false; }
    };
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock, .audioOutput = std::make_shared<RefusingOutput>(clock)});
    player.replaceCurrentItem(numbered(true));
    waitForFirstFrame(player);
    bool ended = false;
    auto endSubscription = player.itemEnds().sink([&](MediaTime) { ended = true; });
    player.play();
    clock->advance(1s);
    EXPECT_EQ(player.currentTime(), seconds(1));
    clock->advance(2500ms);
    ASSERT_TRUE(runUntil([&] { return ended; }));
    EXPECT_EQ(player.currentTime(), seconds(3));
}

TEST_F(PlayerTest, ANewMixReachesThePlayingItemAtTheNextUnwrittenSample)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    auto output = std::make_shared<test::RecordingAudioOutput>(clock, 0.2);
    Player player({.clock = clock, .audioOutput = output});
    const auto item = numbered(true);
    player.replaceCurrentItem(item);
    waitForFirstFrame(player);
    player.play();
    ASSERT_TRUE(runUntil([&] { return output->frameCount() >= 9600; }));
    drainEvents();
    const std::size_t before = output->frameCount();
    ASSERT_EQ(before, 9600u);

    const auto mix = halfVolume(*item);
    player.setAudioMix(mix);
    EXPECT_EQ(player.currentItem(), item);
    EXPECT_EQ(item->audioMix(), mix);

    while (output->frameCount() < 48000) {
        clock->advance(50ms);
        ASSERT_TRUE(runUntil([&] { return output->framesFree() == 0 || output->frameCount() >= 48000; }));
    }
    // The same tone read plainly, for reference.
    media::CompositionAudioReader reference(item->composition(), nullptr, {MediaTime::zero(), seconds(1)});
    std::vector<float> plain, chunk;
    while (reference.read(chunk, 4800))
        plain.insert(plain.end(), chunk.begin(), chunk.end());
    const auto recorded = output->samples();
    ASSERT_GE(recorded.size(), plain.size());
    const std::size_t block = 960; // 10 ms, interleaved
    for (std::size_t at = 0; at + block <= plain.size(); at += block) {
        SCOPED_TRACE(at / 2);
        const double expected = rms(plain, at, block) * (at < before * 2 ? 1.0 : 0.5);
        // The first 10 ms of the new reading carry the decoder's restart after its seek.
        if (expected < 0.01 || at == before * 2)
            continue;
        EXPECT_NEAR(rms(recorded, at, block), expected, expected * 0.05);
    }
}

// A seek sounds from the files the player's sound has open: the sound's file gone after a
// play, a play from another place still sounds, sample for sample.
TEST_F(PlayerTest, AfterASeekTheSoundPlaysFromTheFilesAlreadyOpen)
{
    QTemporaryDir own;
    const QString soundPath = own.filePath("sound.mp4");
    ASSERT_TRUE(QFile::copy(path("numbered.mp4"), soundPath));
    const auto video = test::firstTrack(path("numbered.mp4"), media::MediaType::video);
    const auto sound = test::firstTrack(soundPath, media::MediaType::audio);
    auto composition = std::make_shared<media::Composition>();
    composition->addMutableTrack(media::MediaType::video)->insertTimeRange({seconds(0), seconds(3)}, video, seconds(0));
    composition->addMutableTrack(media::MediaType::audio)->insertTimeRange({seconds(0), seconds(3)}, sound, seconds(0));
    media::CompositionAudioReader reference(composition, nullptr, {seconds(2), seconds(0.5)});
    std::vector<float> expected, chunk;
    while (reference.read(chunk, 4800))
        expected.insert(expected.end(), chunk.begin(), chunk.end());

    auto clock = std::make_shared<runtime::ManualClock>();
    auto output = std::make_shared<test::RecordingAudioOutput>(clock, 0.2);
    Player player({.clock = clock, .audioOutput = output});
    player.replaceCurrentItem(std::make_shared<media::PlayerItem>(composition));
    waitForFirstFrame(player);
    const auto playFor = [&](std::size_t frames) {
        const std::size_t until = output->frameCount() + frames;
        player.play();
        while (output->frameCount() < until) {
            clock->advance(50ms);
            ASSERT_TRUE(runUntil([&] { return output->framesFree() == 0 || output->frameCount() >= until; }));
        }
        player.pause();
    };
    ASSERT_TRUE(seekAndWait(player, seconds(0.5)));
    playFor(4800);
    ASSERT_TRUE(QFile::remove(soundPath));
    ASSERT_TRUE(seekAndWait(player, seconds(2)));
    const std::size_t from = output->frameCount();
    playFor(24000);
    const auto recorded = output->samples();
    ASSERT_GE(recorded.size(), 2 * (from + 24000));
    double worst = 0;
    for (std::size_t i = 0; i < 48000 && i < expected.size(); ++i)
        worst = std::max(worst, double(std::abs(recorded[2 * from + i] - expected[i])));
    EXPECT_LT(worst, 1e-4) << "the sound from 2 s, sample for sample";
}

// Paused, the player reads the sound at its place ahead, so a play sounds at once; what
// plays is the sound from the place it was paused at last, in the mix set last, whether
// the play comes before that read or after.
TEST_F(PlayerTest, APlayFromAPausedPlaceSoundsFromThereInTheMixSetMeanwhile)
{
    for (const bool settled : {true, false}) {
        SCOPED_TRACE(settled ? "played once the place settled" : "played at once");
        auto clock = std::make_shared<runtime::ManualClock>();
        auto output = std::make_shared<test::RecordingAudioOutput>(clock, 0.2);
        Player player({.clock = clock, .audioOutput = output});
        const auto item = numbered(true);
        player.replaceCurrentItem(item);
        waitForFirstFrame(player);
        const auto settle = [&] {
            QElapsedTimer waited;
            waited.start();
            runUntil([&] { return waited.elapsed() >= (settled ? 300 : 0); });
        };
        ASSERT_TRUE(seekAndWait(player, seconds(1)));
        settle();
        ASSERT_TRUE(seekAndWait(player, seconds(1.5)));
        settle();
        const auto mix = halfVolume(*item);
        player.setAudioMix(mix);
        settle();
        player.play();
        while (output->frameCount() < 24000) {
            clock->advance(50ms);
            ASSERT_TRUE(runUntil([&] { return output->framesFree() == 0 || output->frameCount() >= 24000; }));
        }
        media::CompositionAudioReader reference(item->composition(), mix, {seconds(1.5), seconds(0.5)});
        std::vector<float> expected, chunk;
        while (reference.read(chunk, 4800))
            expected.insert(expected.end(), chunk.begin(), chunk.end());
        const auto recorded = output->samples();
        ASSERT_GE(recorded.size(), 48000u);
        double worst = 0;
        for (std::size_t i = 0; i < 48000 && i < expected.size(); ++i)
            worst = std::max(worst, double(std::abs(recorded[i] - expected[i])));
        EXPECT_LT(worst, 1e-4) << "the sound from 1.5 s at half volume, sample for sample";
    }
}

TEST_F(PlayerTest, ANewVideoCompositionRedrawsThePausedPicture)
{
    Player player;
    const auto item = numbered();
    player.replaceCurrentItem(item);
    waitForFirstFrame(player);
    EXPECT_TRUE(seekAndWait(player, seconds(1.5)));
    ASSERT_EQ(shownNumber(player), 45);

    // The picture hidden over a red background.
    const auto track = item->composition()->tracks(media::MediaType::video).front();
    auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
    instruction->setTimeRange({MediaTime::zero(), seconds(3)});
    instruction->setBackgroundColor(QColor(Qt::red));
    auto layer = media::LayerInstruction::forTrack(*track);
    layer.setOpacity(0, MediaTime::zero());
    instruction->setLayerInstructions({layer});
    auto hidden = std::make_shared<media::VideoComposition>();
    hidden->setRenderSize({160, 90});
    hidden->setFrameDuration({1, 30});
    hidden->setInstructions({instruction});

    std::vector<MediaTime> changes;
    auto subscription = player.videoOutput()->frameChanges().sink([&](MediaTime time) { changes.push_back(time); });
    player.setVideoComposition(hidden);
    const auto isRed = [&] {
        const auto frame = player.videoOutput()->currentFrame();
        return frame && QColor(frame->image.pixel(80, 60)) == QColor(Qt::red);
    };
    ASSERT_TRUE(runUntil(isRed));
    ASSERT_TRUE(runUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes.back(), seconds(1.5));
    EXPECT_EQ(player.currentTime(), seconds(1.5));

    player.setVideoComposition(nullptr);
    ASSERT_TRUE(runUntil([&] { return shownNumber(player) == 45; }));
}

// A smaller copy of a source's pictures (a preview's proxy) drawn in its place: the
// picture fills the frame as the source's did, at the same times, paused and playing.
TEST_F(PlayerTest, StandInsAreDrawnInPlaceOfTheirSourcesAtTheSourcesSizeAndTimes)
{
    const QString source = path("wide.mp4");
    // Half the size, with a red mark in its lower right corner that the source lacks.
    const QString smaller = path("wide-smaller.mp4");
    ASSERT_EQ(media::testing::runFfmpeg({"-i", source, "-vf",
                                         "scale=160:90,drawbox=x=iw-16:y=ih-16:w=16:h=16:color=red:t=fill", "-c:v",
                                         "libx264", "-g", "30", "-bf", "2", smaller}),
              QString());
    auto standIns = std::make_shared<media::PictureStandIns>();
    (*standIns)[QUrl::fromLocalFile(source)] = test::firstTrack(smaller, media::MediaType::video);
    const auto isRed = [](QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90; };
    const auto marked = [&](const Player& player) {
        const QImage image = shownImage(player);
        return !image.isNull() && isRed(image.pixel(image.width() - 6, image.height() - 6));
    };

    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    player.replaceCurrentItem(test::itemOf(source, false));
    waitForFirstFrame(player);
    EXPECT_TRUE(seekAndWait(player, seconds(1.5)));
    ASSERT_EQ(shownNumber(player), 45);
    EXPECT_FALSE(marked(player));

    // Paused, the picture on screen is drawn again from the stand-in, filling the frame:
    // its mark in the corner at twice its size.
    player.setPictureStandIns(standIns);
    ASSERT_TRUE(runUntil([&] { return marked(player); }));
    const QImage drawn = shownImage(player);
    EXPECT_EQ(drawn.size(), QSize(320, 180));
    EXPECT_TRUE(isRed(drawn.pixel(320 - 28, 180 - 28)));
    EXPECT_FALSE(isRed(drawn.pixel(320 - 40, 180 - 40)));
    EXPECT_EQ(shownNumber(player), 45);
    EXPECT_EQ(player.currentTime(), seconds(1.5));
    EXPECT_TRUE(seekAndWait(player, seconds(0.5)));
    EXPECT_EQ(shownNumber(player), 15);
    EXPECT_TRUE(marked(player));

    // Playing, pictures come from the source until the stand-ins come back, then from
    // them at the clock's picture.
    player.setPictureStandIns(nullptr);
    ASSERT_TRUE(runUntil([&] { return !marked(player); }));
    player.play();
    for (int tick = 1; tick <= 30; ++tick)
        tickTo(player, *clock, tick);
    EXPECT_EQ(shownNumber(player), 30);
    EXPECT_FALSE(marked(player));
    player.setPictureStandIns(standIns);
    for (int tick = 31; tick <= 90; ++tick)
        tickTo(player, *clock, tick);
    EXPECT_EQ(player.currentTime(), seconds(2));
    EXPECT_EQ(player.videoOutput()->currentFrame()->time, seconds(2));
    EXPECT_EQ(shownNumber(player), 60);
    EXPECT_TRUE(marked(player));
}

// Stand-ins handed over while playing, far from the key frame before the clock (a proxy
// landing mid-play, its one key frame at the start): the play draws on from the reader it
// has until one of the new stand-ins has caught up, then takes over at a picture. On a
// decoder that costs the clock a quarter of a frame a picture, every picture shown is its
// time's own and the clock's, the switch comes once and for good, and nothing is dropped.
// Started afresh at the clock, the stand-in decoded its 48 pictures from the key frame
// while the source's picture stood behind the clock, and pictures were dropped. So too
// back from the stand-in to the source (a key frame each second), as a pruned proxy goes.
TEST_F(PlayerTest, StandInsHandedOverWhilePlayingTakeOverWithoutHoldingThePicture)
{
    const QString source = path("numbered.mp4");
    // The source with a red mark in its lower right corner, a key frame only at its start.
    const QString marked = path("numbered-marked.mp4");
    if (!QFile::exists(marked))
        ASSERT_EQ(media::testing::runFfmpeg({"-i", source, "-vf",
                                             "drawbox=x=iw-16:y=ih-16:w=16:h=16:color=red:t=fill", "-c:v", "libx264",
                                             "-g", "90", "-bf", "2", "-an", marked}),
                  QString());
    auto standIns = std::make_shared<media::PictureStandIns>();
    (*standIns)[QUrl::fromLocalFile(source)] = test::firstTrack(marked, media::MediaType::video);
    const auto isMarked = [](const Player& player) {
        const auto frame = player.videoOutput()->currentFrame();
        if (!frame || frame->image.isNull())
            return false;
        const QRgb pixel = frame->image.pixel(frame->image.width() - 6, frame->image.height() - 6);
        return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
    };

    struct Case {
        const char* name;
        bool fromStandIns;
    };
    for (const Case& c : {Case{"a stand-in lands", false}, Case{"the stand-in goes", true}}) {
        SCOPED_TRACE(c.name);
        const auto item = numbered();
        if (c.fromStandIns)
            item->setPictureStandIns(standIns);
        const MediaTime handOverAt = seconds(1.6);
        bool handedOver = false;
        int switches = 0;
        bool wasMarked = c.fromStandIns;
        std::vector<std::string> faults;
        const auto look = [&](Player& player) {
            const auto frame = player.videoOutput()->currentFrame();
            if (!frame)
                return;
            const int number = shownNumber(player);
            const int own = static_cast<int>(std::lround(frame->time.seconds() * 30));
            const int due = static_cast<int>(std::floor(player.currentTime().seconds() * 30 + 1e-6));
            if (faults.size() < 5 && (number != own || due - number > 1))
                faults.push_back("at " + std::to_string(player.currentTime().seconds()) + " s picture "
                                 + std::to_string(number) + " (drawn for " + std::to_string(own) + ", due "
                                 + std::to_string(due) + ")");
            if (const bool now = isMarked(player); now != wasMarked) {
                ++switches;
                wasMarked = now;
                if (!handedOver && faults.size() < 5)
                    faults.push_back("switched before the hand-over at " + std::to_string(number));
            }
            if (!handedOver && player.currentTime() >= handOverAt) {
                handedOver = true;
                player.setPictureStandIns(c.fromStandIns ? nullptr : standIns);
            }
        };
        const auto dropped =
            playOnSlowDecoder(item, std::chrono::nanoseconds(1'000'000'000LL / 4 / 30), seconds(2.6), look);
        EXPECT_TRUE(handedOver);
        EXPECT_TRUE(faults.empty()) << faults.front() << " and " << faults.size() - 1 << " more";
        EXPECT_EQ(switches, 1) << "the pictures switched " << switches << " times";
        EXPECT_EQ(wasMarked, !c.fromStandIns);
        EXPECT_EQ(dropped, 0);
    }
}

// A preview tells the player the size its view shows the pictures at: they are composed,
// and converted from the decoder, no larger than that; a view that changes size asks
// again, and the picture on screen is drawn again at the new size, as sharp as one read
// at that size from the start, paused and playing.
TEST_F(PlayerTest, PicturesAreComposedAtTheViewsSizeAndAgainWhenItChanges)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    player.setShownSize(QSize(96, 54));
    player.replaceCurrentItem(halved());
    waitForFirstFrame(player);
    EXPECT_EQ(shownImage(player).size(), QSize(96, 54));
    EXPECT_TRUE(seekAndWait(player, seconds(1.5)));
    EXPECT_EQ(shownNumber(player), 45);

    // Grown while paused: the same picture, drawn again sharp once the view holds its size.
    player.setShownSize(QSize(128, 72));
    clock->advance(1s);
    ASSERT_TRUE(runUntil([&] { return shownImage(player).size() == QSize(128, 72); }));
    EXPECT_EQ(shownNumber(player), 45);
    EXPECT_EQ(player.currentTime(), seconds(1.5));
    EXPECT_EQ(shownImage(player), halvedReadAt(QSize(128, 72), seconds(1.5)));

    // Shrunk: smaller again.
    player.setShownSize(QSize(64, 36));
    clock->advance(1s);
    ASSERT_TRUE(runUntil([&] { return shownImage(player).size() == QSize(64, 36); }));
    EXPECT_EQ(shownNumber(player), 45);

    // Playing, a view of no known size again: the edit's size from the clock's picture.
    EXPECT_TRUE(seekAndWait(player, seconds(0.5)));
    const auto playedFrom = clock->now();
    player.play();
    for (int tick = 1; tick <= 30; ++tick)
        tickTo(player, *clock, tick, playedFrom);
    EXPECT_EQ(shownNumber(player), 30);
    EXPECT_EQ(shownImage(player).size(), QSize(64, 36));
    player.setShownSize(QSize());
    for (int tick = 31; tick <= 60; ++tick)
        tickTo(player, *clock, tick, playedFrom);
    EXPECT_EQ(shownNumber(player), 45);
    EXPECT_EQ(shownImage(player).size(), QSize(160, 90));
}

// A view resized while playing (a window edge dragged, full screen) goes on in the same
// run: the pictures queued still show in turn, the next ones come at the new size, and no
// picture is decoded again for it (a new run read again from the clock's picture, and a
// larger size from the key frame before it).
TEST_F(PlayerTest, AViewResizedWhilePlayingGoesOnFromItsNextPicture)
{
    struct Case {
        const char* name;
        QSize to;
    };
    for (const Case& c : {Case{"grown", QSize(128, 72)}, Case{"shrunk", QSize(32, 18)}}) {
        SCOPED_TRACE(c.name);
        std::atomic<int> decoded{0};
        auto clock = std::make_shared<runtime::ManualClock>();
        Player player({.clock = clock, .beforeDecoding = [&decoded] { ++decoded; }, .decoderThreads = 1});
        const auto& output = player.videoOutput();
        playHalvedTo20(player, *clock);
        ASSERT_EQ(shownNumber(player), 20);
        const auto queued = output->queuedCount();
        const int decodedBefore = decoded;

        player.setShownSize(c.to);
        EXPECT_EQ(output->queuedCount(), queued);
        std::vector<int> shown;
        for (int tick = 42; tick <= 60; tick += 2) {
            tickTo(player, *clock, tick - 1);
            tickTo(player, *clock, tick);
            shown.push_back(shownNumber(player));
        }
        EXPECT_EQ(shown, (std::vector<int>{21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
        EXPECT_EQ(output->currentFrame()->image.size(), c.to);
        EXPECT_EQ(player.stats().droppedFrames, 0);
        // Ten pictures on, ten more decoded, give or take the decoder's reordering.
        EXPECT_LE(decoded - decodedBefore, 12);
    }
}

// Paused just after the view grew while playing, on a picture composed at the smaller
// size: once the view holds its size the picture is drawn again as sharp as one read at
// the new size, not from the smaller pictures kept while playing.
TEST_F(PlayerTest, APlayPausedJustAfterTheViewGrewIsDrawnAgainSharp)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    playHalvedTo20(player, *clock);
    player.setShownSize(QSize(128, 72));
    tickTo(player, *clock, 41);
    tickTo(player, *clock, 42);
    player.pause();
    ASSERT_EQ(shownNumber(player), 21);
    EXPECT_EQ(shownImage(player).size(), QSize(64, 36));

    clock->advance(1s);
    ASSERT_TRUE(runUntil([&] { return shownImage(player).size() == QSize(128, 72); }));
    EXPECT_EQ(shownNumber(player), 21);
    EXPECT_EQ(shownImage(player), halvedReadAt(QSize(128, 72), MediaTime(21, 30)));
}

// A paused view dragged larger is drawn again once it holds its size: the picture is
// decoded again once, for the size the drag ends at, not at each step, and is as sharp
// as one read at that size.
TEST_F(PlayerTest, APausedViewDraggedLargerIsDrawnAgainOnceItHoldsItsSize)
{
    std::atomic<int> decoded{0};
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock, .beforeDecoding = [&decoded] { ++decoded; }, .decoderThreads = 1});
    player.setShownSize(QSize(48, 27));
    player.replaceCurrentItem(halved());
    waitForFirstFrame(player);
    EXPECT_TRUE(seekAndWait(player, seconds(1.5)));
    const int decodedBefore = decoded;

    // A step each display frame; a decode thread drawing each one would have begun.
    for (int step = 1; step <= 5; ++step) {
        player.setShownSize(QSize(48 + 16 * step, 27 + 9 * step));
        clock->advance(16ms);
        std::this_thread::sleep_for(20ms);
        runtime::test::drainEvents();
    }
    EXPECT_EQ(decoded, decodedBefore);
    EXPECT_EQ(shownImage(player).size(), QSize(48, 27));

    clock->advance(1s);
    ASSERT_TRUE(runUntil([&] { return shownImage(player).size() == QSize(128, 72); }));
    EXPECT_EQ(shownNumber(player), 45);
    EXPECT_EQ(player.currentTime(), seconds(1.5));
    // Once: from the key frame at 1 s to the picture, and what the decoder holds back.
    EXPECT_GT(decoded, decodedBefore);
    EXPECT_LE(decoded - decodedBefore, 18);
    EXPECT_EQ(shownImage(player), halvedReadAt(QSize(128, 72), seconds(1.5)));
}

// A paused seek whose picture is being decoded when the view grows lands at the size it
// was taken at, having decoded its picture once, and the new size follows once the view
// holds it, before or after the landing. Run again at the new size, the seek decoded
// its picture twice (the larger size lets the smaller pictures go) before it showed.
TEST_F(PlayerTest, APausedSeekInFlightWhenTheViewGrowsLandsFirstAndIsDrawnAgainAfter)
{
    for (const bool settlesFirst : {false, true}) {
        SCOPED_TRACE(settlesFirst ? "the size settles before the seek lands" : "the seek lands first");
        std::atomic<int> decoded{0};
        auto clock = std::make_shared<runtime::ManualClock>();
        const auto slow = std::make_shared<SlowDecoder>();
        Player player({.clock = clock,
                       .beforeDecoding = [slow, &decoded] {
                           ++decoded;
                           slow->beforeDecoding();
                       },
                       .decoderThreads = 1});
        struct FreeOnExit {
            SlowDecoder& decoder;
            ~FreeOnExit() { decoder.open(true); }
        } freeOnExit{*slow};
        player.setShownSize(QSize(48, 27));
        player.replaceCurrentItem(halved());
        waitForFirstFrame(player);

        slow->open(false);
        // As it lands, before what follows the landing begins.
        std::optional<bool> landed;
        int decodedAtLanding = 0;
        int numberAtLanding = -1;
        QSize sizeAtLanding;
        player.seek(seconds(1.5), {}, {}, [&](bool done) {
            landed = done;
            decodedAtLanding = decoded;
            numberAtLanding = shownNumber(player);
            sizeAtLanding = shownImage(player).size();
        });
        ASSERT_TRUE(runUntil([&] { return slow->waiting(); }));
        const int decodedBefore = decoded - 1;
        player.setShownSize(QSize(128, 72));
        runtime::test::drainEvents();
        if (settlesFirst) {
            clock->advance(1s);
            runtime::test::drainEvents();
        }
        slow->open(true);
        ASSERT_TRUE(runUntil([&] { return landed.has_value(); }));
        EXPECT_TRUE(*landed);
        // Once from the key frame at 1 s to the picture (12 here); run again, 24.
        EXPECT_LE(decodedAtLanding - decodedBefore, 16);
        EXPECT_EQ(numberAtLanding, 45);
        EXPECT_EQ(sizeAtLanding, QSize(48, 27));

        clock->advance(1s);
        ASSERT_TRUE(runUntil([&] { return shownImage(player).size() == QSize(128, 72); }));
        EXPECT_EQ(player.currentTime(), seconds(1.5));
        EXPECT_EQ(shownImage(player), halvedReadAt(QSize(128, 72), seconds(1.5)));
    }
}

TEST_F(PlayerTest, DestroyingThePlayerWhilePlayingOrSeekingEndsItsThreads)
{
    std::optional<bool> abandoned;
    {
        Player player;
        player.replaceCurrentItem(numbered(true));
        player.play();
        runUntil([&] {
            player.videoOutput()->tick();
            return player.stats().shownFrames >= 3;
        });
        player.seek(seconds(2), {}, {}, [&](bool done) { abandoned = done; });
    }
    ASSERT_TRUE(runUntil([&] { return abandoned.has_value(); }));
    EXPECT_FALSE(*abandoned);
}

// The decode thread may still be opening the item's readers when the player goes: the
// destructor's cancel must never reach a reader that thread has already let go of (an
// address sanitizer build shows it; the window is narrow, so it is tried a number of times).
TEST_F(PlayerTest, DestroyingThePlayerAsItsItemOpensLeavesNoReaderBehind)
{
    for (int attempt = 0; attempt < 60; ++attempt) {
        Player player;
        player.replaceCurrentItem(numbered(true));
        if (attempt % 2 == 1)
            player.play();
    }
    drainEvents();
}

} // namespace
// The threads of this process that decode for a player.
int decodeThreads()
{
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "player-video")
            ++count;
    }
    return count;
}

// A destroyed player's threads end on another thread: nothing it was handed is called
// once it is gone, though its observers' tokens outlive it and its owner goes with it
// while the decoder still winds down (an address sanitizer build shows a call into the
// freed owner), and every thread does end.
TEST_F(PlayerTest, ADestroyedPlayerCallsNothingBackWhileItsThreadsWindDown)
{
    struct Owner {
        int calls = 0;
    };
    // Players of earlier tests may still be winding down: counted now, their threads would
    // end during this test and the count would never come back to where it started.
    ASSERT_TRUE(runUntil([] { return decodeThreads() == 0; })) << "earlier players wound down";
    for (int attempt = 0; attempt < 12; ++attempt) {
        SCOPED_TRACE(attempt);
        auto* owner = new Owner;
        auto calls = std::make_shared<int>(0);
        const auto call = [owner, calls] {
            ++owner->calls;
            ++*calls;
        };
        std::vector<runtime::AnyCancellable> tokens;
        std::optional<bool> abandoned;
        {
            Player player;
            tokens.push_back(player.itemReady().sink([call](const std::shared_ptr<media::PlayerItem>&) { call(); }));
            tokens.push_back(player.itemEnds().sink([call](MediaTime) { call(); }));
            tokens.push_back(player.addPeriodicTimeObserver(MediaTime(1, 100), [call](MediaTime) { call(); }));
            tokens.push_back(player.addBoundaryTimeObserver({seconds(0.05), seconds(0.1)}, call));
            player.replaceCurrentItem(numbered(attempt % 3 != 0));
            player.play();
            if (attempt % 2 == 1)
                runUntil([&] {
                    player.videoOutput()->tick();
                    return player.stats().shownFrames >= 2;
                });
            player.seek(seconds(2), {}, {}, [&abandoned](bool done) { abandoned = done; });
        }
        const int callsWhenGone = *calls;
        delete owner;
        ASSERT_TRUE(runUntil([&] { return abandoned.has_value(); }));
        EXPECT_FALSE(*abandoned) << "the seek in flight is abandoned";
        const auto settled = std::chrono::steady_clock::now() + 30ms;
        runUntil([&] { return std::chrono::steady_clock::now() >= settled; });
        EXPECT_EQ(*calls, callsWhenGone);
        tokens.clear();
    }
    EXPECT_TRUE(runUntil([] { return decodeThreads() == 0; })) << "every decoder ended";
}

// The process may end while destroyed players still wind down: their threads are
// joined on the way out, with nothing left behind for the leak checker.
TEST_F(PlayerTest, TheProcessEndsCleanlyWhileTeardownsArePending)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (int i = 0; i < 4; ++i) {
                Player player;
                player.replaceCurrentItem(numbered(i % 2 == 0));
                player.play();
                if (i == 3)
                    runUntil([&] { return player.isReadyToPlay(); });
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PlayerTest, AForwardEndTimeEndsPlayingThereAndALoopingPlayerGoesRoundAgain)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    player.replaceCurrentItem(numbered());
    waitForFirstFrame(player);
    std::vector<MediaTime> ends;
    auto endSubscription = player.itemEnds().sink([&](MediaTime time) { ends.push_back(time); });
    // The window 1 s ... 2 s of a 3 s item.
    player.setForwardPlaybackEndTime(seconds(2));
    bool landed = false;
    player.seek(seconds(1), MediaTime::zero(), MediaTime::zero(), [&](bool finished) { landed = finished; });
    ASSERT_TRUE(runUntil([&] { return landed; }));
    player.play();
    clock->advance(1500ms);
    ASSERT_TRUE(runUntil([&] { return !ends.empty(); }));
    EXPECT_EQ(ends, std::vector<MediaTime>{seconds(2)});
    EXPECT_EQ(player.rate(), 0.0);
    EXPECT_EQ(player.currentTime(), seconds(2));

    // Looping, the end is published and playing starts again from the start.
    player.setForwardPlaybackEndTime(MediaTime::invalid());
    player.setLoops(true);
    player.play();
    clock->advance(1500ms);
    ASSERT_TRUE(runUntil([&] { return ends.size() == 2; }));
    EXPECT_EQ(ends.back(), seconds(3));
    ASSERT_TRUE(runUntil([&] { return player.rate() == 1.0 && player.currentTime() < seconds(1); }));
}

TEST_F(PlayerTest, AnItemIsReadyOnceItsFirstPictureIsComposedAndABrokenOneNever)
{
    Player player;
    std::vector<std::shared_ptr<media::PlayerItem>> ready;
    auto subscription = player.itemReady().sink([&](std::shared_ptr<media::PlayerItem> item) { ready.push_back(item); });
    const auto first = numbered();
    player.replaceCurrentItem(first);
    EXPECT_FALSE(player.isReadyToPlay());
    EXPECT_TRUE(ready.empty()); // never inside the call
    ASSERT_TRUE(runUntil([&] { return !ready.empty(); }));
    EXPECT_EQ(ready, std::vector<std::shared_ptr<media::PlayerItem>>{first});
    EXPECT_TRUE(player.isReadyToPlay());
    EXPECT_EQ(shownNumber(player), 0);
    // Later seeks are no new readiness.
    EXPECT_TRUE(seekAndWait(player, seconds(1)));
    EXPECT_EQ(ready.size(), 1u);

    // A seek that overtakes the first landing makes the item ready where it lands.
    const auto second = numbered();
    player.replaceCurrentItem(second);
    EXPECT_FALSE(player.isReadyToPlay());
    EXPECT_TRUE(seekAndWait(player, seconds(2)));
    ASSERT_TRUE(runUntil([&] { return ready.size() == 2; }));
    EXPECT_EQ(ready.back(), second);
    EXPECT_EQ(shownNumber(player), 60);

    // Pictures from a file gone before they are drawn: never ready.
    const QString gone = path("gone.mp4");
    media::testing::writeTestMedia(gone, {.frameCount = 30});
    auto broken = test::itemOf(gone, false);
    ASSERT_TRUE(QFile::remove(gone));
    player.replaceCurrentItem(broken);
    bool landed = false;
    player.seek(seconds(0.5), MediaTime::zero(), MediaTime::zero(), [&](bool) { landed = true; });
    ASSERT_TRUE(runUntil([&] { return landed; }));
    drainEvents();
    EXPECT_FALSE(player.isReadyToPlay());
    EXPECT_EQ(ready.size(), 2u);

    player.replaceCurrentItem(nullptr);
    drainEvents();
    EXPECT_FALSE(player.isReadyToPlay());
}

TEST_F(PlayerTest, ABoundaryObserverFiresWhenPlayingCrossesItsTimes)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    Player player({.clock = clock});
    player.replaceCurrentItem(numbered());
    waitForFirstFrame(player);
    std::vector<MediaTime> crossed;
    // 5 s lies past the item's 3 s: never crossed.
    auto observer = player.addBoundaryTimeObserver({seconds(2), seconds(1), seconds(5)},
                                                   [&] { crossed.push_back(player.currentTime()); });
    const auto advance = [&](std::chrono::milliseconds step, int count) {
        for (int i = 0; i < count; ++i) {
            clock->advance(step);
            drainEvents();
        }
    };

    player.play();
    advance(10ms, 99); // 0.99 s
    EXPECT_TRUE(crossed.empty());
    // Crossing 1 s is reported within a display frame of it.
    advance(16ms, 1);
    ASSERT_EQ(crossed.size(), 1u);
    EXPECT_GE(crossed[0], seconds(1));
    EXPECT_LE(crossed[0], seconds(1) + MediaTime(1, 60));

    // Paused, then seeking over 2 s: no crossing; starting from exactly 1 s neither.
    player.pause();
    EXPECT_TRUE(seekAndWait(player, seconds(2.5)));
    player.play();
    advance(50ms, 20); // to the end
    EXPECT_EQ(crossed.size(), 1u);
    EXPECT_TRUE(seekAndWait(player, seconds(1)));
    player.play();
    advance(10ms, 99);
    EXPECT_EQ(crossed.size(), 1u);
    advance(16ms, 1);
    ASSERT_EQ(crossed.size(), 2u);
    EXPECT_GE(crossed[1], seconds(2));

    // A cancelled observer stays silent.
    observer.cancel();
    EXPECT_TRUE(seekAndWait(player, seconds(0.5)));
    player.play();
    advance(50ms, 40);
    EXPECT_EQ(crossed.size(), 2u);
}

TEST_F(PlayerTest, MutedTheSoundIsSilenceAndTheClockGoesOn)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    auto output = std::make_shared<test::RecordingAudioOutput>(clock, 0.2);
    Player player({.clock = clock, .audioOutput = output});
    player.setMuted(true);
    EXPECT_TRUE(player.isMuted());
    player.replaceCurrentItem(numbered(true));
    waitForFirstFrame(player);
    player.play();
    ASSERT_TRUE(runUntil([&] { return output->frameCount() >= 9600; }));
    const auto silent = output->samples();
    EXPECT_EQ(rms(silent, 0, 9600 * 2), 0.0);
    clock->advance(1s);
    EXPECT_EQ(player.currentTime(), seconds(0.2));

    // Unmuted, what follows is the tone again.
    player.setMuted(false);
    const std::size_t from = output->frameCount();
    ASSERT_TRUE(runUntil([&] {
        clock->advance(10ms);
        return output->frameCount() >= from + 4800;
    }));
    const auto loud = output->samples();
    EXPECT_GT(rms(loud, (from + 2400) * 2, 2400 * 2), 0.01);
}

} // namespace player
