#include "platform/media/CompositionFrameReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/FreedMemory.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TOVO_OWN_ALLOCATOR 1
#endif
#endif

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <deque>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace media {
namespace {

using runtime::test::runTask;
using testing::readFrameNumber;

MediaTime frames30(std::int64_t n) { return MediaTime(n, 30); }

// Minor page faults taken on this thread so far.
long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

AssetTrackPtr firstTrack(const QString& path, MediaType type)
{
    auto asset = Asset::make(QUrl::fromLocalFile(path));
    auto tracks = runTask([asset, type] { return asset->loadTracks(type); });
    if (tracks.empty())
        throw std::runtime_error("no track");
    return tracks.front();
}

class VideoReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        // 90 numbered pictures at 30 fps: plain, with reordered pictures, and H.264
        // with reordered pictures and long gaps between key frames.
        testing::writeTestMedia(path("plain.mp4"), {.frameCount = 90, .frameNumberBars = true});
        testing::writeTestMedia(path("bframes.mp4"), {.frameCount = 90, .frameNumberBars = true, .maxBFrames = 2});
        testing::writeTestMedia(path("h264.mov"),
                                {.frameCount = 90, .frameNumberBars = true, .h264 = true, .maxBFrames = 3, .gopSize = 40});
        testing::writeTestMedia(path("h264.ts"),
                                {.frameCount = 90, .frameNumberBars = true, .h264 = true, .maxBFrames = 3, .gopSize = 40});
        testing::writeTestMedia(path("hevc.mov"),
                                {.frameCount = 90, .frameNumberBars = true, .maxBFrames = 3, .hevc = true, .gopSize = 40});
        // A three-minute take at 5 fps, a key frame every 2 s.
        testing::writeTestMedia(path("long.mp4"), {.frameCount = 900, .frameRate = 5, .frameNumberBars = true,
                                                   .h264 = true, .maxBFrames = 2, .gopSize = 10});
        // Matroska stamps in milliseconds: 2/30 s as 67 ms, the nearest, after the time.
        testing::writeTestMedia(path("plain.mkv"), {.frameCount = 90, .frameNumberBars = true});
        testing::writeTestMedia(path("late.mp4"),
                                {.frameCount = 30, .startOffsetMicroseconds = 500'000, .frameNumberBars = true});
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const QString& name) { return dir_->filePath(name); }

    static QTemporaryDir* dir_;
};

QTemporaryDir* VideoReaderTest::dir_ = nullptr;

TEST_F(VideoReaderTest, seeksLandOnTheFrameShownAtTheTime)
{
    // Times inside, at the start of, and just before the end of pictures, in an order
    // that jumps back and forth across key frames.
    const std::vector<std::pair<MediaTime, int>> cases = {
        {frames30(45), 45},
        {MediaTime(45 * 2000 - 1, 60000), 44},
        {frames30(89), 89},
        {frames30(13), 13},
        {MediaTime::fromSeconds(0.5), 15},
        {frames30(0), 0},
        {MediaTime(1, 1000), 0},
        {frames30(41), 41},
        {frames30(40), 40},
        {frames30(39), 39},
        {frames30(200), 89},
        {MediaTime::fromSeconds(-1), 0},
    };
    for (const char* name : {"plain.mp4", "bframes.mp4", "h264.mov"}) {
        const auto track = firstTrack(path(name), MediaType::video);
        VideoTrackReader shared(*track);
        for (const auto& [time, expected] : cases) {
            // One reader taken through every case, and a fresh one per case.
            const auto frame = shared.frameAt(time);
            ASSERT_TRUE(frame) << name << ' ' << time;
            EXPECT_EQ(readFrameNumber(frame->image), expected) << name << ' ' << time;
            EXPECT_EQ(frame->presentationTime, frames30(expected)) << name << ' ' << time;
            VideoTrackReader fresh(*track);
            const auto alone = fresh.frameAt(time);
            ASSERT_TRUE(alone) << name << ' ' << time;
            EXPECT_EQ(readFrameNumber(alone->image), expected) << name << " (fresh) " << time;
        }
    }
}

// A time base that cannot hold a picture's time stamps it with the nearest tick, which
// may lie a fraction of a tick after the time: that picture is still the one at its time.
TEST_F(VideoReaderTest, aPictureStampedWithTheTickNearestItsTimeIsTheOneShownThen)
{
    const auto track = firstTrack(path("plain.mkv"), MediaType::video);
    VideoTrackReader reader(*track);
    for (int k = 0; k < 90; ++k) {
        const auto frame = reader.frameAt(frames30(k));
        ASSERT_TRUE(frame) << k;
        EXPECT_EQ(readFrameNumber(frame->image), k) << "at " << k << "/30 s";
    }
}

TEST_F(VideoReaderTest, aReaderOfImagesLetsTheDecodersPicturesGoAndStillHandsOutEachTimesOwn)
{
    // Forward, back into what it keeps, past the end and back again: every image its
    // time's, none holding the decoder's picture, and the same as a keeping reader's.
    const std::vector<std::pair<MediaTime, int>> cases = {
        {frames30(10), 10}, {frames30(11), 11}, {frames30(12), 12}, {frames30(10), 10},
        {frames30(200), 89}, {frames30(89), 89}, {frames30(45), 45}, {frames30(44), 44},
    };
    for (const char* name : {"bframes.mp4", "h264.mov", "hevc.mov"}) {
        const auto track = firstTrack(path(name), MediaType::video);
        VideoTrackReader letting(*track, {.keepsDecodedPictures = false});
        VideoTrackReader keeping(*track);
        for (const auto& [time, expected] : cases) {
            const auto frame = letting.frameAt(time);
            ASSERT_TRUE(frame) << name << ' ' << time;
            EXPECT_EQ(readFrameNumber(frame->image), expected) << name << ' ' << time;
            EXPECT_EQ(frame->decoded, nullptr) << name << ' ' << time;
            const auto kept = keeping.frameAt(time);
            ASSERT_TRUE(kept && kept->decoded) << name << ' ' << time;
            EXPECT_EQ(frame->image, kept->image) << name << ' ' << time;
            EXPECT_EQ(frame->presentationTime, kept->presentationTime) << name << ' ' << time;
            EXPECT_EQ(frame->endTime, kept->endTime) << name << ' ' << time;
        }
    }
}

TEST_F(VideoReaderTest, aSeekLeavesOutUnreferencedPicturesBeforeItsTimeAndStaysExact)
{
    // One decoder thread, so the count is what the seek needed and nothing read ahead.
    // Forward reads after a seek, steps back onto pictures that were left out, and
    // times on and between reordered pictures.
    const int order[] = {38, 39, 40, 37, 36, 41, 45, 44, 22, 23, 21, 79, 78, 60, 59, 88, 89, 1, 0};
    for (const char* name : {"bframes.mp4", "h264.mov"}) {
        SCOPED_TRACE(name);
        const auto track = firstTrack(path(name), MediaType::video);
        VideoTrackReader reader(*track, {.threads = 1});
        for (const int n : order) {
            for (const MediaTime time : {frames30(n) + MediaTime(1, 60), frames30(n)}) {
                const auto frame = reader.frameAt(time);
                ASSERT_TRUE(frame) << time;
                EXPECT_EQ(readFrameNumber(frame->image), n) << time;
                EXPECT_EQ(frame->presentationTime, frames30(n)) << time;
            }
        }
    }
    // Up to the picture before the second key frame (40), without the pictures
    // nothing refers to: fewer than the 39 pictures before it.
    const auto track = firstTrack(path("h264.mov"), MediaType::video);
    VideoTrackReader reader(*track, {.threads = 1});
    EXPECT_EQ(readFrameNumber(reader.frameAt(frames30(39))->image), 39);
    EXPECT_LT(reader.decodedFrameCount(), 30);
}

TEST_F(VideoReaderTest, unreferencedPicturesKeptFromTheDecoderChangeNoPixelLandedOnOrReadOn)
{
    // H.264 with lengths before its units (QuickTime) and with start codes (MPEG-TS),
    // and HEVC with lengths before its units. A
    // read that keeps the pictures nothing refers to from the decoder lands on the
    // picture a straight read from the start shows, and reading on from there shows the
    // pictures it left out, with frame threads and without: a fresh reader per time
    // (decoding from the start, or from the key frame at 40), and one reader jumping
    // back and forth across key frames (where the file's index allows seeking).
    struct Case {
        const char* name;
        std::vector<int> fresh;
        std::vector<int> jumps;
    };
    const Case cases[] = {
        {"h264.mov", {39, 25, 79, 88}, {39, 12, 79, 41, 88, 2, 60, 59, 25}},
        {"h264.ts", {39, 25, 79, 88}, {}},
        {"hevc.mov", {39, 25, 79, 88}, {39, 12, 79, 41, 88, 2, 60, 59, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto track = firstTrack(path(c.name), MediaType::video);
        VideoTrackReader straight(*track, {.threads = 1});
        std::vector<QImage> pictures;
        for (int n = 0; n < 90; ++n)
            pictures.push_back(straight.frameAt(frames30(n))->image);
        EXPECT_EQ(straight.leftOutPacketCount(), 0);
        const auto landsAndReadsOn = [&](VideoTrackReader& reader, int n) {
            const auto frame = reader.frameAt(frames30(n) + MediaTime(1, 60));
            ASSERT_TRUE(frame) << n;
            EXPECT_EQ(frame->presentationTime, frames30(n));
            EXPECT_TRUE(frame->image == pictures[static_cast<std::size_t>(n)]) << n;
            for (int next = n + 1; next <= std::min(n + 3, 89); ++next) {
                const auto after = reader.frameAt(frames30(next));
                ASSERT_TRUE(after) << n << " then " << next;
                EXPECT_TRUE(after->image == pictures[static_cast<std::size_t>(next)]) << n << " then " << next;
            }
        };
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(threads);
            std::int64_t leftOut = 0;
            for (const int n : c.fresh) {
                VideoTrackReader reader(*track, {.cachedFrames = 1, .threads = threads});
                landsAndReadsOn(reader, n);
                leftOut += reader.leftOutPacketCount();
            }
            VideoTrackReader jumping(*track, {.cachedFrames = 1, .threads = threads});
            for (const int n : c.jumps)
                landsAndReadsOn(jumping, n);
            leftOut += jumping.leftOutPacketCount();
            EXPECT_GT(leftOut, 0);
        }
    }
}

TEST_F(VideoReaderTest, aTimeOnAPicturesStartAnsweredBeforeTheNextPictureIsTheSamePictureForLess)
{
    // Pictures asked far apart, as thumbnails are (each on a picture's start, with steps
    // between pictures, on across a key frame and back before it, back across key frames
    // and past the end): a reader answering a picture's start before the picture after
    // it is decoded hands out the very pictures and times a straight read does, and
    // decodes fewer of them.
    struct Ask {
        int picture;
        bool between = false; // half a picture after its start
    };
    const std::vector<Ask> asks = {{7}, {22}, {22, true}, {23}, {37}, {52}, {53, true}, {67}, {82}, {70},
                                   {60}, {12}, {41}, {40}, {39, true}, {39}, {88}, {89}, {89, true}, {2}};
    for (const char* name : {"h264.mov", "hevc.mov"}) {
        SCOPED_TRACE(name);
        const auto track = firstTrack(path(name), MediaType::video);
        VideoTrackReader straight(*track, {.threads = 1});
        std::vector<QImage> pictures;
        for (int n = 0; n < 90; ++n)
            pictures.push_back(straight.frameAt(frames30(n))->image);
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(threads);
            VideoTrackReader today(*track, {.cachedFrames = 2, .threads = threads});
            VideoTrackReader early(*track, {.cachedFrames = 2, .threads = threads, .answersOnPictureStart = true});
            for (const Ask& ask : asks) {
                const MediaTime time = frames30(ask.picture) + (ask.between ? MediaTime(1, 60) : MediaTime::zero());
                const auto expected = today.frameAt(time);
                const std::int64_t seeks = early.seekCount();
                const auto frame = early.frameAt(time);
                ASSERT_TRUE(expected && frame) << time;
                EXPECT_TRUE(frame->image == pictures[static_cast<std::size_t>(ask.picture)]) << time;
                EXPECT_TRUE(frame->image == expected->image) << time;
                EXPECT_EQ(frame->presentationTime, frames30(ask.picture)) << time;
                // Its end, not known yet when answered early, is what its stored length says.
                EXPECT_GT(frame->endTime, frame->presentationTime) << time;
                // The step just after a picture answered early needs no seek back.
                if (ask.between && ask.picture != 39)
                    EXPECT_EQ(early.seekCount(), seeks) << time;
            }
            // A time past the end shows the last picture, answered early before.
            const auto past = early.frameAt(frames30(95));
            ASSERT_TRUE(past);
            EXPECT_TRUE(past->image == pictures[89]);
            if (threads == 1)
                EXPECT_LT(early.decodedFrameCount(), today.decodedFrameCount());
            else
                EXPECT_LE(early.decodedFrameCount(), today.decodedFrameCount());
        }
        // Each picture answered early, then one half a second on (leaving out pictures
        // nothing refers to on the way), then the one right after the first: that one's
        // own, never the first standing in for a picture left out after it.
        for (const int threads : {1, 3}) {
            for (int n = 0; n + 15 < 90; ++n) {
                VideoTrackReader early(*track, {.cachedFrames = 2, .threads = threads, .answersOnPictureStart = true});
                for (const int m : {n, n + 15, n + 1}) {
                    const auto frame = early.frameAt(frames30(m));
                    ASSERT_TRUE(frame) << n << ' ' << m;
                    EXPECT_TRUE(frame->image == pictures[static_cast<std::size_t>(m)]) << threads << ": " << n << " then " << m;
                }
            }
        }
    }
}

TEST_F(VideoReaderTest, decodingFewerHandsOutOnlyReferencedPicturesUntilUnsetThenEachTimesOwnAgain)
{
    // Up to three reordered pictures between the ones others refer to: each time shows
    // a picture of its own time or one up to three before it, never a later one, and
    // pictures are left out. Unset, every time shows its own picture again, in the
    // stretch read with pictures left out as well.
    const auto track = firstTrack(path("h264.mov"), MediaType::video);
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        VideoTrackReader reader(*track, {.threads = threads});
        reader.setDecodingFewer(true);
        int standingIn = 0;
        for (int n = 0; n < 90; ++n) {
            const auto frame = reader.frameAt(frames30(n));
            ASSERT_TRUE(frame) << n;
            const int number = readFrameNumber(frame->image);
            EXPECT_LE(number, n);
            EXPECT_GE(number, n - 3);
            EXPECT_EQ(frame->presentationTime, frames30(number)) << n;
            standingIn += number != n ? 1 : 0;
        }
        EXPECT_GT(standingIn, 0);
        EXPECT_GT(reader.leftOutPacketCount(), 0);
        EXPECT_LT(reader.decodedFrameCount(), 90 - standingIn + 8);

        reader.setDecodingFewer(false);
        for (const int n : {86, 87, 88, 89, 45, 46, 47, 48, 20, 21}) {
            const auto frame = reader.frameAt(frames30(n));
            ASSERT_TRUE(frame) << n;
            EXPECT_EQ(readFrameNumber(frame->image), n);
        }
    }
}

TEST_F(VideoReaderTest, decodingEveryPictureOnwardsReadsOnWithoutASeekEachTimesOwnSoonAfter)
{
    // Read forward with pictures left out, then every picture from where decoding
    // stands on, at each place in a group (its key frames 0, 40, 80): no seek, each time
    // a picture of its own time or one before it, never one shown again after a later
    // one, and its own picture within a few pictures of the change and from the next key
    // frame on. Unset with setDecodingFewer(false), the next read seeks back to the key
    // frame before it and decodes up to its time again.
    for (const char* name : {"h264.mov", "hevc.mov"}) {
        const auto track = firstTrack(path(name), MediaType::video);
        for (const int threads : {1, 3}) {
            for (const int change : {1, 13, 38, 41}) {
                SCOPED_TRACE(::testing::Message() << name << ", " << threads << " threads, every picture from " << change);
                VideoTrackReader reader(*track, {.threads = threads});
                reader.setDecodingFewer(true);
                int last = -1;
                int notOwn = 0;
                for (int n = 0; n < 90; ++n) {
                    if (n == change)
                        reader.decodeEveryPictureOnwards();
                    const auto frame = reader.frameAt(frames30(n));
                    ASSERT_TRUE(frame) << n;
                    const int number = readFrameNumber(frame->image);
                    EXPECT_LE(number, n);
                    EXPECT_GE(number, last) << n;
                    last = number;
                    if (n >= change && number != n) {
                        ++notOwn;
                        EXPECT_LT(n, 80) << "past the next key frame";
                    }
                }
                EXPECT_EQ(reader.seekCount(), 0);
                EXPECT_LE(notOwn, 6);
            }
        }
    }
}

TEST_F(VideoReaderTest, decodingFewerAtDrawnTimesKeepsEveryDrawnPictureAndLeavesOutUndrawnOnes)
{
    // A 60 or 50 fps take drawn at 30 fps: of its pictures nothing refers to, some fall
    // on drawn times and some between them. Told the drawn times' step, the reader
    // leaves out only those between, so every drawn time shows its own picture; told
    // none, it leaves out the drawn ones too and the picture before stands in (which
    // shows that the take has such pictures at all).
    struct Case {
        const char* name;
        int rate;
        bool hevc;
        int bFrames;
    };
    const Case cases[] = {
        {"hevc60.mp4", 60, true, 2},
        {"hevc50.mov", 50, true, 2},
        {"h264-60.mp4", 60, false, 3},
        {"h264-50.mp4", 50, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::writeTestMedia(path(c.name), {.frameCount = 2 * c.rate, .frameRate = c.rate, .frameNumberBars = true,
                                               .h264 = !c.hevc, .maxBFrames = c.bFrames, .hevc = c.hevc,
                                               .gopSize = c.rate});
        const auto track = firstTrack(path(c.name), MediaType::video);
        // The picture each drawn time shows: the last to begin at or before it.
        const auto own = [&](int frame) { return frame * c.rate / 30; };
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(threads);
            VideoTrackReader drawn(*track, {.threads = threads});
            drawn.setDecodingFewer(true);
            drawn.setDrawnEvery(frames30(1));
            VideoTrackReader every(*track, {.threads = threads});
            every.setDecodingFewer(true);
            int wrong = 0;
            int standingIn = 0;
            for (int n = 0; n < 60; ++n) {
                const auto kept = drawn.frameAt(frames30(n));
                ASSERT_TRUE(kept) << n;
                wrong += readFrameNumber(kept->image) != own(n) ? 1 : 0;
                EXPECT_EQ(kept->presentationTime, MediaTime(own(n), c.rate)) << n;
                const auto fewer = every.frameAt(frames30(n));
                ASSERT_TRUE(fewer) << n;
                standingIn += readFrameNumber(fewer->image) != own(n) ? 1 : 0;
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(drawn.leftOutPacketCount(), 0);
            EXPECT_GT(standingIn, 0);
            EXPECT_GT(every.leftOutPacketCount(), drawn.leftOutPacketCount());
            // Then asked at the time of a picture between the drawn ones (another cut's
            // drawn times, a seek between them), just behind the last drawn time read or
            // just ahead of it: its own picture, not the one before, which stood in for
            // it where it was left out.
            for (int picture = own(20) + 1; picture < own(30); ++picture) {
                bool between = true;
                for (int n = 0; n <= 30; ++n)
                    between = between && own(n) != picture;
                if (!between)
                    continue;
                for (const bool behind : {true, false}) {
                    VideoTrackReader reader(*track, {.threads = threads});
                    reader.setDecodingFewer(true);
                    reader.setDrawnEvery(frames30(1));
                    for (int n = 0; behind ? own(n) <= picture : own(n + 1) <= picture; ++n)
                        ASSERT_TRUE(reader.frameAt(frames30(n)));
                    const auto asked = reader.frameAt(MediaTime(picture, c.rate));
                    ASSERT_TRUE(asked);
                    EXPECT_EQ(readFrameNumber(asked->image), picture) << (behind ? "behind" : "ahead");
                    EXPECT_EQ(asked->presentationTime, MediaTime(picture, c.rate));
                }
            }
        }
    }
}

TEST_F(VideoReaderTest, aKeyFrameJustAfterTheTimeIsTakenWhenInsideTheWindow)
{
    // Key frames at pictures 0 and 40 (1.33 s), stored ahead of their display time
    // (reordered pictures), as an ffmpeg-made H.264 file has them.
    // Stored two pictures ahead, key frame 40 lies before the start of the window of a
    // time just before it.
    for (const MediaTime time :
         {frames30(39), frames30(39) + MediaTime(1, 60), frames30(39) + MediaTime(3, 120), frames30(40)}) {
        SCOPED_TRACE(time);
        const auto track = firstTrack(path("h264.mov"), MediaType::video);
        VideoTrackReader reader(*track, {.threads = 1});
        const auto frame = reader.frameNear(time, MediaTime(30, 600), MediaTime(30, 600));
        ASSERT_TRUE(frame);
        EXPECT_EQ(readFrameNumber(frame->image), 40);
        EXPECT_EQ(frame->presentationTime, frames30(40));
        EXPECT_LE(reader.decodedFrameCount(), 6);
    }
}

TEST_F(VideoReaderTest, aWindowEndingJustBeforeAKeyFrameIsReadOnFromWhereDecodingStands)
{
    // 60 fps takes with reordered pictures and a key frame every 2 s, read on from 1 s as
    // a play does, then asked for a picture in a window that ends a microsecond before
    // the key frame at 2 s, as a skip ahead to the end of a cut asks (that key frame
    // begins the next cut). MP4 stores the key frame up to four pictures ahead of its
    // time (x265's opens a group whose first pictures show before it): taken for one
    // inside the window, a seek landed on it or on the key frame before, and every
    // picture from 1 s on was decoded again, at every such read.
    struct Case {
        const char* name;
        bool hevc;
    };
    for (const Case c : {Case{"sixty-hevc.mp4", true}, Case{"sixty-h264.mp4", false}}) {
        SCOPED_TRACE(c.name);
        testing::writeTestMedia(path(c.name), {.frameCount = 180, .frameRate = 60, .frameNumberBars = true,
                                               .h264 = !c.hevc, .maxBFrames = 2, .hevc = c.hevc, .gopSize = 120});
        const auto track = firstTrack(path(c.name), MediaType::video);
        for (const bool fewer : {false, true}) {
            for (const int frame : {40, 50, 57}) {
                SCOPED_TRACE(::testing::Message() << "fewer " << fewer << ", at " << frame << "/30 s");
                VideoTrackReader reader(*track, {.threads = 2});
                reader.setDecodingFewer(fewer);
                for (int n = 30; n <= frame - 3; ++n)
                    ASSERT_TRUE(reader.frameAt(frames30(n)));
                const auto seeks = reader.seekCount();
                const auto decoded = reader.decodedFrameCount();
                const MediaTime time = frames30(frame);
                const auto near = reader.frameNear(time, MediaTime::zero(), MediaTime(2, 1) - time - MediaTime(1, 1'000'000));
                ASSERT_TRUE(near);
                EXPECT_EQ(reader.seekCount(), seeks);
                EXPECT_LE(reader.decodedFrameCount() - decoded, 7);
                // The picture of its own time, at the time or (left out) the one before.
                EXPECT_LE(near->presentationTime, time);
                EXPECT_GT(near->presentationTime, time - MediaTime(3, 60));
                EXPECT_EQ(MediaTime(readFrameNumber(near->image), 60), near->presentationTime);
            }
        }
    }
}

TEST_F(VideoReaderTest, aTolerantReadLandsInsideItsWindowAndNeverDecodesMoreThanAnExactOne)
{
    // Key frames at pictures 0, 40 and 80, stored ahead of their display time; a ±0.05 s
    // window is a picture and a half either side. Whatever it lands on lies inside the
    // window and is the picture of its own time, and a fresh reader gets there decoding
    // no more pictures than an exact read of the same time does.
    struct Case {
        double frame;
        std::optional<int> expected; // where the landing is known: a key frame inside
    };
    const Case cases[] = {
        {1, {}},       // the first key frame, just before the time
        {20, {}},      // the middle of a run of pictures: no key frame near
        {20.5, {}},    // between two pictures
        {39, 40},      // a key frame just after the time
        {41, {}},      // just past a key frame
        {38.4, {}},    // a key frame just outside the window's end, stored inside it
        {78.8, 80},    // a key frame just inside the window's end
        {79.75, 80},   // a key frame shown inside the window, stored before its start
        {60, {}},
        {89, {}},      // the last picture; the window passes the end
    };
    const auto track = firstTrack(path("h264.mov"), MediaType::video);
    const MediaTime tolerance(30, 600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        const MediaTime time = MediaTime::fromSeconds(c.frame / 30, 60000);
        VideoTrackReader tolerant(*track, {.threads = 1});
        const auto near = tolerant.frameNear(time, tolerance, tolerance);
        ASSERT_TRUE(near);
        const int landed = readFrameNumber(near->image);
        EXPECT_EQ(near->presentationTime, frames30(landed));
        EXPECT_LE(near->presentationTime, time + tolerance);
        EXPECT_GE(near->presentationTime, time - tolerance);
        if (c.expected)
            EXPECT_EQ(landed, *c.expected);
        VideoTrackReader exact(*track, {.threads = 1});
        ASSERT_TRUE(exact.frameAt(time));
        EXPECT_LE(tolerant.decodedFrameCount(), exact.decodedFrameCount());
    }
}

TEST_F(VideoReaderTest, readingInOrderDecodesEveryFrameOnceAndNeverSeeks)
{
    for (const char* name : {"plain.mp4", "h264.mov"}) {
        const auto track = firstTrack(path(name), MediaType::video);
        VideoTrackReader reader(*track);
        // 60 requests a second over 30 pictures a second: every picture asked twice.
        for (int i = 0; i < 180; ++i) {
            const auto frame = reader.frameAt(MediaTime(i, 60));
            ASSERT_TRUE(frame);
            EXPECT_EQ(readFrameNumber(frame->image), i / 2) << name << ' ' << i;
        }
        EXPECT_EQ(reader.decodedFrameCount(), 90) << name;
        EXPECT_EQ(reader.seekCount(), 0) << name;
        // Steps back within the last pictures handed out come from the cache.
        for (int n : {89, 87, 85})
            EXPECT_EQ(readFrameNumber(reader.frameAt(frames30(n))->image), n);
        EXPECT_EQ(reader.decodedFrameCount(), 90) << name;
    }
}

TEST_F(VideoReaderTest, readingEveryOtherPictureReadsOnThroughKeyFramesStoredBeforeTheirTime)
{
    // A 60 fps take drawn at 30 fps: MP4 indexes a reordered stream's key frames by
    // decoding time, a few pictures before they show. A time between the two (the
    // picture before key frame 40, asked with the one before it not decoded) is still
    // reached by decoding on: no seek, each picture once.
    const auto track = firstTrack(path("h264.mov"), MediaType::video);
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        for (const int from : {0, 1}) {
            VideoTrackReader reader(*track, {.threads = threads});
            for (int n = from; n < 90; n += 2) {
                const auto frame = reader.frameAt(frames30(n));
                ASSERT_TRUE(frame) << n;
                ASSERT_EQ(readFrameNumber(frame->image), n);
            }
            EXPECT_EQ(reader.seekCount(), 0) << "from " << from;
            EXPECT_LE(reader.decodedFrameCount(), 90) << "from " << from;
        }
    }
}

TEST_F(VideoReaderTest, aCutFarIntoALongSourceDecodesFromTheKeyFrameBeforeIt)
{
    // A 5 s cut of a 3-minute take, each read by a fresh composition reader (as an
    // export opens one per cut): its first frame is exact, and what is decoded is the
    // cut and at most the pictures from the key frame before it (2 s), wherever it lies.
    const auto source = firstTrack(path("long.mp4"), MediaType::video);
    for (const double start : {0.0, 1.8, 60.0, 170.0, 170.6}) {
        SCOPED_TRACE(start);
        auto composition = std::make_shared<Composition>();
        const auto main = composition->addMutableTrack(MediaType::video);
        main->insertTimeRange({MediaTime::fromSeconds(start), MediaTime(5, 1)}, source, MediaTime::zero());
        CompositionFrameReader reader(composition, nullptr);
        const int first = static_cast<int>(std::lround(start * 5));
        for (int i = 0; i < 25; ++i) {
            const SourceFrames frames = reader.framesAt(MediaTime(i, 5));
            const DecodedFrame* frame = frames.frame(main->trackID());
            ASSERT_NE(frame, nullptr) << i;
            ASSERT_EQ(readFrameNumber(frame->image), first + i) << i;
        }
        // The cut, the pictures from the key frame up to it, and what the decoder reads
        // ahead past its end.
        EXPECT_LE(reader.decodedFrameCount(), 25 + 10 + 4);
    }
}

TEST_F(VideoReaderTest, aFirstReadFarIntoAMatroskaFileDecodesFromTheKeyFrameBeforeIt)
{
    // As the ffmpeg program (and most cameras and browsers) writes Matroska and WebM: the
    // cues, its index, after the pictures. A key frame every second; VP9 under Opus (whose
    // delay moves the picture back under the sound) and H.264 alone. A fresh reader's
    // first read at 6.5 s decodes from the key frame at 6 s, not from the start.
    QTemporaryDir dir;
    const QString source = QStringLiteral("testsrc2=size=320x240:rate=30:duration=10");
    const struct {
        const char* name;
        QStringList arguments;
    } files[] = {
        {"vp9.webm", {"-f", "lavfi", "-i", "sine=d=10", "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8",
                      "-g", "30", "-c:a", "libopus"}},
        {"h264.mkv", {"-c:v", "libx264", "-preset", "ultrafast", "-g", "30"}},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString written = dir.filePath(file.name);
        ASSERT_EQ(testing::runFfmpeg(QStringList{"-f", "lavfi", "-i", source} + file.arguments + QStringList{written}),
                  QString());
        const auto track = firstTrack(written, MediaType::video);
        VideoTrackReader reader(*track, {.threads = 1});
        const auto frame = reader.frameAt(MediaTime(13, 2));
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->presentationTime, frames30(195));
        // The key frame, the 15 pictures after it, and the one after the time.
        EXPECT_LE(reader.decodedFrameCount(), 1 + 15 + 1);
    }
}

TEST_F(VideoReaderTest, aCutReadiedAheadIsReadWithoutADecodeAndLeavesTheCutBeforeItAlone)
{
    // Key frames at pictures 0, 40 and 80. 0-1 s: source 0-1 s; then source pictures
    // 75-82, far past the key frame before them; then on from 83, where the second cut's
    // reading stands.
    const auto source = firstTrack(path("h264.mov"), MediaType::video);
    auto composition = std::make_shared<Composition>();
    const auto main = composition->addMutableTrack(MediaType::video);
    main->insertTimeRange({frames30(0), frames30(30)}, source, MediaTime::zero());
    main->insertTimeRange({frames30(75), frames30(8)}, source, frames30(30));
    main->insertTimeRange({frames30(83), frames30(7)}, source, frames30(38));
    CompositionFrameReader reader(composition, nullptr);
    const auto numberAt = [&](int frame) {
        const SourceFrames frames = reader.framesAt(frames30(frame));
        const DecodedFrame* picture = frames.frame(main->trackID());
        return picture ? readFrameNumber(picture->image) : -1;
    };
    for (int frame = 0; frame <= 10; ++frame)
        ASSERT_EQ(numberAt(frame), frame);
    // Not within reach yet: nothing to ready.
    EXPECT_FALSE(reader.prepareNextCut(frames30(10), frames30(10)));
    EXPECT_FALSE(reader.leftToNextCut(frames30(10), frames30(10)));
    // Before readying, the source from the key frame at 40 up to 75 is left to decode
    // (from its decoding time, as the index holds it: up to the three pictures held
    // back before it earlier); each step leaves less, none once the cut's picture is
    // decoded.
    const auto left = [&] {
        const auto cut = reader.leftToNextCut(frames30(10), MediaTime(1, 1));
        EXPECT_TRUE(cut);
        EXPECT_EQ(cut ? cut->cut : MediaTime::invalid(), frames30(30));
        return cut ? std::lround(cut->left.seconds() * 30) : -1;
    };
    long before = left();
    EXPECT_GE(before, 35);
    EXPECT_LE(before, 38);
    int steps = 0;
    while (reader.prepareNextCut(frames30(10), MediaTime(1, 1))) {
        ASSERT_LT(++steps, 100);
        const long now = left();
        EXPECT_LE(now, before);
        before = now;
    }
    EXPECT_GT(steps, 0);
    EXPECT_EQ(left(), 0);
    // The first cut reads on undisturbed, and the second's first picture was decoded.
    for (int frame = 11; frame < 30; ++frame)
        ASSERT_EQ(numberAt(frame), frame);
    const auto decoded = reader.decodedFrameCount();
    EXPECT_EQ(numberAt(30), 75);
    EXPECT_EQ(reader.decodedFrameCount(), decoded);
    // A cut that reading on reaches (the third goes on where the second's reading
    // stands) needs nothing readied.
    for (int frame = 31; frame <= 35; ++frame)
        ASSERT_EQ(numberAt(frame), 75 + frame - 30);
    EXPECT_FALSE(reader.prepareNextCut(frames30(35), MediaTime(1, 1)));
    EXPECT_FALSE(reader.leftToNextCut(frames30(35), MediaTime(1, 1)));
    EXPECT_EQ(numberAt(38), 83);
}

TEST_F(VideoReaderTest, aCutReadiedAheadIsKeptForItsOwnTimeWhileTheCutAfterItIsReadied)
{
    // Key frames at pictures 0, 40 and 80. 0-1 s: source 0-1 s; then source pictures
    // 75-82; then 45-51, past the key frame at 40. Asked to ready what follows the second
    // cut's first frame before that frame is read (a player readies before it draws),
    // the reader readied for the second cut stays on it.
    const auto source = firstTrack(path("h264.mov"), MediaType::video);
    auto composition = std::make_shared<Composition>();
    const auto main = composition->addMutableTrack(MediaType::video);
    main->insertTimeRange({frames30(0), frames30(30)}, source, MediaTime::zero());
    main->insertTimeRange({frames30(75), frames30(8)}, source, frames30(30));
    main->insertTimeRange({frames30(45), frames30(7)}, source, frames30(38));
    CompositionFrameReader reader(composition, nullptr);
    const auto numberAt = [&](int frame) {
        const SourceFrames frames = reader.framesAt(frames30(frame));
        const DecodedFrame* picture = frames.frame(main->trackID());
        return picture ? readFrameNumber(picture->image) : -1;
    };
    const auto readyAll = [&](int frame) {
        for (int steps = 0; reader.prepareNextCut(frames30(frame), MediaTime(1, 1));)
            ASSERT_LT(++steps, 100);
    };
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_EQ(numberAt(frame), frame);
        readyAll(frame);
    }
    readyAll(30);
    const auto decoded = reader.decodedFrameCount();
    EXPECT_EQ(numberAt(30), 75);
    EXPECT_EQ(reader.decodedFrameCount(), decoded);
    for (int frame = 31; frame < 38; ++frame) {
        ASSERT_EQ(numberAt(frame), 75 + frame - 30);
        readyAll(frame);
    }
    // The third cut was readied meanwhile: its first picture needs no decode either.
    const auto before = reader.decodedFrameCount();
    EXPECT_EQ(numberAt(38), 45);
    EXPECT_EQ(reader.decodedFrameCount(), before);
}

TEST_F(VideoReaderTest, aCutReadiedFromEarlierInTheSameSourceWaitsForItsTime)
{
    // Key frames at pictures 0, 40 and 80. 0-1 s: source pictures 45-74; then 41-48, from
    // before them past the same key frame, so the reader readied for the second cut could
    // read on to every picture of the first. Readied after each picture, as a player does
    // while it plays, the first cut reads on through its own reader and the second's first
    // picture needs no decode.
    const auto source = firstTrack(path("h264.mov"), MediaType::video);
    auto composition = std::make_shared<Composition>();
    const auto main = composition->addMutableTrack(MediaType::video);
    main->insertTimeRange({frames30(45), frames30(30)}, source, MediaTime::zero());
    main->insertTimeRange({frames30(41), frames30(8)}, source, frames30(30));
    CompositionFrameReader reader(composition, nullptr);
    const auto numberAt = [&](int frame) {
        const SourceFrames frames = reader.framesAt(frames30(frame));
        const DecodedFrame* picture = frames.frame(main->trackID());
        return picture ? readFrameNumber(picture->image) : -1;
    };
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_EQ(numberAt(frame), 45 + frame);
        for (int steps = 0; reader.prepareNextCut(frames30(frame + 1), MediaTime(1, 1));)
            ASSERT_LT(++steps, 100);
    }
    const auto decoded = reader.decodedFrameCount();
    EXPECT_EQ(numberAt(30), 41);
    EXPECT_EQ(reader.decodedFrameCount(), decoded);
    for (int frame = 31; frame < 38; ++frame)
        ASSERT_EQ(numberAt(frame), 41 + frame - 30);
    // Each picture about once: the first cut from its key frame (40-74), the second's
    // readied start (40-41) and the rest of it, and what the decoders read ahead.
    EXPECT_LE(reader.decodedFrameCount(), 35 + 2 + 7 + 8);
}

TEST_F(VideoReaderTest, aTrimmedTakesStartIsReadiedAPictureAStepThroughThePicturesItsEditListHides)
{
    // Taken a second in with ffmpeg -ss 1 -c copy, as a phone trims a clip: the file
    // keeps the pictures from the key frame before (picture 0) and its edit list starts
    // the take at picture 30. Those before are decoded for the ones after them and never
    // come out: sent all in one step of readying, a player readying the take's start
    // between the pictures it draws held its picture meanwhile.
    struct Case {
        const char* source;
        int threads;
    };
    for (const Case c : {Case{"bframes.mp4", 1}, Case{"h264.mov", 2}, Case{"hevc.mov", 2}}) {
        const QString trimmed = path(QStringLiteral("trimmed-%1.mp4").arg(QString::fromLatin1(c.source).section('.', 0, 0)));
        if (!QFile::exists(trimmed))
            ASSERT_EQ(testing::runFfmpeg({"-ss", "1", "-i", path(c.source), "-c", "copy", trimmed}), QString());
        const auto track = firstTrack(trimmed, MediaType::video);
        // Readied to the end, or cut short by the take's start coming due.
        for (const bool cutShort : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.source << ", " << c.threads << " threads, "
                                              << (cutShort ? "read before readied" : "readied"));
            int decoding = 0;
            VideoTrackReader reader(*track, {.threads = c.threads, .beforeDecoding = [&decoding] { ++decoding; }});
            int steps = 0;
            int dearest = 0;
            for (bool ready = false; !ready && !(cutShort && steps == 5);) {
                const int before = decoding;
                ready = reader.prepare(MediaTime::zero());
                dearest = std::max(dearest, decoding - before);
                ASSERT_LT(++steps, 200);
            }
            EXPECT_LE(dearest, 1);
            if (!cutShort)
                EXPECT_GE(steps, 10);
            const auto decoded = reader.decodedFrameCount();
            const auto first = reader.frameAt(MediaTime::zero());
            ASSERT_TRUE(first);
            EXPECT_EQ(first->presentationTime, MediaTime::zero());
            EXPECT_EQ(readFrameNumber(first->image), 30);
            if (!cutShort)
                EXPECT_EQ(reader.decodedFrameCount(), decoded);
            // The hidden pictures were decoded, and each counted once.
            EXPECT_GE(decoding, 10);
            EXPECT_LE(decoding, 31);
            EXPECT_EQ(readFrameNumber(reader.frameAt(frames30(1))->image), 31);
            EXPECT_EQ(reader.seekCount(), 0);
        }
    }
}

TEST_F(VideoReaderTest, timesBeforeTheFirstPictureShowIt)
{
    const auto track = firstTrack(path("late.mp4"), MediaType::video);
    VideoTrackReader reader(*track);
    const auto frame = reader.frameAt(MediaTime::zero());
    ASSERT_TRUE(frame);
    EXPECT_EQ(readFrameNumber(frame->image), 0);
    EXPECT_EQ(frame->presentationTime, MediaTime::fromSeconds(0.5));
    EXPECT_EQ(readFrameNumber(reader.frameAt(MediaTime::fromSeconds(0.5) + frames30(3))->image), 3);
}

TEST_F(VideoReaderTest, scalesToTheAskedSize)
{
    const auto track = firstTrack(path("plain.mp4"), MediaType::video);
    VideoTrackReader reader(*track, {.outputSize = QSize(320, 180)});
    const auto frame = reader.frameAt(frames30(7));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->image.size(), QSize(320, 180));
    EXPECT_EQ(frame->image.format(), kDecodedPixelFormat);
    EXPECT_EQ(readFrameNumber(frame->image), 7);
    EXPECT_EQ(qAlpha(frame->image.pixel(5, 5)), 255);
}

// A longest side reduces larger pictures alone, their shape kept, and the image carries
// the ratio that draws it at the size it is shown at (160 × 90 here).
TEST_F(VideoReaderTest, aLongestSideReducesLargerPicturesThatStillDrawAtTheirShownSize)
{
    struct Case {
        int longestSide;
        QSize outputSize;
        QSize pixels;
        int keepsUpTo = 0;
    };
    const Case cases[] = {
        {0, {}, {160, 90}},
        {160, {}, {160, 90}},
        {400, {}, {160, 90}},
        {80, {}, {80, 45}},
        {120, {}, {120, 68}},
        {80, {320, 180}, {320, 180}}, // an asked size wins, drawn at that size
        {80, {}, {160, 90}, 160},     // no longer than what is kept whole
        {80, {}, {80, 45}, 159},
    };
    const auto track = firstTrack(path("plain.mp4"), MediaType::video);
    for (const Case& c : cases) {
        VideoTrackReader reader(*track,
                                {.outputSize = c.outputSize, .longestSide = c.longestSide, .keepsUpTo = c.keepsUpTo});
        const auto frame = reader.frameAt(frames30(7));
        ASSERT_TRUE(frame) << c.longestSide;
        EXPECT_EQ(frame->image.size(), c.pixels) << c.longestSide;
        EXPECT_EQ(reader.outputSize(), c.pixels) << c.longestSide;
        const QSizeF drawn = frame->image.deviceIndependentSize();
        const QSizeF expected = c.outputSize.isEmpty() ? QSizeF(160, 90) : QSizeF(c.outputSize);
        EXPECT_NEAR(drawn.width(), expected.width(), 1e-9) << c.longestSide;
        EXPECT_NEAR(drawn.height(), expected.height(), 1) << c.longestSide;
        EXPECT_EQ(readFrameNumber(frame->image), 7) << c.longestSide;
    }
}

// A preview whose view changed size: pictures converted from then on take the new size;
// smaller, those kept serve on; larger, the time read again is decoded again at it.
TEST_F(VideoReaderTest, aLongestSideChangedWhileOpenTakesTheNextPictureAndLargerDecodesAgain)
{
    const auto track = firstTrack(path("plain.mp4"), MediaType::video);
    VideoTrackReader reader(*track, {.longestSide = 80});
    const auto sizeAt = [&](int frame) {
        const auto read = reader.frameAt(frames30(frame));
        EXPECT_TRUE(read);
        EXPECT_EQ(read ? readFrameNumber(read->image) : -1, frame);
        return read ? read->image.size() : QSize();
    };
    EXPECT_EQ(sizeAt(7), QSize(80, 45));
    reader.setLongestSide(40, 0);
    EXPECT_EQ(sizeAt(7), QSize(80, 45)); // kept
    EXPECT_EQ(sizeAt(8), QSize(40, 23));
    EXPECT_EQ(reader.outputSize(), QSize(40, 23));
    const auto seeks = reader.seekCount();
    reader.setLongestSide(120, 0);
    EXPECT_EQ(sizeAt(8), QSize(120, 68));
    EXPECT_EQ(reader.seekCount(), seeks + 1);
    reader.setLongestSide(120, 160);
    EXPECT_EQ(sizeAt(9), QSize(160, 90));
    const auto frame = reader.frameAt(frames30(9));
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->image.deviceIndependentSize().width(), 160, 1e-9);

    // Larger while keeping what was kept (a player going on as it plays): the kept
    // picture serves on at its size, placed as the whole picture, the next comes at the
    // new size, and nothing is read again.
    reader.setLongestSide(80, 0);
    EXPECT_EQ(sizeAt(10), QSize(80, 45));
    const auto seeksBeforeGrowing = reader.seekCount();
    const auto decodedBeforeGrowing = reader.decodedFrameCount();
    reader.setLongestSide(120, 0, true);
    EXPECT_EQ(sizeAt(10), QSize(80, 45));
    EXPECT_EQ(sizeAt(11), QSize(120, 68));
    EXPECT_EQ(reader.seekCount(), seeksBeforeGrowing);
    EXPECT_LE(reader.decodedFrameCount(), decodedBeforeGrowing + 1);
    const auto kept = reader.frameAt(frames30(10));
    ASSERT_TRUE(kept);
    EXPECT_NEAR(kept->image.deviceIndependentSize().width(), 160, 1e-9);
}

// Read in order as an export reads (two kept, the export holding the last few it was
// handed past the reader's letting them go): after the first few, each picture's
// memory is one the export let go, so swscale writes no fresh pages (a 1280 x 720
// picture mapped anew costs 900 faults as it is first written), and a picture still
// held is never written over, before or after its reader closes.
TEST_F(VideoReaderTest, picturesReadInOrderTakeTheMemoryOfPicturesLetGoAndNeverOfOnesHeld)
{
    runtime::mapLargeBlocksApart(); // as the application's main has the allocator do
    constexpr QSize size(1280, 720);
    const long pagesAPicture = long(size.width()) * size.height() * 4 / 4096;
    const auto track = firstTrack(path("plain.mp4"), MediaType::video);
    std::deque<std::pair<int, QImage>> held;
    {
        // One thread: the decoder and the scaler write on this one, whose faults are counted.
        VideoTrackReader reader(*track, {.cachedFrames = 2, .threads = 1, .outputSize = size});
        long before = 0;
        for (int i = 0; i < 80; ++i) {
            if (i == 20)
                before = threadFaults();
            const auto frame = reader.frameAt(frames30(i));
            ASSERT_TRUE(frame);
            held.emplace_back(i, frame->image);
            if (held.size() > 5) {
                ASSERT_EQ(readFrameNumber(held.front().second), held.front().first) << "let go at " << i;
                held.pop_front();
            }
        }
        // Sixty pictures mapped anew took over 54,000. A sanitizer's own allocator maps
        // and faults as it will: only glibc's is counted.
#if !defined(TOVO_OWN_ALLOCATOR)
        EXPECT_LT(threadFaults() - before, 4 * pagesAPicture);
#else
        (void)before;
        (void)pagesAPicture;
#endif
    }
    for (const auto& [number, image] : held)
        EXPECT_EQ(readFrameNumber(image), number) << "after the reader closed";
}

// A take whose last pictures were written over (noise in their bytes) still gives the
// pictures before them and reads on to its end: the decoder's refusal of a damaged picture
// may come later, from its frame threads or as it drains, and is skipped as the picture's
// own. The export and the preview read a take through here.
TEST_F(VideoReaderTest, picturesWrittenOverAtTheEndAreSkippedToTheEnd)
{
    const QString good = path("to-damage.mp4");
    ASSERT_EQ(testing::writeTakeToDamage(good, 320, 180, 4), QString());
    const QString damaged = path("noise-at-the-end.mp4");
    testing::writeDamagedPictures(good, damaged, testing::PictureDamage::noiseInLastQuarter);
    VideoTrackReader reader(*firstTrack(damaged, MediaType::video), {.threads = 3});
    int shown = 0;
    for (int frame = 0; frame < 120; ++frame) {
        try {
            shown += reader.frameAt(frames30(frame)) ? 1 : 0;
        } catch (const MediaError& error) {
            FAIL() << "picture " << frame << ": " << error.what();
        }
    }
    // Every time has a picture: a damaged one shows the last that decoded.
    EXPECT_EQ(shown, 120);
}

TEST_F(VideoReaderTest, refusesWhatIsNotAVideoFile)
{
    AssetTrack track;
    track.streamIndex = 0;
    track.url = QUrl::fromLocalFile(path("missing.mp4"));
    EXPECT_THROW(VideoTrackReader{track}, MediaError);
    const QString fifo = path("fifo.mp4");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    track.url = QUrl::fromLocalFile(fifo);
    EXPECT_THROW(VideoTrackReader{track}, MediaError);
    testing::writeTestMedia(path("tone.m4a"), {.frameCount = 0, .audioSeconds = 0.5});
    track.url = QUrl::fromLocalFile(path("tone.m4a"));
    EXPECT_THROW(VideoTrackReader{track}, MediaError);
}

TEST_F(VideoReaderTest, aCancelledReaderThrows)
{
    const auto track = firstTrack(path("plain.mp4"), MediaType::video);
    VideoTrackReader reader(*track);
    ASSERT_TRUE(reader.frameAt(frames30(1)));
    reader.cancel();
    EXPECT_THROW(reader.frameAt(frames30(60)), runtime::CancellationError);
}

// Compositions: cuts of one source, a track at another speed, gaps.
TEST_F(VideoReaderTest, compositionFramesFollowTheSegments)
{
    const auto source = firstTrack(path("plain.mp4"), MediaType::video);
    auto composition = std::make_shared<Composition>();
    const auto main = composition->addMutableTrack(MediaType::video);
    // 0-1 s: source 2-3 s; 1-2 s: source 0-1 s; 2-3 s: source 1-1.5 s slowed to half speed.
    main->insertTimeRange({frames30(60), frames30(30)}, source, MediaTime::zero());
    main->insertTimeRange({frames30(0), frames30(30)}, source, frames30(30));
    main->insertTimeRange({frames30(30), frames30(15)}, source, frames30(60));
    main->scaleTimeRange({frames30(60), frames30(15)}, frames30(30));
    const auto layer = composition->addMutableTrack(MediaType::video);
    layer->insertTimeRange({frames30(10), frames30(10)}, source, frames30(20));

    CompositionFrameReader reader(composition, nullptr);
    struct Case {
        MediaTime time;
        int main;
        int layer; // -1: none
    };
    const Case cases[] = {
        {frames30(0), 60, -1},   {frames30(29), 89, 19},  {frames30(30), 0, -1},
        {frames30(59), 29, -1},  {frames30(60), 30, -1},  {frames30(61), 30, -1},
        {frames30(62), 31, -1},  {frames30(89), 44, -1},  {frames30(90), -1, -1},
        {frames30(20), 80, 10},  {frames30(25), 85, 15},
    };
    for (const Case& c : cases) {
        const SourceFrames frames = reader.framesAt(c.time);
        const DecodedFrame* mainFrame = frames.frame(main->trackID());
        const DecodedFrame* layerFrame = frames.frame(layer->trackID());
        EXPECT_EQ(mainFrame ? readFrameNumber(mainFrame->image) : -1, c.main) << c.time;
        EXPECT_EQ(layerFrame ? readFrameNumber(layerFrame->image) : -1, c.layer) << c.time;
    }
}

TEST_F(VideoReaderTest, compositionFramesNearATimeTakeAKeyFrameInsideTheWindowDecodedOnce)
{
    // Key frames every 12 pictures (0.4 s); the cut starts at source 0.2 s.
    const auto source = firstTrack(path("plain.mp4"), MediaType::video);
    auto composition = std::make_shared<Composition>();
    const auto main = composition->addMutableTrack(MediaType::video);
    main->insertTimeRange({frames30(6), frames30(60)}, source, MediaTime::zero());
    struct Case {
        MediaTime time, before, after;
        MediaTime landed;
        int frame;
    };
    const Case cases[] = {
        // Composition 1.05 s is source 1.25 s: the key frame at 1.2 s lies inside.
        {frames30(31) + MediaTime(1, 60), MediaTime(1, 10), MediaTime(1, 10), frames30(30), 36},
        // No key frame within reach: the frame on screen at the time itself.
        {frames30(33), MediaTime(1, 60), MediaTime(1, 60), frames30(33), 39},
        // The window stops at the cut's start: the key frame at source 0 is outside it.
        {frames30(2), MediaTime(1, 2), MediaTime::zero(), frames30(2), 8},
        // Invalid tolerances: exactly there.
        {frames30(45), MediaTime::invalid(), MediaTime::invalid(), frames30(45), 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        CompositionFrameReader reader(composition, nullptr);
        const SourceFrames frames = reader.framesNear(c.time, c.before, c.after);
        EXPECT_EQ(frames.compositionTime, c.landed);
        const DecodedFrame* frame = frames.frame(main->trackID());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(readFrameNumber(frame->image), c.frame);
    }
    // The key frame taken is decoded once: reading it at its time decodes nothing more.
    CompositionFrameReader reader(composition, nullptr);
    reader.framesNear(frames30(31) + MediaTime(1, 60), MediaTime(1, 10), MediaTime(1, 10));
    const auto decoded = reader.decodedFrameCount();
    EXPECT_LE(decoded, 3);
    reader.framesAt(frames30(30));
    EXPECT_EQ(reader.decodedFrameCount(), decoded);
}

// A window that reaches the end of its cut where the source has a key frame (the next
// cut's, were the source read on) is read from the key frame before the time, once:
// the key frame at the end is not decoded, found outside, and the time read again.
TEST_F(VideoReaderTest, compositionFramesNearTheEndOfACutLeaveTheKeyFrameAtItsEnd)
{
    // Key frames every 0.4 s; the cut plays source 0.2 s to 1.2 s, a key frame.
    const auto source = firstTrack(path("plain.mp4"), MediaType::video);
    auto composition = std::make_shared<Composition>();
    const auto main = composition->addMutableTrack(MediaType::video);
    main->insertTimeRange({frames30(6), frames30(30)}, source, MediaTime::zero());
    main->insertTimeRange({frames30(60), frames30(30)}, source, frames30(30));
    for (const MediaTime& after : {frames30(3), frames30(10)}) {
        SCOPED_TRACE(after);
        CompositionFrameReader reader(composition, nullptr);
        // Composition 0.9 s is source 1.1 s, nine pictures past the key frame at 0.8 s.
        const SourceFrames frames = reader.framesNear(frames30(27), MediaTime::zero(), after);
        EXPECT_EQ(frames.compositionTime, frames30(27));
        const DecodedFrame* frame = frames.frame(main->trackID());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(readFrameNumber(frame->image), 33);
        // 0.8 s to 1.1 s and the picture after it (13 with the key frame at 1.2 s and
        // the one after that).
        EXPECT_LE(reader.decodedFrameCount(), 11);
    }
}

TEST_F(VideoReaderTest, sourceTimesOfScaledSegmentsAreExact)
{
    const auto source = firstTrack(path("plain.mp4"), MediaType::video);
    Composition composition;
    const auto track = composition.addMutableTrack(MediaType::video);
    track->insertTimeRange({MediaTime(1, 1), MediaTime(2, 1)}, source, MediaTime::zero());
    // Two seconds of source over three seconds: source = 1 + t × 2/3.
    track->scaleTimeRange({MediaTime::zero(), MediaTime(2, 1)}, MediaTime(3, 1));
    const auto at = [&](MediaTime t) { return CompositionFrameReader::sourceTimeAt(*track, t)->second; };
    EXPECT_EQ(at(MediaTime::zero()), MediaTime(1, 1));
    EXPECT_EQ(at(MediaTime(3, 2)), MediaTime(2, 1));
    EXPECT_EQ(at(MediaTime(1, 30)), MediaTime(1, 1) + MediaTime(1, 45));
    EXPECT_FALSE(CompositionFrameReader::sourceTimeAt(*track, MediaTime(3, 1)));
}

TEST_F(VideoReaderTest, instructionsChooseTheTracksRead)
{
    const auto source = firstTrack(path("plain.mp4"), MediaType::video);
    auto composition = std::make_shared<Composition>();
    const auto a = composition->addMutableTrack(MediaType::video);
    const auto b = composition->addMutableTrack(MediaType::video);
    a->insertTimeRange({frames30(0), frames30(60)}, source, MediaTime::zero());
    b->insertTimeRange({frames30(0), frames30(60)}, source, MediaTime::zero());
    auto first = std::make_shared<StandardVideoCompositionInstruction>();
    first->setTimeRange({frames30(0), frames30(30)});
    first->setLayerInstructions({LayerInstruction(b->trackID())});
    auto second = std::make_shared<StandardVideoCompositionInstruction>();
    second->setTimeRange({frames30(30), frames30(30)});
    second->setLayerInstructions({LayerInstruction(a->trackID()), LayerInstruction(b->trackID())});
    auto video = std::make_shared<VideoComposition>();
    video->setInstructions({first, second});

    CompositionFrameReader reader(composition, video);
    const SourceFrames early = reader.framesAt(frames30(10));
    EXPECT_EQ(early.instruction, first);
    ASSERT_EQ(early.frames.size(), 1u);
    EXPECT_EQ(early.frames[0].first, b->trackID());
    const SourceFrames late = reader.framesAt(frames30(40));
    EXPECT_EQ(late.instruction, second);
    ASSERT_EQ(late.frames.size(), 2u);
    EXPECT_EQ(late.frames[0].first, a->trackID());
    EXPECT_EQ(reader.framesAt(frames30(70)).instruction, nullptr);
}

} // namespace
} // namespace media
