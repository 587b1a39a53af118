#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <unistd.h>

namespace {

// The children below run only in a process this test starts, with how to end in
// TOVO_SCRATCH_CHILD; they leave a file in their scratch folder and print its path.
TEST(ScratchFolderChild, WritesAndEnds)
{
    const QByteArray how = qgetenv("TOVO_SCRATCH_CHILD");
    if (how.isEmpty())
        GTEST_SKIP() << "run by ScratchFolder tests only";
    QFile file(runtime::test::scratchPath(QStringLiteral("left.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("what a fuzzer writes");
    file.close();
    std::printf("folder=%s\n", QFile::encodeName(runtime::test::scratchFolder()).constData());
    std::fflush(stdout);
    if (how == "crash")
        ::raise(SIGKILL);
}

// Runs a child in a process whose temporary folder is `base`; returns its scratch folder.
QString runChild(const QString& base, const char* how)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), base);
    environment.insert(QStringLiteral("TOVO_SCRATCH_CHILD"), QString::fromLatin1(how));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ScratchFolderChild.*")});
    if (!child.waitForFinished(60'000))
        return {};
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("folder="))
            return QFile::decodeName(line.mid(7));
    }
    return {};
}

TEST(ScratchFolder, IsTheProcesssOwnAndTheTemporaryFolderPointsIntoIt)
{
    const QString folder = runtime::test::scratchFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(QDir(folder).dirName().startsWith(QStringLiteral("tovo-scratch-%1-").arg(::getpid())));
    EXPECT_EQ(runtime::test::scratchPath(QStringLiteral("a")), folder + QStringLiteral("/a"));
    // The test main has pointed the temporary folder here.
    EXPECT_EQ(QDir(QDir::tempPath()).canonicalPath(), QDir(folder).canonicalPath());
}

TEST(ScratchFolder, LeavesTheTemporaryFolderAsFoundAndSweepsWhatACrashLeft)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const auto left = [&] { return QDir(base.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };

    // A run that ends normally takes its folder with it.
    const QString clean = runChild(base.path(), "exit");
    ASSERT_FALSE(clean.isEmpty());
    EXPECT_EQ(left(), QStringList());

    // A crash leaves its folder; the next run removes it, and then its own.
    const QString crashed = runChild(base.path(), "crash");
    ASSERT_FALSE(crashed.isEmpty());
    EXPECT_EQ(left(), QStringList({QDir(crashed).dirName()}));
    // A folder of another naming, or of a process that runs, stays.
    ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("tovo-scratch-notes")));
    ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("tovo-scratch-%1-abcdef").arg(::getpid())));
    EXPECT_FALSE(runChild(base.path(), "exit").isEmpty());
    QStringList expected{QStringLiteral("tovo-scratch-notes"), QStringLiteral("tovo-scratch-%1-abcdef").arg(::getpid())};
    expected.sort();
    QStringList remaining = left();
    remaining.sort();
    EXPECT_EQ(remaining, expected);
}

} // namespace
