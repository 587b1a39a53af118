#pragma once
// Publisher<T>: a stream of values that ends with at most one completion ("finished").
//
// A publisher is a cheap, copyable description. Nothing runs until sink() subscribes;
// every subscription runs the chain anew and lasts until the returned AnyCancellable is
// cancelled (or its last copy goes away) or the stream finishes. Values arrive on the
// thread that sends them unless an operator (receiveOn, throttle, debounce) moves them.
// Sources may send from several threads at once, so a subscriber fed by such a source
// must be thread-safe.
//
// Operators are member functions returning new publishers; their definitions are in
// Operators.h, which this header includes.
//
// Plumbing shared by every operator (all in `detail`):
// - Subscriber: the value and completion callbacks a subscription delivers to.
// - Relay: the downstream end; drops everything once completed or cancelled, and holds
//   the upstream subscriptions so that closing it releases them.
// - Delivery: a Relay fed through an executor, in order.
// An operator's per-subscription state offers receive(value), complete(), hold(token)
// and cancel(); connect() wires it to an upstream and canceller() makes its token.
// Rule throughout: no lock is held while calling out (downstream, upstream, user
// functions, executors' jobs), so any callback may send, subscribe or cancel again.

#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"

#include <atomic>
#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace runtime {

template <class T>
class Publisher;

namespace detail {

template <class P>
struct PublisherTraits {
    static constexpr bool isPublisher = false;
};
template <class U>
struct PublisherTraits<Publisher<U>> {
    static constexpr bool isPublisher = true;
    using Output = U;
};
template <class P>
concept PublisherType = PublisherTraits<P>::isPublisher;

template <class F, class T>
using MapOutput = std::decay_t<std::invoke_result_t<const F&, const T&>>;
template <class F, class T>
using InnerOutput = typename PublisherTraits<MapOutput<F, T>>::Output;

template <class T>
struct Subscriber {
    std::function<void(const T&)> value;
    std::function<void()> completion;
};

// The one way in to a publisher's subscribe function, kept out of the public API.
struct Access {
    template <class T>
    static AnyCancellable subscribe(const Publisher<T>& publisher, Subscriber<T> subscriber)
    {
        return (*publisher.subscribe_)(std::move(subscriber));
    }
    template <class T, class F>
    static Publisher<T> make(F subscribe)
    {
        return Publisher<T>(std::function<AnyCancellable(Subscriber<T>)>(std::move(subscribe)));
    }
};

// The upstream subscriptions of one operator subscription, cancelled together. A token
// handed over after cancel() is cancelled at once: an upstream may finish, or the
// subscription be cancelled, before subscribe() has even returned its token.
class Upstreams {
public:
    void hold(AnyCancellable token);
    void cancel();

private:
    Mutex mutex_;
    bool cancelled_ TOVO_GUARDED_BY(mutex_) = false;
    std::vector<AnyCancellable> tokens_ TOVO_GUARDED_BY(mutex_);
};

template <class T>
class Relay {
public:
    explicit Relay(Subscriber<T> down) : down_(std::move(down)) {}

    bool isClosed() const { return closed_.load(); }

    void receive(const T& value) const
    {
        if (!isClosed() && down_.value)
            down_.value(value);
    }

    // Delivered at most once, and nothing after it.
    void complete()
    {
        if (closed_.exchange(true))
            return;
        if (down_.completion)
            down_.completion();
        // The upstreams are done with: release them now, not when the token goes.
        upstreams_.cancel();
    }

    void cancel()
    {
        closed_.store(true);
        upstreams_.cancel();
    }

    void hold(AnyCancellable upstream) { upstreams_.hold(std::move(upstream)); }

private:
    Subscriber<T> down_;
    std::atomic<bool> closed_{false};
    Upstreams upstreams_;
};

// Passes values and the completion on through an executor, in arrival order. One job
// delivers what was queued before it started; anything queued meanwhile goes to a
// following job, so on the main executor a value sent during a turn always arrives on a
// later one. Jobs run one after another even on a pool. With `latest`, a value queued
// behind another that has not gone out yet takes its place: a job delivers only the
// newest value sent before it ran.
template <class T>
class Delivery : public std::enable_shared_from_this<Delivery<T>> {
public:
    Delivery(Subscriber<T> down, std::shared_ptr<Executor> executor, bool latest = false)
        : down_(std::move(down)), executor_(std::move(executor)), latest_(latest)
    {
    }

    void receive(const T& value) { push(value); }
    void complete() { push(std::nullopt); }
    void hold(AnyCancellable upstream) { down_.hold(std::move(upstream)); }

    void cancel()
    {
        down_.cancel();
        std::deque<std::optional<T>> dropped; // destroyed outside the lock
        MutexLock lock(mutex_);
        dropped.swap(queue_);
    }

private:
    // An empty item stands for the completion.
    void push(std::optional<T> item)
    {
        if (down_.isClosed())
            return;
        bool post = false;
        std::optional<T> replaced; // released outside the lock
        {
            MutexLock lock(mutex_);
            if (latest_ && item && !queue_.empty() && queue_.back())
                replaced = std::exchange(queue_.back(), std::move(item));
            else
                queue_.push_back(std::move(item));
            post = !scheduled_;
            scheduled_ = true;
        }
        if (post)
            schedule();
    }

    void schedule()
    {
        executor_->enqueue([weak = this->weak_from_this()] {
            if (auto self = weak.lock())
                self->drain();
        });
    }

    void drain()
    {
        std::deque<std::optional<T>> batch;
        {
            MutexLock lock(mutex_);
            batch.swap(queue_);
        }
        for (auto& item : batch) {
            if (down_.isClosed())
                break;
            if (item)
                down_.receive(*item);
            else
                down_.complete();
        }
        bool again = false;
        {
            MutexLock lock(mutex_);
            again = !queue_.empty();
            scheduled_ = again;
        }
        if (again)
            schedule();
    }

    Relay<T> down_;
    std::shared_ptr<Executor> executor_;
    const bool latest_;
    Mutex mutex_;
    std::deque<std::optional<T>> queue_ TOVO_GUARDED_BY(mutex_);
    bool scheduled_ TOVO_GUARDED_BY(mutex_) = false;
};

// Subscribes `state` to `upstream`; the state holds the subscription.
template <class T, class State>
void connect(const Publisher<T>& upstream, const std::shared_ptr<State>& state)
{
    state->hold(Access::subscribe(upstream, Subscriber<T>{
        [state](const T& value) { state->receive(value); },
        [state] { state->complete(); },
    }));
}

// The token of an operator subscription: cancelling it cancels the state.
template <class State>
AnyCancellable canceller(std::shared_ptr<State> state)
{
    return AnyCancellable([state = std::move(state)] { state->cancel(); });
}

} // namespace detail

template <class T>
class Publisher {
public:
    using Output = T;

    // Subscribes. `receiveValue` gets every value, then `receiveCompletion` (if given)
    // the completion, at most once; nothing arrives after the completion or after the
    // token has been cancelled. Dropping the token cancels at once.
    [[nodiscard]] AnyCancellable sink(std::function<void(const T&)> receiveValue,
                                      std::function<void()> receiveCompletion = {}) const;

    // MARK: Operators. Each subscription of the result subscribes upstream anew;
    // cancelling it cancels upstream and any timers.

    template <class F>
    Publisher<detail::MapOutput<F, T>> map(F transform) const;

    template <class F>
    Publisher<T> filter(F isIncluded) const;

    // Drops a value equal to the last one passed on.
    Publisher<T> removeDuplicates() const
        requires std::equality_comparable<T>;
    // Drops a value when isDuplicate(last passed on, value) is true.
    template <class F>
    Publisher<T> removeDuplicates(F isDuplicate) const;

    // The given values first, then upstream's.
    template <class... V>
        requires(std::convertible_to<V, T> && ...)
    Publisher<T> prepend(V&&... values) const;

    Publisher<T> dropFirst(std::size_t count = 1) const;

    // Emits once every input has a value, then on every later value of any input, with
    // each input's latest; finishes when all inputs have finished.
    template <class... U>
        requires(sizeof...(U) > 0)
    Publisher<std::tuple<T, U...>> combineLatest(const Publisher<U>&... others) const;

    // The values of all inputs as they come; finishes when all have finished.
    template <class... P>
    Publisher<T> merge(const P&... others) const;

    // On a publisher of publishers: follows only the newest inner publisher, cancelling
    // the one before. Finishes when the outer and the current inner have finished.
    template <class P = T>
        requires detail::PublisherType<P>
    Publisher<typename detail::PublisherTraits<P>::Output> switchToLatest() const;

    // Maps each value to a publisher and relays them one at a time: values arriving while
    // an inner publisher runs wait, in order, and each is mapped and subscribed when the
    // one before has finished. Finishes when upstream has finished and no inner publisher
    // runs or waits.
    template <class F>
    Publisher<detail::InnerOutput<F, T>> flatMap(F transform) const;

    // The first value at once, then at most one per interval: when an interval ends, the
    // newest (latest) or the first (!latest) value that arrived during it, if any.
    // Values and the completion are delivered on `executor`; intervals are measured on
    // `clock`. On completion a value still held back is delivered first.
    Publisher<T> throttle(Clock::Duration interval, std::shared_ptr<Executor> executor, bool latest) const;
    Publisher<T> throttle(Clock::Duration interval, std::shared_ptr<Executor> executor,
                          std::shared_ptr<Clock> clock, bool latest) const;

    // At most one value per interval and none at once: a value that finds no interval
    // running opens one, and when it ends the newest value that arrived in it goes out, so
    // a burst shorter than the interval gives one value, its last. Delivered on
    // `executor`, measured on `clock`; on completion a value still held back goes first.
    Publisher<T> throttleToIntervalEnd(Clock::Duration interval, std::shared_ptr<Executor> executor,
                                       std::shared_ptr<Clock> clock) const;

    // A value only once `interval` has passed without a newer one, delivered on
    // `executor`. On completion a value still held back is delivered first.
    Publisher<T> debounce(Clock::Duration interval, std::shared_ptr<Executor> executor,
                          std::shared_ptr<Clock> clock = suspendingClock()) const;

    // Delivers values, then the completion, in order on `executor`, always later than
    // they were sent (on the main executor: a later turn of the event loop). What is
    // still queued when the subscription is cancelled is dropped.
    Publisher<T> receiveOn(std::shared_ptr<Executor> executor) const;
    Publisher<T> receiveOnMain() const;
    // The same, but of the values sent before a delivery runs only the newest goes out:
    // for a subscriber that rebuilds from the latest value alone, so that a burst of them
    // costs one rebuild.
    Publisher<T> receiveLatestOnMain() const;

private:
    using SubscribeFunction = std::function<AnyCancellable(detail::Subscriber<T>)>;

    explicit Publisher(SubscribeFunction subscribe)
        : subscribe_(std::make_shared<const SubscribeFunction>(std::move(subscribe)))
    {
    }

    // Shared, so copying a long chain stays cheap.
    std::shared_ptr<const SubscribeFunction> subscribe_;

    friend struct detail::Access;
};

template <class T>
AnyCancellable Publisher<T>::sink(std::function<void(const T&)> receiveValue,
                                  std::function<void()> receiveCompletion) const
{
    auto relay = std::make_shared<detail::Relay<T>>(
        detail::Subscriber<T>{std::move(receiveValue), std::move(receiveCompletion)});
    detail::connect(*this, relay);
    return detail::canceller(std::move(relay));
}

} // namespace runtime

#include "platform/runtime/Operators.h"
