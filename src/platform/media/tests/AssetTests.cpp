/*
 * Probes small media files with Asset and checks the tracks, times and errors that come back. The
 * files are written once for the suite into one temporary directory, and tests that need a special
 * file add it there. The fixture's helpers run an asynchronous load to its end, so most tests read
 * as plain synchronous checks. Tests of cancelling, sharing and stuck opens spawn their loads on
 * the main executor instead and turn the event loop by hand, some while HeldReads keeps the file
 * reads waiting. One test goes further and reads pictures back through a composition.
 */
#include "platform/media/Asset.h"
#include "platform/media/CompositionFrameReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/testing/HeldReads.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using media::Asset;
using media::AssetTrackPtr;
using media::MediaError;
using media::MediaTime;
using media::MediaTimeRange;
using media::MediaType;
using media::testing::TestMediaSpec;
using runtime::Task;
using runtime::test::runTask;
using namespace std::chrono_literals;

namespace {

// The directory is shared from the first test to the last, so a test that adds a file must pick a
// name not written here, and missing.mp4 has to stay unwritten.
class AssetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Has to come first: path() dereferences dir_, and the writes below go through it.
        dir_ = new QTemporaryDir();
        ASSERT_TRUE(dir_->isValid());
        media::testing::writeTestMedia(path("plain.mp4"), {.frameCount = 30, .audioSeconds = 1.0});
        TestMediaSpec rotated{.frameCount = 10};
        // Maps (x, y) to (90 - y, x), a quarter turn whose translation of 90 brings the 160×90
        // picture back to the origin: the corner (160, 90) lands on (0, 160).
        rotated.displayTransform = media::AffineTransform(0, 1, -1, 0, 90, 0);
        media::testing::writeTestMedia(path("rotated.mov"), rotated);
        // 15 pictures at 30 per second make exactly half a second; with no audio length given, the
        // file has no sound track.
        media::testing::writeTestMedia(path("silent.mp4"), {.frameCount = 15});
        media::testing::writeTestMedia(path("tone.m4a"),
                                       {.frameCount = 0, .audioSeconds = 0.5, .sampleRate = 44100, .channels = 2});
        // 1/30 s and 1/15 s pictures in turn: 10 pictures in half a second.
        media::testing::writeTestMedia(path("variable.mp4"),
                                       {.frameCount = 10, .frameDurations = {20, 40, 20, 40, 20, 40, 20, 40, 20, 40}});
        media::testing::writeTestMedia(path("clip.mkv"), {.frameCount = 10, .audioSeconds = 0.3});
        // Pictures that stop before the sound, and sound that stops before the pictures.
        media::testing::writeTestMedia(path("still.mp4"), {.frameCount = 1, .frameNumberBars = true, .audioSeconds = 3});
        media::testing::writeTestMedia(path("pair.mp4"), {.frameCount = 2, .frameNumberBars = true, .audioSeconds = 1});
        media::testing::writeTestMedia(path("mute-end.mp4"), {.frameCount = 30, .audioSeconds = 0.5});
        // The text reaches the disk at the latest when this object closes the file at the end of
        // the function, before the first test runs.
        QFile text(path("notes.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("These are notes, not a movie.\n");
    }

    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the directory and the files in it from the disk.
        delete dir_;
        dir_ = nullptr;
    }

    static QString path(const QString& name) { return dir_->filePath(name); }
    // Making an asset succeeds even for a file that does not exist; the error comes from the first
    // load.
    static std::shared_ptr<Asset> asset(const QString& name) { return Asset::make(QUrl::fromLocalFile(path(name))); }

    // Without a type, the tracks of all types are loaded.
    static std::vector<AssetTrackPtr> tracks(const std::shared_ptr<Asset>& asset, std::optional<MediaType> type = {})
    {
        // A coroutine lambda's captures live in the closure, not in the coroutine's frame. The
        // closure outlasts the task here because runTask returns only with the result.
        return runTask([asset, type]() -> Task<std::vector<AssetTrackPtr>> {
            co_return type ? co_await asset->loadTracks(*type) : co_await asset->loadTracks();
        });
    }

    static MediaTime duration(const std::shared_ptr<Asset>& asset)
    {
        return runTask([asset]() -> Task<MediaTime> { co_return co_await asset->loadDuration(); });
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* AssetTest::dir_ = nullptr;

TEST_F(AssetTest, ProbesAMovieWithPictureAndSound)
{
    const auto movie = asset("plain.mp4");
    const auto all = tracks(movie);
    ASSERT_EQ(all.size(), 2u);
    const auto video = tracks(movie, MediaType::video);
    const auto audio = tracks(movie, MediaType::audio);
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 1u);

    // 30 pictures of 1/30 s each add up to exactly one second, so the times are compared as exact
    // fractions rather than within a tolerance.
    EXPECT_EQ(video[0]->timeRange, MediaTimeRange(MediaTime::zero(), MediaTime(1, 1))) << video[0]->timeRange;
    EXPECT_EQ(video[0]->naturalSize, QSizeF(160, 90));
    EXPECT_TRUE(video[0]->preferredTransform.isIdentity());
    EXPECT_DOUBLE_EQ(video[0]->nominalFrameRate, 30);
    EXPECT_EQ(video[0]->streamIndex, 0);
    // Track IDs count from 1 and stream indexes from 0: stream 0 is track 1, and the sound after
    // it is track 2.
    EXPECT_EQ(video[0]->trackID, 1);
    // The track refers to its asset weakly, so movie must still be held here for lock() to give it
    // back.
    EXPECT_EQ(video[0]->asset.lock(), movie);

    EXPECT_EQ(audio[0]->trackID, 2);
    EXPECT_EQ(audio[0]->timeRange.start, MediaTime::zero()) << audio[0]->timeRange;
    EXPECT_NEAR(audio[0]->timeRange.duration.seconds(), 1.0, 0.025) << audio[0]->timeRange;
    // A sound track leaves the picture fields at zero, so code that divides by the frame rate has
    // to check the type first.
    EXPECT_EQ(audio[0]->naturalSize, QSizeF(0, 0));
    EXPECT_EQ(audio[0]->nominalFrameRate, 0);

    // The asset lasts until its latest track ends. The sound's length is known only to within 25
    // ms, so the expected end is taken from the loaded ranges and not written as one second.
    EXPECT_EQ(duration(movie), MediaTime::maximum(video[0]->timeRange.end(), audio[0]->timeRange.end()));
}

TEST_F(AssetTest, ReadsThePreferredTransformFromTheDisplayMatrix)
{
    const auto video = tracks(asset("rotated.mov"), MediaType::video);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]->preferredTransform, media::AffineTransform(0, 1, -1, 0, 90, 0));
    // The natural size is that of the stored picture, before the transform; only mapping it, as
    // below, gives the upright 90×160.
    EXPECT_EQ(video[0]->naturalSize, QSizeF(160, 90));
    EXPECT_EQ(video[0]->preferredTransform.mapRect(QRectF(QPointF(), video[0]->naturalSize)), QRectF(0, 0, 90, 160));
}

TEST_F(AssetTest, MoviesWithoutSoundAndSoundWithoutPictures)
{
    const auto silent = asset("silent.mp4");
    EXPECT_TRUE(tracks(silent, MediaType::audio).empty());
    EXPECT_EQ(tracks(silent, MediaType::video).size(), 1u);
    EXPECT_EQ(duration(silent), MediaTime(1, 2));

    const auto tone = asset("tone.m4a");
    EXPECT_TRUE(tracks(tone, MediaType::video).empty());
    const auto audio = tracks(tone, MediaType::audio);
    ASSERT_EQ(audio.size(), 1u);
    EXPECT_NEAR(audio[0]->timeRange.duration.seconds(), 0.5, 0.025);
    EXPECT_EQ(duration(tone), audio[0]->timeRange.end());
}

TEST_F(AssetTest, AVariableFrameRateIsAveragedOverTheTrack)
{
    const auto video = tracks(asset("variable.mp4"), MediaType::video);
    ASSERT_EQ(video.size(), 1u);
    EXPECT_EQ(video[0]->timeRange.duration, MediaTime(1, 2));
    // Ten pictures over half a second give 20, though single pictures last 1/30 s or 1/15 s and
    // would give 30 or 15.
    EXPECT_DOUBLE_EQ(video[0]->nominalFrameRate, 20);
}

TEST_F(AssetTest, TracksOfAContainerWithoutTrackLengthsRunToTheEndOfTheFile)
{
    const auto clip = asset("clip.mkv");
    const auto all = tracks(clip);
    ASSERT_EQ(all.size(), 2u);
    const MediaTime end = duration(clip);
    // Ten pictures at 30 per second last 0.333 s and the sound about 0.3 s; the tolerance leaves
    // room for how the container rounds its times.
    EXPECT_NEAR(end.seconds(), 1.0 / 3.0, 0.03);
    for (const auto& track : all) {
        EXPECT_GE(track->timeRange.start, MediaTime::zero());
        // Holds for the shorter sound too: its range is stretched to the end of the file, so that
        // end does not tell where its last sample lies.
        EXPECT_EQ(track->timeRange.end(), end);
    }
    EXPECT_DOUBLE_EQ(tracks(clip, MediaType::video).at(0)->nominalFrameRate, 30);
}

TEST_F(AssetTest, AVideoTrackEndingBeforeItsSoundLastsUntilTheSoundEndsOnItsLastPicture)
{
    struct Case {
        const char* name;
        MediaTime picturesEnd; // where the file's pictures stop
        int lastPicture;       // its number; -1: not read
    };
    const Case cases[] = {
        {"still.mp4", MediaTime(1, 30), 0},
        {"pair.mp4", MediaTime(2, 30), 1},
        {"mute-end.mp4", MediaTime(1, 1), -1}, // the sound stops first: the pictures keep their own end
        {"silent.mp4", MediaTime(1, 2), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto movie = asset(c.name);
        const auto video = tracks(movie, MediaType::video);
        const auto audio = tracks(movie, MediaType::audio);
        ASSERT_EQ(video.size(), 1u);
        // A file without sound counts as sound ending at zero, so the maximum below falls back to
        // the end of the pictures.
        const MediaTime soundEnd = audio.empty() ? MediaTime::zero() : audio[0]->timeRange.end();
        const MediaTime end = MediaTime::maximum(c.picturesEnd, soundEnd);
        EXPECT_EQ(video[0]->timeRange, MediaTimeRange::fromTimeToTime(MediaTime::zero(), end)) << video[0]->timeRange;
        EXPECT_EQ(duration(movie), end);
        // With -1 there is no stretch of sound past the pictures to cut from: in mute-end.mp4 the
        // sound stops near 0.5 s and the pictures at 1 s.
        if (c.lastPicture < 0)
            continue;
        // A cut past the pictures, laid in as an edit lays a clip: what the video track
        // holds of the window, empty time for the rest.
        const MediaTimeRange window = MediaTimeRange::fromTimeToTime(c.picturesEnd, soundEnd - MediaTime(1, 10));
        // For still.mp4 the window runs from 1/30 s to about 2.9 s. Were the track's range to end
        // with its pictures, the intersection would be empty and the composition would get nothing
        // to show.
        const MediaTimeRange held = window.intersection(video[0]->timeRange);
        EXPECT_EQ(held, window);
        auto composition = std::make_shared<media::Composition>();
        const auto track = composition->addMutableTrack(MediaType::video);
        // Laid at zero, so composition time 0 is source time picturesEnd, already past the last
        // picture.
        track->insertTimeRange(held, video[0], MediaTime::zero());
        media::CompositionFrameReader reader(composition, nullptr);
        // The start, the middle and one picture's length before the end: the last picture has to
        // be held through the whole window, not just at its edge.
        for (const MediaTime at : {MediaTime::zero(), MediaTime::fromSeconds(window.duration.seconds() / 2),
                                   window.duration - MediaTime(1, 30)}) {
            const auto frames = reader.framesAt(at);
            // Frames are looked up by the ID of the composition's track, not by that of the source
            // track.
            const auto* frame = frames.frame(track->trackID());
            ASSERT_NE(frame, nullptr) << at;
            // The number is read from the bars drawn into the picture and counts from 0, so
            // pair.mp4 must show 1, its second picture.
            EXPECT_EQ(media::testing::readFrameNumber(frame->image), c.lastPicture) << at;
        }
    }
}

TEST_F(AssetTest, FilesThatAreMissingOrNotMediaCannotBeOpened)
{
    for (const char* name : {"missing.mp4", "notes.txt"}) {
        const auto broken = asset(name);
        // The second round loads from the same asset: a failed load must fail again with the same
        // error, not hang or return an empty list.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                tracks(broken);
                ADD_FAILURE() << name << " opened";
            } catch (const MediaError& error) {
                EXPECT_EQ(error.code(), MediaError::Code::cannotOpen) << name;
            }
        }
    }
    // An address that is not a local file is refused with the same error type.
    EXPECT_THROW(tracks(Asset::make(QUrl("https://example.com/clip.mp4"))), MediaError);
}

TEST_F(AssetTest, ALoadResumesOnItsOwnExecutorAndLoadsOnlyOnce)
{
    const auto movie = asset("plain.mp4");
    const auto [first, second, onMain] = runTask([movie]() -> Task<std::tuple<AssetTrackPtr, AssetTrackPtr, bool>> {
        auto a = co_await movie->loadTracks(MediaType::video);
        // Read straight after the first co_await, this tells which thread the coroutine was
        // resumed on once the probe was done.
        const bool main = runtime::isMainThread();
        auto b = co_await movie->loadTracks(MediaType::video);
        co_return std::make_tuple(a.at(0), b.at(0), main);
    });
    EXPECT_TRUE(onMain);
    EXPECT_EQ(first, second); // the same track object: the file was probed once
}

TEST_F(AssetTest, ACancelledLoadThrowsCancellation)
{
    const auto movie = asset("plain.mp4");
    auto handle = runtime::spawnOnMain([movie]() -> Task<std::size_t> {
        // The task cancels itself before its first co_await, so the load begins in a task that is
        // already cancelled.
        runtime::requireCurrentTask().cancel();
        co_return (co_await movie->loadTracks()).size();
    });
    EXPECT_THROW(runtime::test::runUntilDone(handle), runtime::CancellationError);
    // The asset is not spoiled by it.
    EXPECT_EQ(tracks(movie).size(), 2u);
}

TEST_F(AssetTest, AHugeStartOffsetGivesSoundTimesOrAnUnreadableFile)
{
    // What ffmpeg -output_ts_offset 9200000000000 writes: Matroska keeps the times as
    // they are, so the file's end lies past what 64-bit microseconds hold; MP4 keeps the
    // offset in an edit list, where it still fits.
    struct Case {
        const char* name;
        bool readable;
    };
    for (const auto& c : {Case{"late.mkv", false}, Case{"late.mp4", true}}) {
        SCOPED_TRACE(c.name);
        TestMediaSpec spec{.frameCount = 10, .audioSeconds = 0.3};
        // This is 9.2e12 s in microseconds; a signed 64-bit integer ends near 9.223e18.
        spec.startOffsetMicroseconds = 9'200'000'000'000'000'000;
        media::testing::writeTestMedia(path(c.name), spec);
        const auto late = asset(c.name);
        if (!c.readable) {
            try {
                tracks(late);
                ADD_FAILURE() << "read";
            } catch (const MediaError& error) {
                EXPECT_EQ(error.code(), MediaError::Code::cannotOpen);
            }
            continue;
        }
        const auto all = tracks(late);
        ASSERT_EQ(all.size(), 2u);
        for (const auto& track : all) {
            EXPECT_NEAR(track->timeRange.start.seconds(), 9.2e12, 1.0) << track->timeRange;
            // The range 0.28 to 0.38 s takes in both the pictures' 0.333 s and the sound's 0.3 s.
            EXPECT_NEAR(track->timeRange.duration.seconds(), 0.33, 0.05) << track->timeRange;
        }
        // Start plus length must still come out as a number at this distance from zero.
        EXPECT_TRUE(duration(late).isNumeric());
    }
}

using media::testing::HeldReads;

TEST_F(AssetTest, CancellingEndsALoadThatIsStuckReading)
{
    const auto stuck = asset("plain.mp4");
    {
        // Declared in an inner block so that the hold is over before the last load of this test,
        // which has to read the file for real.
        HeldReads reads;
        auto handle = runtime::spawnOnMain([stuck]() -> Task<std::size_t> { co_return (co_await stuck->loadTracks()).size(); });
        // Waits until a read is really held, so that the cancel below strikes a probe in the
        // middle of its work and not one yet to begin.
        ASSERT_TRUE(runtime::test::runUntil([&] { return reads.anyHeld(); }));
        EXPECT_FALSE(handle.isFinished());
        handle.cancel();
        // The reads are still held at this point, so the cancelled load has to end without waiting
        // for them.
        EXPECT_THROW(runtime::test::runUntilDone(handle), runtime::CancellationError);
    }
    // The given-up probe let its worker go, and the asset loads afresh.
    EXPECT_EQ(tracks(stuck).size(), 2u);
}

TEST_F(AssetTest, OverlappingLoadsShareOneProbeAndOneMayLeaveEarly)
{
    const auto shared = asset("clip.mkv");
    // Must exist before the loads are spawned: otherwise the probe could finish before the others
    // had joined it.
    HeldReads reads;
    const auto load = [shared]() -> Task<std::vector<AssetTrackPtr>> { co_return co_await shared->loadTracks(); };
    auto first = runtime::spawnOnMain(load);
    auto second = runtime::spawnOnMain(load);
    auto leaving = runtime::spawnOnMain(load);

    ASSERT_TRUE(runtime::test::runUntil([&] { return reads.anyHeld(); }));
    // One held read is enough for anyHeld(), so the remaining events are run to let the other
    // tasks reach their load as well.
    runtime::test::drainEvents();
    leaving.cancel();
    EXPECT_THROW(runtime::test::runUntilDone(leaving), runtime::CancellationError);
    // One caller leaving must not end the probe the other two still wait for.
    EXPECT_FALSE(first.isFinished());

    // Until the reads are let go, neither remaining load can finish.
    reads.release();
    const auto a = runtime::test::runUntilDone(first);
    const auto b = runtime::test::runUntilDone(second);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a, b); // the very same track objects: one probe served both
}

TEST_F(AssetTest, OnlyRegularFilesAreOpenedAndNothingWaitsOnAPipe)
{
    // A FIFO nobody writes to would block a plain open for ever.
    const QString fifo = path("pipe.mp4");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A folder with a movie's name: the extension must not decide what gets opened.
    ASSERT_TRUE(QDir(dir_->path()).mkdir("folder.mp4"));
    for (const auto& url : {QUrl::fromLocalFile(fifo), QUrl::fromLocalFile(path("folder.mp4")),
                            QUrl::fromLocalFile("/dev/zero")}) {
        SCOPED_TRACE(url.toString().toStdString());
        const auto refused = Asset::make(url);
        auto handle = runtime::spawnOnMain([refused]() -> Task<std::size_t> { co_return (co_await refused->loadTracks()).size(); });
        if (!runtime::test::runUntil([&] { return handle.isFinished(); }, 10s)) {
            // A writer that comes and goes lets a stuck open through to the end of the pipe.
            ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
            runtime::test::runUntil([&] { return handle.isFinished(); });
            continue;
        }
        try {
            // Rethrows the error the load ended with; a plain return means that something other
            // than a regular file was opened.
            handle.get();
            ADD_FAILURE() << "opened";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.code(), MediaError::Code::cannotOpen);
        }
    }
}

// A video track's data rate: the container's per-track rate in MP4, and in Matroska,
// which keeps none, what the file's rate leaves after the other tracks'.
TEST_F(AssetTest, AVideoTracksDataRateIsKnownInMp4AndMatroska)
{
    for (const char* container : {"mp4", "mkv"}) {
        SCOPED_TRACE(container);
        const QString file = path(QStringLiteral("rate.") + QString::fromLatin1(container));
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30",
                                "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "2", "-c:v",
                                "libx264", "-b:v", "2M", "-maxrate", "2M", "-bufsize", "1M", "-c:a", "aac", "-b:a",
                                "96k", file});
        // The exit code is looked at only once the process has finished; a failed start or a
        // timeout already fails the first half.
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().constData();
        const auto videos = runTask([&] { return Asset::make(QUrl::fromLocalFile(file))->loadTracks(MediaType::video); });
        ASSERT_EQ(videos.size(), 1u);
        // The rate is in bits per second: the 2 Mbit/s asked of the encoder would be about 250,000
        // in bytes and miss this bound. The bounds are wide because an encoder only comes near its
        // target in a two-second clip.
        EXPECT_GT(videos[0]->estimatedDataRate, 1.2e6);
        EXPECT_LT(videos[0]->estimatedDataRate, 2.6e6);
    }
}

} // namespace
