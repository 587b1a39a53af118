// A take whose file holds many streams (its picture and sound mapped again and again, as
// ffmpeg's -map makes them) reads as a take of two: only its first picture and sound
// streams become tracks, and reading it the way its page does (probing it, showing its
// pictures, making its poster) takes the memory a file of two streams takes.

#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/InputFile.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <mutex>
#include <optional>

extern "C" {
#include <libavformat/avformat.h>
}

namespace media {
namespace {

// A two-second 640 × 360 take, then copies holding its picture and sound `streams` / 2
// times each.
class ManyStreamsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir;
        const QString take = folder_->filePath("take.mp4");
        ASSERT_EQ(testing::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30:duration=2", "-f", "lavfi", "-i",
                                      "sine=frequency=440:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a",
                                      "aac", take}),
                  QString());
        for (const int streams : {2, 20, 100}) {
            QStringList arguments{"-i", take};
            for (int pair = 0; pair < streams / 2; ++pair)
                arguments << "-map" << "0:v" << "-map" << "0:a";
            arguments << "-c" << "copy" << pathOf(streams);
            ASSERT_EQ(testing::runFfmpeg(arguments), QString());
        }
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    static QString pathOf(int streams) { return folder_->filePath(QStringLiteral("streams-%1.mp4").arg(streams)); }

    static QTemporaryDir* folder_;
};

QTemporaryDir* ManyStreamsTest::folder_ = nullptr;

// A figure of this process's memory from /proc, in KiB.
long memoryFigure(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').front().toLong();
    return -1;
}

// Starts counting the peak of resident memory afresh from what is resident now.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

QImage manyStreamsPoster(const std::shared_ptr<Asset>& asset)
{
    auto generator = ImageGenerator::make(asset);
    generator->setMaximumSize(QSizeF(320, 320));
    std::mutex mutex;
    std::optional<QImage> made;
    generator->generateImage(MediaTime::fromSeconds(1), [&](QImage image, MediaTime, std::exception_ptr) {
        std::lock_guard lock(mutex);
        made = std::move(image);
    });
    EXPECT_TRUE(runtime::test::runUntil([&] {
        std::lock_guard lock(mutex);
        return made.has_value();
    }));
    std::lock_guard lock(mutex);
    return made.value_or(QImage());
}

// Probes the take, shows its pictures from the start to a second in and makes its
// poster; true when every picture came.
bool readAsItsPageDoes(const QString& path)
{
    const auto asset = Asset::make(QUrl::fromLocalFile(path));
    const auto tracks = runtime::test::runTask([asset] { return asset->loadTracks(MediaType::video); });
    if (tracks.empty())
        return false;
    {
        VideoTrackReader reader(*tracks.front());
        for (double seconds = 0; seconds <= 1; seconds += 1 / 30.0)
            if (!reader.frameAt(MediaTime::fromSeconds(seconds)))
                return false;
    }
    return !manyStreamsPoster(asset).isNull();
}

TEST_F(ManyStreamsTest, OnlyTheFirstPictureAndSoundStreamsAreRead)
{
    const auto asset = Asset::make(QUrl::fromLocalFile(pathOf(100)));
    const auto tracks = runtime::test::runTask([asset] { return asset->loadTracks(); });
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->mediaType, MediaType::video);
    EXPECT_EQ(tracks[0]->trackID, 1);
    EXPECT_EQ(tracks[1]->mediaType, MediaType::audio);
    EXPECT_EQ(tracks[1]->trackID, 2);

    // The others are left at the demuxer, and no reader can be pointed at one.
    const auto file = InputFile::open(QUrl::fromLocalFile(pathOf(100)), nullptr);
    ASSERT_EQ(file->format()->nb_streams, 100u);
    for (unsigned index = 2; index < 100; ++index)
        EXPECT_EQ(file->format()->streams[index]->discard, AVDISCARD_ALL) << index;
    AssetTrack another = *tracks[0];
    another.streamIndex = 2;
    EXPECT_THROW(VideoTrackReader{another}, MediaError);
}

TEST_F(ManyStreamsTest, ReadingATakeOfAHundredStreamsTakesTheMemoryOfOneOfTwo)
{
    // A decoder opened for each of the other streams (the probe once did it) took 140 MB at
    // the peak with a hundred streams, against 20 MB for the whole read of two.
    // What the first read of all sets up once (the pools' threads, FFmpeg's tables) is
    // no part of any take's. One read's growth still varies by some megabytes with what
    // earlier reads and tests freed and left mapped (the allocator's caches, the address
    // sanitizer's quarantine): in one process two streams grew anywhere from 5 to 19 MB.
    // So the bound leaves room for that; a decoder a stream is still far past it.
    ASSERT_TRUE(readAsItsPageDoes(pathOf(2)));
    std::map<int, long> growth;
    for (const int streams : {2, 20, 100}) {
        SCOPED_TRACE(streams);
        ASSERT_TRUE(resetPeak());
        const long before = memoryFigure("VmRSS");
        ASSERT_TRUE(readAsItsPageDoes(pathOf(streams)));
        growth[streams] = memoryFigure("VmHWM") - before;
    }
    RecordProperty("growth_kib_2_20_100",
                   QStringLiteral("%1 %2 %3").arg(growth[2]).arg(growth[20]).arg(growth[100]).toStdString());
    constexpr long roomKiB = 24 * 1024;
    EXPECT_LE(growth[20], 2 * growth[2] + roomKiB);
    EXPECT_LE(growth[100], 2 * growth[2] + roomKiB);
}

} // namespace
} // namespace media
