#include "platform/runtime/testing/RunTask.h"
#include "platform/sql/ValueObservation.h"
#include "platform/sql/tests/TestSupport.h"

#include <QFileInfo>

#include <sys/resource.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <mutex>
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

// A background observation's fetches run on the pool's own reader, whose thread yields
// to the others (a raised nice value), and follow commits as any observation does; the
// plain readers stay as they were.
TEST_F(ObservationTest, BackgroundFetchesRunOnTheLowPriorityReaderAndFollowCommits)
{
    const auto niceOfThisThread = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); };
    auto niceness = std::make_shared<std::atomic<int>>(0);
    Recorder recorder;
    auto observation = ValueObservation<Names>::tracking([niceness, niceOfThisThread, fetched = recorder.fetched](Connection& db) {
        niceness->store(niceOfThisThread());
        ++*fetched;
        return db.fetchValues<QString>(QStringLiteral("SELECT name FROM item ORDER BY 1"));
    });
    auto token = observation.paced({.clock = runtime::suspendingClock(), .release = {}, .background = true})
                     .start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    EXPECT_GT(niceness->load(), niceOfThisThread());
    write("INSERT INTO item (name) VALUES ('a')");
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
    EXPECT_EQ(recorder.values[1], (Names{"a"}));
    EXPECT_GT(niceness->load(), niceOfThisThread());
    const int plainReader = pool->readSync([niceOfThisThread](Connection&) { return niceOfThisThread(); });
    EXPECT_EQ(plainReader, niceOfThisThread());
    const int backgroundReader = runTask(
        [this, niceOfThisThread] { return pool->readInBackground([niceOfThisThread](Connection&) { return niceOfThisThread(); }); });
    EXPECT_GT(backgroundReader, niceOfThisThread());
    EXPECT_TRUE(recorder.errors.empty());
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

// An updating fetch that reads `other` again only when it is named changed, keeping the
// rest of the value it is handed, as the library's projects keep their rows while only
// their counts change. It must be named every table of its region that changed, and a
// table only its first whole read touched must still make it fetch.
TEST_F(ObservationTest, AnUpdatingFetchIsHandedItsLastValueAndEveryReadTableChangedSince)
{
    struct Handed {
        std::mutex mutex;
        std::vector<std::optional<QSet<QString>>> changed; // none: no earlier value
    };
    auto handed = std::make_shared<Handed>();
    auto observation = ValueObservation<Names>::updating([handed](Connection& db, const EarlierRead<Names>* earlier) {
        {
            std::lock_guard lock(handed->mutex);
            handed->changed.push_back(earlier ? std::optional(earlier->changedTables) : std::nullopt);
        }
        Names value;
        for (const QString& name : db.fetchValues<QString>(QStringLiteral("SELECT name FROM item ORDER BY 1")))
            value.push_back("item " + name);
        if (earlier && !earlier->changedTables.contains(QStringLiteral("other"))) {
            for (const QString& kept : earlier->value)
                if (kept.startsWith("other "))
                    value.push_back(kept);
        } else {
            for (const QString& name : db.fetchValues<QString>(QStringLiteral("SELECT name FROM other ORDER BY 1")))
                value.push_back("other " + name);
        }
        return value;
    });
    Recorder recorder;
    auto token = observation.start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));

    struct Step {
        const char* write;
        QSet<QString> changed;
        Names value;
    };
    const std::vector<Step> steps = {
        {"INSERT INTO item (name) VALUES ('a')", {"item"}, {"item a", "other seed"}},
        // Only the first read took `other`; it is still watched.
        {"INSERT INTO other (name) VALUES ('x')", {"other"}, {"item a", "other seed", "other x"}},
        // `keyed` was never read, `log` (by the trigger) neither: not named.
        {"INSERT INTO keyed (name) VALUES ('k'); INSERT INTO item (name) VALUES ('b')", {"item"},
         {"item a", "item b", "other seed", "other x"}},
        {"INSERT INTO item (name) VALUES ('c'); UPDATE other SET name = 'y' WHERE name = 'x'", {"item", "other"},
         {"item a", "item b", "item c", "other seed", "other y"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.write);
        const std::size_t delivered = recorder.values.size();
        write(QString::fromUtf8(step.write));
        ASSERT_TRUE(runUntil([&] { return recorder.values.size() == delivered + 1; }));
        EXPECT_EQ(recorder.values.back(), step.value);
        std::lock_guard lock(handed->mutex);
        ASSERT_FALSE(handed->changed.empty());
        EXPECT_EQ(handed->changed.back(), std::optional(step.changed));
    }
    std::lock_guard lock(handed->mutex);
    ASSERT_EQ(handed->changed.size(), steps.size() + 1); // one fetch a write
    EXPECT_EQ(handed->changed.front(), std::nullopt);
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
    // One reader: a read queued behind a fetch runs only once that fetch has put its
    // value on its way, so the test knows when each fetch has ended, however slow.
    pool->close();
    pool = DatabasePool::open(path("observed.sqlite"), Configuration{.maximumReaderCount = 1});
    Recorder recorder;
    auto token = names(recorder).start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    // The main thread turns no event while these commit, each fetched to its end before
    // the next.
    int fetches = recorder.fetches;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        pool->writeSync([name](Connection& db) { db.execute("INSERT INTO item (name) VALUES (?)", {QString(name)}); });
        ++fetches;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (recorder.fetches < fetches && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(recorder.fetches, fetches) << "the commit of " << name << " was never fetched";
        pool->readSync([](Connection&) {});
    }
    // The values come in order: once the last fetch's has come, any queued before it has too.
    ASSERT_TRUE(runUntil([&] { return recorder.values.back() == Names{"a", "b", "c", "d", "e"}; }));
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

// Names that count their copies.
struct CountedNames {
    static inline std::atomic<int> copies{0};
    Names names;

    CountedNames() = default;
    explicit CountedNames(Names value) : names(std::move(value)) {}
    CountedNames(const CountedNames& other) : names(other.names) { ++copies; }
    CountedNames& operator=(const CountedNames& other)
    {
        names = other.names;
        ++copies;
        return *this;
    }
    CountedNames(CountedNames&&) noexcept = default;
    CountedNames& operator=(CountedNames&&) noexcept = default;
    bool operator==(const CountedNames& other) const { return names == other.names; }
};

// A large value is held once: the shared publisher hands on the very value the
// observation keeps to compare with, and nothing on the way copies it.
TEST_F(ObservationTest, TheSharedPublisherHandsOnTheObservationsOwnValue)
{
    CountedNames::copies = 0;
    auto observation = ValueObservation<CountedNames>::tracking(
        [](Connection& db) { return CountedNames(db.fetchValues<QString>(QStringLiteral("SELECT name FROM item ORDER BY 1"))); });
    std::vector<std::shared_ptr<const CountedNames>> values;
    auto token = observation.sharedPublisher(pool).sink(
        [&](const std::shared_ptr<const CountedNames>& value) { values.push_back(value); });
    ASSERT_TRUE(runUntil([&] { return values.size() == 1; }));
    write("INSERT INTO item (name) VALUES ('a')");
    ASSERT_TRUE(runUntil([&] { return values.size() == 2; }));
    write("INSERT INTO other (name) VALUES ('o')");
    write("UPDATE item SET name = 'a'"); // the same value again: not handed on
    drainEvents(10);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1]->names, (Names{"a"}));
    EXPECT_EQ(CountedNames::copies, 0);

    // The plain publisher and start() hand the same value on by reference.
    std::vector<Names> plain;
    auto plainToken = observation.publisher(pool).sink([&](const CountedNames& value) { plain.push_back(value.names); });
    auto started = observation.start(pool, [&](const CountedNames& value) { plain.push_back(value.names); });
    ASSERT_TRUE(runUntil([&] { return plain.size() == 2; }));
    EXPECT_EQ(CountedNames::copies, 0);
}

// Paced on a manual clock: a burst of commits inside the interval makes one fetch, at
// the interval's end, of the state after the last commit; the first commit after the
// first value and a commit after a quiet interval fetch at once.
TEST_F(ObservationTest, PacedCommitsInsideTheIntervalMakeOneFetchOfTheLastState)
{
    const auto clock = std::make_shared<runtime::ManualClock>();
    const auto interval = std::chrono::milliseconds(100);
    Recorder recorder;
    auto token = names(recorder).paced({.interval = interval, .clock = clock, .release = {}}).start(pool, recorder.onChange(), recorder.onError());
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
    auto token = observation.paced({.interval = interval, .clock = clock, .release = {}}).start(pool, recorder.onChange(), recorder.onError());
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

// A slow fetch rests longer than the interval when it took more than a third of it: the
// next read waits three times as long as the fetch took (here 60 of the manual clock's
// milliseconds, which the fetch spends itself).
TEST_F(ObservationTest, APacedFetchRestsInProportionToWhatItTook)
{
    const auto clock = std::make_shared<runtime::ManualClock>();
    auto took = std::make_shared<std::atomic<int>>(0);
    auto fetched = std::make_shared<std::atomic<int>>(0);
    auto observation = ValueObservation<Names>::tracking([clock, took, fetched](Connection& db) {
        ++*fetched;
        clock->advance(std::chrono::milliseconds(took->load()));
        return db.fetchValues<QString>(QStringLiteral("SELECT name FROM item ORDER BY 1"));
    });
    Recorder recorder;
    auto token = observation
                     .paced({.interval = std::chrono::milliseconds(100), .restPerFetch = 3, .clock = clock, .release = {}})
                     .start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    *took = 60;
    write("INSERT INTO item (name) VALUES ('a')"); // read at once, in 60 ms
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
    write("INSERT INTO item (name) VALUES ('b')");
    clock->advance(std::chrono::milliseconds(179));
    drainEvents(10);
    EXPECT_EQ(*fetched, 2);
    EXPECT_EQ(clock->pendingCount(), 1u);
    *took = 10;
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 3; }));
    EXPECT_EQ(recorder.values[2], (Names{"a", "b"}));

    // That read took 10 ms: the interval rules again.
    write("INSERT INTO item (name) VALUES ('c')");
    clock->advance(std::chrono::milliseconds(99));
    drainEvents(10);
    EXPECT_EQ(*fetched, 3);
    clock->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 4; }));
}

// The values of slow paced fetches leave their freed memory to give back: a second after
// the first of them is handed on, on a pool thread, once for all of that second, and once
// more a second after that for the ones that came meanwhile (the last one's leavings);
// then nothing, until a slow fetch asks again. Quick fetches ask for nothing.
TEST_F(ObservationTest, SlowPacedFetchesGiveTheirFreedMemoryBackOnceASecondAndAfterTheLast)
{
    const auto clock = std::make_shared<runtime::ManualClock>();
    auto releases = std::make_shared<std::atomic<int>>(0);
    auto offMain = std::make_shared<std::atomic<bool>>(false);
    const auto release = [releases, offMain] {
        offMain->store(offMain->load() || !runtime::isMainThread());
        ++*releases;
    };
    const auto releasesSettleAt = [&](int count) {
        if (!runUntil([&] { return releases->load() >= count; }))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        drainEvents(10);
        return releases->load() == count;
    };
    Recorder recorder;
    auto token = names(recorder)
                     .paced({.interval = std::chrono::milliseconds(100), .clock = clock, .release = release})
                     .start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
    EXPECT_EQ(clock->pendingCount(), 0u) << "the first value is not paced";
    write("INSERT INTO item (name) VALUES ('a')");
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
    for (const char* name : {"b", "c"}) {
        write(QStringLiteral("INSERT INTO item (name) VALUES ('%1')").arg(QString::fromUtf8(name)));
        clock->advance(std::chrono::milliseconds(100));
        ASSERT_TRUE(runUntil([&] { return recorder.values.back().back() == QString::fromUtf8(name); }));
    }
    clock->advance(std::chrono::milliseconds(799));
    EXPECT_TRUE(releasesSettleAt(0));
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(releasesSettleAt(1));
    EXPECT_TRUE(*offMain);
    clock->advance(std::chrono::seconds(1));
    EXPECT_TRUE(releasesSettleAt(2)) << "for the fetches asked while the first waited";
    clock->advance(std::chrono::seconds(5));
    EXPECT_TRUE(releasesSettleAt(2));

    // A slow fetch after the quiet asks again; the observation may be gone by then.
    write("INSERT INTO item (name) VALUES ('d')");
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 5; }));
    token.cancel();
    clock->advance(std::chrono::seconds(1));
    EXPECT_TRUE(releasesSettleAt(3));

    Recorder quick;
    auto quickToken = names(quick)
                          .paced({.interval = std::chrono::milliseconds(100), .slowFetch = std::chrono::hours(1),
                                  .clock = clock, .release = release})
                          .start(pool, quick.onChange(), quick.onError());
    ASSERT_TRUE(runUntil([&] { return quick.values.size() == 1; }));
    write("INSERT INTO item (name) VALUES ('e')");
    ASSERT_TRUE(runUntil([&] { return quick.values.size() == 2; }));
    clock->advance(std::chrono::seconds(2));
    EXPECT_TRUE(releasesSettleAt(3)) << "a quick fetch asks for nothing";
}

// Fetches quicker than the pacing's threshold are not paced: each commit reads at once.
TEST_F(ObservationTest, PacingLeavesQuickFetchesAlone)
{
    const auto clock = std::make_shared<runtime::ManualClock>();
    Recorder recorder;
    auto token = names(recorder)
                     .paced({.interval = std::chrono::milliseconds(100), .slowFetch = std::chrono::milliseconds(1), .clock = clock, .release = {}})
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
        auto token = names(recorder).paced({.interval = interval, .clock = clock, .release = {}}).start(pool, recorder.onChange(), recorder.onError());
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
                     .paced({.interval = interval, .clock = clock, .release = {}})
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

// Commits and reads against a paced observation on a manual clock, step by step. Each
// case starts with a first value and the first change read at once (the interval now
// runs from that read's end), then plays its steps; at the end the clock runs on until
// nothing waits, and the last value delivered is the state after the last commit, unless
// the observation was cancelled: then nothing came after the cancel.
TEST_F(ObservationTest, PacedReadsFollowEveryCommitInAnyTiming)
{
    constexpr auto interval = std::chrono::milliseconds(100);
    enum class Do { commit, advance, holdNextRead, release, cancel, drop, expect };
    struct Step {
        Do what;
        const char* name = nullptr; // commit
        int ms = 0;                 // advance
        int fetches = -1;           // expect: fetches so far, and timers waiting
        int waiting = -1;
    };
    const auto commit = [](const char* name) { return Step{.what = Do::commit, .name = name}; };
    const auto advance = [](int ms) { return Step{.what = Do::advance, .ms = ms}; };
    const auto expect = [](int fetches, int waiting) { return Step{.what = Do::expect, .fetches = fetches, .waiting = waiting}; };
    const Step hold{.what = Do::holdNextRead};
    const Step release{.what = Do::release};
    const Step cancel{.what = Do::cancel};
    const Step drop{.what = Do::drop}; // the last token goes
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // After the prelude: 2 fetches, the clock at 0, the interval running until 100.
    const std::vector<Case> cases{
        {"commits during the wait make one read, at its end",
         {advance(10), commit("b"), expect(2, 1), advance(40), commit("c"), expect(2, 1), advance(49), expect(2, 1),
          advance(1), expect(3, 0)}},
        {"a commit exactly as the interval ends is read at once", {advance(100), commit("b"), expect(3, 0)}},
        {"a commit one tick before the interval ends waits", {advance(99), commit("b"), expect(2, 1), advance(1), expect(3, 0)}},
        {"a commit at the instant the waited read ran waits for the next interval",
         {commit("b"), advance(100), expect(3, 0), commit("c"), expect(3, 1), advance(100), expect(4, 0)}},
        {"a commit during a read is read one interval after it, with the commits of the wait",
         {advance(100), hold, commit("b"), commit("c"), release, expect(3, 1), commit("d"), expect(3, 1), advance(100),
          expect(4, 0)}},
        {"a quiet interval after a waited read reads at once again",
         {commit("b"), advance(100), expect(3, 0), advance(100), commit("c"), expect(4, 0)}},
        {"cancelled during the wait: nothing is read or delivered", {commit("b"), expect(2, 1), cancel, expect(2, 0)}},
        {"cancelled during a read: its value is not delivered and nothing waits",
         {advance(100), hold, commit("b"), commit("c"), cancel, release, expect(3, 0), commit("d")}},
        {"let go of during a read that commits came to: nothing waits or comes after",
         {advance(100), hold, commit("b"), commit("c"), drop, release, expect(3, 0), commit("d"), advance(100)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("DELETE FROM item");
        const auto clock = std::make_shared<runtime::ManualClock>();
        Gate held;
        Gate released;
        std::atomic<bool> holdNext{false};
        auto fetched = std::make_shared<std::atomic<int>>(0);
        auto observation = ValueObservation<Names>::tracking([&, fetched](Connection& db) {
            auto names = db.fetchValues<QString>(QStringLiteral("SELECT name FROM item ORDER BY 1"));
            if (holdNext.exchange(false)) {
                held.open();
                released.wait();
            }
            ++*fetched;
            return names;
        });
        Recorder recorder;
        auto token = observation.paced({.interval = interval, .clock = clock, .release = {}}).start(pool, recorder.onChange(), recorder.onError());
        ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));
        write("INSERT INTO item (name) VALUES ('a')");
        ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 2; }));
        ASSERT_EQ(clock->pendingCount(), 0u);

        Names committed{"a"};
        std::optional<std::size_t> deliveredAtCancel;
        // A held read has to have begun before the steps that come "during" it: a pool
        // thread may start it late.
        bool holding = false;
        for (const auto& step : c.steps) {
            switch (step.what) {
            case Do::commit:
                write(QStringLiteral("INSERT INTO item (name) VALUES ('%1')").arg(QString::fromUtf8(step.name)));
                committed.push_back(QString::fromUtf8(step.name));
                if (holding)
                    ASSERT_TRUE(runUntil([&] { return held.isOpen(); }));
                break;
            case Do::advance:
                clock->advance(std::chrono::milliseconds(step.ms));
                break;
            case Do::holdNextRead:
                holdNext = true;
                holding = true;
                break;
            case Do::release:
                ASSERT_TRUE(runUntil([&] { return held.isOpen(); }));
                holding = false;
                released.open();
                break;
            case Do::cancel:
                token.cancel();
                deliveredAtCancel = recorder.values.size();
                break;
            case Do::drop:
                token = runtime::AnyCancellable();
                deliveredAtCancel = recorder.values.size();
                break;
            case Do::expect:
                // Each read sees a new name, so until a cancel every read ends with a
                // value: waiting for it waits for the read's end, when it notes the time.
                EXPECT_TRUE(runUntil([&] {
                    return *fetched == step.fetches && clock->pendingCount() == static_cast<std::size_t>(step.waiting) &&
                           (deliveredAtCancel || recorder.values.size() == static_cast<std::size_t>(step.fetches));
                })) << "fetches " << *fetched << ", waiting " << clock->pendingCount() << ", values "
                    << recorder.values.size();
                break;
            }
        }
        clock->advance(std::chrono::seconds(1));
        EXPECT_EQ(clock->pendingCount(), 0u);
        if (deliveredAtCancel) {
            drainEvents(10);
            EXPECT_EQ(recorder.values.size(), *deliveredAtCancel);
        } else {
            EXPECT_TRUE(runUntil([&] { return recorder.values.back() == committed; }));
            drainEvents(10);
            EXPECT_EQ(recorder.values.back(), committed);
        }
        EXPECT_TRUE(recorder.errors.empty());
        EXPECT_FALSE(recorder.offMainThread);
    }
}

// A value whose move can be held on a reader's thread: the first move of `target` there
// (the read's value moved into the observation's keeping, before it is handed on) waits
// for `release`.
struct HeldNames {
    struct Hook {
        Names target;
        std::atomic<bool> armed{false};
        Gate held;
        Gate release;
    };
    static inline Hook* hook = nullptr;

    Names names;

    HeldNames() = default;
    explicit HeldNames(Names value) : names(std::move(value)) {}
    HeldNames(const HeldNames& other) = default;
    HeldNames& operator=(const HeldNames& other) = default;
    HeldNames(HeldNames&& other) noexcept : names(std::move(other.names)) { holdIfArmed(); }
    HeldNames& operator=(HeldNames&& other) noexcept
    {
        names = std::move(other.names);
        holdIfArmed();
        return *this;
    }
    bool operator==(const HeldNames& other) const { return names == other.names; }

private:
    void holdIfArmed()
    {
        if (!hook || runtime::isMainThread() || names != hook->target || !hook->armed.exchange(false))
            return;
        hook->held.open();
        hook->release.wait();
    }
};

// A read that is slow to hand its value on while a commit's read, on another reader,
// hands on a newer one: the observation still ends on the newer state.
TEST_F(ObservationTest, TheNewestReadIsDeliveredLastWhenAnOlderOneHandsItsValueOnLate)
{
    HeldNames::Hook hook;
    hook.target = Names{"a"};
    HeldNames::hook = &hook;
    std::vector<Names> values;
    auto observation = ValueObservation<HeldNames>::tracking([](Connection& db) {
        return HeldNames(db.fetchValues<QString>(QStringLiteral("SELECT name FROM item ORDER BY 1")));
    });
    auto token = observation.start(pool, [&](const HeldNames& value) { values.push_back(value.names); });
    ASSERT_TRUE(runUntil([&] { return values.size() == 1; }));

    hook.armed = true;
    std::thread first([this] { pool->writeSync([](Connection& db) { db.execute("INSERT INTO item (name) VALUES ('a')"); }); });
    ASSERT_TRUE(runUntil([&] { return hook.held.isOpen(); }));
    first.join();
    // The read of 'a' is held as it hands its value on; 'b' commits meanwhile.
    std::thread second([this] { pool->writeSync([](Connection& db) { db.execute("INSERT INTO item (name) VALUES ('b')"); }); });
    // Long enough for the read of 'b' to hand its value on, where nothing holds it.
    for (int turn = 0; turn < 60 && values.back() != Names{"a", "b"}; ++turn) {
        drainEvents(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    hook.release.open();
    second.join();
    ASSERT_TRUE(runUntil([&] { return values.back() == (Names{"a", "b"}); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // a late value would be on its way by now
    drainEvents(10);
    EXPECT_EQ(values.back(), (Names{"a", "b"}));
    HeldNames::hook = nullptr;
}

// A write that alone leaves the log past its bound (a first sync's big page, of 50,000
// rows or of 99,000) is fetched by the observations before the log is copied back into
// the database: the copy is as large as the write and would only delay what a screen
// shows of it. The log is emptied once their reads end all the same.
TEST_F(ObservationTest, AWriteThatAlonePassesTheLogsBoundIsFetchedBeforeTheLogIsEmptied)
{
    constexpr qsizetype kBlob = 512 * 1024;
    struct Case {
        int blobs;
        const char* what;
    };
    const Case cases[] = {
        {40, "20 MB: past the bound, under the hold bound"},
        {110, "55 MB: past the hold bound"},
    };
    static_assert(40 * kBlob > DatabasePool::logBoundBytes && 40 * kBlob < DatabasePool::logHoldBytes);
    static_assert(110 * kBlob > DatabasePool::logHoldBytes);
    write("CREATE TABLE big (v BLOB)");
    const QString log = path("observed.sqlite") + "-wal";
    auto logAtFetch = std::make_shared<std::atomic<std::int64_t>>(-1);
    Recorder recorder;
    auto observation = ValueObservation<Names>::tracking([log, logAtFetch, fetched = recorder.fetched](Connection& db) {
        ++*fetched;
        logAtFetch->store(QFileInfo(log).size());
        return db.fetchValues<QString>(QStringLiteral("SELECT CAST(COUNT(*) AS TEXT) FROM big"));
    });
    auto token = observation.start(pool, recorder.onChange(), recorder.onError());
    ASSERT_TRUE(runUntil([&] { return recorder.values.size() == 1; }));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runTask([this, &c]() -> Task<void> {
            co_await pool->write([&c](Connection& db) {
                db.execute("DELETE FROM big");
                for (int i = 0; i < c.blobs; ++i)
                    db.execute("INSERT INTO big (v) VALUES (?)", {QByteArray(kBlob, char('a' + i % 26))});
            });
        });
        const Names expected{QString::number(c.blobs)};
        ASSERT_TRUE(runUntil([&] { return !recorder.values.empty() && recorder.values.back() == expected; }));
        EXPECT_GT(logAtFetch->load(), c.blobs * kBlob) << "the log was emptied before the fetch";
        EXPECT_EQ(QFileInfo(log).size(), 0) << "the log was not emptied after the fetch";
    }
    EXPECT_TRUE(recorder.errors.empty());
}

} // namespace
} // namespace sql
