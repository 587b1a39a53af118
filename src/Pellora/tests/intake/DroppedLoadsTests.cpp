/*
 * Checks how a drag's URLs are sorted into local items, which are used where they lie, and a bare
 * count of the others.
 */
#include "Pellora/intake/DroppedLoads.h"

#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

namespace {

using Pellora::DroppedItem;

TEST(DroppedLoads, takesLocalFilesInPlaceAndCountsEverythingElse)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Trip"));
    QFile file(dir.filePath("a.mov"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QMimeData drag;
    // Two URLs are not local files, the https and the smb one, so the count is 2. The rest keep
    // their order. "vanished.mov" was never created and still comes through, as a file, because
    // only an existing directory is a folder.
    drag.setUrls({QUrl::fromLocalFile(dir.filePath("a.mov")), QUrl("https://example.com/b.mov"),
                  QUrl::fromLocalFile(dir.filePath("Trip")), QUrl::fromLocalFile(dir.filePath("vanished.mov")),
                  QUrl("smb://share/c.mov")});
    const Pellora::DroppedLoads loads(drag);
    const auto [items, notInPlace] = runtime::test::runTask([&] { return loads.items(); });
    const std::vector<DroppedItem> expected{
        {.url = QUrl::fromLocalFile(dir.filePath("a.mov")), .kind = DroppedItem::Kind::file},
        {.url = QUrl::fromLocalFile(dir.filePath("Trip")), .kind = DroppedItem::Kind::folder},
        {.url = QUrl::fromLocalFile(dir.filePath("vanished.mov")), .kind = DroppedItem::Kind::file},
    };
    EXPECT_EQ(items, expected);
    EXPECT_EQ(notInPlace, 2);

    // A drag without URLs has nothing to take and nothing to count.
    QMimeData text;
    text.setText("just words");
    const auto [none, count] = runtime::test::runTask([&] { return Pellora::DroppedLoads(text).items(); });
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(Pellora::droppedItems({}).empty());
    // "Trip" is still on disk here, which is what makes it a folder.
    EXPECT_EQ(Pellora::droppedItems({QUrl::fromLocalFile(dir.filePath("Trip"))}).front().kind, DroppedItem::Kind::folder);
}

} // namespace
