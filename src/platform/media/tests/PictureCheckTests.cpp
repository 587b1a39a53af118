// Takes whose pictures cannot be read, though their headers say what they hold: copies of
// a good take that ffmpeg made, damaged byte by byte, are refused; the good take, a take
// of one picture and a Matroska take pass.

#include "platform/media/PictureCheck.h"

#include "platform/media/MediaError.h"
#include "platform/media/testing/TestMedia.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

namespace media {
namespace {

QUrl pictureCheckFile(const QTemporaryDir& folder, const QString& name)
{
    return QUrl::fromLocalFile(folder.filePath(name));
}

TEST(PictureCheck, DamagedCopiesOfAGoodTakeAreRefusedAndTheGoodOnePasses)
{
    QTemporaryDir folder;
    const QString good = folder.filePath("good.mp4");
    ASSERT_EQ(testing::writeTakeToDamage(good, 360, 640, 4), QString());
    EXPECT_NO_THROW(checkTakePictures(QUrl::fromLocalFile(good), nullptr));
    for (const auto& damaged : testing::damagedTakes()) {
        SCOPED_TRACE(damaged.fileName);
        testing::writeDamagedTake(good, folder.filePath(damaged.fileName), damaged.damage);
        EXPECT_THROW(checkTakePictures(pictureCheckFile(folder, damaged.fileName), nullptr), MediaError);
    }
}

// A small take is sent as it is once checked: its pictures after the first must decode
// too, at the size its header states, in MPEG-4 and Matroska alike. A good take and a
// 1080p one pass.
TEST(PictureCheck, PicturesThatStopDecodingAfterTheFirstAreRefused)
{
    QTemporaryDir folder;
    const QString good = folder.filePath("good.mp4");
    ASSERT_EQ(testing::writeTakeToDamage(good, 640, 360, 4), QString());
    EXPECT_NO_THROW(checkTakePictures(QUrl::fromLocalFile(good), nullptr));
    const QString large = folder.filePath("large.mp4");
    ASSERT_EQ(testing::writeTakeToDamage(large, 1920, 1080, 2), QString());
    EXPECT_NO_THROW(checkTakePictures(QUrl::fromLocalFile(large), nullptr)) << "a 1080p take";
    for (const char* container : {"mp4", "mkv"}) {
        for (const auto& damaged : testing::damagedPictures()) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(damaged.name, container).toStdString());
            const QString copy = folder.filePath(QStringLiteral("damaged.%1").arg(container));
            testing::writeDamagedPictures(good, copy, damaged.damage);
            EXPECT_THROW(checkTakePictures(QUrl::fromLocalFile(copy), nullptr), MediaError);
        }
    }
}

// A take cut short is refused, or read to where its packets end, whatever its container
// and wherever the cut: Matroska, WebM and AVI keep their index (or none) at the end and
// state the length they had.
TEST(PictureCheck, TakesCutShortAreRefusedOrReadToWhereTheyEnd)
{
    QTemporaryDir folder;
    const struct {
        const char* extension;
        QStringList codecs;
    } containers[] = {
        {"mp4", {"-c:v", "libx264", "-c:a", "aac", "-movflags", "+faststart"}},
        {"mov", {"-c:v", "libx264", "-c:a", "aac", "-movflags", "+faststart"}},
        {"mkv", {"-c:v", "libx264", "-c:a", "aac"}},
        {"webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-c:a", "libopus"}},
        {"avi", {"-c:v", "mpeg4", "-c:a", "mp3"}},
    };
    for (const auto& container : containers) {
        const QString good = folder.filePath(QStringLiteral("good.%1").arg(container.extension));
        ASSERT_EQ(testing::runFfmpeg(QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=4", "-f",
                                                 "lavfi", "-i", "sine=frequency=440:duration=4", "-g", "30"}
                                     + container.codecs + QStringList{good}),
                  QString());
        const CheckedTake whole = checkTakePictures(QUrl::fromLocalFile(good), nullptr);
        EXPECT_NEAR(whole.readEnd, 4.0, 0.1) << container.extension;
        for (const double fraction : {0.3, 0.5, 0.8, 0.97}) {
            SCOPED_TRACE(QStringLiteral("%1 cut at %2").arg(container.extension).arg(fraction).toStdString());
            const QString cut = folder.filePath(QStringLiteral("cut.%1").arg(container.extension));
            testing::writeCutFile(good, cut, fraction);
            try {
                const CheckedTake read = checkTakePictures(QUrl::fromLocalFile(cut), nullptr);
                EXPECT_GT(fraction, 0.5) << "a take cut at half its bytes or less is refused";
                EXPECT_GE(read.readEnd, read.statedEnd.value_or(0) - kTakeReadShortfall);
                // What was read lies in the file: ffprobe finds packets up to there.
                double lastPacket = 0;
                for (const QString& line : testing::probeFile(cut, "packet=pts_time,duration_time")) {
                    const QStringList fields = line.split(',');
                    if (fields.size() == 2)
                        lastPacket = std::max(lastPacket, fields[0].toDouble() + fields[1].toDouble());
                }
                EXPECT_NEAR(read.readEnd, lastPacket, 0.05);
            } catch (const MediaError&) {
            }
        }
    }
}

TEST(PictureCheck, ShortTakesOtherContainersAndSoundWithoutPictures)
{
    QTemporaryDir folder;
    ASSERT_EQ(testing::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=30", "-frames:v", "1", "-c:v", "libx264",
                                  folder.filePath("one.mp4")}),
              QString());
    EXPECT_NO_THROW(checkTakePictures(pictureCheckFile(folder, "one.mp4"), nullptr)) << "a take of one picture";
    testing::writeTestMedia(folder.filePath("take.mkv"), {.frameCount = 60, .audioSeconds = 2});
    EXPECT_NO_THROW(checkTakePictures(pictureCheckFile(folder, "take.mkv"), nullptr));
    testing::writeTestMedia(folder.filePath("voice.m4a"), {.frameCount = 0, .audioSeconds = 1});
    EXPECT_THROW(checkTakePictures(pictureCheckFile(folder, "voice.m4a"), nullptr), MediaError);
}

TEST(PictureCheck, AStopFlagSetStopsIt)
{
    QTemporaryDir folder;
    testing::writeTestMedia(folder.filePath("take.mp4"), {.frameCount = 30});
    const std::atomic<bool> stop{true};
    EXPECT_ANY_THROW(checkTakePictures(pictureCheckFile(folder, "take.mp4"), &stop));
}

} // namespace
} // namespace media
