#include "Pellora/services/plain/FolderListing.h"

#include "platform/runtime/Task.h"
#include "platform/runtime/testing/OwnerPermissions.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <iomanip>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

using Pellora::FolderWalk;
using Pellora::ListedFile;
using Pellora::LiveFolderListing;

void putFile(const QString& path, const QByteArray& bytes = "take")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

FolderWalk walkOf(const QString& folder) { return LiveFolderListing{}.files(QUrl::fromLocalFile(folder)); }

TEST(FolderListing, listsNonEmptyRegularFilesAndCountsEverythingItLooksAt)
{
    QTemporaryDir dir;
    putFile(dir.filePath("b.mov"), "12345");
    putFile(dir.filePath("a/one.mov"));
    putFile(dir.filePath("a/empty.mov"), "");
    putFile(dir.filePath(".hidden.mov"));
    putFile(dir.filePath(".cache/inside.mov"));
    putFile(dir.filePath("Show.fcpbundle/media/a.mov"));
    ASSERT_TRUE(QFile::link(dir.filePath("b.mov"), dir.filePath("a/link.mov")));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("a/up")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("a/pipe")).constData(), 0600), 0);

    const FolderWalk walk = walkOf(dir.path());
    // Counted: Show.fcpbundle, a, a/empty.mov, a/link.mov, a/one.mov, a/pipe, a/up, b.mov.
    EXPECT_EQ(walk.examined, 8);
    EXPECT_FALSE(walk.stoppedEarly);
    const std::vector<ListedFile> expected{
        {.url = QUrl::fromLocalFile(dir.filePath("a/one.mov")), .depth = 2, .byteSize = 4},
        {.url = QUrl::fromLocalFile(dir.filePath("b.mov")), .depth = 1, .byteSize = 5}};
    EXPECT_EQ(walk.files, expected);
}

TEST(FolderListing, entersFoldersUpToLevelTen)
{
    QTemporaryDir dir;
    QString path = dir.path();
    for (int level = 1; level <= 12; ++level) {
        path += QStringLiteral("/d%1").arg(level);
        putFile(path + QStringLiteral("/f%1.mov").arg(level + 1));
    }
    const FolderWalk walk = walkOf(dir.path());
    std::vector<std::int64_t> depths;
    for (const ListedFile& file : walk.files)
        depths.push_back(file.depth);
    // Pre-order with "d…" before "f…": the deepest file comes first. The folder at level
    // 10 is entered (its file is at 11); the one at 11 is counted only.
    EXPECT_EQ(depths, (std::vector<std::int64_t>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    EXPECT_EQ(walk.examined, 10 + 10 + 1);
}

TEST(FolderListing, stopsAtTheWalkLimit)
{
    struct Case {
        int files;
        std::int64_t examined;
        bool stoppedEarly;
        std::size_t listed;
    };
    for (const Case& test : {Case{19'999, 20'000, false, 19'999}, Case{20'000, 20'000, true, 19'999}}) {
        QTemporaryDir dir;
        // One folder plus its files: 20,000 and 20,001 entries.
        QDir().mkpath(dir.filePath("f"));
        for (int index = 0; index < test.files; ++index) {
            QFile file(dir.filePath(QStringLiteral("f/%1").arg(index, 5, 10, QLatin1Char('0'))));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        const FolderWalk walk = walkOf(dir.path());
        EXPECT_EQ(walk.examined, test.examined) << test.files;
        EXPECT_EQ(walk.stoppedEarly, test.stoppedEarly) << test.files;
        ASSERT_EQ(walk.files.size(), test.listed) << test.files;
        EXPECT_TRUE(walk.files.back().url.toLocalFile().endsWith("f/19998"));
    }
}

// What cannot be opened gives an empty walk that says so, not one of a folder without
// videos; an empty folder that opens is just empty.
TEST(FolderListing, givesAnEmptyWalkThatSaysSoForWhatCannotBeOpened)
{
    QTemporaryDir dir;
    putFile(dir.filePath("file.mov"));
    QDir().mkpath(dir.filePath("empty"));
    for (const QString& name : {"missing", "file.mov"})
        EXPECT_EQ(walkOf(dir.filePath(name)), FolderWalk{.unopened = true}) << name.toStdString();
    EXPECT_EQ(walkOf(dir.filePath("empty")), FolderWalk{});
}

// A folder holding a good take, walked itself or from the folder above, by every owner's
// mode: only one that may be read and searched gives the take; any other is said not to
// open, or counted among the folders inside that did not, never walked as empty.
TEST(FolderListing, saysWhichFoldersItCouldNotOpenByEveryMode)
{
    QTemporaryDir dir;
    putFile(dir.filePath("Trip/take.mov"));
    const QByteArray trip = QFile::encodeName(dir.filePath("Trip"));
    const auto reopen = qScopeGuard([&] { ::chmod(trip.constData(), 0700); });
    const runtime::test::OwnerPermissions owner;
    ASSERT_TRUE(owner.reason().isEmpty()) << owner.reason().toStdString();
    const ListedFile take{.url = QUrl::fromLocalFile(dir.filePath("Trip/take.mov")), .depth = 1, .byteSize = 4};
    for (const ::mode_t mode : {0000, 0100, 0200, 0300, 0400, 0500, 0600, 0700}) {
        SCOPED_TRACE(::testing::Message() << "mode " << std::setfill('0') << std::setw(4) << std::oct << mode);
        const bool opens = (mode & 0500) == 0500;
        ASSERT_EQ(::chmod(trip.constData(), mode), 0);
        const FolderWalk itself = walkOf(dir.filePath("Trip"));
        const FolderWalk above = walkOf(dir.path());
        const FolderWalk opened{.files = {take}, .examined = 1};
        const FolderWalk unopened{.unopened = true};
        EXPECT_EQ(itself, opens ? opened : unopened);
        ListedFile deeper = take;
        deeper.depth = 2;
        const FolderWalk entered{.files = {deeper}, .examined = 2};
        const FolderWalk notEntered{.examined = 1, .unreadableFolders = 1};
        EXPECT_EQ(above, opens ? entered : notEntered);
    }
}

TEST(FolderListing, failsWithoutAResultWhenItsTaskIsCancelled)
{
    QTemporaryDir dir;
    putFile(dir.filePath("a.mov"));
    auto handle = runtime::spawnOnMain([path = dir.path()]() -> runtime::Task<FolderWalk> { co_return walkOf(path); });
    handle.cancel();
    EXPECT_THROW(runtime::test::runUntilDone(handle), runtime::CancellationError);
}

TEST(FolderListing, holdsBackOnlyFilesWhoseContentIsElsewhere)
{
    QTemporaryDir dir;
    putFile(dir.filePath("a.mov"));
    const QUrl file = QUrl::fromLocalFile(dir.filePath("a.mov"));
    using Pellora::DownloadingStatus;
    EXPECT_TRUE(Pellora::hasLocalContent(file));
    EXPECT_TRUE(Pellora::hasLocalContent(file, DownloadingStatus::current));
    EXPECT_FALSE(Pellora::hasLocalContent(file, DownloadingStatus::downloaded));
    EXPECT_FALSE(Pellora::hasLocalContent(file, DownloadingStatus::notDownloaded));
    // A file that cannot be examined is not held back.
    EXPECT_TRUE(Pellora::hasLocalContent(QUrl::fromLocalFile(dir.filePath("missing"))));
}

} // namespace
