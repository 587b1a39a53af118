#include "platform/files/Bookmark.h"

#include <gtest/gtest.h>

#include <system_error>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using files::Bookmark;

void writeTake(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TEST(Bookmark, findsTheFileAtItsPathAndTellsWhenAnotherFileStandsThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("take.mov");
    writeTake(path, "12345");
    const Bookmark bookmark = Bookmark::make(path, files::Volumes{});
    EXPECT_EQ(bookmark.size, 5);
    EXPECT_TRUE(bookmark.volume.has_value());

    auto found = Bookmark::fromData(bookmark.data());
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, bookmark);
    ASSERT_TRUE(found->resolve());
    EXPECT_EQ(found->resolve()->path, path);
    EXPECT_FALSE(found->resolve()->isStale);

    EXPECT_EQ(Bookmark::resolve(Bookmark::make(path)), (Bookmark::Resolved{.path = path, .isStale = false}));
    // Moved away: not followed.
    ASSERT_TRUE(QFile::rename(path, dir.filePath("moved.mov")));
    EXPECT_FALSE(bookmark.resolve());
    // Another file under the same name.
    writeTake(dir.filePath("other.mov"), "x");
    ASSERT_TRUE(QFile::rename(dir.filePath("other.mov"), path));
    ASSERT_TRUE(bookmark.resolve());
    EXPECT_TRUE(bookmark.resolve()->isStale);
    // A folder at the path is not the file.
    QFile::remove(path);
    QDir().mkpath(path);
    EXPECT_FALSE(bookmark.resolve());
}

TEST(Bookmark, isMadeOnlyOfRegularFiles)
{
    QTemporaryDir dir;
    EXPECT_THROW(Bookmark::make(dir.path(), files::Volumes{}), std::system_error);
    EXPECT_THROW(Bookmark::make(dir.filePath("missing"), files::Volumes{}), std::system_error);
    EXPECT_THROW(Bookmark::make(QString(), files::Volumes{}), std::system_error);
}

TEST(Bookmark, refusesDataThatIsNotABookmark)
{
    const auto encode = [](const char* json) { return QByteArray(json).toBase64(); };
    const std::vector<QByteArray> cases{
        QByteArray(),
        "not base64 !!",
        encode("[]"),
        encode("{\"path\":\"relative\",\"device\":1,\"inode\":2,\"size\":3,\"mtime\":4}"),
        encode("{\"path\":\"/a\",\"device\":-1,\"inode\":2,\"size\":3,\"mtime\":4}"),
        encode("{\"path\":\"/a\",\"device\":1,\"inode\":2,\"size\":3}"),
        encode("{\"path\":\"/a\",\"device\":1,\"inode\":2,\"size\":3,\"mtime\":4,\"volume\":7}"),
        QByteArray(Bookmark::maximumBytes + 1, 'A'),
    };
    for (const QByteArray& data : cases)
        EXPECT_EQ(Bookmark::fromData(data), std::nullopt) << data.toStdString();
    const auto bare = Bookmark::fromData(encode("{\"path\":\"/a\",\"device\":1,\"inode\":2,\"size\":3,\"mtime\":4}"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->volume);
}

} // namespace
