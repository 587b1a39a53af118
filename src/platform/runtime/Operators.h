#pragma once
// The operators of Publisher<T>. Included at the end of Publisher.h; include that one.
//
// Operators without timing or several inputs (map, filter, removeDuplicates, prepend,
// dropFirst) wrap the subscriber and return upstream's token as their own. The others
// keep a per-subscription state (receive/complete/hold/cancel, see Publisher.h) guarded
// by its own mutex, since upstreams, timers and executors may reach it from different
// threads.

#include "platform/runtime/Publisher.h"
#include "platform/runtime/ThreadSafety.h"

#include <cstdint>

namespace runtime {

namespace detail {

template <class... Ts>
class CombineLatestState : public std::enable_shared_from_this<CombineLatestState<Ts...>> {
public:
    using Output = std::tuple<Ts...>;

    explicit CombineLatestState(Subscriber<Output> down) : down_(std::move(down)) {}

    template <std::size_t... I>
    void connect(const std::tuple<Publisher<Ts>...>& inputs, std::index_sequence<I...>)
    {
        auto self = this->shared_from_this();
        (down_.hold(Access::subscribe(std::get<I>(inputs), Subscriber<std::tuple_element_t<I, Output>>{
             [self](const auto& value) { self->template receive<I>(value); },
             [self] { self->completeOne(); },
         })),
         ...);
    }

    void cancel() { down_.cancel(); }

private:
    template <std::size_t I>
    void receive(const std::tuple_element_t<I, Output>& value)
    {
        std::optional<Output> combined;
        {
            MutexLock lock(mutex_);
            std::get<I>(latest_) = value;
            combined = std::apply(
                [](const auto&... slot) -> std::optional<Output> {
                    if ((slot.has_value() && ...))
                        return Output(*slot...);
                    return std::nullopt;
                },
                latest_);
        }
        if (combined)
            down_.receive(*combined);
    }

    void completeOne()
    {
        bool all = false;
        {
            MutexLock lock(mutex_);
            all = ++finished_ == sizeof...(Ts);
        }
        if (all)
            down_.complete();
    }

    Relay<Output> down_;
    Mutex mutex_;
    std::tuple<std::optional<Ts>...> latest_ TOVO_GUARDED_BY(mutex_);
    std::size_t finished_ TOVO_GUARDED_BY(mutex_) = 0;
};

template <class T>
class MergeState {
public:
    MergeState(Subscriber<T> down, std::size_t inputs) : down_(std::move(down)), running_(inputs) {}

    void receive(const T& value) { down_.receive(value); }
    void complete()
    {
        if (running_.fetch_sub(1) == 1)
            down_.complete();
    }
    void hold(AnyCancellable upstream) { down_.hold(std::move(upstream)); }
    void cancel() { down_.cancel(); }

private:
    Relay<T> down_;
    std::atomic<std::size_t> running_;
};

template <class U>
class SwitchState : public std::enable_shared_from_this<SwitchState<U>> {
public:
    explicit SwitchState(Subscriber<U> down) : down_(std::move(down)) {}

    void receive(const Publisher<U>& inner)
    {
        std::uint64_t generation = 0;
        AnyCancellable previous;
        {
            MutexLock lock(mutex_);
            generation = ++generation_;
            innerRunning_ = true;
            previous = std::move(inner_);
        }
        previous.cancel();

        auto self = this->shared_from_this();
        AnyCancellable token = Access::subscribe(inner, Subscriber<U>{
            [self, generation](const U& value) {
                if (self->generation_.load() == generation)
                    self->down_.receive(value);
            },
            [self, generation] { self->innerFinished(generation); },
        });
        {
            MutexLock lock(mutex_);
            // A newer inner publisher may have arrived while this one subscribed (from
            // inside its own values), or the subscription may have been cancelled.
            if (generation == generation_ && !down_.isClosed()) {
                inner_ = std::move(token);
                return;
            }
        }
        token.cancel();
    }

    void complete()
    {
        bool finish = false;
        {
            MutexLock lock(mutex_);
            outerFinished_ = true;
            finish = !innerRunning_;
        }
        if (finish)
            down_.complete();
    }

    void hold(AnyCancellable outer) { down_.hold(std::move(outer)); }

    void cancel()
    {
        down_.cancel(); // before taking inner_ (see receive)
        AnyCancellable inner;
        {
            MutexLock lock(mutex_);
            inner = std::move(inner_);
        }
        inner.cancel();
    }

private:
    void innerFinished(std::uint64_t generation)
    {
        bool finish = false;
        {
            MutexLock lock(mutex_);
            if (generation != generation_)
                return;
            innerRunning_ = false;
            finish = outerFinished_;
        }
        if (finish)
            down_.complete();
    }

    Relay<U> down_;
    Mutex mutex_;
    // Written under mutex_; read without it to filter a replaced inner's values.
    std::atomic<std::uint64_t> generation_{0};
    AnyCancellable inner_ TOVO_GUARDED_BY(mutex_);
    bool innerRunning_ TOVO_GUARDED_BY(mutex_) = false;
    bool outerFinished_ TOVO_GUARDED_BY(mutex_) = false;
};

template <class T, class U, class F>
class FlatMapState : public std::enable_shared_from_this<FlatMapState<T, U, F>> {
public:
    FlatMapState(Subscriber<U> down, F transform) : down_(std::move(down)), transform_(std::move(transform)) {}

    void receive(const T& value)
    {
        {
            MutexLock lock(mutex_);
            if (innerRunning_) {
                waiting_.push_back(value);
                return;
            }
            innerRunning_ = true;
        }
        run(value);
    }

    void complete()
    {
        bool finish = false;
        {
            MutexLock lock(mutex_);
            outerFinished_ = true;
            finish = !innerRunning_;
        }
        if (finish)
            down_.complete();
    }

    void hold(AnyCancellable outer) { down_.hold(std::move(outer)); }

    void cancel()
    {
        down_.cancel(); // before taking inner_ (see run)
        AnyCancellable inner;
        std::deque<T> dropped;
        {
            MutexLock lock(mutex_);
            inner = std::move(inner_);
            dropped.swap(waiting_);
        }
        inner.cancel();
    }

private:
    // Subscribes the inner publisher of `value`. While inner publishers finish during
    // their own subscription, the waiting values are taken here in a loop rather than by
    // recursion, so a long queue of immediate publishers cannot exhaust the stack, and
    // each token is stored only after its subscribe() has returned.
    void run(T value)
    {
        for (;;) {
            if (down_.isClosed())
                return;
            {
                MutexLock lock(mutex_);
                subscribing_ = true;
                finishedWhileSubscribing_ = false;
            }
            auto self = this->shared_from_this();
            AnyCancellable token = Access::subscribe(transform_(value), Subscriber<U>{
                [self](const U& inner) { self->down_.receive(inner); },
                [self] { self->innerFinished(); },
            });

            AnyCancellable released;
            std::optional<T> next;
            bool finish = false;
            {
                MutexLock lock(mutex_);
                subscribing_ = false;
                if (down_.isClosed()) {
                    released = std::move(token);
                } else {
                    released = std::move(inner_);
                    inner_ = std::move(token);
                }
                if (finishedWhileSubscribing_)
                    next = takeNext(finish);
            }
            released.cancel();
            if (finish)
                down_.complete();
            if (!next)
                return;
            value = std::move(*next);
        }
    }

    void innerFinished()
    {
        std::optional<T> next;
        bool finish = false;
        {
            MutexLock lock(mutex_);
            if (subscribing_) {
                finishedWhileSubscribing_ = true; // run() continues
                return;
            }
            next = takeNext(finish);
        }
        if (finish)
            down_.complete();
        if (next)
            run(std::move(*next));
    }

    // Once the current inner publisher has finished.
    std::optional<T> takeNext(bool& finish) TOVO_REQUIRES(mutex_)
    {
        if (waiting_.empty()) {
            innerRunning_ = false;
            finish = outerFinished_;
            return std::nullopt;
        }
        std::optional<T> next(std::move(waiting_.front()));
        waiting_.pop_front();
        return next;
    }

    Relay<U> down_;
    const F transform_;
    Mutex mutex_;
    std::deque<T> waiting_ TOVO_GUARDED_BY(mutex_);
    AnyCancellable inner_ TOVO_GUARDED_BY(mutex_);
    bool innerRunning_ TOVO_GUARDED_BY(mutex_) = false;
    bool outerFinished_ TOVO_GUARDED_BY(mutex_) = false;
    bool subscribing_ TOVO_GUARDED_BY(mutex_) = false;
    bool finishedWhileSubscribing_ TOVO_GUARDED_BY(mutex_) = false;
};

// What throttle and debounce share: a held-back value, one clock timer, and delivery on
// an executor.
template <class T>
class TimedState {
public:
    TimedState(Subscriber<T> down, std::shared_ptr<Executor> executor, std::shared_ptr<Clock> clock,
               Clock::Duration interval)
        : delivery_(std::make_shared<Delivery<T>>(std::move(down), std::move(executor))),
          clock_(std::move(clock)),
          interval_(interval)
    {
    }

    void hold(AnyCancellable upstream) { delivery_->hold(std::move(upstream)); }

    // A value still held back goes out before the completion.
    void complete()
    {
        std::shared_ptr<ClockTimer> timer;
        {
            MutexLock lock(mutex_);
            timer = stopTimer();
            if (held_)
                delivery_->receive(*std::exchange(held_, std::nullopt));
            delivery_->complete();
        }
        if (timer)
            timer->cancel();
    }

    void cancel()
    {
        delivery_->cancel();
        std::shared_ptr<ClockTimer> timer;
        std::optional<T> dropped;
        {
            MutexLock lock(mutex_);
            timer = stopTimer();
            dropped.swap(held_);
        }
        if (timer)
            timer->cancel();
    }

protected:
    // A timer that already fired, or fires before it is cancelled, finds its generation
    // outdated and does nothing. `fire` runs with mutex_ held.
    template <class Self>
    void startTimer(const std::shared_ptr<Self>& self, Clock::Instant deadline, void (Self::*fire)())
        TOVO_REQUIRES(mutex_)
    {
        const auto generation = ++generation_;
        timer_ = clock_->schedule(deadline, [weak = std::weak_ptr<Self>(self), generation, fire] {
            if (auto strong = weak.lock()) {
                MutexLock lock(strong->mutex_);
                if (strong->generation_ == generation)
                    ((*strong).*fire)();
            }
        });
    }

    // Returns the timer to cancel once the lock is released.
    std::shared_ptr<ClockTimer> stopTimer() TOVO_REQUIRES(mutex_)
    {
        ++generation_;
        return std::exchange(timer_, nullptr);
    }

    std::shared_ptr<Delivery<T>> delivery_;
    const std::shared_ptr<Clock> clock_;
    const Clock::Duration interval_;
    Mutex mutex_;
    std::optional<T> held_ TOVO_GUARDED_BY(mutex_);
    std::shared_ptr<ClockTimer> timer_ TOVO_GUARDED_BY(mutex_); // set while an interval runs
    std::uint64_t generation_ TOVO_GUARDED_BY(mutex_) = 0;
};

template <class T>
class ThrottleState : public TimedState<T>, public std::enable_shared_from_this<ThrottleState<T>> {
public:
    // `leading`: the value that opens an interval goes out at once; otherwise it is held
    // like the rest, and the interval's end sends one value.
    ThrottleState(Subscriber<T> down, std::shared_ptr<Executor> executor, std::shared_ptr<Clock> clock,
                  Clock::Duration interval, bool latest, bool leading = true)
        : TimedState<T>(std::move(down), std::move(executor), std::move(clock), interval), latest_(latest),
          leading_(leading)
    {
    }

    void receive(const T& value)
    {
        MutexLock lock(this->mutex_);
        if (this->timer_) {
            if (latest_ || !this->held_)
                this->held_ = value;
            return;
        }
        if (leading_)
            this->delivery_->receive(value);
        else
            this->held_ = value;
        startInterval(this->clock_->now() + this->interval_);
    }

private:
    void startInterval(Clock::Instant end) TOVO_REQUIRES(this->mutex_)
    {
        intervalEnd_ = end;
        this->startTimer(this->shared_from_this(), end, &ThrottleState::intervalEnded);
    }

    // A value held back opens the next interval; without one the next value goes out
    // at once.
    // Without leading values the interval that sent one closes too: the next value
    // opens a new one.
    void intervalEnded() TOVO_REQUIRES(this->mutex_)
    {
        if (!this->held_) {
            this->timer_ = nullptr;
            return;
        }
        this->delivery_->receive(*std::exchange(this->held_, std::nullopt));
        if (leading_)
            startInterval(intervalEnd_ + this->interval_);
        else
            this->timer_ = nullptr;
    }

    const bool latest_;
    const bool leading_;
    Clock::Instant intervalEnd_ TOVO_GUARDED_BY(this->mutex_){};
};

template <class T>
class DebounceState : public TimedState<T>, public std::enable_shared_from_this<DebounceState<T>> {
public:
    using TimedState<T>::TimedState;

    void receive(const T& value)
    {
        std::shared_ptr<ClockTimer> previous;
        {
            MutexLock lock(this->mutex_);
            this->held_ = value;
            previous = this->stopTimer();
            this->startTimer(this->shared_from_this(), this->clock_->now() + this->interval_,
                             &DebounceState::quietEnough);
        }
        if (previous)
            previous->cancel();
    }

private:
    void quietEnough() TOVO_REQUIRES(this->mutex_)
    {
        this->timer_ = nullptr;
        if (this->held_)
            this->delivery_->receive(*std::exchange(this->held_, std::nullopt));
    }
};

} // namespace detail

template <class T>
template <class F>
Publisher<detail::MapOutput<F, T>> Publisher<T>::map(F transform) const
{
    using U = detail::MapOutput<F, T>;
    return detail::Access::make<U>([upstream = *this, transform = std::move(transform)](detail::Subscriber<U> down) {
        return detail::Access::subscribe(upstream, detail::Subscriber<T>{
            [transform, value = std::move(down.value)](const T& input) { value(transform(input)); },
            std::move(down.completion),
        });
    });
}

template <class T>
template <class F>
Publisher<T> Publisher<T>::filter(F isIncluded) const
{
    return detail::Access::make<T>([upstream = *this, isIncluded = std::move(isIncluded)](detail::Subscriber<T> down) {
        return detail::Access::subscribe(upstream, detail::Subscriber<T>{
            [isIncluded, value = std::move(down.value)](const T& input) {
                if (isIncluded(input))
                    value(input);
            },
            std::move(down.completion),
        });
    });
}

template <class T>
Publisher<T> Publisher<T>::removeDuplicates() const
    requires std::equality_comparable<T>
{
    return removeDuplicates(std::equal_to<>{});
}

template <class T>
template <class F>
Publisher<T> Publisher<T>::removeDuplicates(F isDuplicate) const
{
    struct Last {
        Mutex mutex;
        std::optional<T> value TOVO_GUARDED_BY(mutex);
    };
    return detail::Access::make<T>([upstream = *this, isDuplicate = std::move(isDuplicate)](detail::Subscriber<T> down) {
        auto last = std::make_shared<Last>();
        return detail::Access::subscribe(upstream, detail::Subscriber<T>{
            [isDuplicate, last, value = std::move(down.value)](const T& input) {
                {
                    MutexLock lock(last->mutex);
                    if (last->value && isDuplicate(*last->value, input))
                        return;
                    last->value = input;
                }
                value(input);
            },
            std::move(down.completion),
        });
    });
}

template <class T>
template <class... V>
    requires(std::convertible_to<V, T> && ...)
Publisher<T> Publisher<T>::prepend(V&&... values) const
{
    std::vector<T> first;
    first.reserve(sizeof...(V));
    (first.emplace_back(std::forward<V>(values)), ...);
    return detail::Access::make<T>([upstream = *this, first = std::move(first)](detail::Subscriber<T> down) {
        for (const auto& value : first)
            down.value(value);
        return detail::Access::subscribe(upstream, std::move(down));
    });
}

template <class T>
Publisher<T> Publisher<T>::dropFirst(std::size_t count) const
{
    return detail::Access::make<T>([upstream = *this, count](detail::Subscriber<T> down) {
        auto remaining = std::make_shared<std::atomic<std::size_t>>(count);
        return detail::Access::subscribe(upstream, detail::Subscriber<T>{
            [remaining, value = std::move(down.value)](const T& input) {
                auto left = remaining->load();
                while (left > 0) {
                    if (remaining->compare_exchange_weak(left, left - 1))
                        return;
                }
                value(input);
            },
            std::move(down.completion),
        });
    });
}

template <class T>
template <class... U>
    requires(sizeof...(U) > 0)
Publisher<std::tuple<T, U...>> Publisher<T>::combineLatest(const Publisher<U>&... others) const
{
    using Output = std::tuple<T, U...>;
    return detail::Access::make<Output>([inputs = std::make_tuple(*this, others...)](detail::Subscriber<Output> down) {
        auto state = std::make_shared<detail::CombineLatestState<T, U...>>(std::move(down));
        state->connect(inputs, std::index_sequence_for<T, U...>{});
        return detail::canceller(std::move(state));
    });
}

template <class T>
template <class... P>
Publisher<T> Publisher<T>::merge(const P&... others) const
{
    static_assert((std::is_same_v<P, Publisher<T>> && ...), "merge() takes publishers of the same type");
    return detail::Access::make<T>([inputs = std::vector<Publisher<T>>{*this, others...}](detail::Subscriber<T> down) {
        auto state = std::make_shared<detail::MergeState<T>>(std::move(down), inputs.size());
        for (const auto& input : inputs)
            detail::connect(input, state);
        return detail::canceller(std::move(state));
    });
}

template <class T>
template <class P>
    requires detail::PublisherType<P>
Publisher<typename detail::PublisherTraits<P>::Output> Publisher<T>::switchToLatest() const
{
    using U = typename detail::PublisherTraits<P>::Output;
    return detail::Access::make<U>([upstream = *this](detail::Subscriber<U> down) {
        auto state = std::make_shared<detail::SwitchState<U>>(std::move(down));
        detail::connect(upstream, state);
        return detail::canceller(std::move(state));
    });
}

template <class T>
template <class F>
Publisher<detail::InnerOutput<F, T>> Publisher<T>::flatMap(F transform) const
{
    using U = detail::InnerOutput<F, T>;
    return detail::Access::make<U>([upstream = *this, transform = std::move(transform)](detail::Subscriber<U> down) {
        auto state = std::make_shared<detail::FlatMapState<T, U, F>>(std::move(down), transform);
        detail::connect(upstream, state);
        return detail::canceller(std::move(state));
    });
}

template <class T>
Publisher<T> Publisher<T>::throttle(Clock::Duration interval, std::shared_ptr<Executor> executor, bool latest) const
{
    return throttle(interval, std::move(executor), suspendingClock(), latest);
}

template <class T>
Publisher<T> Publisher<T>::throttle(Clock::Duration interval, std::shared_ptr<Executor> executor,
                                    std::shared_ptr<Clock> clock, bool latest) const
{
    return detail::Access::make<T>([upstream = *this, interval, executor, clock, latest](detail::Subscriber<T> down) {
        auto state = std::make_shared<detail::ThrottleState<T>>(std::move(down), executor, clock, interval, latest);
        detail::connect(upstream, state);
        return detail::canceller(std::move(state));
    });
}

template <class T>
Publisher<T> Publisher<T>::throttleToIntervalEnd(Clock::Duration interval, std::shared_ptr<Executor> executor,
                                                 std::shared_ptr<Clock> clock) const
{
    return detail::Access::make<T>([upstream = *this, interval, executor, clock](detail::Subscriber<T> down) {
        auto state = std::make_shared<detail::ThrottleState<T>>(std::move(down), executor, clock, interval, true, false);
        detail::connect(upstream, state);
        return detail::canceller(std::move(state));
    });
}

template <class T>
Publisher<T> Publisher<T>::debounce(Clock::Duration interval, std::shared_ptr<Executor> executor,
                                    std::shared_ptr<Clock> clock) const
{
    return detail::Access::make<T>([upstream = *this, interval, executor, clock](detail::Subscriber<T> down) {
        auto state = std::make_shared<detail::DebounceState<T>>(std::move(down), executor, clock, interval);
        detail::connect(upstream, state);
        return detail::canceller(std::move(state));
    });
}

template <class T>
Publisher<T> Publisher<T>::receiveOn(std::shared_ptr<Executor> executor) const
{
    return detail::Access::make<T>([upstream = *this, executor](detail::Subscriber<T> down) {
        auto state = std::make_shared<detail::Delivery<T>>(std::move(down), executor);
        detail::connect(upstream, state);
        return detail::canceller(std::move(state));
    });
}

template <class T>
Publisher<T> Publisher<T>::receiveOnMain() const
{
    return receiveOn(mainExecutor());
}

template <class T>
Publisher<T> Publisher<T>::receiveLatestOnMain() const
{
    return detail::Access::make<T>([upstream = *this](detail::Subscriber<T> down) {
        auto state = std::make_shared<detail::Delivery<T>>(std::move(down), mainExecutor(), /*latest*/ true);
        detail::connect(upstream, state);
        return detail::canceller(std::move(state));
    });
}

} // namespace runtime
