#pragma once
// Value observation: a query whose result is delivered again whenever a committed
// write may have changed it.
//
//   auto tags = sql::ValueObservation<std::vector<Tag>>::tracking(
//       [](sql::Connection& db) { return sql::fetchAll<Tag>(db, liveTagsQuery); });
//   cancellable = tags.publisher(pool).sink([this](const std::vector<Tag>& list) { show(list); });
//
// - On start (on subscription, for the publisher) the fetch runs in a read transaction
//   of a reader, which notes every table the fetch read: its region.
// - After every write transaction that committed a change to a table of the region,
//   the fetch runs again (a write that touched other tables, or that rolled back,
//   does not make it run). Commits that come while a fetch runs make one more fetch;
//   each fetch sees a committed state at least as new as the commit that caused it.
// - At most one value of an observation is ever on its way to the main thread: a value
//   fetched while the one before still waits there takes its place. A main thread
//   slower than the writer (a first sync of a large library) is handed the latest
//   state, not a queued copy of the whole result per commit. Values arrive in the
//   order of the states they were read from, even when two reads overlap on two
//   readers: the last one delivered is of the newest read.
// - A value equal to the one delivered before is dropped. The observation keeps the
//   value it delivered to compare with, and never copies it to do so: `sharedPublisher`
//   hands on that very value (a shared pointer), so that a receiver that keeps a large
//   value (a whole library) holds no second copy of it.
// - Every value, the first one included, is delivered on the main thread on a later
//   turn of the event loop, in order, never while start() runs.
// - A failing fetch ends the observation: its error is delivered (on the main thread),
//   and nothing follows. Closing the pool ends it quietly (the publisher finishes).
// - Cancelling stops it: nothing is delivered after cancel() on the main thread.
// - Paced (`paced(pacing)`), a fetch that commits ask for starts no sooner than
//   `interval` after the previous fetch ended, nor before `restPerFetch` times as long as
//   that fetch took has passed, when that fetch took `slowFetch` or longer: a burst of
//   commits (the pages of a first sync) makes one costly fetch per gap rather than one
//   per commit, a slower fetch (a larger library) runs less often rather than keeping a
//   reader busy throughout, and the last fetch still comes after the last commit. A
//   commit after a quiet gap, after a quick fetch, or the first one after the first
//   value, fetches at once.
// - Paced with `background`, every fetch is a background read of the pool.
// - Paced, the values of slow fetches leave much freed memory behind once they are
//   replaced, on threads other than the ones that allocated it: `release` (by default
//   releaseFreedMemory) runs on a pool thread `releaseAfter` after a slow fetch, once for
//   all the slow fetches of that time, and once more `releaseAfter` after the last of
//   them.
//
// The region is the set of whole tables the fetch's statements read; a fetch that reads
// different tables from one run to the next gets the region of its latest run.
//
// An updating observation (`updating`) hands its fetch the value it last read and the
// tables of its region that commits changed since that read began, so that a fetch of a
// large value can read again only what those tables hold (the counts of a library whose
// other rows stand) and keep the rest. Its region is every table its runs have read since
// the first, since a value kept from an earlier read still rests on what that read saw.

#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/sql/DatabasePool.h"
#include "platform/sql/FreedMemory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace sql {

// How a paced observation spaces its fetches: at least `interval`, and at least
// `restPerFetch` times what the fetch took, between the end of one fetch and the start
// of the next, once a fetch has taken at least `slowFetch` (quicker fetches are not
// paced), timed on `clock`; and what it gives back after slow fetches.
struct ObservationPacing {
    runtime::Clock::Duration interval{0};
    runtime::Clock::Duration slowFetch{0};
    int restPerFetch = 0;
    std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock();
    runtime::Clock::Duration releaseAfter = std::chrono::seconds(1);
    std::function<void()> release = releaseFreedMemory;
    // Every fetch a background read (DatabasePool.h): on the pool's own low-priority
    // reader, after the other background reads asked for before it.
    bool background = false;
};

// What an updating fetch is given: the value the observation read last, and the tables of
// its region that commits changed since that read began (a commit may be named after the
// read has already seen it, never the other way round).
template <class T>
struct EarlierRead {
    const T& value;
    const QSet<QString>& changedTables;
};

template <class T>
using UpdatingFetch = std::function<T(Connection&, const EarlierRead<T>*)>;

namespace detail {

template <class T>
class ObservationCore final : public ObserverBase, public std::enable_shared_from_this<ObservationCore<T>> {
public:
    struct Handlers {
        // The value the observation keeps to compare the next one with: a receiver that
        // keeps it shares its storage rather than holding a copy.
        std::function<void(const std::shared_ptr<const T>&)> change;
        std::function<void(std::exception_ptr)> error;
        std::function<void()> finish;
    };

    // With `updating` set, each fetch after the first is handed the value read before it.
    ObservationCore(std::shared_ptr<PoolCore> pool, UpdatingFetch<T> fetch, Handlers handlers,
                    ObservationPacing pacing = {.clock = nullptr}, bool updating = false)
        : pool_(std::move(pool))
        , fetch_(std::move(fetch))
        , handlers_(std::move(handlers))
        , pacing_(std::move(pacing))
        , updating_(updating)
    {
    }

    void start()
    {
        // Registered before the first fetch, so that no commit between the two goes
        // unseen: until the region is known every commit counts.
        addObserver(pool_, this->shared_from_this());
        {
            runtime::MutexLock lock(mutex_);
            fetching_ = true;
        }
        fetch();
    }

    void cancel()
    {
        cancelled_.store(true);
        std::shared_ptr<runtime::ClockTimer> timer;
        {
            runtime::MutexLock lock(mutex_);
            stopped_ = true;
            timer = std::exchange(timer_, nullptr);
        }
        if (timer)
            timer->cancel();
        removeObserver(pool_, this);
    }

    void databaseDidCommit(const CommittedChanges& changes) override
    {
        const QSet<QString>& tables = changes.tables();
        std::optional<runtime::Clock::Instant> deadline;
        {
            runtime::MutexLock lock(mutex_);
            if (stopped_)
                return;
            if (region_ && !region_->intersects(tables))
                return;
            if (updating_)
                changedSince_.unite(tables);
            if (fetching_) {
                again_ = true;
                return;
            }
            if (scheduled_)
                return;
            if (paced() && nextFetch_ && pacing_.clock->now() < *nextFetch_) {
                scheduled_ = true;
                deadline = *nextFetch_;
            } else {
                fetching_ = true;
            }
        }
        if (deadline)
            schedule(*deadline);
        else
            fetch();
    }

    void databaseDidClose() override
    {
        std::shared_ptr<runtime::ClockTimer> timer;
        {
            runtime::MutexLock lock(mutex_);
            if (stopped_)
                return;
            stopped_ = true;
            timer = std::exchange(timer_, nullptr);
        }
        if (timer)
            timer->cancel();
        post([](ObservationCore& self) {
            if (self.handlers_.finish)
                self.handlers_.finish();
        });
    }

private:
    bool paced() const { return pacing_.clock && pacing_.interval > runtime::Clock::Duration::zero(); }

    // Starts the fetch that commits asked for once the pacing interval has passed.
    void schedule(runtime::Clock::Instant deadline)
    {
        std::weak_ptr<ObservationCore> weak = this->shared_from_this();
        auto timer = pacing_.clock->schedule(deadline, [weak] {
            if (auto self = weak.lock())
                self->scheduledFetch();
        });
        bool stopped = false;
        {
            runtime::MutexLock lock(mutex_);
            stopped = stopped_;
            if (!stopped && scheduled_)
                timer_ = timer;
        }
        if (stopped)
            timer->cancel();
    }

    // At most once every `releaseAfter`, and once more `releaseAfter` after the last ask
    // that came while one waited, so that the last slow fetch's leavings go back too. It
    // needs nothing of the observation, which may be gone by then.
    void releaseSoon()
    {
        if (pacing_.release)
            Release::ask(releaseState_, pacing_.clock, pacing_.releaseAfter, pacing_.release);
    }

    struct Release {
        runtime::Mutex mutex;
        bool waiting TOVO_GUARDED_BY(mutex) = false;
        bool askedAgain TOVO_GUARDED_BY(mutex) = false;

        static void ask(const std::shared_ptr<Release>& state, const std::shared_ptr<runtime::Clock>& clock,
                        runtime::Clock::Duration after, const std::function<void()>& release)
        {
            {
                runtime::MutexLock lock(state->mutex);
                if (state->waiting) {
                    state->askedAgain = true;
                    return;
                }
                state->waiting = true;
            }
            clock->schedule(clock->now() + after, [state, clock, after, release] {
                runtime::threadPoolExecutor()->enqueue(release);
                bool again = false;
                {
                    runtime::MutexLock lock(state->mutex);
                    state->waiting = false;
                    again = std::exchange(state->askedAgain, false);
                }
                if (again)
                    ask(state, clock, after, release);
            });
        }
    };

    void scheduledFetch()
    {
        {
            runtime::MutexLock lock(mutex_);
            if (stopped_ || !scheduled_)
                return;
            scheduled_ = false;
            timer_ = nullptr;
            fetching_ = true;
        }
        fetch();
    }

    void fetch()
    {
        submit(pool_, pacing_.background ? AccessKind::backgroundRead : AccessKind::read,
               [self = this->shared_from_this()](Connection* db, std::exception_ptr failure) -> Completion {
                   self->fetched(db, std::move(failure));
                   return {};
               });
    }

    // On a reader's thread. Fetches again for as long as commits came meanwhile.
    void fetched(Connection* db, std::exception_ptr failure)
    {
        for (;;) {
            if (cancelled_.load())
                return;
            if (failure) {
                fail(failure);
                return;
            }
            QSet<QString> region;
            std::shared_ptr<const T> value;
            // Taken before the read begins: every commit named so far is one it sees.
            std::shared_ptr<const T> earlier;
            QSet<QString> changed;
            if (updating_) {
                runtime::MutexLock lock(mutex_);
                if (region_) {
                    earlier = last_;
                    changed = std::exchange(changedSince_, {});
                    changed.intersect(*region_);
                }
            }
            const runtime::Clock::Instant began = paced() ? pacing_.clock->now() : runtime::Clock::Instant{};
            ConnectionTracking::setReadRegion(*db, &region);
            try {
                value = std::make_shared<const T>(db->inTransaction(TransactionKind::deferred, [&] {
                    if (!earlier)
                        return fetch_(*db, nullptr);
                    const EarlierRead<T> read{*earlier, changed};
                    return fetch_(*db, &read);
                }));
            } catch (...) {
                failure = std::current_exception();
            }
            ConnectionTracking::setReadRegion(*db, nullptr);
            if (failure)
                continue;
            bool handOn = false;
            bool again = false;
            bool slow = false;
            std::optional<runtime::Clock::Instant> deadline;
            {
                runtime::MutexLock lock(mutex_);
                if (earlier && region_)
                    region.unite(*region_);
                region_ = std::move(region);
                // Put on its way under the same lock that ends the fetch: a read that a
                // later commit starts on another reader can only hand on a newer value
                // after this one, never before it.
                if (!last_ || !(*last_ == *value)) {
                    last_ = value;
                    handOn = !pending_;
                    pending_ = std::move(value);
                }
                again = std::exchange(again_, false);
                // The first value is not paced, so the first change after it (a first
                // sync's first page) is read at once.
                if (paced() && std::exchange(firstFetched_, true)) {
                    const runtime::Clock::Instant ended = pacing_.clock->now();
                    if (ended - began >= pacing_.slowFetch) {
                        slow = true;
                        nextFetch_ = ended + std::max<runtime::Clock::Duration>(pacing_.interval,
                                                                                pacing_.restPerFetch * (ended - began));
                        // Commits that came meanwhile wait out the gap.
                        if (again && !stopped_) {
                            scheduled_ = true;
                            deadline = nextFetch_;
                        }
                        again = false;
                    } else {
                        nextFetch_.reset();
                    }
                }
                if (!again)
                    fetching_ = false;
            }
            // The release is asked for before the value goes on, so whoever has the value
            // finds its release already waiting on the clock.
            if (slow)
                releaseSoon();
            if (handOn)
                postPending();
            if (deadline)
                schedule(*deadline);
            if (!again)
                return;
        }
    }

    // Sends the value on its way to the main thread; a newer one may take its place
    // before it arrives.
    void postPending()
    {
        post([](ObservationCore& self) {
            std::shared_ptr<const T> value;
            {
                runtime::MutexLock lock(self.mutex_);
                value = std::exchange(self.pending_, nullptr);
            }
            if (value && self.handlers_.change)
                self.handlers_.change(value);
        });
    }

    void fail(std::exception_ptr failure)
    {
        {
            runtime::MutexLock lock(mutex_);
            if (stopped_)
                return;
            stopped_ = true;
        }
        removeObserver(pool_, this);
        // A fetch refused because the pool closed is the quiet end, not an error.
        if (isClosed(pool_)) {
            post([](ObservationCore& self) {
                if (self.handlers_.finish)
                    self.handlers_.finish();
            });
            return;
        }
        post([failure](ObservationCore& self) {
            if (self.handlers_.error)
                self.handlers_.error(failure);
        });
    }

    template <class F>
    void post(F deliver)
    {
        runtime::mainExecutor()->enqueue([self = this->shared_from_this(), deliver = std::move(deliver)] {
            if (!self->cancelled_.load())
                deliver(*self);
        });
    }

    const std::shared_ptr<PoolCore> pool_;
    const UpdatingFetch<T> fetch_;
    const Handlers handlers_;
    const ObservationPacing pacing_;
    const bool updating_;
    std::atomic<bool> cancelled_{false};

    runtime::Mutex mutex_;
    std::optional<QSet<QString>> region_ TOVO_GUARDED_BY(mutex_); // unknown until the first fetch
    // Updating: the tables commits changed since the last fetch began.
    QSet<QString> changedSince_ TOVO_GUARDED_BY(mutex_);
    bool fetching_ TOVO_GUARDED_BY(mutex_) = false;
    bool again_ TOVO_GUARDED_BY(mutex_) = false;
    bool stopped_ TOVO_GUARDED_BY(mutex_) = false;
    bool scheduled_ TOVO_GUARDED_BY(mutex_) = false; // a paced fetch waits for its deadline
    bool firstFetched_ TOVO_GUARDED_BY(mutex_) = false;
    // After a slow fetch: when the next one may start.
    std::optional<runtime::Clock::Instant> nextFetch_ TOVO_GUARDED_BY(mutex_);
    const std::shared_ptr<Release> releaseState_ = std::make_shared<Release>();
    std::shared_ptr<runtime::ClockTimer> timer_ TOVO_GUARDED_BY(mutex_);
    // One value, never copied: the last one read, also the one on its way until it is
    // delivered.
    std::shared_ptr<const T> last_ TOVO_GUARDED_BY(mutex_);
    std::shared_ptr<const T> pending_ TOVO_GUARDED_BY(mutex_); // the value on its way
};

} // namespace detail

template <class T>
    requires std::equality_comparable<T> && std::copy_constructible<T>
class ValueObservation {
public:
    // `fetch` runs on a reader's thread, inside a read transaction.
    static ValueObservation tracking(std::function<T(Connection&)> fetch)
    {
        return ValueObservation(
            [fetch = std::move(fetch)](Connection& db, const EarlierRead<T>*) { return fetch(db); }, false);
    }

    // `fetch` is handed, from its second run on, the value read before and the tables of
    // its region changed since (its first run gets null).
    static ValueObservation updating(UpdatingFetch<T> fetch) { return ValueObservation(std::move(fetch), true); }

    // The same observation, paced: after a fetch of `slowFetch` or longer, a fetch that
    // commits ask for waits until `interval` has passed since it ended.
    ValueObservation paced(ObservationPacing pacing) const
    {
        ValueObservation copy = *this;
        copy.pacing_ = std::move(pacing);
        return copy;
    }

    // Starts observing `pool`. `onChange` gets every value and `onError` the failure
    // that ends the observation, both on the main thread. Keep the returned token: the
    // observation stops when it is cancelled or its last copy goes.
    [[nodiscard]] runtime::AnyCancellable start(const std::shared_ptr<DatabasePool>& pool,
                                                std::function<void(const T&)> onChange,
                                                std::function<void(std::exception_ptr)> onError = {}) const
    {
        return startOn(pool->core(), {dereferencing(std::move(onChange)), std::move(onError), {}});
    }

    // A publisher whose every subscription starts an observation of its own. A failure
    // goes to `onError` (on the main thread), then the stream finishes; closing the
    // pool finishes it too.
    runtime::Publisher<T> publisher(const std::shared_ptr<DatabasePool>& pool,
                                    std::function<void(std::exception_ptr)> onError = {}) const
    {
        return publisherOf<T>(pool, std::move(onError),
                              [](std::function<void(const T&)> receive) { return dereferencing(std::move(receive)); });
    }

    // The same values, each the very one the observation keeps (never null): a large
    // value (a whole library) is then held once, not once by the observation and again
    // by each receiver.
    runtime::Publisher<std::shared_ptr<const T>> sharedPublisher(const std::shared_ptr<DatabasePool>& pool,
                                                                 std::function<void(std::exception_ptr)> onError = {}) const
    {
        return publisherOf<std::shared_ptr<const T>>(pool, std::move(onError), [](auto receive) { return receive; });
    }

private:
    ValueObservation(UpdatingFetch<T> fetch, bool updating) : fetch_(std::move(fetch)), updating_(updating) {}

    static std::function<void(const std::shared_ptr<const T>&)> dereferencing(std::function<void(const T&)> onChange)
    {
        if (!onChange)
            return {};
        return [onChange = std::move(onChange)](const std::shared_ptr<const T>& value) { onChange(*value); };
    }

    // A publisher of `Output` whose subscriptions each start an observation, their value
    // handler made by `receiver` from the subscriber's.
    template <class Output, class Receiver>
    runtime::Publisher<Output> publisherOf(const std::shared_ptr<DatabasePool>& pool,
                                           std::function<void(std::exception_ptr)> onError, Receiver receiver) const
    {
        return runtime::detail::Access::make<Output>(
            [observation = *this, core = pool->core(), onError, receiver](runtime::detail::Subscriber<Output> subscriber) {
                auto completion = subscriber.completion;
                return observation.startOn(core, {receiver(std::move(subscriber.value)),
                                                  [onError, completion](std::exception_ptr error) {
                                                      if (onError)
                                                          onError(error);
                                                      if (completion)
                                                          completion();
                                                  },
                                                  completion});
            });
    }

    runtime::AnyCancellable startOn(const std::shared_ptr<detail::PoolCore>& pool,
                                    typename detail::ObservationCore<T>::Handlers handlers) const
    {
        auto core = std::make_shared<detail::ObservationCore<T>>(pool, fetch_, std::move(handlers), pacing_, updating_);
        core->start();
        return runtime::AnyCancellable([core] { core->cancel(); });
    }

    UpdatingFetch<T> fetch_;
    bool updating_ = false;
    ObservationPacing pacing_{.clock = nullptr};
};

} // namespace sql
