#pragma once
// An asynchronous sequence that a producer feeds from any thread and one task reads, in
// order: values are buffered until asked for (all of them, or only the newest N), and
// the sequence ends normally or with an error.
//
//   runtime::AsyncChannel<Heard> channel;                   // copies share the sequence
//   producer: channel.yield(value);  ...  channel.finish(); // or finish(std::current_exception())
//   reader:   while (auto value = co_await channel.next()) { ... }   // rethrows the error at the end
//
// `yield` never waits: with a limit, the oldest buffered value makes room and the answer
// says so. After the end, `yield` refuses values. `next()` gives the buffered values
// first, then none for a normal end or throws the ending error; a cancelled reading task
// gets none at once.

#include "platform/runtime/Continuation.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/ThreadSafety.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace runtime {

template <typename T>
class AsyncChannel {
public:
    struct Yielded {
        // False once the channel has ended.
        bool accepted = false;
        // An older buffered value was dropped to keep the limit.
        bool droppedOlder = false;
    };

    // `keepNewest` 0 buffers every value.
    explicit AsyncChannel(std::size_t keepNewest = 0) : state_(std::make_shared<State>())
    {
        state_->limit = keepNewest;
    }

    Yielded yield(T value) const
    {
        std::optional<Continuation<std::optional<T>>> waiter;
        Yielded answer;
        {
            MutexLock lock(state_->mutex);
            if (state_->finished)
                return answer;
            answer.accepted = true;
            if (state_->waiter) {
                waiter = std::move(state_->waiter);
                state_->waiter.reset();
            } else {
                if (state_->limit > 0 && state_->buffer.size() >= state_->limit) {
                    state_->buffer.pop_front();
                    answer.droppedOlder = true;
                }
                state_->buffer.push_back(std::move(value));
                return answer;
            }
        }
        waiter->resume(std::optional<T>(std::move(value)));
        return answer;
    }

    // Ends the sequence after the buffered values; a second end changes nothing.
    void finish(std::exception_ptr error = nullptr) const
    {
        std::optional<Continuation<std::optional<T>>> waiter;
        std::exception_ptr failure;
        {
            MutexLock lock(state_->mutex);
            if (state_->finished)
                return;
            state_->finished = true;
            state_->error = std::move(error);
            waiter = std::move(state_->waiter);
            state_->waiter.reset();
            // A waiting reader has nothing buffered: it gets the end now.
            if (waiter)
                failure = state_->takeError();
        }
        if (!waiter)
            return;
        if (failure)
            waiter->resumeThrowing(failure);
        else
            waiter->resume(std::nullopt);
    }

    bool isFinished() const
    {
        MutexLock lock(state_->mutex);
        return state_->finished;
    }

    std::size_t bufferedCount() const
    {
        MutexLock lock(state_->mutex);
        return state_->buffer.size();
    }

    Task<std::optional<T>> next() const
    {
        auto state = state_;
        {
            MutexLock lock(state->mutex);
            if (auto value = state->take())
                co_return value;
            if (isCancelled())
                co_return std::nullopt;
            if (state->finished) {
                if (auto failure = state->takeError())
                    std::rethrow_exception(failure);
                co_return std::nullopt;
            }
        }
        CancellationHandler onCancel([state] {
            std::optional<Continuation<std::optional<T>>> waiter;
            {
                MutexLock lock(state->mutex);
                waiter = std::move(state->waiter);
                state->waiter.reset();
            }
            if (waiter)
                waiter->resume(std::nullopt);
        });
        co_return co_await withContinuation<std::optional<T>>([&](Continuation<std::optional<T>> continuation) {
            MutexLock lock(state->mutex);
            if (auto value = state->take()) {
                continuation.resume(std::move(value));
            } else if (isCancelled()) {
                continuation.resume(std::nullopt);
            } else if (state->finished) {
                if (auto failure = state->takeError())
                    continuation.resumeThrowing(failure);
                else
                    continuation.resume(std::nullopt);
            } else {
                state->waiter = std::move(continuation);
            }
        });
    }

private:
    struct State {
        Mutex mutex;
        std::size_t limit TOVO_GUARDED_BY(mutex) = 0;
        std::deque<T> buffer TOVO_GUARDED_BY(mutex);
        bool finished TOVO_GUARDED_BY(mutex) = false;
        std::exception_ptr error TOVO_GUARDED_BY(mutex);
        bool errorDelivered TOVO_GUARDED_BY(mutex) = false;
        std::optional<Continuation<std::optional<T>>> waiter TOVO_GUARDED_BY(mutex);

        std::optional<T> take() TOVO_REQUIRES(mutex)
        {
            if (buffer.empty())
                return std::nullopt;
            std::optional<T> value(std::move(buffer.front()));
            buffer.pop_front();
            return value;
        }
        std::exception_ptr takeError() TOVO_REQUIRES(mutex)
        {
            if (errorDelivered)
                return nullptr;
            errorDelivered = true;
            return std::exchange(error, nullptr);
        }
    };

    std::shared_ptr<State> state_;
};

} // namespace runtime
