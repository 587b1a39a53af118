// FFmpeg's complaints about a file reach the application's log bounded: a damaged take
// that makes its decoder complain once a packet writes its first few lines and then how
// many more there were; lines from no open file keep a few in every window of time.

#include "platform/media/FFmpeg.h"
#include "platform/media/MediaError.h"
#include "platform/media/PictureCheck.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/ThreadSafety.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>
#include <vector>

namespace media {
namespace {

// What reaches the "ffmpeg" category, from any thread.
class FFmpegLines {
public:
    FFmpegLines()
    {
        lines_ = this;
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (context.category && QByteArray(context.category).endsWith(".ffmpeg")) {
                runtime::MutexLock lock(lines_->mutex_);
                lines_->lines_list_.append(text);
            }
        });
    }
    ~FFmpegLines()
    {
        qInstallMessageHandler(previous_);
        lines_ = nullptr;
    }
    QStringList lines()
    {
        runtime::MutexLock lock(mutex_);
        return lines_list_;
    }

private:
    static inline FFmpegLines* lines_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    runtime::Mutex mutex_;
    QStringList lines_list_ TOVO_GUARDED_BY(mutex_);
};

TEST(FFmpegLog, ADamagedTakesComplaintsAreItsFirstFewLinesAndACount)
{
    QTemporaryDir folder;
    const QString good = folder.filePath("good.mp4");
    ASSERT_EQ(testing::writeTakeToDamage(good, 320, 180, 4), QString());
    const QString damaged = folder.filePath("damaged.mp4");
    testing::writeDamagedPictures(good, damaged, testing::PictureDamage::zeroedAfterFirst);
    AssetTrack track;
    track.url = QUrl::fromLocalFile(damaged);
    track.streamIndex = 0;
    track.mediaType = MediaType::video;
    FFmpegLines captured;
    {
        // Frame threads: the decoder complains from threads of its own.
        VideoTrackReader reader(track, {.threads = 3});
        for (int frame = 0; frame < 120; frame += 10) {
            try {
                reader.frameAt(MediaTime(frame, 30));
            } catch (const MediaError&) {
            }
        }
    }
    const QStringList lines = captured.lines();
    ASSERT_EQ(lines.size(), kFileLogLines + 1) << lines.join('\n').toStdString();
    // The decoder's own first complaints, as it wrote them.
    EXPECT_TRUE(lines[0].contains("Invalid NAL unit size")) << lines[0].toStdString();
    for (int i = 0; i < kFileLogLines; ++i)
        EXPECT_TRUE(lines[i].startsWith("[h264 @ ") || lines[i].startsWith("[NULL @ ")) << lines[i].toStdString();
    // A packet a picture: over a hundred lines left out, and said so once.
    const QRegularExpression summary("FFmpeg wrote (\\d+) more lines about the same file");
    const auto match = summary.match(lines.back());
    ASSERT_TRUE(match.hasMatch()) << lines.back().toStdString();
    EXPECT_GT(match.captured(1).toInt(), 100);
}

TEST(FFmpegLog, AFilesShareIsCountedAcrossThreads)
{
    FFmpegLines captured;
    {
        detail::FileLog log;
        std::vector<std::thread> threads;
        std::atomic<int> admitted{0};
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 1000; ++i)
                    admitted += log.admit() ? 1 : 0;
            });
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(admitted.load(), kFileLogLines);
    }
    EXPECT_EQ(captured.lines(), QStringList{QString("FFmpeg wrote %1 more lines about the same file").arg(4000 - kFileLogLines)});
}

TEST(FFmpegLog, LinesOfNoFileKeepAFewInEveryWindow)
{
    using namespace std::chrono_literals;
    detail::LooseLog log(10s);
    const auto start = std::chrono::steady_clock::time_point() + 1h;
    std::int64_t dropped = -1;
    for (int i = 0; i < kFileLogLines; ++i) {
        EXPECT_TRUE(log.admit(start + std::chrono::milliseconds(i), dropped));
        EXPECT_EQ(dropped, 0);
    }
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(log.admit(start + 9s, dropped));
    EXPECT_TRUE(log.admit(start + 10s, dropped)) << "a new window";
    EXPECT_EQ(dropped, 50);
}

} // namespace
} // namespace media
