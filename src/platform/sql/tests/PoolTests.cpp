#include "platform/runtime/testing/FullDisk.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/runtime/testing/Threads.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/tests/TestSupport.h"

#include <QFileInfo>

#include <numeric>
#include <sqlite3.h>
#include <thread>
#include <tuple>

namespace sql {
namespace {

using runtime::Task;
using runtime::test::runTask;
using runtime::test::runUntil;
using test::Gate;

class PoolTest : public test::TemporaryFolderTest {
protected:
    std::shared_ptr<DatabasePool> openPool(Configuration configuration = {})
    {
        auto pool = DatabasePool::open(path("pool.sqlite"), std::move(configuration));
        pool->writeSync([](Connection& db) { db.execute("CREATE TABLE IF NOT EXISTS t (v)"); });
        return pool;
    }

    static std::int64_t count(const std::shared_ptr<DatabasePool>& pool)
    {
        return runTask([pool]() -> Task<std::int64_t> {
            co_return co_await pool->read(
                [](Connection& db) { return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM t"); });
        });
    }
};

class Refusal : public std::runtime_error {
public:
    Refusal() : std::runtime_error("refused") {}
};

TEST_F(PoolTest, AWriteIsOneTransactionThatAnExceptionRollsBack)
{
    auto pool = openPool();
    EXPECT_EQ(pool->readSync([](Connection& db) { return *db.fetchValue<QString>("PRAGMA journal_mode"); }), "wal");

    EXPECT_THROW(runTask([pool]() -> Task<void> {
                     co_await pool->write([](Connection& db) {
                         db.execute("INSERT INTO t (v) VALUES (1)");
                         db.execute("INSERT INTO t (v) VALUES (2)");
                         throw Refusal();
                     });
                 }),
                 Refusal);
    EXPECT_EQ(count(pool), 0);

    // An SQLite failure halfway rolls back what came before it too.
    EXPECT_THROW(runTask([pool]() -> Task<void> {
                     co_await pool->write([](Connection& db) {
                         db.execute("INSERT INTO t (v) VALUES (1)");
                         db.execute("INSERT INTO nowhere (v) VALUES (2)");
                     });
                 }),
                 DatabaseError);
    EXPECT_EQ(count(pool), 0);

    const int written = runTask([pool]() -> Task<int> {
        co_return co_await pool->write([](Connection& db) {
            db.execute("INSERT INTO t (v) VALUES (1), (2)");
            return static_cast<int>(db.changesCount());
        });
    });
    EXPECT_EQ(written, 2);
    EXPECT_EQ(count(pool), 2);
}

TEST_F(PoolTest, ReadsRunBesideAnOpenWriteAndSeeOnlyCommittedRows)
{
    auto pool = openPool();
    Gate inserted;
    Gate release;
    auto writing = runtime::spawnOnMain([pool, &inserted, &release]() -> Task<void> {
        co_await pool->write([&](Connection& db) {
            db.execute("INSERT INTO t (v) VALUES (1)");
            inserted.open();
            release.wait();
        });
    });
    ASSERT_TRUE(runUntil([&] { return inserted.isOpen(); }));
    EXPECT_EQ(count(pool), 0); // the write holds its transaction open meanwhile
    release.open();
    runtime::test::runUntilDone(writing);
    EXPECT_EQ(count(pool), 1);
}

TEST_F(PoolTest, ReadersRunAtTheSameTime)
{
    Configuration configuration;
    configuration.maximumReaderCount = 3;
    auto pool = openPool(configuration);
    std::atomic<int> inside{0};
    Gate allInside;
    auto read = [&]() -> Task<bool> {
        co_return co_await pool->read([&](Connection&) {
            if (++inside == 3)
                allInside.open();
            return allInside.wait(); // only when three reads are inside at once
        });
    };
    std::vector<runtime::TaskHandle<bool>> reads;
    for (int i = 0; i < 3; ++i)
        reads.push_back(runtime::spawnOnMain(read));
    for (auto& handle : reads)
        EXPECT_TRUE(runtime::test::runUntilDone(handle, std::chrono::seconds(40)));
}

TEST_F(PoolTest, WritesRunInTheOrderTheyWereAskedFor)
{
    auto pool = openPool();
    std::vector<runtime::TaskHandle<void>> writes;
    for (int i = 0; i < 20; ++i) {
        writes.push_back(runtime::spawnOnMain([pool, i]() -> Task<void> {
            co_await pool->write([i](Connection& db) { db.execute("INSERT INTO t (v) VALUES (?)", {i}); });
        }));
    }
    for (auto& handle : writes)
        runtime::test::runUntilDone(handle);
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(pool->readSync([](Connection& db) { return db.fetchValues<int>("SELECT v FROM t ORDER BY rowid"); }),
              expected);
}

TEST_F(PoolTest, AWriteWhoseTaskIsCancelledBeforeItStartsDoesNotRun)
{
    auto pool = openPool();
    Gate started;
    Gate release;
    auto blocking = runtime::spawnOnMain([pool, &started, &release]() -> Task<void> {
        co_await pool->write([&](Connection&) {
            started.open();
            release.wait();
        });
    });
    ASSERT_TRUE(runUntil([&] { return started.isOpen(); }));
    std::atomic<bool> asked{false};
    std::atomic<bool> ran{false};
    auto cancelled = runtime::spawnOnMain([pool, &asked, &ran]() -> Task<void> {
        asked = true;
        co_await pool->write([&](Connection& db) {
            ran = true;
            db.execute("INSERT INTO t (v) VALUES (1)");
        });
    });
    ASSERT_TRUE(runUntil([&] { return asked.load(); }));
    cancelled.cancel();
    release.open();
    runtime::test::runUntilDone(blocking);
    EXPECT_THROW(runtime::test::runUntilDone(cancelled), runtime::CancellationError);
    EXPECT_FALSE(ran);
    EXPECT_EQ(count(pool), 0);
}

TEST_F(PoolTest, ReadersAreReadOnlyAndEveryConnectionIsPrepared)
{
    std::atomic<int> prepared{0};
    Configuration configuration;
    configuration.prepareConnection.push_back([&](Connection& db) {
        ++prepared;
        db.execute("PRAGMA cache_size = -1000");
    });
    auto pool = openPool(configuration);
    EXPECT_EQ(prepared, 1); // the writer
    try {
        pool->readSync([](Connection& db) { db.execute("INSERT INTO t (v) VALUES (1)"); });
        ADD_FAILURE() << "a reader wrote";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.resultCode(), SQLITE_READONLY);
    }
    EXPECT_EQ(prepared, 2); // and the reader

    Configuration failing;
    failing.prepareConnection.push_back([](Connection&) { throw Refusal(); });
    EXPECT_THROW(DatabasePool::open(path("other.sqlite"), failing), Refusal);
}

TEST_F(PoolTest, WaitingForTheWriterFromItsOwnThreadIsRefused)
{
    auto pool = openPool();
    EXPECT_THROW(runTask([pool]() -> Task<void> {
                     co_await pool->write([pool](Connection& db) {
                         db.execute("INSERT INTO t (v) VALUES (1)");
                         pool->writeSync([](Connection&) {});
                     });
                 }),
                 std::logic_error);
    EXPECT_EQ(count(pool), 0);
    // A read may wait for a write, and a write for a read.
    EXPECT_EQ(pool->writeSync([pool](Connection&) {
        return pool->readSync([](Connection& db) { return *db.fetchValue<int>("SELECT 7"); });
    }),
              7);
}

TEST_F(PoolTest, ClosingLetsAskedWritesFinishThenRefusesAccess)
{
    auto pool = openPool();
    Gate started;
    Gate release;
    std::atomic<bool> closing{false};
    auto first = runtime::spawnOnMain([pool, &started, &release]() -> Task<void> {
        co_await pool->write([&](Connection& db) {
            db.execute("INSERT INTO t (v) VALUES (1)");
            started.open();
            release.wait();
        });
    });
    std::atomic<bool> asked{false};
    auto second = runtime::spawnOnMain([pool, &asked]() -> Task<void> {
        asked = true;
        co_await pool->write([](Connection& db) { db.execute("INSERT INTO t (v) VALUES (2)"); });
    });
    ASSERT_TRUE(runUntil([&] { return started.isOpen() && asked.load(); }));
    std::thread opener([&] {
        while (!closing.load())
            std::this_thread::yield();
        release.open();
    });
    closing = true;
    pool->close(); // waits for both writes
    opener.join();
    EXPECT_TRUE(pool->isClosed());
    runtime::test::runUntilDone(first);
    runtime::test::runUntilDone(second);

    try {
        count(pool);
        ADD_FAILURE() << "a closed pool was read";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.resultCode(), SQLITE_MISUSE);
    }
    auto db = Connection::open(path("pool.sqlite"));
    EXPECT_EQ(db->fetchValues<int>("SELECT v FROM t ORDER BY v"), (std::vector<int>{1, 2}));
}

TEST_F(PoolTest, PersistentWriteAheadLogFilesOutliveTheConnections)
{
    struct Case {
        const char* name;
        bool persistent;
    };
    for (const auto& c : {Case{"persistent", true}, Case{"default", false}}) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromUtf8(c.name) + ".sqlite");
        Configuration configuration;
        if (c.persistent)
            configuration.prepareConnection.push_back(
                [](Connection& db) { db.fileControl(SQLITE_FCNTL_PERSIST_WAL, 1); });
        {
            auto pool = DatabasePool::open(file, configuration);
            pool->writeSync([](Connection& db) { db.execute("CREATE TABLE t (v); INSERT INTO t (v) VALUES (1)"); });
            EXPECT_EQ(pool->readSync([](Connection& db) { return *db.fetchValue<int>("SELECT v FROM t"); }), 1);
        }
        EXPECT_EQ(QFileInfo::exists(file + "-wal"), c.persistent);
        EXPECT_EQ(QFileInfo::exists(file + "-shm"), c.persistent);
        auto reopened = DatabasePool::open(file, configuration);
        EXPECT_EQ(reopened->readSync([](Connection& db) { return *db.fetchValue<int>("SELECT v FROM t"); }), 1);
    }
}

// A write that defers its sync runs at SQLite's synchronous level NORMAL (1) and leaves
// the writer at FULL (2) again, whether it commits or throws.
TEST_F(PoolTest, AWriteDeferringItsSyncPutsTheWritersLevelBack)
{
    auto pool = openPool();
    const auto writerLevel = [&pool] {
        return pool->writeWithoutTransactionSync(
            [](Connection& db) { return *db.fetchValue<std::int64_t>("PRAGMA synchronous"); });
    };
    ASSERT_EQ(writerLevel(), 2);
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws ? "throws" : "commits");
        std::int64_t inside = -1;
        const auto write = [&] {
            runTask([&]() -> Task<void> {
                co_await pool->writeDeferringSync([&](Connection& db) {
                    inside = *db.fetchValue<std::int64_t>("PRAGMA synchronous");
                    db.execute("INSERT INTO t (v) VALUES (1)");
                    if (throws)
                        throw Refusal();
                });
            });
        };
        if (throws)
            EXPECT_THROW(write(), Refusal);
        else
            write();
        EXPECT_EQ(inside, 1);
        EXPECT_EQ(writerLevel(), 2);
        EXPECT_EQ(count(pool), 1);
    }
}

// The log's checkpoints run beside the writer: past SQLite's usual threshold of 1,000
// frames, the pages reach the database file with no further write to bring them there.
TEST_F(PoolTest, TheLogIsCheckpointedWithoutAnotherWrite)
{
    auto pool = openPool();
    const QString file = path("pool.sqlite");
    const std::int64_t before = QFileInfo(file).size();
    pool->writeSync([](Connection& db) {
        for (int i = 0; i < 1200; ++i)
            db.execute("INSERT INTO t (v) VALUES (?)", {QByteArray(4000, char('a' + i % 26))});
    });
    EXPECT_TRUE(runUntil([&] { return QFileInfo(file).size() > before + 4'000'000; }))
        << "database file " << QFileInfo(file).size();
    EXPECT_EQ(count(pool), 1200);
}

// An access that went through megabytes of pages leaves its connection's cache with them
// only until it ends: idle, the writer and the readers keep a small read's pages, not a
// large one's.
TEST_F(PoolTest, AConnectionLetsALargeAccessCachedPagesGoOnceIdle)
{
    Configuration configuration;
    configuration.maximumReaderCount = 1;
    auto pool = openPool(configuration);
    constexpr std::int64_t kLarge = 1024 * 1024;
    constexpr std::int64_t kKeptAtMost = 256 * 1024;
    pool->writeSync([&](Connection& db) {
        db.execute("CREATE TABLE small (v)");
        db.execute("INSERT INTO small (v) VALUES (1)");
        for (int i = 0; i < 600; ++i)
            db.execute("INSERT INTO t (v) VALUES (?)", {QByteArray(3000, char('a' + i % 26))});
        EXPECT_GT(db.cachedPageBytes(), kLarge);
    });
    EXPECT_LE(pool->writeSync([](Connection& db) { return db.cachedPageBytes(); }), kKeptAtMost);

    pool->readSync([&](Connection& db) {
        EXPECT_EQ(db.fetchValue<std::int64_t>("SELECT SUM(LENGTH(v)) FROM t"), 600 * 3000);
        EXPECT_GT(db.cachedPageBytes(), kLarge);
    });
    EXPECT_LE(pool->readSync([](Connection& db) { return db.cachedPageBytes(); }), kKeptAtMost);

    // A small read keeps its pages for the next.
    pool->readSync([](Connection& db) { (void)db.fetchValue<std::int64_t>("SELECT v FROM small"); });
    EXPECT_GT(pool->readSync([](Connection& db) { return db.cachedPageBytes(); }), 0);
}

// A reader idle a while ends its thread (the allocator's cache of that thread goes with
// it); its connection, cache and all, serves the next read on a thread started for it.
TEST_F(PoolTest, AnIdleReadersThreadEndsAndItsConnectionServesTheNextRead)
{
    using namespace std::chrono_literals;
    Configuration configuration;
    configuration.maximumReaderCount = 1;
    auto pool = openPool(configuration);
    pool->writeSync([](Connection& db) { db.execute("INSERT INTO t (v) VALUES (7)"); });
    const auto first = pool->readSync([](Connection& db) {
        (void)db.fetchValue<std::int64_t>("SELECT v FROM t");
        return db.handle();
    });
    ASSERT_TRUE(runUntil([] { return runtime::test::threadsNamed("tovo-sql-reader") == 0; }, 30s))
        << runtime::test::threadsNamed("tovo-sql-reader");

    const auto [again, cachedBytes, value] = pool->readSync([](Connection& db) {
        return std::tuple(db.handle(), db.cachedPageBytes(), *db.fetchValue<std::int64_t>("SELECT v FROM t"));
    });
    EXPECT_EQ(again, first);
    EXPECT_GT(cachedBytes, 0) << "the pages the first read left";
    EXPECT_EQ(value, 7);
    EXPECT_EQ(runtime::test::threadsNamed("tovo-sql-reader"), 1);
}

// A write larger than SQLite's own cache spills its pages into the log before it commits
// (and reads them back as it goes on); given a cache that holds it, the log stays as it
// was until the commit. Either way the cache is let go once the write ends.
TEST_F(PoolTest, AWriteWithinTheWritersCacheKeepsItsPagesOutOfTheLogUntilItCommits)
{
    struct Case {
        std::int64_t writerCacheBytes;
        bool spills;
    };
    for (const Case c : {Case{0, true}, Case{16 * 1024 * 1024, false}}) {
        SCOPED_TRACE(c.writerCacheBytes);
        Configuration configuration;
        configuration.writerCacheBytes = c.writerCacheBytes;
        const QString file = path(QStringLiteral("cache-%1.sqlite").arg(c.writerCacheBytes));
        auto pool = DatabasePool::open(file, configuration);
        pool->writeSync([&](Connection& db) {
            db.execute("CREATE TABLE t (v)");
            const std::int64_t logBefore = QFileInfo(file + "-wal").size();
            // About 6 MB of pages: three times SQLite's own cache.
            for (int i = 0; i < 2000; ++i)
                db.execute("INSERT INTO t (v) VALUES (?)", {QByteArray(3000, char('a' + i % 26))});
            EXPECT_EQ(QFileInfo(file + "-wal").size() > logBefore, c.spills)
                << "log " << logBefore << " -> " << QFileInfo(file + "-wal").size() << " bytes, cache "
                << db.cachedPageBytes();
        });
        EXPECT_LE(pool->writeSync([](Connection& db) { return db.cachedPageBytes(); }), 256 * 1024);
        EXPECT_EQ(pool->readSync([](Connection& db) { return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM t"); }),
                  2000);
        pool->close();
    }
}

// A write past what the disk takes fails as out of space and leaves nothing, whether its
// pages spilled into the log as it went or all wait in the writer's cache for the commit
// (where SQLite's own error reads as a bare I/O error); the writer goes on after it.
TEST_F(PoolTest, AWriteThatTheDiskCannotHoldFailsOutOfSpaceWhereverItsWriteFails)
{
    const struct {
        const char* what;
        std::int64_t cacheBytes;
        int rows; // of 3,000 bytes
    } cases[] = {
        {"spilling past SQLite's own cache", 0, 1300},
        {"within SQLite's own cache, at the commit", 0, 300},
        {"within a larger cache, at the commit", 16 * 1024 * 1024, 1300},
    };
    int file = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Configuration configuration;
        configuration.writerCacheBytes = c.cacheBytes;
        auto pool = DatabasePool::open(path(QStringLiteral("full-%1.sqlite").arg(++file)), configuration);
        pool->writeSync([](Connection& db) { db.execute("CREATE TABLE t (v)"); });
        std::exception_ptr failure;
        {
            const runtime::test::FileSizeLimit limit(256 * 1024);
            try {
                pool->writeSync([&](Connection& db) {
                    for (int i = 0; i < c.rows; ++i)
                        db.execute("INSERT INTO t (v) VALUES (?)", {QByteArray(3000, char('a' + i % 26))});
                });
            } catch (...) {
                failure = std::current_exception();
            }
        }
        ASSERT_TRUE(failure) << "the rows went into a disk of 256 KB";
        EXPECT_TRUE(isOutOfSpace(failure)) << [&] {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                return std::string(error.what());
            }
        }();
        pool->writeSync([](Connection& db) { db.execute("INSERT INTO t (v) VALUES (1)"); });
        EXPECT_EQ(pool->readSync([](Connection& db) { return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM t"); }), 1);
        pool->close();
    }
}

// The pool closing while reads run and end: the readers' connections must not close
// beside the writer's, or each leaves emptying the log to the other.
TEST_F(PoolTest, TheWriteAheadLogGoesWithThePoolThatClosesAsReadsEnd)
{
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const QString file = path(QStringLiteral("round%1.sqlite").arg(round));
        auto pool = DatabasePool::open(file);
        pool->writeSync([](Connection& db) { db.execute("CREATE TABLE t (v); INSERT INTO t (v) VALUES (1)"); });
        std::atomic<int> readsDone = 0;
        std::vector<std::thread> readers;
        for (int i = 0; i < 4; ++i)
            readers.emplace_back([pool, &readsDone] {
                try {
                    for (;;) {
                        pool->readSync([](Connection& db) { return *db.fetchValue<int>("SELECT v FROM t"); });
                        ++readsDone;
                    }
                } catch (const DatabaseError& error) {
                    EXPECT_EQ(error.resultCode(), SQLITE_MISUSE); // refused once the pool has closed
                }
            });
        while (readsDone.load() < 4)
            std::this_thread::yield();
        pool->close();
        for (auto& reader : readers)
            reader.join();
        pool.reset();
        ASSERT_FALSE(QFileInfo::exists(file + "-wal"));
        ASSERT_FALSE(QFileInfo::exists(file + "-shm"));
    }
}

// A log that small writes grew past its bound while a read held an older state starts
// again in the same file once the read ends: the file keeps its size (its blocks) for the
// writes after it, which do not grow it, and the pool's close empties it.
TEST_F(PoolTest, ALogGrownBySmallWritesStartsAgainInItsOwnFile)
{
    constexpr std::int64_t kBlob = 512 * 1024;
    const QString file = path("restarted.sqlite");
    Configuration configuration;
    configuration.prepareConnection.push_back([](Connection& db) { db.fileControl(SQLITE_FCNTL_PERSIST_WAL, 1); });
    auto pool = DatabasePool::open(file, configuration);
    pool->writeSync([](Connection& db) { db.execute("CREATE TABLE t (v)"); });
    const auto insert = [&](int i) {
        pool->writeSync(
            [i](Connection& db) { db.execute("INSERT INTO t (v) VALUES (?)", {QByteArray(kBlob, char('a' + i % 26))}); });
    };
    const auto logSize = [&] { return QFileInfo(file + "-wal").size(); };

    // The read's state keeps every checkpoint from copying the log back meanwhile.
    Gate reading;
    Gate release;
    std::thread reader([&] {
        pool->readSync([&](Connection& db) {
            (void)db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM t");
            reading.open();
            release.wait();
        });
    });
    if (!reading.wait()) {
        release.open();
        reader.join();
        FAIL() << "the read holding an older state never began";
    }
    constexpr int kPastTheBound = int(DatabasePool::logBoundBytes / kBlob) + 8;
    static_assert(kPastTheBound * kBlob < DatabasePool::logHoldBytes);
    for (int i = 0; i < kPastTheBound; ++i)
        insert(i);
    release.open();
    reader.join();
    // The next write finds the log past its bound with no read in it: the log starts again.
    insert(kPastTheBound);
    const std::int64_t grown = logSize();
    ASSERT_GT(grown, DatabasePool::logBoundBytes);
    for (int i = 1; i <= 8; ++i) {
        insert(kPastTheBound + i);
        ASSERT_EQ(logSize(), grown) << "after write " << i << " of the log's new round";
    }
    EXPECT_EQ(count(pool), kPastTheBound + 9);
    pool->close();
    EXPECT_TRUE(QFileInfo::exists(file + "-wal"));
    EXPECT_EQ(logSize(), 0);
}

// Readers that keep reading older states keep SQLite's own checkpoints from finishing,
// and the log would grow by every write: the pool keeps it within its hold bound, past
// which new reads wait for the log to be emptied, and the one write that passed it, on a
// slow machine as on a fast one.
TEST_F(PoolTest, TheWriteAheadLogStaysNearItsBoundUnderOverlappingReads)
{
    constexpr std::int64_t kBlob = 512 * 1024;
    constexpr int kWrites = 300; // 150 MB in all
    const QString file = path("bounded.sqlite");
    Configuration configuration;
    configuration.prepareConnection.push_back([](Connection& db) { db.fileControl(SQLITE_FCNTL_PERSIST_WAL, 1); });
    auto pool = DatabasePool::open(file, configuration);
    pool->writeSync([](Connection& db) { db.execute("CREATE TABLE t (v)"); });

    // Two readers, each holding a state for a while and starting again at once, so that
    // one of them is nearly always on an older state than the last write.
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&, r] {
            std::this_thread::sleep_for(std::chrono::milliseconds(7 * r));
            while (!stop.load())
                pool->readSync([](Connection& db) {
                    (void)db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM t");
                    std::this_thread::sleep_for(std::chrono::milliseconds(15));
                });
        });
    std::int64_t largest = 0;
    for (int i = 0; i < kWrites; ++i) {
        pool->writeSync(
            [&](Connection& db) { db.execute("INSERT INTO t (v) VALUES (?)", {QByteArray(kBlob, char('a' + i % 26))}); });
        largest = std::max<std::int64_t>(largest, QFileInfo(file + "-wal").size());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop.store(true);
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(pool->readSync([](Connection& db) { return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM t"); }),
              kWrites);
    // In the file each page of the log is a frame with a 24-byte header, after the log's own
    // 32; a write of one blob is its overflow pages and a few of the table's.
    const std::int64_t page = pool->readSync([](Connection& db) { return *db.fetchValue<std::int64_t>("PRAGMA page_size"); });
    const std::int64_t frames = DatabasePool::logHoldBytes / page + kBlob / page + 8;
    EXPECT_LE(largest, 32 + frames * (page + 24)) << "largest log " << largest;
}

} // namespace
} // namespace sql
