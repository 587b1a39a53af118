// The pictures' way to the encoder: the queue on its own (order, its window, stopping),
// then whole exports through it, read back frame by frame.

#include "platform/mediaexport/ExportSession.h"
#include "platform/mediaexport/PictureQueue.h"

#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <sys/resource.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace mediaexport::detail {
namespace {

using media::MediaTime;
using media::MediaType;
using media::testing::readFrameNumber;
using runtime::test::runTask;

// A picture that says which frame it is.
FramePtr picture(std::int64_t index)
{
    FramePtr frame(av_frame_alloc());
    frame->pts = index;
    return frame;
}

TEST(PictureQueue, theWindowHoldsAboutItsBytesWithinItsBounds)
{
    struct Case {
        QSize size;
        std::size_t window;
    };
    const Case cases[] = {
        {QSize(160, 96), PictureQueue::kMost},          // small pictures: the most
        {QSize(1080, 1920), PictureQueue::kMost},       // 3.1 MB each: 21 fit, 16 let ahead
        {QSize(3840, 2160), 5},                         // 12.4 MB each
        {QSize(8192, 8192), PictureQueue::kFewest},     // 100 MB each: never fewer than 4
        {QSize(0, 0), PictureQueue::kMost},             // no size: bounded all the same
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureQueue::windowFor(c.size), c.window) << c.size.width() << 'x' << c.size.height();
}

TEST(PictureQueue, handsOutInFrameOrderWhateverOrderTheyCameIn)
{
    // One picture; exactly a window's worth; a window and one more (which must wait for
    // the first to go); several windows from two producers racing each other.
    struct Case {
        const char* name;
        std::int64_t count;
        int producers;
    };
    const Case cases[] = {{"one", 1, 1}, {"a window", 6, 1}, {"a window and one", 7, 1}, {"racing", 40, 2}};
    for (const Case& c : cases) {
        PictureQueue queue(6);
        std::vector<std::thread> producers;
        for (int p = 0; p < c.producers; ++p) {
            producers.emplace_back([&, p] {
                // Within each window, the later frames first.
                for (std::int64_t base = 0; base < c.count; base += 6)
                    for (std::int64_t i = std::min(base + 5, c.count - 1); i >= base; --i)
                        if (i % c.producers == p)
                            ASSERT_TRUE(queue.push(i, picture(i)));
            });
        }
        for (std::int64_t i = 0; i < c.count; ++i) {
            const FramePtr next = queue.pop();
            ASSERT_TRUE(next) << c.name << ' ' << i;
            EXPECT_EQ(next->pts, i) << c.name;
        }
        for (auto& producer : producers)
            producer.join();
    }
}

TEST(PictureQueue, aPictureAWindowAheadWaitsForTheEncoderToTakeOne)
{
    PictureQueue queue(3);
    for (std::int64_t i = 1; i < 3; ++i)
        ASSERT_TRUE(queue.push(i, picture(i)));
    std::atomic<bool> pushed{false};
    std::thread ahead([&] {
        EXPECT_TRUE(queue.push(3, picture(3)));
        pushed = true;
    });
    // Frame 0 is still missing: 3 is a window past it and stays out.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(pushed.load());
    ASSERT_TRUE(queue.push(0, picture(0)));
    EXPECT_EQ(queue.pop()->pts, 0);
    ahead.join();
    EXPECT_TRUE(pushed.load());
    for (std::int64_t i = 1; i <= 3; ++i)
        EXPECT_EQ(queue.pop()->pts, i);
}

TEST(PictureQueue, stoppingEndsEveryWaitAndHandsOutNothingMore)
{
    PictureQueue queue(2);
    ASSERT_TRUE(queue.push(0, picture(0)));
    ASSERT_TRUE(queue.push(1, picture(1)));
    std::atomic<int> ended{0};
    std::thread blockedPush([&] {
        EXPECT_FALSE(queue.push(2, picture(2)));
        ++ended;
    });
    PictureQueue empty(2);
    std::thread blockedPop([&] {
        EXPECT_FALSE(empty.pop());
        ++ended;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    queue.stop();
    empty.stop();
    blockedPush.join();
    blockedPop.join();
    EXPECT_EQ(ended.load(), 2);
    // What was waiting stays unhanded: the encoder stops at once.
    EXPECT_FALSE(queue.pop());
    EXPECT_FALSE(queue.push(0, picture(0)));
}

// Whole exports: every frame reaches the movie, once and in its place, however the
// edit falls on the queue's window.
class ExportThroughQueueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sources_ = new QTemporaryDir();
        media::testing::writeTestMedia(sources_->filePath("clip.mp4"),
                                       {.width = 160, .height = 96, .frameCount = 90, .frameNumberBars = true,
                                        .audioSeconds = 3, .channels = 2});
    }
    static void TearDownTestSuite()
    {
        delete sources_;
        sources_ = nullptr;
    }

    static media::AssetTrackPtr track(const QString& path, MediaType type)
    {
        auto asset = media::Asset::make(QUrl::fromLocalFile(path));
        auto tracks = runTask([asset, type] { return asset->loadTracks(type); });
        return tracks.empty() ? nullptr : tracks.front();
    }

    // An export of cuts (source start frame, frame count) in a row, sound following.
    std::shared_ptr<ExportSession> session(const std::vector<std::pair<int, int>>& cuts) const
    {
        const auto video = track(sources_->filePath("clip.mp4"), MediaType::video);
        const auto audio = track(sources_->filePath("clip.mp4"), MediaType::audio);
        auto composition = std::make_shared<media::Composition>();
        const auto v = composition->addMutableTrack(MediaType::video);
        const auto a = composition->addMutableTrack(MediaType::audio);
        MediaTime at = MediaTime::zero();
        for (const auto& [start, count] : cuts) {
            v->insertTimeRange({MediaTime(start, 30), MediaTime(count, 30)}, video, at);
            a->insertTimeRange({MediaTime(start, 30), MediaTime(count, 30)}, audio, at);
            at = at + MediaTime(count, 30);
        }
        auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
        instruction->setTimeRange({MediaTime::zero(), composition->duration()});
        instruction->setLayerInstructions({media::LayerInstruction(v->trackID())});
        auto videoComposition = std::make_shared<media::VideoComposition>();
        videoComposition->setRenderSize(QSizeF(160, 96));
        videoComposition->setFrameDuration(MediaTime(1, 30));
        videoComposition->setInstructions({instruction});
        auto made = ExportSession::make(composition, ExportPreset::highestQuality);
        made->setVideoComposition(videoComposition);
        return made;
    }

    static void exportNow(const std::shared_ptr<ExportSession>& session, const QString& path)
    {
        const QUrl url = QUrl::fromLocalFile(path);
        runTask([session, url] { return session->exportTo(url, ExportSession::fileTypeFor(url)); },
                std::chrono::seconds(60));
    }

    QStringList leftovers() const
    {
        return QDir(out_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static QTemporaryDir* sources_;
    QTemporaryDir out_;
};

QTemporaryDir* ExportThroughQueueTest::sources_ = nullptr;

TEST_F(ExportThroughQueueTest, everyFrameArrivesOnceAndInItsPlace)
{
    const auto window = static_cast<int>(PictureQueue::windowFor(QSize(160, 96)));
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cuts;
    };
    const std::vector<Case> cases = {
        {"one frame", {{40, 1}}},
        {"a window's worth", {{10, window}}},
        {"a window and one", {{10, window + 1}}},
        // The second cut's first frame is the first one past the first window.
        {"a cut at the window's edge", {{50, window}, {5, 12}}},
        {"a cut just inside it", {{50, window - 1}, {70, 3}, {0, window + 2}}},
        {"three windows of short cuts", {{60, 7}, {2, 9}, {33, 11}, {80, 10}, {20, 11}}},
    };
    for (const Case& c : cases) {
        std::vector<int> expected;
        for (const auto& [start, count] : c.cuts)
            for (int k = 0; k < count; ++k)
                expected.push_back(start + k);
        const QString path = out_.filePath(QStringLiteral("%1.mp4").arg(&c - cases.data()));
        auto exporting = session(c.cuts);
        exportNow(exporting, path);
        ASSERT_EQ(exporting->status(), ExportSession::Status::completed) << c.name;

        const auto video = track(path, MediaType::video);
        ASSERT_TRUE(video) << c.name;
        EXPECT_NEAR(video->timeRange.duration.seconds(), double(expected.size()) / 30, 1e-3) << c.name;
        media::VideoTrackReader reader(*video);
        std::vector<int> read;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto frame = reader.frameAt(MediaTime(static_cast<std::int64_t>(i), 30));
            ASSERT_TRUE(frame) << c.name << ' ' << i;
            read.push_back(readFrameNumber(frame->image));
        }
        EXPECT_EQ(read, expected) << c.name;
        // Read straight through, each stored picture decoded once: nothing more is there.
        EXPECT_EQ(reader.decodedFrameCount(), static_cast<std::int64_t>(expected.size())) << c.name;
    }
}

TEST_F(ExportThroughQueueTest, cancellingWithTheQueueFullLeavesNothing)
{
    // Cancelled from the composing side while the encoder has a full window waiting, and
    // at the last frame, when the queue drains.
    for (int at : {40, 89}) {
        auto exporting = session({{0, 90}});
        std::atomic<int> frame{0};
        exporting->setOverlayPass([&, at](QImage&, const MediaTime&) {
            if (frame++ == at)
                exporting->cancelExport();
        });
        EXPECT_THROW(exportNow(exporting, out_.filePath("cancelled.mp4")), runtime::CancellationError) << at;
        EXPECT_EQ(exporting->status(), ExportSession::Status::cancelled) << at;
        EXPECT_EQ(leftovers(), QStringList()) << at;
    }
}

// Files this process writes may grow to `bytes` at most, for the guard's life; writes
// past it fail (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(ExportThroughQueueTest, aWriteFailingMidwayOnTheEncodingThreadFailsTheExport)
{
    // 9 s of the clip three times over, drawn over with noise so that each picture
    // takes some 10 KB; the file stops growing at 16 KB. Writes go out 32 KB at a time
    // once the encoder's look-ahead lets its first packets go, so the failing write
    // comes some 50 frames in, with a window of pictures queued behind.
    auto exporting = session({{0, 90}, {0, 90}, {0, 90}});
    std::atomic<int> drawn{0};
    exporting->setOverlayPass([&](QImage& image, const MediaTime&) {
        QRandomGenerator noise(static_cast<quint32>(++drawn));
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = noise.generate() | 0xff000000u;
        }
    });
    try {
        const FileSizeLimit limit(16 * 1024);
        exportNow(exporting, out_.filePath("full.mp4"));
        ADD_FAILURE() << "the export succeeded";
    } catch (const ExportError& error) {
        EXPECT_EQ(error.code(), ExportError::Code::cannotWrite) << error.what();
    }
    EXPECT_EQ(exporting->status(), ExportSession::Status::failed);
    EXPECT_GT(drawn.load(), 0);
    EXPECT_LT(drawn.load(), 180);
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace
} // namespace mediaexport::detail
