#include "platform/files/MoveNoReplace.h"

#include <gtest/gtest.h>

#include <system_error>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

int errorOf(const QString& from, const QString& to)
{
    try {
        files::moveNoReplace(from, to);
        return 0;
    } catch (const std::system_error& error) {
        return error.code().value();
    }
}

TEST(MoveNoReplace, movesButNeverReplaces)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("rendered"), "new");
    writeBytes(dir.filePath("T.mp4"), "old");
    EXPECT_EQ(errorOf(dir.filePath("rendered"), dir.filePath("T.mp4")), EEXIST);
    EXPECT_EQ(readBytes(dir.filePath("T.mp4")), "old");
    EXPECT_EQ(readBytes(dir.filePath("rendered")), "new");

    EXPECT_EQ(errorOf(dir.filePath("rendered"), dir.filePath("T 2.mp4")), 0);
    EXPECT_EQ(readBytes(dir.filePath("T 2.mp4")), "new");
    EXPECT_FALSE(QFile::exists(dir.filePath("rendered")));
    EXPECT_EQ(errorOf(dir.filePath("missing"), dir.filePath("T 3.mp4")), ENOENT);
}

// /dev/shm is another file system than the scratch folder on most machines.
struct AcrossFileSystems : ::testing::Test {
    QTemporaryDir shm{"/dev/shm/tovo-move-XXXXXX"};
    QTemporaryDir disk;

    void SetUp() override
    {
        struct stat a {}, b {};
        if (!shm.isValid() || ::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(disk.path()).constData(), &b) != 0
            || a.st_dev == b.st_dev)
            GTEST_SKIP() << "no second file system";
    }

    QStringList names() const { return QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
};

TEST_F(AcrossFileSystems, copiesThenRemovesTheSource)
{
    const QByteArray bytes(300 * 1024, 'm');
    writeBytes(shm.filePath("rendered"), bytes);
    writeBytes(disk.filePath("T.mp4"), "old");
    EXPECT_EQ(errorOf(shm.filePath("rendered"), disk.filePath("T.mp4")), EEXIST);
    EXPECT_EQ(readBytes(disk.filePath("T.mp4")), "old");
    EXPECT_EQ(errorOf(shm.filePath("rendered"), disk.filePath("T 2.mp4")), 0);
    EXPECT_EQ(readBytes(disk.filePath("T 2.mp4")), bytes);
    EXPECT_FALSE(QFile::exists(shm.filePath("rendered")));
    EXPECT_EQ(names(), (QStringList{"T 2.mp4", "T.mp4"}));
}

TEST_F(AcrossFileSystems, leavesNothingUnderTheFinalNameWhenTheCopyFails)
{
    writeBytes(shm.filePath("rendered"), QByteArray(256 * 1024, 'm'));
    // A file size limit makes the copy's writes fail part way; the signal it would raise
    // is ignored so the write reports EFBIG instead.
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int error = errorOf(shm.filePath("rendered"), disk.filePath("T.mp4"));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, previous);
    EXPECT_EQ(error, EFBIG);
    EXPECT_TRUE(names().isEmpty()) << names().join(",").toStdString();
    EXPECT_TRUE(QFile::exists(shm.filePath("rendered")));
}

} // namespace
