// The folder tree read from folder rows: parents repaired past deleted, missing and
// cyclic folders, and folders listed by name.

#include "app-sync/PelloraFolderTree.h"
#include "app-sync/testing/LibraryTesting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace AppSync;
using namespace AppSync::testing;

namespace {

struct FolderRow {
    const char* id;
    std::optional<QString> parent;
    bool deleted = false;
    const char* name = "Folder";
};

// The parent map read back from a table of these rows.
PelloraFolderTree treeOf(const std::vector<FolderRow>& rows, std::shared_ptr<sql::DatabasePool> pool)
{
    return pool->writeSync([&](sql::Connection& db) {
        db.execute("DELETE FROM videoFolder");
        for (const auto& row : rows) {
            auto record = syncedFolder(row.id, row.name);
            record.parentFolderId = row.parent;
            record.isDeleted = row.deleted;
            sql::insert(db, record);
        }
        return readFolderTree(db);
    });
}

} // namespace

TEST(FolderTree, ParentsAreTheNearestLiveAncestorsWithoutCycles)
{
    QTemporaryDir folder;
    auto pool = openLibrary(folder.filePath("library.sqlite"));
    struct Case {
        const char* name;
        std::vector<FolderRow> rows;
        PelloraFolderParents expected;
    };
    const std::vector<Case> cases{
        {"past a deleted parent", {{"a", "b"}, {"b", "c", true}, {"c", std::nullopt}}, {{"a", "c"}}},
        {"past a deleted parent to a missing one", {{"a", "b"}, {"b", "c", true}}, {}},
        {"a loop through deleted folders", {{"a", "b"}, {"b", "c", true}, {"c", "b", true}}, {}},
        {"two live folders naming each other", {{"a", "b"}, {"b", "a"}, {"d", "a"}}, {{"d", "a"}}},
        {"a folder its own parent", {{"a", "a"}, {"b", "a"}}, {{"b", "a"}}},
        {"a deleted folder has no entry", {{"a", std::nullopt}, {"b", "a", true}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(treeOf(c.rows, pool).parents, c.expected) << c.name;
}

TEST(FolderTree, BreakingCyclesKeepsFoldersLeadingIntoThem)
{
    const PelloraFolderParents parents{{"a", "b"}, {"b", "c"}, {"c", "a"}, {"x", "a"}, {"y", "x"}, {"z", "q"}};
    EXPECT_EQ(breakParentCycles(parents), (PelloraFolderParents{{"x", "a"}, {"y", "x"}, {"z", "q"}}));
}

TEST(FolderTree, FoldersAreListedByLowerCaseNameThenIdWithoutDeletedOnes)
{
    QTemporaryDir folder;
    auto pool = openLibrary(folder.filePath("library.sqlite"));
    const auto tree = treeOf({{"3", std::nullopt, false, "beta"},
                              {"2", "9", false, "alpha"},
                              {"1", std::nullopt, false, "Alpha"},
                              {"9", std::nullopt, true, "Aaa"}},
                             pool);
    const auto folders = listFolders(tree.records, tree.parents);
    std::vector<QString> order;
    for (const auto& entry : folders)
        order.push_back(entry.id + QLatin1Char(':') + entry.name);
    EXPECT_EQ(order, (std::vector<QString>{"1:Alpha", "2:alpha", "3:beta"}));
    EXPECT_EQ(folders[1].parentId, std::nullopt);
    EXPECT_EQ(folders[0], (PelloraFolder{"1", "Alpha", std::nullopt, "2025-01-01T00:00:00Z"}));
}
