#pragma once
// Change observation: what committed writes changed in some tables, told to the main
// thread, rows and all (CommittedChanges), for a reader that keeps a few rows of large
// tables and reads again only what changed.
//
//   auto changes = sql::ChangeObservation::of({QStringLiteral("clip"), QStringLiteral("tag")});
//   cancellable = changes.publisher(pool).sink([this](const sql::CommittedChanges& changed) { reread(changed); });
//
// - Each value holds what the commits since the value before changed in the tables
//   named (and nothing of others); a commit that changed none of them sends nothing.
// - At most one value is ever on its way to the main thread: commits that come while
//   one waits there are added to it, so a main thread slower than the writer (a first
//   sync) gets what changed since it last looked, in one value, never a queue of them.
// - Values come on the main thread on a later turn of the event loop, in the order of
//   the commits; the value of a write is on its way before the write's caller goes on,
//   so a task that awaits a write finds its changes told first.
// - Cancelling stops it: nothing is delivered after cancel() on the main thread.
//   Closing the pool finishes the publisher.

#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/sql/DatabasePool.h"

#include <atomic>
#include <functional>
#include <memory>

namespace sql {

namespace detail {

class ChangeObservationCore final : public ObserverBase, public std::enable_shared_from_this<ChangeObservationCore> {
public:
    ChangeObservationCore(std::shared_ptr<PoolCore> pool, QSet<QString> tables,
                          std::function<void(const CommittedChanges&)> change, std::function<void()> finish)
        : pool_(std::move(pool)), tables_(std::move(tables)), change_(std::move(change)), finish_(std::move(finish))
    {
    }

    void start()
    {
        addObserver(pool_, shared_from_this());
        if (isClosed(pool_))
            databaseDidClose();
    }

    void cancel()
    {
        cancelled_.store(true);
        removeObserver(pool_, this);
    }

    void databaseDidCommit(const CommittedChanges& changes) override
    {
        CommittedChanges ours = changes.only(tables_);
        if (ours.isEmpty())
            return;
        bool post = false;
        {
            runtime::MutexLock lock(mutex_);
            post = pending_.isEmpty();
            pending_.merge(ours);
        }
        if (post)
            runtime::mainExecutor()->enqueue([self = shared_from_this()] { self->deliver(); });
    }

    void databaseDidClose() override
    {
        runtime::mainExecutor()->enqueue([self = shared_from_this()] {
            if (!self->cancelled_.load() && self->finish_)
                self->finish_();
        });
    }

private:
    void deliver()
    {
        CommittedChanges changes;
        {
            runtime::MutexLock lock(mutex_);
            changes = std::exchange(pending_, {});
        }
        if (!cancelled_.load() && !changes.isEmpty() && change_)
            change_(changes);
    }

    const std::shared_ptr<PoolCore> pool_;
    const QSet<QString> tables_;
    const std::function<void(const CommittedChanges&)> change_;
    const std::function<void()> finish_;
    std::atomic<bool> cancelled_{false};
    runtime::Mutex mutex_;
    CommittedChanges pending_ TOVO_GUARDED_BY(mutex_); // on its way to the main thread while not empty
};

} // namespace detail

class ChangeObservation {
public:
    // Of these tables (lower-cased names).
    static ChangeObservation of(QSet<QString> tables) { return ChangeObservation(std::move(tables)); }

    // A publisher whose every subscription observes `pool` from then on.
    runtime::Publisher<CommittedChanges> publisher(const std::shared_ptr<DatabasePool>& pool) const
    {
        return runtime::detail::Access::make<CommittedChanges>(
            [tables = tables_, core = pool->core()](runtime::detail::Subscriber<CommittedChanges> subscriber) {
                auto observation = std::make_shared<detail::ChangeObservationCore>(
                    core, tables, std::move(subscriber.value), std::move(subscriber.completion));
                observation->start();
                return runtime::AnyCancellable([observation] { observation->cancel(); });
            });
    }

private:
    explicit ChangeObservation(QSet<QString> tables) : tables_(std::move(tables)) {}

    QSet<QString> tables_;
};

} // namespace sql
