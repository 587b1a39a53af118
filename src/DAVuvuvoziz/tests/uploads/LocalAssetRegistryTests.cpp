/*
 * Checks that a table from clip to asset identifier is kept in a JSON file and found again by a
 * second registry on the same path. A registry answers from the file only after load, while
 * registerAsset writes the file at once. Content that is not a table of strings counts as empty.
 */
#include "DAVuvuvoziz/uploads/LocalAssetRegistry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace DAVuvuvoziz;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(LocalAssetRegistry, KeepsOneIdentifierPerClipInItsFile)
{
    QTemporaryDir dir;
    // The Pellora folder does not exist yet, so the first save has to make it.
    const QString path = dir.filePath("Pellora/local-assets.json");
    LocalAssetRegistry registry{StoredJSON<LocalAssetTable>(path)};
    registry.load();
    EXPECT_EQ(registry.localIdentifier("c1"), std::nullopt);
    registry.registerAsset("c1", "Tovo AI/old.mov");
    registry.registerAsset("c1", "Tovo AI/new.mov");
    registry.registerAsset("c2", "x.mp4");
    const auto saved = json::parse(contents(path));
    EXPECT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.value("c1", ""), "Tovo AI/new.mov");
    EXPECT_EQ(saved.value("c2", ""), "x.mp4");

    LocalAssetRegistry again{StoredJSON<LocalAssetTable>(path)};
    EXPECT_EQ(again.localIdentifier("c1"), std::nullopt); // nothing before load
    again.load();
    EXPECT_EQ(again.localIdentifier("c1"), "Tovo AI/new.mov");

    again.wipe();
    // Wiping leaves an empty object in the file, not a missing file.
    EXPECT_EQ(json::parse(contents(path)), json::Json::object());
    again.load();
    EXPECT_EQ(again.localIdentifier("c2"), std::nullopt);
}

TEST(LocalAssetRegistry, FilesThatAreNotAStringTableReadAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("local-assets.json");
    // One bad value discards the whole table: in the third text c1 is a proper string, yet it is
    // lost because c2 is null.
    for (const char* text : {"[]", R"({"c1":1})", R"({"c1":"a","c2":null})", "not json"}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        LocalAssetRegistry registry{StoredJSON<LocalAssetTable>(path)};
        registry.load();
        EXPECT_EQ(registry.localIdentifier("c1"), std::nullopt) << text;
        registry.registerAsset("c3", "z");
        // The next save replaces the unreadable content, so nothing of the old text remains beside
        // c3.
        EXPECT_EQ(json::parse(contents(path)), json::parse(R"({"c3":"z"})")) << text;
    }
}

} // namespace
