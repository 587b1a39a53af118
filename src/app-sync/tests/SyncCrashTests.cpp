// A library pass killed at chosen points (between pages, inside an answer's write
// transaction, after the service took the edits) loses no pending or acknowledged row,
// and a restarted pass completes. The pass runs in a child process that tells the test
// through a pipe when it has reached the point, so the kill lands exactly there.

#include "YDSync/SyncStores.h"
#include "YDSync/testing/SyncCrashPass.h"
#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/testing/LibraryTesting.h"
#include "platform/runtime/testing/CrashChild.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace AppSync;
using namespace AppSync::testing;
using runtime::test::killAtPoint;
using runtime::test::runToCompletion;

namespace {

struct LocalEdit {
    QString table;
    QString id;
    QUuid mark;
};

class LibraryCrashTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = QDir(folder.path()).filePath("library.sqlite");
        auto pool = openLibrary(path);
        pool->writeSync([this](sql::Connection& db) {
            auto project = syncedProject("mine-1", "Made here");
            project.version = 0;
            project.nameEdited = true;
            project.pendingMutationId = QUuid::createUuid();
            sql::insert(db, project);
            auto tag = syncedTag("mine-2", "Made here");
            tag.version = 0;
            tag.pendingMutationId = QUuid::createUuid();
            sql::insert(db, tag);
            auto folder = syncedFolder("mine-3", "Made here");
            folder.version = 0;
            folder.nameEdited = true;
            folder.pendingMutationId = QUuid::createUuid();
            sql::insert(db, folder);
            edits = {{"project", project.id, *project.pendingMutationId},
                     {"tag", tag.id, *tag.pendingMutationId},
                     {"videoFolder", folder.id, *folder.pendingMutationId}};
        });
        pool->close();
    }

    // What must hold after any kill: every local edit is still pending under its mark
    // (with its place in the edit order) or acknowledged; every service row at or below
    // the stored cursor is there; the file is sound.
    void expectNothingLost(std::int64_t& cursor, int& pending)
    {
        auto pool = openLibrary(path);
        pool->readSync([&](sql::Connection& db) {
            EXPECT_EQ(db.fetchValue<QString>("PRAGMA integrity_check"), "ok");
            pending = 0;
            for (const auto& edit : edits) {
                const auto row = db.fetchAll(QStringLiteral("SELECT name, version, pendingMutationId FROM %1 WHERE id = ?")
                                                 .arg(sql::quotedIdentifier(edit.table)),
                                             {edit.id});
                ASSERT_EQ(row.size(), 1u) << edit.id.toStdString();
                EXPECT_EQ(sql::Coding<QString>::decode(row[0][0]), "Made here");
                const auto mark = sql::Coding<std::optional<QUuid>>::decode(row[0][2]);
                if (mark) {
                    ++pending;
                    EXPECT_EQ(*mark, edit.mark);
                    EXPECT_TRUE(editPosition(db, edit.mark));
                } else {
                    EXPECT_GE(sql::Coding<std::int64_t>::decode(row[0][1]), 1);
                }
            }
            cursor = YDSync::SyncCursorStore::feedCursor(db);
            const std::int64_t pulled = std::min<std::int64_t>(cursor, 300);
            EXPECT_EQ(db.fetchValue<std::int64_t>(
                          "SELECT COUNT(*) FROM project WHERE id LIKE 'p%' AND CAST(substr(id, 2) AS INTEGER) < ?",
                          {pulled}),
                      pulled);
        });
        pool->close();
    }

    QTemporaryDir folder;
    QString path;
    std::vector<LocalEdit> edits;
};

} // namespace

TEST_P(LibraryCrashTest, AKilledPassLosesNothingAndARestartCompletes)
{
    ASSERT_TRUE(killAtPoint(APPSYNC_CRASH_HELPER, path, GetParam()));

    std::int64_t cursor = 0;
    int pending = 0;
    expectNothingLost(cursor, pending);
    const std::string point = GetParam();
    if (point == "inside-write" || point == "after-service-accepted") {
        // The answer that acknowledged the edits never committed.
        EXPECT_EQ(pending, 3);
        EXPECT_EQ(cursor, 100);
    } else {
        EXPECT_EQ(pending, 0);
        EXPECT_EQ(cursor, 200);
    }

    ASSERT_TRUE(runToCompletion(APPSYNC_CRASH_HELPER, path));

    expectNothingLost(cursor, pending);
    EXPECT_EQ(pending, 0);
    auto pool = openLibrary(path);
    pool->readSync([](sql::Connection& db) {
        EXPECT_EQ(*db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM project"), 301);
        EXPECT_EQ(pendingEditCount(db), 0);
        EXPECT_EQ(*db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM ydSyncEditOrder"), 0);
    });
    pool->close();
}

INSTANTIATE_TEST_SUITE_P(KillPoints, LibraryCrashTest, ::testing::ValuesIn(YDSync::testing::crashPoints),
                         [](const auto& info) { return YDSync::testing::crashPointTestName(info.param); });
