#include "platform/files/DirectoryEnumerator.h"
#include "platform/runtime/testing/OwnerPermissions.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <iomanip>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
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

// A folder is entered only when it may be both read and searched: by every owner's mode,
// a folder inside the walk is produced, counted as unreadable and gone past, and the
// walked folder itself is not opened. A folder that may be read but not searched (0400,
// 0600) lists its names and refuses to say what any of them is.
TEST(DirectoryEnumerator, entersOnlyFoldersItMayReadAndSearch)
{
    QTemporaryDir dir;
    makeFile(dir.filePath("locked/secret"));
    makeFile(dir.filePath("open/file"));
    const QByteArray locked = QFile::encodeName(dir.filePath("locked"));
    const auto reopen = qScopeGuard([&] { ::chmod(locked.constData(), 0700); });
    const runtime::test::OwnerPermissions owner;
    ASSERT_TRUE(owner.reason().isEmpty()) << owner.reason().toStdString();
    for (const ::mode_t mode : {0000, 0100, 0200, 0300, 0400, 0500, 0600, 0700}) {
        SCOPED_TRACE(::testing::Message() << "mode " << std::setfill('0') << std::setw(4) << std::oct << mode);
        const bool enters = (mode & 0500) == 0500;
        ASSERT_EQ(::chmod(locked.constData(), mode), 0);
        auto enumerator = DirectoryEnumerator::open(dir.path());
        ASSERT_TRUE(enumerator);
        std::vector<QString> names;
        while (auto entry = enumerator->next())
            names.push_back(entry->path.mid(dir.path().size() + 1));
        const bool opensItself = DirectoryEnumerator::open(dir.filePath("locked")).has_value();
        EXPECT_EQ(names, enters ? (std::vector<QString>{"locked", "locked/secret", "open", "open/file"})
                                : (std::vector<QString>{"locked", "open", "open/file"}));
        EXPECT_EQ(enumerator->unreadableFolders(), enters ? 0 : 1);
        EXPECT_EQ(opensItself, enters);
    }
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

namespace {

// A file made at a path given as bytes, as a program that knows no UTF-8 makes one.
void makeNativeFile(const QByteArray& path, const QByteArray& bytes)
{
    const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0) << path.toStdString();
    ASSERT_EQ(::write(descriptor, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    ::close(descriptor);
}

// The bytes at a path.
QByteArray readNative(const QByteArray& path)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return "(unopened)";
    char buffer[64];
    const ssize_t read = ::read(descriptor, buffer, sizeof buffer);
    ::close(descriptor);
    return QByteArray(buffer, read < 0 ? 0 : int(read));
}

} // namespace

// Names that are not UTF-8, in the walked folder and in a folder below it: `path` is
// lossy, `nativePath` opens the file; a root given as bytes is walked too.
TEST(DirectoryEnumerator, keepsEveryPathByteForByte)
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path());
    ASSERT_EQ(::mkdir(root + "/f\xf6lder", 0700), 0);
    makeNativeFile(root + "/take-\xe9t\xe9.mov", "latin");
    makeNativeFile(root + "/f\xf6lder/inner-\xff.mov", "inner");

    std::vector<QByteArray> paths;
    std::vector<QByteArray> contents;
    auto walk = DirectoryEnumerator::open(root, {});
    ASSERT_TRUE(walk);
    while (auto entry = walk->next()) {
        EXPECT_EQ(entry->path, QFile::decodeName(entry->nativePath));
        paths.push_back(entry->nativePath.mid(root.size()));
        if (entry->kind == Kind::regularFile)
            contents.push_back(readNative(entry->nativePath));
    }
    EXPECT_EQ(paths, (std::vector<QByteArray>{"/f\xf6lder", "/f\xf6lder/inner-\xff.mov", "/take-\xe9t\xe9.mov"}));
    EXPECT_EQ(contents, (std::vector<QByteArray>{"inner", "latin"}));

    auto below = DirectoryEnumerator::open(QByteArray(root + "/f\xf6lder/"), {});
    ASSERT_TRUE(below);
    const auto entry = below->next();
    ASSERT_TRUE(entry);
    EXPECT_EQ(readNative(entry->nativePath), "inner");
    runtime::test::removeTree(dir.path());
}
