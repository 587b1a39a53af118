#pragma once
// A pool of connections to one database file: the "database writer" that stores and
// the sync engine hold.
//
//   auto pool = sql::DatabasePool::open(path);
//   std::int64_t count = co_await pool->read([](sql::Connection& db) {
//       return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM clip");
//   });
//   co_await pool->write([name](sql::Connection& db) {
//       db.execute("INSERT INTO tag (id, name) VALUES (?, ?)", {QUuid::createUuid(), name});
//   });
//
// The database runs in write-ahead-log mode. One writer connection lives on a thread
// of its own and runs the writes one after another, in the order they were asked for;
// up to `maximumReaderCount` reader connections, each on a thread of its own, run reads
// at the same time as the writer and as each other. A read sees one committed state of
// the database (a WAL snapshot), never a write that has not committed. A checkpointer
// connection, on a thread of its own too, copies the log back into the database beside
// the writer.
//
// A background read (`readInBackground`, or a fetch of an observation paced with
// `background`) runs on one more reader of
// its own, whose thread yields the processor to every other thread of the process (its
// nice value raised): work no one waits for, such as reading a whole large library behind
// the first screen, takes what the others leave. Background reads run one at a time, in
// the order asked for.
//
// Each read and each write is one transaction (BEGIN DEFERRED for reads, BEGIN
// IMMEDIATE for writes). An exception thrown by the closure, or by SQLite, rolls the
// whole transaction back and reaches whoever awaits the access, unchanged. The closure
// runs on the pool's thread, never on the awaiting one: it must not touch state of the
// main thread. `read` and `write` return tasks that the main thread (or any task)
// awaits; the awaiting task goes on on its own executor.
//
// `writeDeferringSync` is a write whose commit does not wait for the log to reach the
// disk (SQLite's synchronous level NORMAL for that one transaction, then back). An
// application crash loses nothing of it. Until the next synced commit or checkpoint
// makes it durable with itself, a power loss may roll the database back to before it,
// whole and with the unsynced commits after it, never leaving it torn. For work that
// can be done again, such as a page of rows the service sends once more.
//
// A task cancelled before its access starts gets CancellationError and nothing runs;
// an access that has started runs to its end (its result is then returned as usual).
//
// The `...Sync` forms block the calling thread until the access has run: for work that
// must not suspend (opening and migrating a database on a serial worker), never for
// the main thread's everyday work. A write cannot wait for another write from the
// writer's own thread (std::logic_error), and a read cannot wait for another read
// from a reader's thread.
//
// The log is kept near `logBoundBytes` of pages: a write that leaves it larger empties it
// (a checkpoint that starts it again in the same file; after a write that alone passed
// the bound, the file is truncated) when no read is on an older state. Past `logHoldBytes` new
// reads wait while the writer waits up to a second for the reads in progress to end, so
// readers that keep reading older states cannot grow it further, however the threads
// are timed; only a read that lasts longer than that lets it pass. A write that alone
// puts more than `logBoundBytes` in the log has its observations hear of it before the
// log is emptied (their reads among those waited for, as past `logHoldBytes`), so that
// what they show does not wait for the copy.
//
// A connection that has nothing more to run lets its cached pages go once they are more
// than a small read's (256 KB), before the access's caller goes on: SQLite keeps up to
// 2 MB a connection otherwise, for as long as the pool lives, which a read finding the
// database changed throws away anyway.
//
// close() lets the writes already asked for run, waits for the running reads, then
// closes every connection; later accesses fail with DatabaseError (SQLITE_MISUSE).
// Destroying the pool closes it. Observations of a closed pool end (ValueObservation).

#include "platform/runtime/Continuation.h"
#include "platform/runtime/Task.h"
#include "platform/sql/Connection.h"

#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace sql {

struct Configuration {
    // Run, in order, on every connection the pool opens (the writer and each reader)
    // before it is used; a failure fails that opening.
    std::vector<std::function<void(Connection&)>> prepareConnection;
    int maximumReaderCount = 5;
    // The page cache of the writer while a write runs, in bytes (SQLite's own 2 MB when 0).
    // A write larger than its cache spills pages into the log before it commits and reads
    // them back as it goes on; the cache is let go after each write all the same.
    std::int64_t writerCacheBytes = 0;
    std::chrono::milliseconds busyTimeout{5000};
    bool foreignKeysEnabled = true;
};

namespace detail {

enum class AccessKind { read, backgroundRead, write, writeDeferringSync, writeWithoutTransaction };

// Lowers the connection's synchronous level to NORMAL while it lives (outside any
// transaction: SQLite refuses the change inside one), then puts back the level it found.
class DeferredSync {
public:
    explicit DeferredSync(Connection& db);
    ~DeferredSync();
    DeferredSync(const DeferredSync&) = delete;
    DeferredSync& operator=(const DeferredSync&) = delete;

private:
    Connection& db_;
    std::int64_t restored_;
};

// Work for one connection: it gets the connection, or the failure that kept it from
// getting one (the pool is closed, a reader could not be opened). It must not throw.
// It returns what to do once the pool has done its own bookkeeping (for a write: told
// the observations of what it committed), such as resuming the task that waits; an
// empty function when there is nothing to do.
using Completion = std::function<void()>;
using Job = std::function<Completion(Connection*, std::exception_ptr)>;

// Told of committed writes; implemented by the observations.
class ObserverBase {
public:
    virtual ~ObserverBase() = default;
    // On the writer's thread, after transactions that made these changes have committed.
    virtual void databaseDidCommit(const CommittedChanges& changes) = 0;
    // The pool has closed.
    virtual void databaseDidClose() = 0;
};

class PoolCore;

void submit(const std::shared_ptr<PoolCore>& core, AccessKind kind, Job job);
void runSync(const std::shared_ptr<PoolCore>& core, AccessKind kind, const std::function<void(Connection&)>& work);
bool isClosed(const std::shared_ptr<PoolCore>& core);
void addObserver(const std::shared_ptr<PoolCore>& core, const std::shared_ptr<ObserverBase>& observer);
void removeObserver(const std::shared_ptr<PoolCore>& core, const ObserverBase* observer);

template <class R, class F>
R runAccess(Connection& db, AccessKind kind, F& work)
{
    switch (kind) {
    case AccessKind::read:
    case AccessKind::backgroundRead:
        return db.inTransaction(TransactionKind::deferred, [&]() -> R { return work(db); });
    case AccessKind::write:
        return db.inTransaction(TransactionKind::immediate, [&]() -> R { return work(db); });
    case AccessKind::writeDeferringSync: {
        const DeferredSync deferred(db);
        return db.inTransaction(TransactionKind::immediate, [&]() -> R { return work(db); });
    }
    case AccessKind::writeWithoutTransaction:
        break;
    }
    return work(db);
}

template <class R, class F>
runtime::Task<R> access(std::shared_ptr<PoolCore> core, AccessKind kind, std::shared_ptr<F> work)
{
    runtime::checkCancellation();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    runtime::CancellationHandler onCancel([cancelled] { cancelled->store(true); });
    auto makeJob = [&](runtime::Continuation<R> continuation) -> Job {
        return [continuation, work, cancelled, kind](Connection* db, std::exception_ptr failure) -> Completion {
            if (!failure && cancelled->load())
                failure = std::make_exception_ptr(runtime::CancellationError());
            if (!failure) {
                try {
                    if constexpr (std::is_void_v<R>) {
                        runAccess<R>(*db, kind, *work);
                        return [continuation] { continuation.resume(); };
                    } else {
                        auto result = std::make_shared<std::optional<R>>(runAccess<R>(*db, kind, *work));
                        return [continuation, result] { continuation.resume(std::move(**result)); };
                    }
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            return [continuation, failure] { continuation.resumeThrowing(failure); };
        };
    };
    if constexpr (std::is_void_v<R>) {
        co_await runtime::withContinuation<void>(
            [&](runtime::Continuation<void> continuation) { submit(core, kind, makeJob(continuation)); });
    } else {
        co_return co_await runtime::withContinuation<R>(
            [&](runtime::Continuation<R> continuation) { submit(core, kind, makeJob(continuation)); });
    }
}

template <class F>
auto accessSync(const std::shared_ptr<PoolCore>& core, AccessKind kind, F& work)
{
    using R = std::invoke_result_t<F&, Connection&>;
    if constexpr (std::is_void_v<R>) {
        runSync(core, kind, [&](Connection& db) { runAccess<R>(db, kind, work); });
    } else {
        std::optional<R> result;
        runSync(core, kind, [&](Connection& db) { result.emplace(runAccess<R>(db, kind, work)); });
        return std::move(*result);
    }
}

template <class F>
using AccessResult = std::invoke_result_t<F&, Connection&>;

} // namespace detail

class DatabasePool {
public:
    // Opens the file (creating it with mode 0600 when missing), runs the configuration's
    // preparation on the writer and switches the database to write-ahead logging.
    // Throws DatabaseError, or what a preparation step throws.
    static std::shared_ptr<DatabasePool> open(const QString& path, Configuration configuration = {});
    ~DatabasePool();
    DatabasePool(const DatabasePool&) = delete;
    DatabasePool& operator=(const DatabasePool&) = delete;

    const QString& path() const { return path_; }

    static constexpr std::int64_t logBoundBytes = 16 * 1024 * 1024;
    static constexpr std::int64_t logHoldBytes = 3 * logBoundBytes;

    // `work` is called as `work(Connection&)`; the task gives its result.
    template <class F>
    runtime::Task<detail::AccessResult<F>> read(F work) const
    {
        return detail::access<detail::AccessResult<F>>(core_, detail::AccessKind::read,
                                                        std::make_shared<F>(std::move(work)));
    }
    // A read no one is kept waiting for: on the low-priority reader, after the background
    // reads asked for before it.
    template <class F>
    runtime::Task<detail::AccessResult<F>> readInBackground(F work) const
    {
        return detail::access<detail::AccessResult<F>>(core_, detail::AccessKind::backgroundRead,
                                                        std::make_shared<F>(std::move(work)));
    }
    template <class F>
    runtime::Task<detail::AccessResult<F>> write(F work) const
    {
        return detail::access<detail::AccessResult<F>>(core_, detail::AccessKind::write,
                                                        std::make_shared<F>(std::move(work)));
    }

    template <class F>
    runtime::Task<detail::AccessResult<F>> writeDeferringSync(F work) const
    {
        return detail::access<detail::AccessResult<F>>(core_, detail::AccessKind::writeDeferringSync,
                                                        std::make_shared<F>(std::move(work)));
    }

    template <class F>
    detail::AccessResult<F> readSync(F work) const
    {
        return detail::accessSync(core_, detail::AccessKind::read, work);
    }
    template <class F>
    detail::AccessResult<F> writeSync(F work) const
    {
        return detail::accessSync(core_, detail::AccessKind::write, work);
    }
    // The writer connection outside any transaction, for work that opens its own
    // transactions (the migrator).
    template <class F>
    detail::AccessResult<F> writeWithoutTransactionSync(F work) const
    {
        return detail::accessSync(core_, detail::AccessKind::writeWithoutTransaction, work);
    }

    void close();
    bool isClosed() const;

    const std::shared_ptr<detail::PoolCore>& core() const { return core_; }

private:
    DatabasePool(QString path, std::shared_ptr<detail::PoolCore> core);

    QString path_;
    std::shared_ptr<detail::PoolCore> core_;
};

} // namespace sql
