#include "platform/files/DirectoryEnumerator.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using files::DirectoryEntry;
using files::DirectoryEnumerator;
using Kind = DirectoryEntry::Kind;

void makeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

struct Seen {
    QString relative;
    int level;
    Kind kind;
    friend bool operator==(const Seen&, const Seen&) = default;
};

void PrintTo(const Seen& seen, std::ostream* out)
{
    *out << seen.relative.toStdString() << "@" << seen.level << "#" << int(seen.kind);
}

std::vector<Seen> walk(const QString& root, DirectoryEnumerator::Options options = {})
{
    std::vector<Seen> seen;
    auto enumerator = DirectoryEnumerator::open(root, options);
    if (!enumerator)
        return seen;
    while (auto entry = enumerator->next())
        seen.push_back({entry->path.mid(root.size() + 1), entry->level, entry->kind});
    return seen;
}

TEST(DirectoryEnumerator, walksInPreOrderWithNamesInByteOrder)
{
    QTemporaryDir dir;
    makeFile(dir.filePath("b/z.mov"));
    makeFile(dir.filePath("b/a.mov"));
    makeFile(dir.filePath("B.mov"));
    makeFile(dir.filePath("a.mov"));
    makeFile(dir.filePath("b/c/d.mov"));
    const std::vector<Seen> expected{{"B.mov", 1, Kind::regularFile},  {"a.mov", 1, Kind::regularFile},
                                     {"b", 1, Kind::folder},           {"b/a.mov", 2, Kind::regularFile},
                                     {"b/c", 2, Kind::folder},         {"b/c/d.mov", 3, Kind::regularFile},
                                     {"b/z.mov", 2, Kind::regularFile}};
    EXPECT_EQ(walk(dir.path()), expected);
}

TEST(DirectoryEnumerator, leavesOutHiddenNamesAndDoesNotEnterPackages)
{
    QTemporaryDir dir;
    makeFile(dir.filePath(".hidden.mov"));
    makeFile(dir.filePath(".folder/inside.mov"));
    makeFile(dir.filePath("Cut.fcpbundle/media.mov"));
    makeFile(dir.filePath("Tool.APP/binary"));
    makeFile(dir.filePath(".app/visible-not"));
    makeFile(dir.filePath("plain/.x"));
    const std::vector<Seen> expected{
        {"Cut.fcpbundle", 1, Kind::folder}, {"Tool.APP", 1, Kind::folder}, {"plain", 1, Kind::folder}};
    EXPECT_EQ(walk(dir.path()), expected);
    EXPECT_TRUE(DirectoryEnumerator::isPackageName("Library.photoslibrary"));
    EXPECT_FALSE(DirectoryEnumerator::isPackageName(".app"));
    EXPECT_FALSE(DirectoryEnumerator::isPackageName("apps"));
}

TEST(DirectoryEnumerator, neverFollowsLinksNorOpensSpecialFiles)
{
    QTemporaryDir dir;
    makeFile(dir.filePath("sub/take.mov"));
    ASSERT_TRUE(QFile::link(dir.filePath("sub/take.mov"), dir.filePath("link-to-file")));
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("sub/loop")));
    // A FIFO with no writer would block any open for reading forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    const std::vector<Seen> expected{{"link-to-file", 1, Kind::symbolicLink},
                                     {"pipe", 1, Kind::other},
                                     {"sub", 1, Kind::folder},
                                     {"sub/loop", 2, Kind::symbolicLink},
                                     {"sub/take.mov", 2, Kind::regularFile}};
    EXPECT_EQ(walk(dir.path()), expected);
}

TEST(DirectoryEnumerator, skipsDescendantsOfTheLastFolderOnRequest)
{
    QTemporaryDir dir;
    makeFile(dir.filePath("deep/inner/file"));
    makeFile(dir.filePath("next"));
    auto enumerator = DirectoryEnumerator::open(dir.path());
    ASSERT_TRUE(enumerator);
    auto first = enumerator->next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, Kind::folder);
    enumerator->skipDescendants();
    auto second = enumerator->next();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->path.endsWith("/next"));
    EXPECT_FALSE(enumerator->next());
}

TEST(DirectoryEnumerator, countsUnreadableFoldersAndGoesOn)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    QTemporaryDir dir;
    makeFile(dir.filePath("locked/secret"));
    makeFile(dir.filePath("open/file"));
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0), 0);
    auto enumerator = DirectoryEnumerator::open(dir.path());
    ASSERT_TRUE(enumerator);
    std::vector<QString> names;
    while (auto entry = enumerator->next())
        names.push_back(entry->path.mid(dir.path().size() + 1));
    ::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0700);
    EXPECT_EQ(names, (std::vector<QString>{"locked", "open", "open/file"}));
    EXPECT_EQ(enumerator->unreadableFolders(), 1);
}

TEST(DirectoryEnumerator, stopsAtTheEntryLimitWithTheSmallestNames)
{
    QTemporaryDir dir;
    for (const char* name : {"e", "d", "c", "b", "a"})
        makeFile(dir.filePath(name));
    const std::vector<Seen> expected{{"a", 1, Kind::regularFile}, {"b", 1, Kind::regularFile}, {"c", 1, Kind::regularFile}};
    EXPECT_EQ(walk(dir.path(), {.maxEntries = 3}), expected);
}

TEST(DirectoryEnumerator, givesNothingForAMissingFolderOrAFile)
{
    QTemporaryDir dir;
    makeFile(dir.filePath("file"));
    EXPECT_FALSE(DirectoryEnumerator::open(dir.filePath("missing")));
    EXPECT_FALSE(DirectoryEnumerator::open(dir.filePath("file")));
    EXPECT_FALSE(DirectoryEnumerator::open(QString()));
}

} // namespace
