#pragma once
// One-shot continuations: the bridge from callback-style work to a suspended task.
//
//   int n = co_await runtime::withContinuation<int>([&](runtime::Continuation<int> c) {
//       startSomething([c](int result) { c.resume(result); });
//   });
//
// A continuation may be resumed from any thread; the task always goes on on its own
// executor. Resuming a continuation twice throws ContinuationMisuse at the second
// resume; dropping every copy without resuming it resumes the task with
// ContinuationMisuse, so neither mistake goes unnoticed or hangs a task forever.

#include "platform/runtime/Task.h"

#include <QtGlobal>

namespace runtime {

class ContinuationMisuse : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {

template <typename T>
struct ContinuationState {
    TaskState* task = nullptr;
    std::shared_ptr<Executor> executor;
    std::coroutine_handle<> handle;
    std::atomic<bool> resumed{false};
    Outcome<T> outcome;

    // Returns false when it was resumed before.
    template <typename Set>
    bool complete(Set&& set)
    {
        if (resumed.exchange(true, std::memory_order_acq_rel))
            return false;
        set(outcome);
        executor->enqueue([t = task, h = handle] { resumeTask(t, h); });
        return true;
    }
};

// Shared by every copy of one Continuation; its end without a resume is the drop.
template <typename T>
struct ContinuationToken {
    explicit ContinuationToken(std::shared_ptr<ContinuationState<T>> s) : state(std::move(s)) {}
    ContinuationToken(const ContinuationToken&) = delete;
    ContinuationToken& operator=(const ContinuationToken&) = delete;
    std::shared_ptr<ContinuationState<T>> state;
    ~ContinuationToken()
    {
        const bool dropped = state->complete([](Outcome<T>& o) {
            o.setError(std::make_exception_ptr(
                ContinuationMisuse("runtime: a continuation was dropped without being resumed")));
        });
        if (dropped)
            qCritical("runtime: a continuation was dropped without being resumed; its task fails");
    }
};

} // namespace detail

template <typename T = void>
class Continuation {
public:
    template <typename V = T>
        requires(!std::is_void_v<V>)
    void resume(V value) const
    {
        check(token_->state->complete([&](detail::Outcome<T>& o) { o.setValue(std::move(value)); }));
    }

    void resume() const
        requires std::is_void_v<T>
    {
        check(token_->state->complete([](detail::Outcome<T>& o) { o.setValue(); }));
    }

    void resumeThrowing(std::exception_ptr error) const
    {
        check(token_->state->complete([&](detail::Outcome<T>& o) { o.setError(std::move(error)); }));
    }

    template <typename E>
    void resumeThrowing(E error) const
    {
        resumeThrowing(std::make_exception_ptr(std::move(error)));
    }

private:
    template <typename U, typename F>
    friend auto withContinuation(F start);
    explicit Continuation(std::shared_ptr<detail::ContinuationToken<T>> t) : token_(std::move(t)) {}

    static void check(bool first)
    {
        if (!first) {
            qCritical("runtime: a continuation was resumed more than once");
            throw ContinuationMisuse("runtime: a continuation was resumed more than once");
        }
    }

    std::shared_ptr<detail::ContinuationToken<T>> token_;
};

// Suspends the current task and calls `start` with a continuation that resumes it.
template <typename T = void, typename F>
auto withContinuation(F start)
{
    struct Awaiter {
        F start;
        std::shared_ptr<detail::ContinuationState<T>> state;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            TaskState& task = requireCurrentTask();
            state = std::make_shared<detail::ContinuationState<T>>();
            state->task = &task;
            state->executor = task.executor();
            state->handle = h;
            // Once the continuation exists the task may resume on another thread and
            // destroy this awaiter, so nothing below may touch `this`.
            F local = std::move(start);
            auto shared = state;
            auto token = std::make_shared<detail::ContinuationToken<T>>(shared);
            try {
                local(Continuation<T>(token));
            } catch (...) {
                // `start` failed before handing the continuation on: the await fails
                // with its exception. If it had resumed it already, the task goes on.
                if (!shared->resumed.exchange(true, std::memory_order_acq_rel))
                    throw;
                qCritical("runtime: a continuation's start threw after resuming it; the exception is dropped");
            }
        }
        T await_resume() { return state->outcome.take(); }
    };
    return Awaiter{std::move(start), nullptr};
}

} // namespace runtime
