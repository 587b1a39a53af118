/*
 * Exercises saving to a photo library and copying out of a photo picker, with real files in a
 * temporary folder and each asynchronous call run to its end by runTask. The library test feeds
 * the identifiers returned by saveVideo back into hasVideo and video, so its later checks depend
 * on the earlier saves. The other tests cover a library folder that cannot be created, and picker
 * input with and without a file or a name.
 */
#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace DAVuvuvoziz;

namespace {

// Returns its own argument so a call can stand where a path is expected. The local QFile closes on
// return, so the bytes are written out before the caller uses the path.
QString writePhotoFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

TEST(PhotoLibrary, SavedVideosOpenByTheirIdentifier)
{
    QTemporaryDir dir;
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The clock is frozen, so both saves below want the same name and the second has to take the "
    // 2" suffix.
    PhotoLibrary library("Tovo AI", dir.filePath("Videos"), [now] { return now; });
    EXPECT_TRUE(runtime::test::runTask([&] { return library.requestAddAccess(); }));
    const QString source = writePhotoFile(dir.filePath("export.mp4"), "movie");
    const auto first = runtime::test::runTask([&] { return library.saveVideo(QUrl::fromLocalFile(source), false); });
    // The source must survive the first save, made with false, because this one reads it again.
    // After the save with true it is gone.
    const auto second = runtime::test::runTask([&] { return library.saveVideo(QUrl::fromLocalFile(source), true); });
    EXPECT_EQ(first, "Tovo AI/Tovo AI 2026-03-04 05.06.07.mp4");
    EXPECT_EQ(second, "Tovo AI/Tovo AI 2026-03-04 05.06.07 2.mp4");
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_TRUE(library.hasVideo(*first));
    const auto asset = runtime::test::runTask([&] { return library.video(*second); });
    ASSERT_TRUE(asset);
    // The asset's address has symbolic links resolved, so the expected path is made canonical as
    // well; a temporary folder reached through a link would otherwise compare unequal.
    EXPECT_EQ(asset->url().toLocalFile(), QFileInfo(dir.filePath("Videos/" + *second)).canonicalFilePath());

    // A path that climbs out, an absolute path and a null string count as absent: false and a null
    // asset, not an exception.
    for (const QString& hostile : {QStringLiteral("../export.mp4"), QStringLiteral("/etc/passwd"), QString()}) {
        EXPECT_FALSE(library.hasVideo(hostile));
        EXPECT_EQ(runtime::test::runTask([&] { return library.video(hostile); }), nullptr);
    }
    EXPECT_THROW(runtime::test::runTask([&] { return library.saveVideo(QUrl::fromLocalFile(dir.filePath("gone.mp4")), false); }),
                 PhotoLibraryError);
}

TEST(PhotoLibrary, NoWritableFolderIsNotAllowedAndSaysTheAppNameTwice)
{
    QTemporaryDir dir;
    // A file where the Videos folder should be: nothing can be added below it.
    writePhotoFile(dir.filePath("Videos"), "not a folder");
    PhotoLibrary library("Tovo AI", dir.filePath("Videos"));
    EXPECT_FALSE(runtime::test::runTask([&] { return library.requestAddAccess(); }));
    try {
        // a.mp4 was never written, yet notAllowed is expected: the unusable folder is reported
        // ahead of the missing source.
        runtime::test::runTask([&] { return library.saveVideo(QUrl::fromLocalFile(dir.filePath("a.mp4")), false); });
        ADD_FAILURE();
    } catch (const PhotoLibraryError& error) {
        EXPECT_EQ(error.kind(), PhotoLibraryError::Kind::notAllowed);
        EXPECT_EQ(error.userText(), "Tovo AI can't add to Photos. Allow it in Settings › Apps › Tovo AI › Photos.");
    }
    EXPECT_EQ(PhotoLibraryError::saveFailed().userText(), "Photos didn't take the video. Try again.");
}

TEST(PhotoPickerVideo, CopiesThePickedFileAndNeverMovesIt)
{
    QTemporaryDir dir;
    const QString picked = writePhotoFile(dir.filePath("picked"), "user's own");
    // Neither a suggested name nor a file extension is given, so the name falls back to "Clip" and
    // the copy to ".mov".
    PhotoPickerVideo video({picked, std::nullopt}, QStringLiteral("Holiday/picked"));
    EXPECT_EQ(video.name(), "Clip");
    EXPECT_EQ(video.assetIdentifier(), "Holiday/picked");
    QDir(dir.path()).mkpath("work");
    // A file already at the destination has to be replaced, or the read below would return "older
    // copy".
    writePhotoFile(dir.filePath("work/clip.mov"), "older copy");
    const QUrl copy = runtime::test::runTask([&] { return video.copyFile(QUrl::fromLocalFile(dir.filePath("work/clip"))); });
    EXPECT_EQ(copy.toLocalFile(), dir.filePath("work/clip.mov"));
    QFile copied(copy.toLocalFile());
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "user's own");
    EXPECT_TRUE(QFileInfo::exists(picked));

    PhotoPickerVideo named({writePhotoFile(dir.filePath("a.MP4"), "x"), QStringLiteral("Beach")}, std::nullopt);
    EXPECT_EQ(named.name(), "Beach");
    // The folder "new" does not exist yet, so copyFile has to create it. The extension keeps the
    // picked file's case: "b" becomes "b.MP4".
    EXPECT_EQ(runtime::test::runTask([&] { return named.copyFile(QUrl::fromLocalFile(dir.filePath("new/b"))); }).fileName(),
              "b.MP4");
    // Building a video without a file is allowed; the error comes when a copy is asked for.
    PhotoPickerVideo empty({std::nullopt, std::nullopt}, std::nullopt);
    EXPECT_THROW(runtime::test::runTask([&] { return empty.copyFile(QUrl::fromLocalFile(dir.filePath("x"))); }),
                 std::system_error);
}

} // namespace
