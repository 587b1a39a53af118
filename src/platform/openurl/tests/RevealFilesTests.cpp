#include "platform/openurl/RevealFiles.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(RevealFiles, OneItemPerFileInOrderWithTheFirstFilesFolderAsFallback)
{
    const QString base = QDir::tempPath();
    const QStringList paths{base + "/a/../clip one.mp4", "", base + "/clip one.mp4", base + "/b/c.mp4"};
    const QList<QUrl> items = openurl::revealedItems(paths);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], QUrl::fromLocalFile(base + "/clip one.mp4"));
    EXPECT_EQ(items[1], QUrl::fromLocalFile(base + "/b/c.mp4"));
    // Spaces are escaped in what the file manager is handed.
    EXPECT_TRUE(items[0].toString(QUrl::FullyEncoded).contains("clip%20one.mp4"));
    EXPECT_EQ(openurl::revealFallbackFolder(paths), QUrl::fromLocalFile(base));
}

TEST(RevealFiles, NothingToRevealIsRefused)
{
    EXPECT_TRUE(openurl::revealedItems({"", ""}).isEmpty());
    EXPECT_TRUE(openurl::revealFallbackFolder({}).isEmpty());
    EXPECT_FALSE(openurl::revealFiles({}));
}

} // namespace
