#include "platform/sql/DatabasePool.h"

#include "platform/runtime/Executor.h"

#include <QtGlobal>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <utility>

namespace sql {

namespace detail {

namespace {

// The pool whose job the current thread runs, so that blocking on the pool from its own
// threads is refused instead of deadlocking.
thread_local const PoolCore* tlRunningPool = nullptr;
thread_local bool tlRunningWriter = false;

struct RunningScope {
    RunningScope(const PoolCore* pool, bool writer) : pool_(tlRunningPool), writer_(tlRunningWriter)
    {
        tlRunningPool = pool;
        tlRunningWriter = writer;
    }
    ~RunningScope()
    {
        tlRunningPool = pool_;
        tlRunningWriter = writer_;
    }
    const PoolCore* pool_;
    bool writer_;
};

void finish(const Completion& completion)
{
    if (completion)
        completion();
}

std::exception_ptr closedError()
{
    return std::make_exception_ptr(DatabaseError(SQLITE_MISUSE, QStringLiteral("the database is closed")));
}

} // namespace

class PoolCore : public std::enable_shared_from_this<PoolCore> {
public:
    PoolCore(QString path, Configuration configuration)
        : path_(std::move(path)), configuration_(std::move(configuration)),
          checkpointerThread_("tovo-sql-checkpointer"), writerThread_("tovo-sql-writer")
    {
    }

    // Opens the writer on its thread and waits for it.
    void openWriter()
    {
        std::promise<void> opened;
        auto done = opened.get_future();
        writerThread_.enqueue([this, &opened] {
            try {
                auto connection = openConnection(false);
                const auto mode = connection->fetchValue<QString>(QStringLiteral("PRAGMA journal_mode = WAL"));
                if (!mode || mode->compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0)
                    throw DatabaseError(SQLITE_ERROR,
                                        QStringLiteral("the database cannot use write-ahead logging"));
                // A log started again from its beginning keeps its file (boundLog); this
                // keeps the file itself within what the pool lets the log reach, and has
                // the last close empty it.
                connection->execute(QStringLiteral("PRAGMA journal_size_limit = %1").arg(DatabasePool::logHoldBytes));
                ConnectionTracking::startTrackingChanges(*connection);
                // Replaces SQLite's own automatic checkpoint hook, which it keeps doing.
                sqlite3_wal_hook(connection->handle(), &PoolCore::walCommitted, this);
                pageSize_ = connection->fetchValue<std::int64_t>(QStringLiteral("PRAGMA page_size")).value_or(4096);
                if (configuration_.writerCacheBytes > 0)
                    connection->execute(QStringLiteral("PRAGMA cache_size = -%1")
                                            .arg(std::max<std::int64_t>(1, configuration_.writerCacheBytes / 1024)));
                writer_ = std::move(connection);
                opened.set_value();
            } catch (...) {
                opened.set_exception(std::current_exception());
            }
        });
        done.get();
    }

    void submit(AccessKind kind, Job job)
    {
        {
            runtime::MutexLock lock(mutex_);
            if (!closed_) {
                if (kind == AccessKind::read) {
                    submitReadLocked(std::move(job));
                } else if (kind == AccessKind::backgroundRead) {
                    submitBackgroundReadLocked(std::move(job));
                } else {
                    ++queuedWrites_;
                    writerThread_.enqueue([self = shared_from_this(), job = std::move(job)] { self->runWrite(job); });
                }
                return;
            }
        }
        finish(job(nullptr, closedError()));
    }

    void runSync(AccessKind kind, const std::function<void(Connection&)>& work)
    {
        const bool reading = kind == AccessKind::read || kind == AccessKind::backgroundRead;
        if (!reading && tlRunningPool == this && tlRunningWriter)
            throw std::logic_error("sql: a write cannot wait for another write on the writer's thread");
        if (reading && tlRunningPool == this && !tlRunningWriter)
            throw std::logic_error("sql: a read cannot wait for another read on a reader's thread");
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::exception_ptr error;
        submit(kind, [&](Connection* db, std::exception_ptr failure) -> Completion {
            if (failure) {
                error = failure;
            } else {
                try {
                    work(*db);
                } catch (...) {
                    error = std::current_exception();
                }
            }
            return [&] {
                std::lock_guard lock(mutex);
                done = true;
                finished.notify_one();
            };
        });
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done; });
        if (error)
            std::rethrow_exception(error);
    }

    bool isClosed() const
    {
        runtime::MutexLock lock(mutex_);
        return closed_;
    }

    void close()
    {
        std::deque<Job> waiting;
        std::vector<Reader*> idle;
        {
            runtime::MutexLock lock(mutex_);
            if (closed_)
                return;
            closed_ = true;
            waiting.swap(waitingReads_);
            for (auto& job : waitingBackgroundReads_)
                waiting.push_back(std::move(job));
            waitingBackgroundReads_.clear();
            idle.swap(idleReaders_);
            if (backgroundReader_ && !backgroundBusy_)
                idle.push_back(backgroundReader_.get());
        }
        for (auto& job : waiting)
            finish(job(nullptr, closedError()));
        // Idle readers run nothing: their connections close here.
        for (Reader* reader : idle)
            reader->connection.reset();
        // From a job of this pool (its last holder let go inside a closure) nothing can
        // be waited for: the connections close as their threads get to it.
        const bool fromOwnJob = tlRunningPool == this;
        // Busy readers close their connections as their reads end. The writer's closes
        // after them: SQLite empties and removes the log only when the last connection
        // closes, and two closing at once each leave it to the other.
        if (!fromOwnJob) {
            runtime::UniqueLock lock(mutex_);
            while (busyReaders_ != 0)
                lock.wait(readersChanged_);
        }
        // The checkpointer's connection closes before the writer's, for the same reason;
        // then the writes already asked for run, and the writer closes.
        auto writerClosed = std::make_shared<std::promise<void>>();
        auto writerDone = writerClosed->get_future();
        checkpointerThread_.enqueue([self = shared_from_this(), writerClosed] {
            self->checkpointer_.reset();
            self->checkpointerClosed_ = true;
            self->writerThread_.enqueue([self, writerClosed] {
                self->writer_.reset();
                writerClosed->set_value();
            });
        });
        for (const auto& observer : liveObservers())
            observer->databaseDidClose();
        if (fromOwnJob)
            return;
        writerDone.wait();
    }

    void addObserver(const std::shared_ptr<ObserverBase>& observer)
    {
        runtime::MutexLock lock(observersMutex_);
        observers_.push_back(observer);
    }

    void removeObserver(const ObserverBase* observer)
    {
        runtime::MutexLock lock(observersMutex_);
        std::erase_if(observers_, [&](const std::weak_ptr<ObserverBase>& entry) {
            auto live = entry.lock();
            return !live || live.get() == observer;
        });
    }

private:
    // After each commit, on the writer's thread: the log's size noted for boundLog(), and
    // at SQLite's usual threshold its passive checkpoint, which the checkpointer runs on
    // a connection of its own. A checkpoint syncs the log and the database to the disk;
    // off the writer's thread, the writes go on meanwhile. At most one is queued at a time.
    // Past the bound the writer checkpoints itself, as boundLog does: there the log must
    // shrink, and a checkpoint that only keeps pace with the writes does not restart it.
    static int walCommitted(void* context, sqlite3* db, const char* name, int frames)
    {
        auto* self = static_cast<PoolCore*>(context);
        const std::int64_t added = frames - self->walFrames_;
        self->walFrames_ = frames;
        if (frames < defaultAutocheckpointFrames)
            return SQLITE_OK;
        // A write that alone put more than the bound in the log has boundLog empty it once
        // the observations heard of it; a copy here would keep them waiting for it.
        if (added * self->pageSize_ > DatabasePool::logBoundBytes) {
            self->largeWrite_ = true;
            return SQLITE_OK;
        }
        if (frames * self->pageSize_ > DatabasePool::logBoundBytes) {
            const std::lock_guard checkpointing(self->checkpointing_);
            sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        } else if (!self->checkpointQueued_.exchange(true))
            self->checkpointerThread_.enqueue([self = self->shared_from_this()] { self->checkpoint(); });
        return SQLITE_OK;
    }

    // On the checkpointer's thread. A checkpoint that cannot finish (a reader is in an
    // older state) leaves the rest to the next one; a connection that cannot open leaves
    // them to the writer's bound.
    void checkpoint()
    {
        checkpointQueued_ = false;
        if (checkpointerClosed_ || isClosed())
            return;
        try {
            if (!checkpointer_) {
                auto connection = openConnection(false);
                // A connection learns that the database keeps a log only once it has read
                // it; until then its checkpoints do nothing.
                (void)connection->fetchValue<std::int64_t>(QStringLiteral("PRAGMA schema_version"));
                checkpointer_ = std::move(connection);
            }
        } catch (...) {
            return;
        }
        const std::lock_guard checkpointing(checkpointing_);
        sqlite3_wal_checkpoint_v2(checkpointer_->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }

    // A write that leaves the write-ahead log larger than logBoundBytes empties it (a
    // checkpoint that starts the log again) before the observations hear of it, or just
    // after they heard for a write that alone put more than logBoundBytes in it (runWrite
    // says why), holding new reads back then as past three times the bound. Readers that keep
    // reading older states keep SQLite's own checkpoints from ever finishing, and the log
    // would grow by every write (a first sync of a large library: hundreds of MB beside
    // a database of tens). While a reader is in an older state the checkpoint gives up
    // at once and a later write tries again. Past three times the bound the pool holds
    // new reads back and the writer waits (up to walBoundWait) for the reads in progress
    // to end: a reader that starts again at once would otherwise take back its slot
    // between the checkpoint's tries, on a slow machine for the whole wait, and the log
    // would pass the bound by as much as the writes meanwhile. Never fails the write that
    // led here.
    //
    // A log that many small writes grew starts again from its beginning in the same file:
    // truncated, each round of the log gave its blocks back to the file system and the
    // next writes took new ones (a first sync in 500-row pages spent about a tenth of its
    // time so). The log of a write that alone passed the bound, far more than the writes
    // after it need, is truncated.
    void boundLog(bool afterLargeWrite = false)
    {
        const std::int64_t bytes = walFrames_ * pageSize_;
        if (bytes <= DatabasePool::logBoundBytes)
            return;
        // After a large write the reads in progress are mostly the observations' own, on
        // the newest state: waiting for them is short, and without it they would keep the
        // log from being emptied until some later write.
        const bool holding = bytes > DatabasePool::logHoldBytes || afterLargeWrite;
        const auto deadline = std::chrono::steady_clock::now() + walBoundWait;
        if (holding) {
            runtime::UniqueLock lock(mutex_);
            holdingReads_ = true;
            while (busyReaders_ != 0 && !closed_)
                if (lock.waitUntil(readersChanged_, deadline) == std::cv_status::timeout)
                    break;
        }
        const auto left = std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                      deadline - std::chrono::steady_clock::now()));
        sqlite3* db = writer_->handle();
        int result = SQLITE_BUSY;
        {
            // SQLite refuses a checkpoint beside another at once, without waiting.
            const std::lock_guard checkpointing(checkpointing_);
            sqlite3_busy_timeout(db, holding ? static_cast<int>(left.count()) : 0);
            const int mode = afterLargeWrite ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_RESTART;
            result = sqlite3_wal_checkpoint_v2(db, nullptr, mode, nullptr, nullptr);
            sqlite3_busy_timeout(db, static_cast<int>(configuration_.busyTimeout.count()));
        }
        if (result == SQLITE_OK)
            walFrames_ = 0;
        if (holding)
            releaseReads();
    }

    // The reads held back while the log was emptied start, on as many readers as allowed.
    void releaseReads()
    {
        runtime::MutexLock lock(mutex_);
        holdingReads_ = false;
        std::deque<Job> held;
        held.swap(waitingReads_);
        while (!held.empty() && !closed_) {
            submitReadLocked(std::move(held.front()));
            held.pop_front();
        }
        // The background reads held meanwhile go on one at a time, in their order.
        if (!closed_ && !backgroundBusy_ && !waitingBackgroundReads_.empty()) {
            Job next = std::move(waitingBackgroundReads_.front());
            waitingBackgroundReads_.pop_front();
            submitBackgroundReadLocked(std::move(next));
        }
    }

    static constexpr int defaultAutocheckpointFrames = 1000;
    // What a connection's cache may keep once it has nothing more to run: the pages of
    // some small reads, so that a run of them stays warm, not the megabytes of a large one.
    static constexpr std::int64_t keptCachedPageBytes = 256 * 1024;
    static constexpr std::chrono::milliseconds walBoundWait{1000};
    // A reader's thread idle this long ends, and its next read starts another: the
    // allocator's cache of the blocks that thread freed (which no trim reaches) goes back
    // with it, before the release that follows work five seconds on. Its connection stays.
    static constexpr std::chrono::milliseconds readerThreadIdleEnd{2000};

    struct Reader {
        std::unique_ptr<runtime::ThreadExecutor> thread;
        std::unique_ptr<Connection> connection;
    };

    std::unique_ptr<Connection> openConnection(bool reader)
    {
        ConnectionOptions options;
        options.busyTimeout = configuration_.busyTimeout;
        options.foreignKeysEnabled = configuration_.foreignKeysEnabled;
        auto connection = Connection::open(path_, options);
        for (const auto& prepare : configuration_.prepareConnection)
            prepare(*connection);
        if (reader)
            connection->execute(QStringLiteral("PRAGMA query_only = 1"));
        return connection;
    }

    void runWrite(const Job& job)
    {
        RunningScope scope(this, true);
        --queuedWrites_;
        if (!writer_) {
            finish(job(nullptr, closedError())); // asked for just as the pool closed
            return;
        }
        largeWrite_ = false;
        auto completion = job(writer_.get(), nullptr);
        // The log of a write that alone put more than the bound in it is emptied after the
        // observations hear of the commit: copying it back takes a while (a first sync's
        // big page: ~85 MB, 0.15-0.2 s), and the reads they start now are the reads
        // boundLog waits for before it holds the rest, so what a screen shows of the write
        // need not wait for the copy. A log grown so by many small writes (pages of rows
        // while screens read each one) is emptied first as before: there the writer would
        // wait for those reads at every bound.
        const bool emptiesAfterObservations = std::exchange(largeWrite_, false);
        if (!emptiesAfterObservations)
            boundLog();
        // The observations hear of the commit before the writer's caller goes on.
        const auto changes = ConnectionTracking::takeCommittedChanges(*writer_);
        if (!changes.isEmpty()) {
            for (const auto& observer : liveObservers())
                observer->databaseDidCommit(changes);
        }
        if (emptiesAfterObservations)
            boundLog(true);
        // Before the caller goes on, so that what it asks next finds the cache let go.
        if (queuedWrites_ == 0)
            writer_->releaseCachedPagesBeyond(keptCachedPageBytes);
        finish(std::move(completion));
    }

    void submitReadLocked(Job job) TOVO_REQUIRES(mutex_)
    {
        Reader* reader = nullptr;
        if (holdingReads_) {
            waitingReads_.push_back(std::move(job));
            return;
        }
        if (!idleReaders_.empty()) {
            reader = idleReaders_.back();
            idleReaders_.pop_back();
        } else if (static_cast<int>(readers_.size()) < std::max(1, configuration_.maximumReaderCount)) {
            auto fresh = std::make_unique<Reader>();
            fresh->thread = std::make_unique<runtime::ThreadExecutor>("tovo-sql-reader", readerThreadIdleEnd);
            reader = fresh.get();
            readers_.push_back(std::move(fresh));
        } else {
            waitingReads_.push_back(std::move(job));
            return;
        }
        ++busyReaders_;
        reader->thread->enqueue(
            [self = shared_from_this(), reader, job = std::move(job)] { self->runReads(reader, job); });
    }

    void submitBackgroundReadLocked(Job job) TOVO_REQUIRES(mutex_)
    {
        if (!backgroundReader_) {
            backgroundReader_ = std::make_unique<Reader>();
            backgroundReader_->thread = std::make_unique<runtime::ThreadExecutor>("tovo-sql-background");
            // Raised once for the thread's whole life: a thread may not lower it again.
            backgroundReader_->thread->enqueue([] { ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10); });
        }
        if (backgroundBusy_ || holdingReads_) {
            waitingBackgroundReads_.push_back(std::move(job));
            return;
        }
        backgroundBusy_ = true;
        ++busyReaders_;
        backgroundReader_->thread->enqueue([self = shared_from_this(), reader = backgroundReader_.get(),
                                            job = std::move(job)] { self->runReads(reader, job); });
    }

    // Runs `first`, then the reads that waited for a reader, on this reader's thread.
    void runReads(Reader* reader, Job first)
    {
        RunningScope scope(this, false);
        Job job = std::move(first);
        while (job) {
            std::exception_ptr failure;
            if (!reader->connection) {
                // Opened on its own thread, on first use, so that nobody waits for it.
                try {
                    reader->connection = openConnection(true);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            auto completion = job(failure ? nullptr : reader->connection.get(), failure);
            job = nullptr;
            releaseCacheUnlessMore(reader);
            finish(std::move(completion));
            runtime::MutexLock lock(mutex_);
            const bool background = reader == backgroundReader_.get();
            auto& waiting = background ? waitingBackgroundReads_ : waitingReads_;
            if (!closed_ && !holdingReads_ && !waiting.empty()) {
                job = std::move(waiting.front());
                waiting.pop_front();
                continue;
            }
            if (closed_)
                reader->connection.reset();
            else if (background)
                backgroundBusy_ = false;
            else
                idleReaders_.push_back(reader);
            --busyReaders_;
            readersChanged_.notify_all();
        }
    }

    // On the reader's own thread, when no read waits for it.
    void releaseCacheUnlessMore(Reader* reader)
    {
        {
            runtime::MutexLock lock(mutex_);
            const auto& waiting = reader == backgroundReader_.get() ? waitingBackgroundReads_ : waitingReads_;
            if (!closed_ && !holdingReads_ && !waiting.empty())
                return;
        }
        if (reader->connection)
            reader->connection->releaseCachedPagesBeyond(keptCachedPageBytes);
    }

    std::vector<std::shared_ptr<ObserverBase>> liveObservers()
    {
        std::vector<std::shared_ptr<ObserverBase>> live;
        runtime::MutexLock lock(observersMutex_);
        std::erase_if(observers_, [&](const std::weak_ptr<ObserverBase>& entry) {
            auto observer = entry.lock();
            if (!observer)
                return true;
            live.push_back(std::move(observer));
            return false;
        });
        return live;
    }

    const QString path_;
    const Configuration configuration_;

    // Touched only on the writer's thread (after openWriter).
    std::unique_ptr<Connection> writer_;
    std::int64_t walFrames_ = 0;
    // Set by walCommitted for a write that alone put more than the bound in the log.
    bool largeWrite_ = false;
    std::int64_t pageSize_ = 4096;

    // Touched only on the checkpointer's thread.
    std::unique_ptr<Connection> checkpointer_;
    bool checkpointerClosed_ = false;
    // Set by the writer as it queues a checkpoint, cleared by the checkpointer as it runs.
    std::atomic<bool> checkpointQueued_{false};
    // The writes asked for and not yet begun: counted up as each is queued, down as the
    // writer begins it.
    std::atomic<int> queuedWrites_{0};
    // Held by whichever checkpoint runs: the writer's past the bound wait for the
    // checkpointer's instead of failing beside it.
    std::mutex checkpointing_;

    mutable runtime::Mutex mutex_;
    std::condition_variable readersChanged_;
    bool closed_ TOVO_GUARDED_BY(mutex_) = false;
    std::vector<std::unique_ptr<Reader>> readers_ TOVO_GUARDED_BY(mutex_);
    std::vector<Reader*> idleReaders_ TOVO_GUARDED_BY(mutex_);
    std::deque<Job> waitingReads_ TOVO_GUARDED_BY(mutex_);
    std::unique_ptr<Reader> backgroundReader_ TOVO_GUARDED_BY(mutex_);
    bool backgroundBusy_ TOVO_GUARDED_BY(mutex_) = false;
    std::deque<Job> waitingBackgroundReads_ TOVO_GUARDED_BY(mutex_);
    int busyReaders_ TOVO_GUARDED_BY(mutex_) = 0;
    // Set by the writer while it empties a log past three times its bound: new reads wait.
    bool holdingReads_ TOVO_GUARDED_BY(mutex_) = false;

    runtime::Mutex observersMutex_;
    std::vector<std::weak_ptr<ObserverBase>> observers_ TOVO_GUARDED_BY(observersMutex_);

    // Last, so that they stop (running what is queued) before the rest goes; the writer
    // first, since its commits queue checkpoints.
    runtime::ThreadExecutor checkpointerThread_;
    runtime::ThreadExecutor writerThread_;
};

DeferredSync::DeferredSync(Connection& db)
    : db_(db), restored_(db.fetchValue<std::int64_t>(QStringLiteral("PRAGMA synchronous")).value_or(2))
{
    if (restored_ > 1)
        db_.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
}

DeferredSync::~DeferredSync()
{
    if (restored_ <= 1)
        return;
    try {
        db_.execute(QStringLiteral("PRAGMA synchronous = %1").arg(restored_));
    } catch (const DatabaseError& error) {
        // Only a transaction left open by a failed rollback refuses this; the writer's
        // next write fails on that transaction anyway.
        qWarning("The database writer's synchronous level was not put back: %s", qPrintable(error.message()));
    }
}

void submit(const std::shared_ptr<PoolCore>& core, AccessKind kind, Job job) { core->submit(kind, std::move(job)); }

void runSync(const std::shared_ptr<PoolCore>& core, AccessKind kind, const std::function<void(Connection&)>& work)
{
    core->runSync(kind, work);
}

bool isClosed(const std::shared_ptr<PoolCore>& core) { return core->isClosed(); }

void addObserver(const std::shared_ptr<PoolCore>& core, const std::shared_ptr<ObserverBase>& observer)
{
    core->addObserver(observer);
}

void removeObserver(const std::shared_ptr<PoolCore>& core, const ObserverBase* observer)
{
    core->removeObserver(observer);
}

} // namespace detail

std::shared_ptr<DatabasePool> DatabasePool::open(const QString& path, Configuration configuration)
{
    auto core = std::make_shared<detail::PoolCore>(path, std::move(configuration));
    core->openWriter();
    return std::shared_ptr<DatabasePool>(new DatabasePool(path, std::move(core)));
}

DatabasePool::DatabasePool(QString path, std::shared_ptr<detail::PoolCore> core)
    : path_(std::move(path)), core_(std::move(core))
{
}

DatabasePool::~DatabasePool() { core_->close(); }

void DatabasePool::close() { core_->close(); }

bool DatabasePool::isClosed() const { return core_->isClosed(); }

} // namespace sql
