#include "Pellora/MoviesFolderDestination.h"

#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <system_error>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Pellora::MoviesFolderDestination;

struct VideosFolder : ::testing::Test {
    QTemporaryDir dir;
    QString folder = dir.filePath("Videos/Tovo AI");
    MoviesFolderDestination destination{folder};

    QUrl rendered(const QString& name, const QByteArray& bytes = "movie", QString in = {})
    {
        if (in.isEmpty())
            in = dir.filePath("render");
        QDir().mkpath(in);
        QFile file(in + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return QUrl::fromLocalFile(in + "/" + name);
    }

    QString save(const QUrl& file, const QString& title)
    {
        return runtime::test::runTask([&] { return destination.save(file, title); }).toLocalFile().mid(folder.size() + 1);
    }
};

TEST(MoviesFolderDestinationNames, turnsTitlesIntoSafeFileNames)
{
    const QString longTitle = QString(198, QLatin1Char('a')) + QStringLiteral(" é.") + QString(10, QLatin1Char('b'));
    struct Case {
        QString title;
        QString name;
    };
    const std::vector<Case> cases{
        {"My/Video: Final", "My-Video- Final"},
        {"  . \t.\u2028. ", "Tovo AI video"},
        {QString(), "Tovo AI video"},
        {QStringLiteral("Trip \u202Egnp.exe"), "Trip gnp.exe"},
        {QStringLiteral("a\u2066b\u2069c"), "abc"},
        {"..hidden..", "hidden"},
        {"two   spaces\nand line", "two spaces and line"},
        // Cut at 200 bytes within "é" (2 bytes at 199..200): the space left is trimmed.
        {longTitle, QString(198, QLatin1Char('a'))},
        {QString(199, QLatin1Char('x')) + QStringLiteral("😀"), QString(199, QLatin1Char('x'))},
    };
    for (const Case& test : cases)
        EXPECT_EQ(MoviesFolderDestination::baseName(test.title), test.name) << test.title.toStdString();
}

TEST_F(VideosFolder, savesUnderFreeNamesAndNeverReplacesAFile)
{
    EXPECT_TRUE(runtime::test::runTask([&] { return destination.prepare(); }));
    QFile existing(folder + "/T.mp4");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("made by hand");
    existing.close();

    EXPECT_EQ(save(rendered("one.mp4", "1"), "T"), "T 2.mp4");
    EXPECT_EQ(save(rendered("two.mp4", "2"), "T"), "T 3.mp4");
    EXPECT_EQ(save(rendered("three.mp4", "3"), "T"), "T 4.mp4");
    EXPECT_EQ(save(rendered("noext", "4"), "T"), "T 5.mp4");
    EXPECT_EQ(save(rendered("camera.mov", "5"), "T"), "T.mov");
    QFile check(folder + "/T.mp4");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "made by hand");
    EXPECT_FALSE(QFile::exists(dir.filePath("render/one.mp4")));
}

TEST_F(VideosFolder, movesFromAnotherFileSystem)
{
    QTemporaryDir shm("/dev/shm/tovo-videos-XXXXXX");
    struct stat a {}, b {};
    if (!shm.isValid() || ::stat(QFile::encodeName(shm.path()).constData(), &a) != 0
        || ::stat(QFile::encodeName(dir.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    EXPECT_EQ(save(rendered("a.mp4", "first", shm.path()), "T"), "T.mp4");
    EXPECT_EQ(save(rendered("b.mp4", "second", shm.path()), "T"), "T 2.mp4");
    EXPECT_EQ(save(rendered("c.mp4", "third", shm.path()), "T"), "T 3.mp4");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"T 2.mp4", "T 3.mp4", "T.mp4"}));
    EXPECT_TRUE(QDir(shm.path()).isEmpty());
}

TEST_F(VideosFolder, refusesWhenTheFolderCannotBeMade)
{
    // A file where the Videos folder should be: no folder can be made under it, even as root.
    QFile blocker(dir.filePath("Videos"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    runtime::test::LogCapture log;
    EXPECT_FALSE(runtime::test::runTask([&] { return destination.prepare(); }));
    EXPECT_EQ(runtime::test::LogCapture::count("Couldn't make the exports folder"), 1);
    EXPECT_EQ(destination.refusalText("Tovo AI"), QStringLiteral("Couldn’t make the Tovo AI folder in Videos."));
    const QUrl file = rendered("a.mp4");
    EXPECT_THROW(save(file, "T"), std::system_error);
    EXPECT_TRUE(QFile::exists(file.toLocalFile()));
}

} // namespace
