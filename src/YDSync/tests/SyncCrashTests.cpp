// A pass killed at chosen points (between pages, inside a write transaction, after the
// service took the edits) loses no acknowledged or pending row, and a restarted pass
// completes. The pass runs in a child process that tells the test through a pipe when
// it has reached the point, so the kill lands exactly there.

#include "YDSync/SyncStores.h"
#include "YDSync/testing/SyncCrashPass.h"
#include "YDSync/testing/SyncTesting.h"
#include "platform/runtime/testing/CrashChild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using namespace YDSync;
using namespace YDSync::testing;
using runtime::test::killAtPoint;
using runtime::test::runToCompletion;

namespace {

class SyncCrashTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = QDir(folder.path()).filePath("library.sqlite");
        auto pool = openDatabase(path);
        pool->writeSync([this](sql::Connection& db) {
            for (const char* id : {"mine-1", "mine-2", "mine-3"})
                edits.push_back({QString::fromLatin1(id), editNote(db, QString::fromLatin1(id), "edited")});
        });
        pool->close();
    }

    // What must hold after any kill: every local edit is still pending (with its place
    // in the edit order) or acknowledged; every row at or below the stored cursor is
    // there; the file is sound.
    void expectNothingLost(std::int64_t& cursor, int& pending)
    {
        auto pool = openDatabase(path);
        pool->readSync([&](sql::Connection& db) {
            EXPECT_EQ(db.fetchValue<QString>("PRAGMA integrity_check"), "ok");
            pending = 0;
            for (const auto& [id, mutation] : edits) {
                const auto row = note(db, id);
                ASSERT_TRUE(row) << id.toStdString();
                EXPECT_EQ(row->title, "edited");
                if (row->pendingMutationId) {
                    ++pending;
                    EXPECT_EQ(row->pendingMutationId, mutation);
                    EXPECT_TRUE(db.fetchValue<std::int64_t>("SELECT position FROM ydSyncEditOrder WHERE mutationId = ?",
                                                            {mutation}));
                } else {
                    EXPECT_GE(row->version, 1);
                }
            }
            cursor = SyncCursorStore::feedCursor(db);
            const std::int64_t pulled = std::min<std::int64_t>(cursor, 300);
            EXPECT_EQ(db.fetchValue<std::int64_t>(
                          "SELECT COUNT(*) FROM note WHERE id LIKE 'n%' AND CAST(substr(id, 2) AS INTEGER) < ?",
                          {pulled}),
                      pulled);
        });
        pool->close();
    }

    QTemporaryDir folder;
    QString path;
    std::vector<std::pair<QString, QUuid>> edits;
};

} // namespace

TEST_P(SyncCrashTest, AKilledPassLosesNothingAndARestartCompletes)
{
    ASSERT_TRUE(killAtPoint(YDSYNC_CRASH_HELPER, path, GetParam()));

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

    ASSERT_TRUE(runToCompletion(YDSYNC_CRASH_HELPER, path));

    expectNothingLost(cursor, pending);
    EXPECT_EQ(pending, 0);
    auto pool = openDatabase(path);
    EXPECT_EQ(pool->readSync([](sql::Connection& db) { return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM note"); }),
              303);
    EXPECT_EQ(pool->readSync([](sql::Connection& db) {
        return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM ydSyncEditOrder");
    }),
              0);
    pool->close();
}

INSTANTIATE_TEST_SUITE_P(KillPoints, SyncCrashTest, ::testing::ValuesIn(YDSync::testing::crashPoints),
                         [](const auto& info) { return YDSync::testing::crashPointTestName(info.param); });
