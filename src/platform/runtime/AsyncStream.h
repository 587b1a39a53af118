#pragma once
// A publisher's values as an asynchronous sequence a task can await one by one.
//
//   auto stream = runtime::values(subject.publisher());
//   while (auto value = co_await stream.next()) { ... }
//
// The stream subscribes at once and buffers every value until it is asked for, so none
// is lost while the task is busy. `next()` gives no value once the publisher has
// finished and the buffer is empty, or when the awaiting task is cancelled. Dropping
// the stream cancels its subscription.

#include "platform/runtime/Continuation.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/ThreadSafety.h"

#include <deque>

namespace runtime {

template <typename T>
class AsyncStream {
public:
    explicit AsyncStream(const Publisher<T>& publisher) : state_(std::make_shared<State>())
    {
        std::weak_ptr<State> weak = state_;
        auto subscription = publisher.sink(
            [weak](const T& value) {
                if (auto s = weak.lock())
                    s->deliver(value);
            },
            [weak] {
                if (auto s = weak.lock())
                    s->finish();
            });
        MutexLock lock(state_->mutex);
        state_->subscription = std::move(subscription);
    }

    AsyncStream(AsyncStream&&) noexcept = default;
    AsyncStream& operator=(AsyncStream&&) noexcept = default;
    ~AsyncStream()
    {
        if (!state_)
            return;
        AnyCancellable subscription;
        {
            MutexLock lock(state_->mutex);
            subscription = std::move(state_->subscription);
        }
        subscription.cancel();
    }

    // The next value, or none when the stream has ended or the task is cancelled.
    Task<std::optional<T>> next()
    {
        auto state = state_;
        {
            MutexLock lock(state->mutex);
            if (auto v = state->takeBuffered())
                co_return v;
            if (state->finished || isCancelled())
                co_return std::nullopt;
        }
        CancellationHandler onCancel([state] { state->wake(std::nullopt); });
        co_return co_await withContinuation<std::optional<T>>([&](Continuation<std::optional<T>> c) {
            MutexLock lock(state->mutex);
            // Something may have arrived, ended or cancelled since the first look.
            if (auto v = state->takeBuffered())
                c.resume(std::move(v));
            else if (state->finished || isCancelled())
                c.resume(std::nullopt);
            else
                state->waiter = std::move(c);
        });
    }

private:
    struct State {
        Mutex mutex;
        std::deque<T> buffer TOVO_GUARDED_BY(mutex);
        bool finished TOVO_GUARDED_BY(mutex) = false;
        std::optional<Continuation<std::optional<T>>> waiter TOVO_GUARDED_BY(mutex);
        AnyCancellable subscription TOVO_GUARDED_BY(mutex);

        std::optional<T> takeBuffered() TOVO_REQUIRES(mutex)
        {
            if (buffer.empty())
                return std::nullopt;
            std::optional<T> v(std::move(buffer.front()));
            buffer.pop_front();
            return v;
        }

        void deliver(const T& value)
        {
            std::optional<Continuation<std::optional<T>>> c;
            {
                MutexLock lock(mutex);
                if (!waiter) {
                    buffer.push_back(value);
                    return;
                }
                c = std::move(waiter);
                waiter.reset();
            }
            // Resumed outside the lock: the awaiting task may ask for the next value at once.
            c->resume(std::optional<T>(value));
        }

        void finish()
        {
            {
                MutexLock lock(mutex);
                finished = true;
            }
            wake(std::nullopt);
        }

        void wake(std::optional<T> value)
        {
            std::optional<Continuation<std::optional<T>>> c;
            {
                MutexLock lock(mutex);
                c = std::move(waiter);
                waiter.reset();
            }
            if (c)
                c->resume(std::move(value));
        }
    };

    std::shared_ptr<State> state_;
};

template <typename T>
AsyncStream<T> values(const Publisher<T>& publisher)
{
    return AsyncStream<T>(publisher);
}

} // namespace runtime
