// Bookmarks find the file they were made of, tell a file put in its place, and never
// name anything but a regular file.
#include "platform/files/Bookmark.h"

#include <gtest/gtest.h>

#include <system_error>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(Bookmark, ResolvesItsFileAndTellsAReplacedOneOrAMovedOne)
{
    QTemporaryDir root;
    const QString take = write(root.filePath("take.mov"), "movie");
    const QByteArray data = files::Bookmark::make(take);
    EXPECT_EQ(files::Bookmark::resolve(data), (files::Bookmark::Resolved{.path = take, .isStale = false}));

    // Another file renamed over the path (made first, so it cannot reuse the number).
    write(root.filePath("other.mov"), "another movie");
    ASSERT_EQ(::rename(QFile::encodeName(root.filePath("other.mov")).constData(), QFile::encodeName(take).constData()), 0);
    EXPECT_EQ(files::Bookmark::resolve(data), (files::Bookmark::Resolved{.path = take, .isStale = true}));

    const QByteArray fresh = files::Bookmark::make(take);
    ASSERT_TRUE(QFile::rename(take, root.filePath("moved.mov")));
    EXPECT_EQ(files::Bookmark::resolve(fresh), std::nullopt);
}

TEST(Bookmark, RefusesWhatIsNoRegularFileAndDataThatDoesNotRead)
{
    QTemporaryDir root;
    EXPECT_THROW(files::Bookmark::make(QStringLiteral("relative/take.mov")), std::system_error);
    EXPECT_THROW(files::Bookmark::make(root.path()), std::system_error);
    EXPECT_THROW(files::Bookmark::make(root.filePath("missing.mov")), std::system_error);

    const QString take = write(root.filePath("take.mov"), "movie");
    const QString folderPath = QString(R"({"path":"%1"})").arg(root.path());
    for (const QByteArray& data : {QByteArray(), QByteArray("{"), QByteArray(R"({"path":"take.mov"})"),
                                   QByteArray(R"({"path":7})"), folderPath.toUtf8(),
                                   QByteArray(R"({"path":")") + QByteArray(20000, 'a') + "\"}"})
        EXPECT_EQ(files::Bookmark::resolve(data), std::nullopt) << data.left(60).toStdString();
    // Data holding only a path, as older bookmarks do, still finds the file.
    EXPECT_EQ(files::Bookmark::resolve(QString(R"({"path":"%1"})").arg(take).toUtf8()),
              (files::Bookmark::Resolved{.path = take, .isStale = false}));
}

} // namespace
