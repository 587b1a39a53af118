#include "platform/photos/VideoFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class VideoFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkpath("Videos/Holiday");
        QDir(dir.path()).mkpath("Elsewhere");
        write("Videos/Holiday/a.mp4", "a");
        write("Elsewhere/secret.mov", "s");
    }

    QString write(const QString& relative, const QByteArray& bytes)
    {
        QFile file(dir.filePath(relative));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    QByteArray read(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir dir;
    photos::VideoFolder folder{dir.filePath("Videos")};
};

TEST_F(VideoFolderTest, IdentifiersResolveOnlyToFilesInside)
{
    ASSERT_EQ(::symlink(dir.filePath("Elsewhere/secret.mov").toLocal8Bit().constData(),
                        dir.filePath("Videos/out.mov").toLocal8Bit().constData()),
              0);
    ASSERT_EQ(::symlink(dir.filePath("Videos/Holiday/a.mp4").toLocal8Bit().constData(),
                        dir.filePath("Videos/in.mp4").toLocal8Bit().constData()),
              0);
    ::mkfifo(dir.filePath("Videos/pipe.mov").toLocal8Bit().constData(), 0600);
    EXPECT_EQ(folder.resolve("Holiday/a.mp4"), QFileInfo(dir.filePath("Videos/Holiday/a.mp4")).canonicalFilePath());
    EXPECT_TRUE(folder.resolve("in.mp4"));
    for (const char* hostile : {"../Elsewhere/secret.mov", "/etc/passwd", "", "out.mov", "Holiday", "Holiday/../../Elsewhere/secret.mov",
                                "./Holiday/a.mp4", "pipe.mov", "missing.mov"})
        EXPECT_EQ(folder.resolve(QString::fromUtf8(hostile)), std::nullopt) << hostile;
    EXPECT_EQ(folder.identifierFor(dir.filePath("Videos/Holiday/a.mp4")), "Holiday/a.mp4");
    EXPECT_EQ(folder.identifierFor(dir.filePath("Elsewhere/secret.mov")), std::nullopt);
}

TEST_F(VideoFolderTest, SavingNeverOverwritesAndCopiesUnlessMoving)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString source = write("take.MP4", "movie");
    const QString first = folder.save(source, false, "Tovo AI", "Tovo AI", now);
    const QString second = folder.save(source, false, "Tovo AI", "Tovo AI", now);
    const QString stamp = now.toString("yyyy-MM-dd HH.mm.ss");
    EXPECT_EQ(first, "Tovo AI/Tovo AI " + stamp + ".mp4");
    EXPECT_EQ(second, "Tovo AI/Tovo AI " + stamp + " 2.mp4");
    EXPECT_EQ(read(*folder.resolve(second)), "movie");
    EXPECT_TRUE(QFileInfo::exists(source));

    const QString third = folder.save(source, true, "Tovo AI", "Tovo AI", now);
    EXPECT_EQ(third, "Tovo AI/Tovo AI " + stamp + " 3.mp4");
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(read(*folder.resolve(third)), "movie");
    EXPECT_EQ(read(*folder.resolve(first)), "movie");

    EXPECT_THROW(folder.save(dir.filePath("gone.mov"), false, "Tovo AI", "Tovo AI", now), std::system_error);
    // A failed save leaves no empty file under a taken name.
    EXPECT_EQ(QDir(dir.filePath("Videos/Tovo AI")).entryList(QDir::Files).size(), 3);
}

// A saved video is the user's file: copied or moved from a private (0600) export, it has
// the modes any new file of the user gets (0666 less the umask).
TEST_F(VideoFolderTest, ASavedVideoFollowsTheUsersUmask)
{
    const mode_t mask = ::umask(022);
    const QDateTime now = QDateTime::currentDateTime();
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "moved" : "copied");
        const QString source = write(move ? "moved.mp4" : "copied.mp4", "movie");
        ASSERT_EQ(::chmod(source.toLocal8Bit().constData(), 0600), 0);
        const QString saved = *folder.resolve(folder.save(source, move, "Tovo AI", move ? "Moved" : "Copied", now));
        struct stat status {};
        ASSERT_EQ(::stat(saved.toLocal8Bit().constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, mode_t(0644));
    }
    ::umask(mask);
}

TEST_F(VideoFolderTest, AddingNeedsAWritableFolder)
{
    EXPECT_TRUE(folder.canAdd("Tovo AI"));
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes whatever the mode";
    QFile::setPermissions(dir.filePath("Videos/Tovo AI"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(folder.canAdd("Tovo AI"));
}

} // namespace
