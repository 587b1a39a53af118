// Takes whose pictures cannot be read, though their headers say what they hold: copies of
// a good take that ffmpeg made, damaged byte by byte, are refused; the good take, a take
// of one picture and a Matroska take pass.

#include "platform/media/PictureCheck.h"

#include "platform/media/MediaError.h"
#include "platform/media/testing/TestMedia.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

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
