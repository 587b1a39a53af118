// Change observation over a real pool: which rows of which tables committed writes
// changed, as SQLite's update hook saw them, and when a table's rows cannot be named.

#include "platform/runtime/testing/RunTask.h"
#include "platform/sql/ChangeObservation.h"
#include "platform/sql/tests/TestSupport.h"

#include <gtest/gtest.h>

namespace sql {
namespace {

using runtime::Task;
using runtime::test::drainEvents;
using runtime::test::runTask;
using runtime::test::runUntil;
using Rows = QHash<std::int64_t, RowChangeKind>;

// Each test starts from a fresh database file and pool. Delivered changes gather in told, and the
// tests turn the main thread's events themselves through runUntil and drainEvents, so they decide
// when a pending change may arrive.
class ChangeObservationTest : public test::TemporaryFolderTest {
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        pool = DatabasePool::open(path("changes.sqlite"));
        // Written before anything follows, so none of it is told. Rowids 1 and 2 are fixed because
        // tests name them, and log starts empty, so the trigger's first entry gets rowid 1. SQLite
        // does not call the update hook for keyed, which has no rowid.
        pool->writeSync([](Connection& db) {
            db.execute("CREATE TABLE item (name TEXT);"
                       "CREATE TABLE keyed (name TEXT PRIMARY KEY) WITHOUT ROWID;"
                       "CREATE TABLE log (entry TEXT);"
                       "CREATE TABLE other (name TEXT);"
                       "CREATE TABLE logged (name TEXT);"
                       "CREATE TRIGGER loggedLogged AFTER INSERT ON logged BEGIN "
                       "  INSERT INTO log (entry) VALUES (NEW.name); END;"
                       "INSERT INTO item (rowid, name) VALUES (1, 'a'), (2, 'b');");
        });
    }

    void write(const QString& sql)
    {
        // One call is one transaction even for several statements: an UPDATE and a DELETE joined
        // by a semicolon commit once and are told as one value.
        runTask([this, sql]() -> Task<void> { co_await pool->write([sql](Connection& db) { db.execute(sql); }); });
    }

    // The default set leaves out the table other, so that a write there should be silent. Two live
    // observations would both push into told, so a loop that expects one value per round needs the
    // previous observation to end with its scope.
    runtime::AnyCancellable follow(QSet<QString> tables = {QStringLiteral("item"), QStringLiteral("keyed"),
                                                           QStringLiteral("log"), QStringLiteral("logged")})
    {
        return ChangeObservation::of(std::move(tables)).publisher(pool).sink(
            [this](const CommittedChanges& changes) {
                // The flag sticks: one delivery off the main thread is remembered, however many
                // correct ones follow.
                offMainThread = offMainThread || !runtime::isMainThread();
                told.push_back(changes);
            },
            [this] { finished = true; });
    }

    std::shared_ptr<DatabasePool> pool;
    std::vector<CommittedChanges> told;
    // Set when the publisher completes; a test waiting for a second completion has to set it back
    // first.
    bool finished = false;
    bool offMainThread = false;
};

TEST(CommittedChanges, ARowKeepsHowItFirstChangedUnlessAnUpdateWasFollowedByAnInsertOrADelete)
{
    const QString table = QStringLiteral("t");
    struct Case {
        const char* name;
        std::vector<RowChangeKind> kinds;
        RowChangeKind expected;
    };
    const Case cases[] = {
        {"updated twice", {RowChangeKind::updated, RowChangeKind::updated}, RowChangeKind::updated},
        {"updated, then deleted", {RowChangeKind::updated, RowChangeKind::deleted}, RowChangeKind::deleted},
        {"inserted, then updated", {RowChangeKind::inserted, RowChangeKind::updated}, RowChangeKind::inserted},
        {"deleted, then inserted again", {RowChangeKind::deleted, RowChangeKind::inserted}, RowChangeKind::deleted},
    };
    for (const Case& each : cases) {
        CommittedChanges noted, merged;
        // The same kinds go in twice: noted in one value, and folded together from values of one
        // note each. Both ways must agree, since merging is how separate commits become one value.
        for (const RowChangeKind kind : each.kinds) {
            noted.noteRow(table, 7, kind);
            CommittedChanges one;
            one.noteRow(table, 7, kind);
            merged.merge(one);
        }
        // rows() gives a pointer that is null when the rows cannot be named, so it is asserted
        // before it is dereferenced.
        ASSERT_TRUE(noted.rows(table)) << each.name;
        EXPECT_EQ(*noted.rows(table), (Rows{{7, each.expected}})) << each.name;
        EXPECT_EQ(merged, noted) << each.name;
    }
}

TEST(CommittedChanges, PastTheLimitOrOnceUnnamedATableOnlyChanged)
{
    const QString table = QStringLiteral("t");
    CommittedChanges many;
    // The <= matters: rows 0 to rowLimit are rowLimit + 1 distinct rows, one more than can be
    // named.
    for (std::int64_t row = 0; row <= CommittedChanges::rowLimit; ++row)
        many.noteRow(table, row, RowChangeKind::inserted);
    EXPECT_TRUE(many.changed(table));
    EXPECT_FALSE(many.rows(table));

    CommittedChanges unnamed;
    unnamed.noteTable(table);
    // A row noted after the whole table must not make it look named again, or a reader would take
    // row 1 for the full change.
    unnamed.noteRow(table, 1, RowChangeKind::updated);
    EXPECT_FALSE(unnamed.rows(table));

    // Merged into named rows, an unnamed table leaves them unnamed; either way round.
    CommittedChanges named;
    named.noteRow(table, 1, RowChangeKind::updated);
    CommittedChanges first = named;
    first.merge(unnamed);
    CommittedChanges second = unnamed;
    second.merge(named);
    EXPECT_FALSE(first.rows(table));
    EXPECT_FALSE(second.rows(table));

    // Of other tables, nothing.
    named.noteRow(QStringLiteral("u"), 2, RowChangeKind::inserted);
    EXPECT_EQ(named.only({table}).tables(), QSet<QString>{table});
    EXPECT_TRUE(named.only({QStringLiteral("v")}).isEmpty());
}

TEST_F(ChangeObservationTest, EachCommitTellsTheRowsItChangedOrThatItsTableChangedUnnamed)
{
    struct Case {
        const char* name;
        QString sql;
        // Per table the rows expected; a table mapped to none changed unnamed.
        std::map<QString, std::optional<Rows>> expected;
    };
    // n runs from 1 to 1001, so a single statement inserts more rows than a value names.
    QString thousandRows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001) "
                                          "INSERT INTO item (name) SELECT 'x' || i FROM n");
    // The cases share one database and run in order. The last has no WHERE, which lets SQLite
    // clear the table without visiting its rows, so the update hook hears of none of them.
    const Case cases[] = {
        {"an update", "UPDATE item SET name = 'c' WHERE rowid = 1", {{"item", Rows{{1, RowChangeKind::updated}}}}},
        {"an insert", "INSERT INTO item (rowid, name) VALUES (9, 'i')", {{"item", Rows{{9, RowChangeKind::inserted}}}}},
        {"an update and a delete in one transaction",
         "UPDATE item SET name = 'd' WHERE rowid = 2; DELETE FROM item WHERE rowid = 2",
         {{"item", Rows{{2, RowChangeKind::deleted}}}}},
        {"a trigger's row too", "INSERT INTO logged (rowid, name) VALUES (10, 'l')",
         {{"logged", Rows{{10, RowChangeKind::inserted}}}, {"log", Rows{{1, RowChangeKind::inserted}}}}},
        {"a table without rowid", "INSERT INTO keyed (name) VALUES ('k')", {{"keyed", std::nullopt}}},
        {"more rows than are named", thousandRows, {{"item", std::nullopt}}},
        {"a delete that empties the table at once", "DELETE FROM item", {{"item", std::nullopt}}},
    };
    for (const Case& each : cases) {
        told.clear();
        auto observation = follow();
        write(each.sql);
        ASSERT_TRUE(runUntil([&] { return !told.empty(); })) << each.name;
        // Lets a second value arrive, if there is one, so that the size check below can catch it.
        drainEvents();
        ASSERT_EQ(told.size(), 1u) << each.name;
        QSet<QString> tables;
        for (const auto& [table, rows] : each.expected) {
            tables.insert(table);
            const auto* seen = told.front().rows(table);
            if (!rows) {
                EXPECT_FALSE(seen) << each.name << " " << table.toStdString();
            } else {
                ASSERT_TRUE(seen) << each.name << " " << table.toStdString();
                EXPECT_EQ(*seen, *rows) << each.name << " " << table.toStdString();
            }
        }
        // Compares the whole set, so an extra table fails too, and so does an unnamed one that is
        // missing altogether.
        EXPECT_EQ(told.front().tables(), tables) << each.name;
    }
    EXPECT_FALSE(offMainThread);
}

TEST_F(ChangeObservationTest, WritesToOtherTablesAndRolledBackOnesTellNothing)
{
    auto observation = follow();
    write("INSERT INTO other (name) VALUES ('o')");
    EXPECT_THROW(runTask([this]() -> Task<void> {
                     // The update hook has already seen row 1 change when the exception rolls the
                     // transaction back, so the noted row has to be dropped with it.
                     co_await pool->write([](Connection& db) {
                         db.execute("UPDATE item SET name = 'gone' WHERE rowid = 1");
                         throw std::runtime_error("the write gives up");
                     });
                 }),
                 std::runtime_error);
    // A later change shows that nothing before it was told.
    write("UPDATE item SET name = 'z' WHERE rowid = 2");
    ASSERT_TRUE(runUntil([&] { return !told.empty(); }));
    drainEvents();
    ASSERT_EQ(told.size(), 1u);
    // A leak from the rolled-back write would show here as row 1 beside row 2.
    EXPECT_EQ(*told.front().rows(QStringLiteral("item")), (Rows{{2, RowChangeKind::updated}}));
}

TEST_F(ChangeObservationTest, CommitsBeforeTheMainThreadLooksComeAsOneValueBeforeTheWritersCallerGoesOn)
{
    auto observation = follow();
    // Two writes back to back on the writer, while the main thread is busy here.
    pool->writeSync([](Connection& db) { db.execute("UPDATE item SET name = 'p' WHERE rowid = 1"); });
    // writeSync blocks the main thread without turning its events, so both commits are waiting
    // when runUntil first looks, and they arrive merged.
    pool->writeSync([](Connection& db) { db.execute("INSERT INTO item (rowid, name) VALUES (5, 'q')"); });
    ASSERT_TRUE(runUntil([&] { return !told.empty(); }));
    drainEvents();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(*told.front().rows(QStringLiteral("item")),
              (Rows{{1, RowChangeKind::updated}, {5, RowChangeKind::inserted}}));

    // An awaited write: its change has been told by the time its caller goes on.
    told.clear();
    std::size_t toldBeforeGoingOn = 0;
    runTask([&]() -> Task<void> {
        co_await pool->write([](Connection& db) { db.execute("UPDATE item SET name = 'r' WHERE rowid = 5"); });
        // Sampled inside the coroutine, straight after the await: a count taken after runTask
        // returned could include a change delivered too late.
        toldBeforeGoingOn = told.size();
    });
    EXPECT_EQ(toldBeforeGoingOn, 1u);
}

TEST_F(ChangeObservationTest, NothingIsToldAfterCancellingAndClosingThePoolFinishes)
{
    auto observation = follow();
    pool->writeSync([](Connection& db) { db.execute("UPDATE item SET name = 's' WHERE rowid = 1"); });
    // The commit is done but its delivery still waits for the main thread, so cancelling has to
    // stop a value already on its way.
    observation.cancel();
    drainEvents();
    EXPECT_TRUE(told.empty());

    auto second = follow();
    // Closing the pool has to complete an observation that is idle and has told nothing.
    pool->close();
    EXPECT_TRUE(runUntil([&] { return finished; }));
    // One that starts on a closed pool finishes too.
    finished = false;
    auto late = follow();
    EXPECT_TRUE(runUntil([&] { return finished; }));
}

} // namespace
} // namespace sql
