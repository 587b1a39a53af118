#include "platform/runtime/testing/RunTask.h"
#include "platform/sql/ValueObservation.h"
#include "platform/sql/tests/TestSupport.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <thread>

namespace sql {
namespace {

using runtime::Task;
using runtime::test::drainEvents;
using runtime::test::runTask;
using runtime::test::runUntil;
using test::Gate;
using Names = std::vector<QString>;

// Records what an observation delivers, and how often its fetch ran.
struct Recorder {
    std::vector<Names> values;
    std::vector<std::exception_ptr> errors;
    bool finished = false;
    bool offMainThread = false;
    // Shared with the fetches, which may still run on the pool after the test has let go.
    std::shared_ptr<std::atomic<int>> fetched = std::make_shared<std::atomic<int>>(0);
    std::atomic<int>& fetches = *fetched;

    std::function<void(const Names&)> onChange()
    {
        return [this](const Names& names) {
            offMainThread = offMainThread || !runtime::isMainThread();
            values.push_back(names);
        };
    }
    std::function<void(std::exception_ptr)> onError()
    {
        return [this](std::exception_ptr error) { errors.push_back(error); };
    }
};

class ObservationTest : public test::TemporaryFolderTest {
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        pool = DatabasePool::open(path("observed.sqlite"));
        pool->writeSync([](Connection& db) {
            db.execute("CREATE TABLE item (name TEXT); CREATE TABLE other (name TEXT);"
                       "INSERT INTO other (name) VALUES ('seed');"
                       "CREATE TABLE keyed (name TEXT PRIMARY KEY) WITHOUT ROWID;"
                       "CREATE TABLE log (entry TEXT);"
                       "CREATE TRIGGER itemLogged AFTER INSERT ON item BEGIN "
                       "  INSERT INTO log (entry) VALUES (NEW.name); END");
        });
    }

    // The names in `table`, sorted.
    ValueObservation<Names> names(Recorder& recorder, const char* table = "item")
    {
        return ValueObservation<Names>::tracking([fetched = recorder.fetched, table](Connection& db) {
            ++*fetched;
            const QString column = QString::fromUtf8(table) == "log" ? "entry" : "name";
            return db.fetchValues<QString>(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                               .arg(column, quotedIdentifier(QString::fromUtf8(table))));
        });
    }

    void write(const QString& sql)
    {
        runTask([this, sql]() -> Task<void> { co_await pool->write([sql](Connection& db) { db.execute(sql); }); });
    }

    std::shared_ptr<DatabasePool> pool;
};

TEST_F(ObservationTest, DeliversTheFirstValueOnALaterMainThreadTurn)
{
    write("INSERT INTO item (name) VALUES ('a')");
    Recorder recorder;
    auto token = names(recorder).start(pool, recorder.onChange(), recorder.onError());
    EXPECT_TRUE(recorder.values.empty()); // never during start()
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    EXPECT_EQ(recorder.values[0], (Names{"a"}));
    EXPECT_FALSE(recorder.offMainThread);
    drainEvents();
    EXPECT_EQ(recorder.values.size(), 1u); // nothing changed, nothing more
}

TEST_F(ObservationTest, RefetchesOnlyAfterCommitsThatTouchedWhatItRead)
{
    Recorder recorder;
    auto token = names(recorder).start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    ASSERT_EQ(recorder.fetches, 1);

    // A write elsewhere, then one to the observed table: exactly one fetch more.
    write("INSERT INTO other (name) VALUES ('o')");
    write("INSERT INTO item (name) VALUES ('b')");
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
    EXPECT_EQ(recorder.values[1], (Names{"b"}));
    EXPECT_EQ(recorder.fetches, 2);

    // A write that rolls back makes no fetch.
    EXPECT_THROW(runTask([this]() -> Task<void> {
                     co_await pool->write([](Connection& db) {
                         db.execute("INSERT INTO item (name) VALUES ('never')");
                         throw std::runtime_error("rolled back");
                     });
                 }),
                 std::runtime_error);
    // A write that leaves the result as it was fetches, but delivers nothing.
    write("UPDATE item SET name = name");
    write("INSERT INTO item (name) VALUES ('c')");
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 3; }));
    EXPECT_EQ(recorder.values[2], (Names{"b", "c"}));
    EXPECT_EQ(recorder.fetches, 4);
    EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(ObservationTest, EveryKindOfChangeToAReadTableIsSeen)
{
    struct Case {
        const char* name;
        const char* observed;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"insert", "item", [this] { write("INSERT INTO item (name) VALUES ('x')"); }},
        {"update", "item", [this] { write("UPDATE item SET name = 'y'"); }},
        {"emptying a table at once", "other", [this] { write("DELETE FROM other"); }},
        {"a row a trigger wrote", "log", [this] { write("INSERT INTO item (name) VALUES ('z')"); }},
        {"a statement outside any transaction", "item",
         [this] {
             pool->writeWithoutTransactionSync(
                 [](Connection& db) { db.execute("INSERT INTO item (name) VALUES ('w')"); });
         }},
        {"a table without rowid", "keyed", [this] { write("INSERT INTO keyed (name) VALUES ('v')"); }},
        {"a new column", "item", [this] { write("ALTER TABLE item ADD COLUMN extra TEXT"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        auto token = names(recorder, c.observed).start(pool, recorder.onChange(), recorder.onError());
        ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
        ASSERT_EQ(recorder.fetches, 1);
        c.change();
        EXPECT_TRUE(runUntil([&] { return recorder.fetches >= 2; }));
        EXPECT_TRUE(recorder.errors.empty());
    }
}

// The writer notes a statement's tables once per transaction: a statement run again in
// a later transaction (after a commit or a rollback) must be noted again.
TEST_F(ObservationTest, TheSameStatementIsSeenInEveryTransactionThatRunsIt)
{
    for (const char* table : {"item", "keyed"}) {
        SCOPED_TRACE(table);
        const QString insert =
            QStringLiteral("INSERT INTO %1 (name) VALUES (?)").arg(quotedIdentifier(QString::fromUtf8(table)));
        Recorder recorder;
        auto token = names(recorder, table).start(pool, recorder.onChange(), recorder.onError());
        ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));

        auto insertTwice = [this, insert](QString name) {
            runTask([this, insert, name]() -> Task<void> {
                co_await pool->write([insert, name](Connection& db) {
                    db.execute(insert, {name + QStringLiteral("1")});
                    db.execute(insert, {name + QStringLiteral("2")});
                });
            });
        };
        insertTwice(QStringLiteral("a"));
        ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
        EXPECT_THROW(runTask([this, insert]() -> Task<void> {
                         co_await pool->write([insert](Connection& db) {
                             db.execute(insert, {QStringLiteral("never")});
                             throw std::runtime_error("rolled back");
                         });
                     }),
                     std::runtime_error);
        insertTwice(QStringLiteral("b"));
        ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 3; }));
        EXPECT_EQ(recorder.values[2], (Names{"a1", "a2", "b1", "b2"}));
        // Emptied for the next table's turn, which reads another table.
        write(QStringLiteral("DELETE FROM %1").arg(quotedIdentifier(QString::fromUtf8(table))));
    }
}

TEST_F(ObservationTest, SeesAWriteOnlyOnceItHasCommitted)
{
    Recorder recorder;
    auto token = names(recorder).start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));

    Gate inserted;
    Gate release;
    auto writing = runtime::spawnOnMain([this, &inserted, &release]() -> Task<void> {
        co_await pool->write([&](Connection& db) {
            db.execute("INSERT INTO item (name) VALUES ('a')");
            inserted.open();
            release.wait();
        });
    });
    ASSERT_TRUE(runUntil([&] { return inserted.isOpen(); }));
    drainEvents(10);
    EXPECT_EQ(recorder.values.size(), 1u);
    EXPECT_EQ(recorder.fetches, 1);
    release.open();
    runtime::test::runUntilDone(writing);
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
    EXPECT_EQ(recorder.values[1], (Names{"a"}));
}

// A main thread busy elsewhere while commits come: one value stays on its way, each
// newer one taking its place, instead of a queued copy per commit.
TEST_F(ObservationTest, AtMostOneValueIsOnItsWayWhileTheMainThreadIsBusy)
{
    Recorder recorder;
    auto token = names(recorder).start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    // The main thread turns no event while these commit, each fetched before the next.
    int fetches = recorder.fetches;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        pool->writeSync([name](Connection& db) { db.execute("INSERT INTO item (name) VALUES (?)", {QString(name)}); });
        ++fetches;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (recorder.fetches < fetches && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the last fetch hands its value on
    drainEvents(10);
    ASSERT_EQ(recorder.values.size(), 2u);
    EXPECT_EQ(recorder.values[1], (Names{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(recorder.fetches, 6);
    EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(ObservationTest, AFailingFetchEndsTheObservationWithItsError)
{
    Recorder recorder;
    auto token = names(recorder, "other").start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    write("DROP TABLE other");
    ASSERT_TRUE(runUntil([&] { return recorder.errors.size() == 1; }));
    try {
        std::rethrow_exception(recorder.errors[0]);
    } catch (const DatabaseError& error) {
        EXPECT_THAT(error.message().toStdString(), ::testing::HasSubstr("no such table"));
    }
    const int fetches = recorder.fetches;
    write("CREATE TABLE other (name TEXT); INSERT INTO other (name) VALUES ('back')");
    drainEvents(10);
    EXPECT_EQ(recorder.fetches, fetches);
    EXPECT_EQ(recorder.values.size(), 1u);
}

TEST_F(ObservationTest, CancellingStopsIt)
{
    Recorder recorder;
    auto token = names(recorder).start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    token.cancel();
    write("INSERT INTO item (name) VALUES ('a')");
    drainEvents(10);
    EXPECT_EQ(recorder.values.size(), 1u);
    EXPECT_EQ(recorder.fetches, 1);
}

TEST_F(ObservationTest, PublisherDeliversValuesAndFinishesWhenThePoolCloses)
{
    Recorder recorder;
    auto publisher = names(recorder).publisher(pool, recorder.onError());
    auto token = publisher.sink(recorder.onChange(), [&] { recorder.finished = true; });
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    write("INSERT INTO item (name) VALUES ('a')");
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));

    // Each subscription observes on its own.
    Recorder second;
    auto secondToken = names(second).publisher(pool).sink(second.onChange());
    ASSERT_TRUE(runUntil([&] { return second.values.size() == 1; }));
    EXPECT_EQ(second.values[0], (Names{"a"}));

    pool->close();
    ASSERT_TRUE(runUntil([&] { return recorder.finished; }));
    EXPECT_TRUE(recorder.errors.empty());
    EXPECT_EQ(recorder.values.size(), 2u);
}

TEST_F(ObservationTest, PublisherReportsAFailureThenFinishes)
{
    Recorder recorder;
    auto token = names(recorder, "other")
                     .publisher(pool, recorder.onError())
                     .sink(recorder.onChange(), [&] { recorder.finished = true; });
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    write("DROP TABLE other");
    ASSERT_TRUE(runUntil([&] { return recorder.finished; }));
    EXPECT_EQ(recorder.errors.size(), 1u);
}

// Paced on a manual clock: a burst of commits inside the interval makes one fetch, at
// the interval's end, of the state after the last commit; the first commit after the
// first value and a commit after a quiet interval fetch at once.
TEST_F(ObservationTest, PacedCommitsInsideTheIntervalMakeOneFetchOfTheLastState)
{
    const auto clock = std::make_shared<runtime::ManualClock>();
    const auto interval = std::chrono::milliseconds(100);
    Recorder recorder;
    auto token = names(recorder).paced({.interval = interval, .clock = clock}).start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    ASSERT_EQ(recorder.fetches, 1);

    // The first change after the first value is read at once.
    write("INSERT INTO item (name) VALUES ('a')");
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
    EXPECT_EQ(clock->pendingCount(), 0u);

    for (const char* name : {"b", "c", "d"})
        write(QStringLiteral("INSERT INTO item (name) VALUES ('%1')").arg(QString::fromUtf8(name)));
    drainEvents(10);
    EXPECT_EQ(recorder.fetches, 2); // waiting out the interval
    EXPECT_EQ(clock->pendingCount(), 1u);
    clock->advance(interval - std::chrono::milliseconds(1));
    drainEvents(10);
    EXPECT_EQ(recorder.fetches, 2);
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 3; }));
    EXPECT_EQ(recorder.values[2], (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(recorder.fetches, 3);

    // Quiet for an interval: the next commit is read at once, without the clock.
    clock->advance(interval);
    write("INSERT INTO item (name) VALUES ('e')");
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 4; }));
    EXPECT_EQ(recorder.values[3], (Names{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(clock->pendingCount(), 0u);

    // Commits elsewhere neither fetch nor wait.
    write("INSERT INTO other (name) VALUES ('o')");
    drainEvents(10);
    EXPECT_EQ(clock->pendingCount(), 0u);
    EXPECT_EQ(recorder.fetches, 4);
    EXPECT_TRUE(recorder.errors.empty());
}

// A commit that lands while a paced fetch runs is read one interval after that fetch
// ended, and the observation ends on it.
TEST_F(ObservationTest, PacedCommitDuringAFetchIsReadAfterIt)
{
    const auto clock = std::make_shared<runtime::ManualClock>();
    const auto interval = std::chrono::milliseconds(100);
    Gate fetching;
    Gate release;
    std::atomic<bool> holdNext{false};
    auto fetched = std::make_shared<std::atomic<int>>(0);
    auto observation = ValueObservation<Names>::tracking([&, fetched](Connection& db) {
        ++*fetched;
        auto names = db.fetchValues<QString>(QStringLiteral("SELECT name FROM item ORDER BY 1"));
        if (holdNext.exchange(false)) {
            fetching.open();
            release.wait();
        }
        return names;
    });
    Recorder recorder;
    auto token = observation.paced({.interval = interval, .clock = clock}).start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));

    clock->advance(interval);
    holdNext = true;
    write("INSERT INTO item (name) VALUES ('a')"); // read at once, and held
    ASSERT_TRUE(runUntil([&] { return fetching.isOpen(); }));
    write("INSERT INTO item (name) VALUES ('b')"); // lands while the read runs
    release.open();
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
    EXPECT_EQ(recorder.values[1], (Names{"a"}));
    ASSERT_TRUE(runUntil([&] { return clock->pendingCount() == 1u; }));
    EXPECT_EQ(*fetched, 2);
    clock->advance(interval);
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 3; }));
    EXPECT_EQ(recorder.values[2], (Names{"a", "b"}));
    EXPECT_EQ(*fetched, 3);
}

// Fetches quicker than the pacing's threshold are not paced: each commit reads at once.
TEST_F(ObservationTest, PacingLeavesQuickFetchesAlone)
{
    const auto clock = std::make_shared<runtime::ManualClock>();
    Recorder recorder;
    auto token = names(recorder)
                     .paced({.interval = std::chrono::milliseconds(100), .slowFetch = std::chrono::milliseconds(1), .clock = clock})
                     .start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    std::size_t expected = 1;
    for (const char* name : {"a", "b", "c"}) {
        write(QStringLiteral("INSERT INTO item (name) VALUES ('%1')").arg(QString::fromUtf8(name)));
        EXPECT_EQ(clock->pendingCount(), 0u);
        ++expected;
        ASSERT_TRUE(runUntil([&] { return recorder.values.size() == expected; }));
    }
    EXPECT_EQ(recorder.values.back(), (Names{"a", "b", "c"}));
}

// Cancelled or closed while a paced fetch waits: the wait is dropped, nothing is read
// or delivered after it, and closing still finishes the publisher.
TEST_F(ObservationTest, PacedWaitEndsWithCancelAndClose)
{
    const auto clock = std::make_shared<runtime::ManualClock>();
    const auto interval = std::chrono::milliseconds(100);
    {
        Recorder recorder;
        auto token = names(recorder).paced({.interval = interval, .clock = clock}).start(pool, recorder.onChange(), recorder.onError());
        ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
        write("INSERT INTO item (name) VALUES ('a')");
        ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
        write("INSERT INTO item (name) VALUES ('b')");
        ASSERT_EQ(clock->pendingCount(), 1u);
        token.cancel();
        EXPECT_EQ(clock->pendingCount(), 0u);
        clock->advance(interval);
        drainEvents(10);
        EXPECT_EQ(recorder.fetches, 2);
        EXPECT_EQ(recorder.values.size(), 2u);
    }
    Recorder recorder;
    auto token = names(recorder)
                     .paced({.interval = interval, .clock = clock})
                     .publisher(pool, recorder.onError())
                     .sink(recorder.onChange(), [&] { recorder.finished = true; });
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    write("INSERT INTO item (name) VALUES ('c')");
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
    write("INSERT INTO item (name) VALUES ('d')");
    ASSERT_EQ(clock->pendingCount(), 1u);
    pool->close();
    ASSERT_TRUE(runUntil([&] { return recorder.finished; }));
    EXPECT_EQ(clock->pendingCount(), 0u);
    clock->advance(interval);
    drainEvents(10);
    EXPECT_EQ(recorder.fetches, 2);
    EXPECT_TRUE(recorder.errors.empty());
}

} // namespace
} // namespace sql
