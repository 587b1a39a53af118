/*
 * Checks the probes for movies and mounted volumes against files made on the spot in temporary
 * folders. The movie probes are asynchronous, so runTask drives each to its result or its error.
 * The volume probes answer directly, and the mount test gives them a mount table and a by-uuid
 * folder of its own, so it needs no real drive.
 */
#include "Pellora/relink/bookmarks/MovieProbes.h"

#include "DAVuvuvoziz/stores/OriginalFingerprint.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using DAVuvuvoziz::OriginalFileError;
using Pellora::LiveMountedVolumes;
using Pellora::LiveMovieDurations;
using Pellora::LiveMovieShortSides;

std::int64_t shortSideOf(const QString& path)
{
    return runtime::test::runTask([url = QUrl::fromLocalFile(path)]() { return LiveMovieShortSides{}.shortSide(url); });
}

TEST(MovieProbes, answersTheShortSideOfThePictureAsShown)
{
    struct Case {
        const char* name;
        int width;
        int height;
        std::optional<media::AffineTransform> turn;
        std::int64_t shortSide;
    };
    // The turn in the third case maps (x, y) to (108 - y, x), so a 192 by 108 picture is shown as
    // 108 by 192. A probe that simply answered the height would give 192 for the tall movie and
    // fail there.
    const std::vector<Case> cases{
        {"wide.mp4", 192, 108, std::nullopt, 108},
        {"tall.mov", 108, 192, std::nullopt, 108},
        {"turned.mov", 192, 108, media::AffineTransform(0, 1, -1, 0, 108, 0), 108},
        {"upside-down.mp4", 192, 108, media::AffineTransform(-1, 0, 0, -1, 192, 108), 108},
    };
    QTemporaryDir dir;
    for (const Case& test : cases) {
        const QString path = dir.filePath(test.name);
        media::testing::writeTestMedia(path, {.width = test.width, .height = test.height, .frameCount = 3,
                                              .displayTransform = test.turn});
        EXPECT_EQ(shortSideOf(path), test.shortSide) << test.name;
    }
}

TEST(MovieProbes, refusesFilesWithoutPictures)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath("sound.m4a");
    // With no frames, only the sound track is written, so the file is valid media without a
    // picture.
    media::testing::writeTestMedia(sound, {.frameCount = 0, .audioSeconds = 0.5});
    try {
        shortSideOf(sound);
        FAIL() << "a sound file has no short side";
    } catch (const OriginalFileError& error) {
        EXPECT_EQ(error.kind(), OriginalFileError::Kind::notAMovie);
    }
    const QString movie = dir.filePath("movie.mp4");
    media::testing::writeTestMedia(movie, {.frameCount = 30, .frameRate = 30});
    const double seconds =
        runtime::test::runTask([url = QUrl::fromLocalFile(movie)]() { return LiveMovieDurations{}.duration(url); });
    // 30 frames at 30 a second last one second; the margin of 0.05 is about a frame and a half.
    EXPECT_NEAR(seconds, 1.0, 0.05);
}

TEST(MountedVolumes, tellsAMissingPathFromOneThatMayStillBeThere)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("file"));
    // Opening for writing is what creates the file that the cases below need.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("dangling")));
    struct Case {
        std::optional<QString> path;
        bool missing;
    };
    // Only a path that is surely gone counts as missing, and no path at all counts as gone. A
    // check that followed links would wrongly report the dangling one missing, since its target
    // doesn't exist.
    const std::vector<Case> cases{
        {std::nullopt, true},
        {dir.filePath("gone"), true},
        {dir.filePath("file/under"), true}, // ENOTDIR
        {dir.filePath("file"), false},
        {dir.filePath("dangling"), false}, // the link itself is there
    };
    const LiveMountedVolumes volumes;
    for (const Case& test : cases)
        EXPECT_EQ(volumes.isMissing(test.path), test.missing) << test.path.value_or("none").toStdString();
}

TEST(MountedVolumes, acceptsARootOnlyWithTheRecordedVolume)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("drive");
    QDir().mkpath(root);
    QDir().mkpath(dir.filePath("by-uuid"));
    QFile node(dir.filePath("sdb1"));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(dir.filePath("sdb1"), dir.filePath("by-uuid/AAAA")));
    struct stat status {};
    // The folder's true device number goes into the table, so the row agrees with what the system
    // says about the folder.
    ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &status), 0);
    QFile table(dir.filePath("mountinfo"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    // The row ties the root to the source "sdb1", and the link by-uuid/AAAA leads to that same
    // file. Through these two steps the root gets the volume id AAAA.
    table.write(QStringLiteral("40 1 %1:%2 / %3 rw - exfat %4 rw\n")
                    .arg(major(status.st_dev))
                    .arg(minor(status.st_dev))
                    .arg(root, dir.filePath("sdb1"))
                    .toUtf8());
    // Closing flushes the row to disk; it must happen before the table is read.
    table.close();
    const LiveMountedVolumes volumes(files::Volumes({.mountInfo = dir.filePath("mountinfo"),
                                                     .byUuid = dir.filePath("by-uuid"),
                                                     .byLabel = dir.filePath("by-label")}));
    const QUrl url = QUrl::fromLocalFile(root);
    EXPECT_TRUE(volumes.isMounted(url, QStringLiteral("AAAA")));
    EXPECT_FALSE(volumes.isMounted(url, QStringLiteral("BBBB")));
    // Without a recorded volume id, being mounted is enough.
    EXPECT_TRUE(volumes.isMounted(url, std::nullopt));
    // This path is not in the table, so it is refused even when no id is asked for.
    EXPECT_FALSE(volumes.isMounted(QUrl::fromLocalFile(dir.filePath("unplugged")), std::nullopt));
}

} // namespace
