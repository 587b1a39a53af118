// The library store's row steps: fetch by id, update every column, tombstone under a
// fresh pending mark, inside the caller's transaction.

#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraTagRecord.h"
#include "app-sync/testing/LibraryTesting.h"
#include "platform/sql/DatabaseError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace AppSync;
using namespace AppSync::testing;

namespace {

// Gives each test a fresh library file in its own temporary folder and runs the store's static row
// helpers against it. The helpers take the connection of an open write, so a test does its
// inserts, helper calls and checks inside one writeSync block and sees its own uncommitted rows.
// The test of a failing update instead lets the exception leave the block and looks at the table
// afterwards through a separate read.
class RowHelpersTest : public ::testing::Test {
protected:
    // Declared before the pool because the pool's initializer uses its path. Members are destroyed
    // in reverse order, so the fixture lets go of the pool before the folder is removed.
    QTemporaryDir folder;
    std::shared_ptr<sql::DatabasePool> pool = openLibrary(folder.filePath("library.sqlite"));
};

} // namespace

TEST_F(RowHelpersTest, MarkingAnUnknownOrDeletedRowChangesNothing)
{
    pool->writeSync([](sql::Connection& db) {
        auto tombstone = syncedTag("t1");
        tombstone.isDeleted = true;
        tombstone.pendingMutationId = QUuid::createUuid();
        sql::insert(db, tombstone);
        // The row is already a tombstone, so it must keep the mark it has. The comparison with the
        // whole record below would fail if a new mark were given.
        PelloraLibraryStore::markRowDeleted<PelloraTagRecord>(db, "t1");
        PelloraLibraryStore::markRowDeleted<PelloraTagRecord>(db, "unknown");
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraTagRecord>(db, "t1"), tombstone);
        // Still one row: marking an unknown id must not create a tombstone for it.
        EXPECT_EQ(*db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM tag"), 1);
    });
}

TEST_F(RowHelpersTest, MarkingFindsAnyCaseButFetchingComparesAsGiven)
{
    const QString id = QStringLiteral("8f14e45f-ceea-467a-9af0-fd3b1a6c3e9d");
    pool->writeSync([&](sql::Connection& db) {
        sql::insert(db, syncedTag(id));
        // Fetching with the upper-case id finds nothing, although the marking on the next line
        // reaches the same row with that same spelling. A caller that fetches must pass the id as
        // it is stored.
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraTagRecord>(db, id.toUpper()), std::nullopt);
        PelloraLibraryStore::markRowDeleted<PelloraTagRecord>(db, id.toUpper());
        const auto row = PelloraLibraryStore::fetchRow<PelloraTagRecord>(db, id);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->isDeleted);
        EXPECT_TRUE(row->pendingMutationId);
        EXPECT_EQ(row->version, 3);
    });
}

TEST_F(RowHelpersTest, UpdatingAMissingRowFailsAndRollsBackTheWholeWrite)
{
    EXPECT_THROW(pool->writeSync([](sql::Connection& db) {
        // This insert succeeds before the update throws. It is here so that the count of 0 below
        // proves the rollback and not just that t2 was never written.
        sql::insert(db, syncedTag("t1"));
        PelloraLibraryStore::updateRow(db, syncedTag("t2"));
    }),
                 sql::RecordNotFound);
    EXPECT_EQ(pool->readSync([](sql::Connection& db) { return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM tag"); }),
              0);
}

TEST_F(RowHelpersTest, UpdatingWritesEveryColumnFromTheRecord)
{
    pool->writeSync([](sql::Connection& db) {
        sql::insert(db, syncedProject("p1"));
        auto stale = syncedProject("p1");
        stale.script = "from the record";
        // Changes the row behind the record's back. The record still replaces it as a whole, so a
        // caller that updates from an old copy overwrites newer columns.
        db.execute("UPDATE project SET name = 'changed elsewhere'");
        stale.name = "Renamed";
        stale.nameEdited = true;
        PelloraLibraryStore::updateRow(db, stale);
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1"), stale);
    });
}

TEST_F(RowHelpersTest, ARenewedMarkGoesBehindChangesMarkedBetween)
{
    pool->writeSync([](sql::Connection& db) {
        for (const char* id : {"t1", "t2"})
            sql::insert(db, syncedTag(id));
        auto first = *PelloraLibraryStore::fetchRow<PelloraTagRecord>(db, "t1");
        first.pendingMutationId = QUuid::createUuid();
        // Gives t1 the first place in the edit order. Marking t2 and then t1 again must turn the
        // order t1, t2 into t2, t1.
        PelloraLibraryStore::updateRow(db, first);
        const QUuid oldMark = *first.pendingMutationId;
        PelloraLibraryStore::markRowDeleted<PelloraTagRecord>(db, "t2");
        PelloraLibraryStore::markRowDeleted<PelloraTagRecord>(db, "t1");

        const auto t1 = *PelloraLibraryStore::fetchRow<PelloraTagRecord>(db, "t1");
        const auto t2 = *PelloraLibraryStore::fetchRow<PelloraTagRecord>(db, "t2");
        EXPECT_NE(t1.pendingMutationId, oldMark);
        // The replaced mark must leave the order entirely, or t1 would hold two places.
        EXPECT_EQ(editPosition(db, oldMark), std::nullopt);
        EXPECT_LT(*editPosition(db, *t2.pendingMutationId), *editPosition(db, *t1.pendingMutationId));
    });
}
