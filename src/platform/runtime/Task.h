#pragma once
// Asynchronous functions as C++20 coroutines, with cooperative cancellation.
//
//   runtime::Task<int> load() { co_await runtime::sleepFor(1s); co_return 42; }
//   auto handle = runtime::spawn(runtime::mainExecutor(), [] { return load(); });
//   handle.cancel();
//
// A `Task<T>` is a lazy coroutine: it starts when awaited and runs as part of the task
// that awaits it (same cancellation, same executor). A spawned task (`spawn`) is an
// unstructured task of its own: it starts on a later turn of its executor, keeps
// running when its handle is dropped, and can be cancelled and awaited through the
// handle. Cancellation is cooperative: it sets a flag that the work checks
// (`checkCancellation()`), runs the task's cancellation handlers, and makes cancellable
// waits (sleeps, `allOf`, `firstOf`) end early.
//
// Whenever a suspended task resumes, it resumes on its current executor (the one it
// was spawned on, or the one the running function hopped to with `resumeOn`), whatever
// thread woke it. A hop lasts until the function that made it returns.

#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace runtime {

// Thrown by cancellation checks and by cancellable waits of a cancelled task.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "CancellationError"; }
};

// The state every running task shares with the work it awaits: its cancellation flag
// and handlers, and the executor it resumes on.
class TaskState {
public:
    TaskState() = default;
    virtual ~TaskState() = default;
    TaskState(const TaskState&) = delete;
    TaskState& operator=(const TaskState&) = delete;

    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire); }
    // Sets the flag and runs the installed handlers once, on the calling thread.
    void cancel();

    // Installs a handler that runs when the task is cancelled; on an already cancelled
    // task it runs at once and 0 is returned. Handlers run on the cancelling thread and
    // must be quick; removal waits for a handler that is running on another thread.
    std::uint64_t addCancellationHandler(std::function<void()> handler);
    void removeCancellationHandler(std::uint64_t id);

    // Read and changed only by the task itself while it runs.
    const std::shared_ptr<Executor>& executor() const { return executor_; }
    void setExecutor(std::shared_ptr<Executor> executor) { executor_ = std::move(executor); }

private:
    std::atomic<bool> cancelled_{false};
    RecursiveMutex handlersMutex_;
    std::uint64_t nextHandler_ TOVO_GUARDED_BY(handlersMutex_) = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> handlers_ TOVO_GUARDED_BY(handlersMutex_);
    std::shared_ptr<Executor> executor_;
};

// The task running on this thread, or null outside any task.
TaskState* currentTaskState();
// The current task's state; throws std::logic_error outside a task.
TaskState& requireCurrentTask();

// Resumes `handle` as part of `state`'s task on the calling thread.
void resumeTask(TaskState* state, std::coroutine_handle<> handle);
// Resumes `handle` later on `state`'s current executor.
void scheduleResume(TaskState* state, std::coroutine_handle<> handle);

// Throws CancellationError when the current task has been cancelled. Outside a task
// it does nothing.
void checkCancellation();
// Whether the current task has been cancelled (false outside a task).
bool isCancelled();

// Runs `onCancel` when the current task is cancelled while this object lives (at once
// if it already is). Lives in a coroutine frame across suspensions.
class CancellationHandler {
public:
    explicit CancellationHandler(std::function<void()> onCancel);
    ~CancellationHandler();
    CancellationHandler(const CancellationHandler&) = delete;
    CancellationHandler& operator=(const CancellationHandler&) = delete;

private:
    TaskState* state_;
    std::uint64_t id_ = 0;
};

namespace detail {

template <typename T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Holds a coroutine's outcome: nothing yet, a value, or an exception.
template <typename T>
class Outcome {
public:
    template <typename... A>
    void setValue(A&&... a) { data_.template emplace<1>(std::forward<A>(a)...); }
    void setError(std::exception_ptr e) { data_.template emplace<2>(std::move(e)); }
    bool ready() const { return data_.index() != 0; }
    bool failed() const { return data_.index() == 2; }
    std::exception_ptr error() const { return failed() ? std::get<2>(data_) : nullptr; }

    // Rethrows the error, or hands out the value.
    T take()
    {
        if (data_.index() == 2)
            std::rethrow_exception(std::get<2>(data_));
        if (data_.index() != 1)
            throw std::logic_error("runtime: reading the result of an unfinished task");
        if constexpr (!std::is_void_v<T>)
            return std::move(std::get<1>(data_));
    }

private:
    std::variant<std::monostate, Stored<T>, std::exception_ptr> data_;
};

// Where the awaiting function goes on when an awaited function ends. A function that
// hopped to another executor returns its caller to the caller's executor, so a hop
// never leaks out of the function that made it.
std::coroutine_handle<> returnToCaller(std::coroutine_handle<> continuation,
                                       const std::shared_ptr<Executor>& callerExecutor) noexcept;

template <typename T, typename Derived>
struct PromiseBase {
    Outcome<T> outcome;
    std::coroutine_handle<> continuation;
    std::shared_ptr<Executor> callerExecutor;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Derived> h) noexcept
        {
            auto& promise = h.promise();
            if (!promise.continuation)
                return std::noop_coroutine();
            return returnToCaller(promise.continuation, promise.callerExecutor);
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { outcome.setError(std::current_exception()); }
};

} // namespace detail

template <typename T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::PromiseBase<T, promise_type> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        template <typename V>
        void return_value(V&& v) { this->outcome.setValue(std::forward<V>(v)); }
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~Task() { destroy(); }

    bool valid() const { return bool(handle_); }

    // Awaiting runs the task inline as part of the awaiting task.
    auto operator co_await() && noexcept
    {
        struct Awaiter {
            std::coroutine_handle<promise_type> handle;
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept
            {
                auto& promise = handle.promise();
                promise.continuation = awaiting;
                if (auto* state = currentTaskState())
                    promise.callerExecutor = state->executor();
                return handle;
            }
            T await_resume() { return handle.promise().outcome.take(); }
        };
        return Awaiter{handle_};
    }

private:
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    void destroy()
    {
        if (handle_)
            std::exchange(handle_, nullptr).destroy();
    }

    std::coroutine_handle<promise_type> handle_;
};

template <>
struct Task<void>::promise_type : detail::PromiseBase<void, Task<void>::promise_type> {
    Task<void> get_return_object() { return Task<void>(std::coroutine_handle<promise_type>::from_promise(*this)); }
    void return_void() { this->outcome.setValue(); }
};

// MARK: Spawned tasks

template <typename T>
class TaskHandle;

namespace detail {

// A fire-and-forget coroutine frame that frees itself when it ends.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

// A spawned task's state: its cancellation, its outcome and who waits for it.
template <typename T>
class SpawnedState final : public TaskState {
public:
    bool isFinished() const
    {
        MutexLock lock(mutex_);
        return outcome_.ready();
    }

    template <typename... A>
    void finishWithValue(A&&... a)
    {
        finish([&](Outcome<T>& o) { o.setValue(std::forward<A>(a)...); });
    }
    void finishWithError(std::exception_ptr e)
    {
        finish([&](Outcome<T>& o) { o.setError(std::move(e)); });
    }

    // Calls `waiter` once the task has finished: at once when it already has, else on
    // the thread that finishes it.
    void whenFinished(std::function<void()> waiter)
    {
        {
            MutexLock lock(mutex_);
            if (!outcome_.ready()) {
                waiters_.push_back(std::move(waiter));
                return;
            }
        }
        waiter();
    }

    // Only after the task has finished.
    Outcome<T> outcome() const
    {
        MutexLock lock(mutex_);
        return outcome_;
    }

private:
    template <typename F>
    void finish(F&& set)
    {
        std::vector<std::function<void()>> waiters;
        {
            MutexLock lock(mutex_);
            set(outcome_);
            waiters.swap(waiters_);
        }
        for (auto& w : waiters)
            w();
    }

    mutable Mutex mutex_;
    Outcome<T> outcome_ TOVO_GUARDED_BY(mutex_);
    std::vector<std::function<void()>> waiters_ TOVO_GUARDED_BY(mutex_);
};

template <typename T>
Detached driveSpawned(std::shared_ptr<SpawnedState<T>> state, Task<T> task)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->finishWithValue();
        } else {
            state->finishWithValue(co_await std::move(task));
        }
    } catch (...) {
        state->finishWithError(std::current_exception());
    }
}

// Keeps a callable (and its captures) alive in the frame for as long as the coroutine
// it returns runs.
template <typename F>
auto invokeKeepingAlive(F f) -> decltype(f())
{
    co_return co_await f();
}

template <typename F>
struct TaskResult;
template <typename T>
struct TaskResult<Task<T>> {
    using type = T;
};

} // namespace detail

// The handle of a spawned task. Copies refer to the same task; dropping every copy
// neither cancels nor stops it.
template <typename T = void>
class TaskHandle {
public:
    TaskHandle() = default;

    void cancel() const { if (state_) state_->cancel(); }
    bool isCancelled() const { return state_ && state_->isCancelled(); }
    bool isFinished() const { return state_ && state_->isFinished(); }

    // The outcome of a finished task: the value, or its exception rethrown.
    // std::logic_error when the task has not finished.
    T get() const { return state_->outcome().take(); }

    // `co_await handle.value()` waits for the task's outcome. Waiting does not pass the
    // waiter's cancellation on to the task: the task is independent.
    auto value() const
    {
        struct Awaiter {
            std::shared_ptr<detail::SpawnedState<T>> state;
            bool await_ready() const { return state->isFinished(); }
            void await_suspend(std::coroutine_handle<> h)
            {
                TaskState* waiter = &requireCurrentTask();
                auto executor = waiter->executor();
                state->whenFinished([waiter, executor, h] {
                    executor->enqueue([waiter, h] { resumeTask(waiter, h); });
                });
            }
            T await_resume() { return state->outcome().take(); }
        };
        return Awaiter{state_};
    }

    // For combinators: called once the task has finished, on the finishing thread.
    void whenFinished(std::function<void()> f) const { state_->whenFinished(std::move(f)); }

    bool operator==(const TaskHandle& other) const { return state_ == other.state_; }

private:
    template <typename U>
    friend TaskHandle<U> spawn(std::shared_ptr<Executor>, Task<U>);
    explicit TaskHandle(std::shared_ptr<detail::SpawnedState<T>> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::SpawnedState<T>> state_;
};

// Starts `task` as a new task on `executor`. Its body begins on a later turn of the
// executor, never inside this call.
template <typename T>
TaskHandle<T> spawn(std::shared_ptr<Executor> executor, Task<T> task)
{
    auto state = std::make_shared<detail::SpawnedState<T>>();
    state->setExecutor(executor);
    auto frame = detail::driveSpawned<T>(state, std::move(task)).handle;
    TaskState* raw = state.get();
    executor->enqueue([raw, frame] { resumeTask(raw, frame); });
    return TaskHandle<T>(std::move(state));
}

// Starts the coroutine that `makeTask` returns; `makeTask` (with its captures) is kept
// alive until the task ends, so lambdas with captures are safe here.
template <typename F>
    requires std::is_invocable_v<F>
auto spawn(std::shared_ptr<Executor> executor, F makeTask)
{
    using T = typename detail::TaskResult<std::invoke_result_t<F>>::type;
    return spawn<T>(std::move(executor), detail::invokeKeepingAlive(std::move(makeTask)));
}

template <typename F>
auto spawnOnMain(F makeTask)
{
    return spawn(mainExecutor(), std::move(makeTask));
}

// MARK: Executor hops

// Moves the current task to `executor`; it keeps resuming there until the next hop or
// until the function that hopped returns (its caller goes on on its own executor).
// On the executor already, nothing happens.
inline auto resumeOn(std::shared_ptr<Executor> executor)
{
    struct Awaiter {
        std::shared_ptr<Executor> executor;
        bool await_ready() const
        {
            auto* state = currentTaskState();
            return state && state->executor() == executor && executor->isCurrent();
        }
        void await_suspend(std::coroutine_handle<> h)
        {
            TaskState* state = &requireCurrentTask();
            state->setExecutor(executor);
            executor->enqueue([state, h] { resumeTask(state, h); });
        }
        void await_resume() const noexcept {}
    };
    return Awaiter{std::move(executor)};
}

inline auto resumeOnMain() { return resumeOn(mainExecutor()); }

// Gives the executor to other work and resumes on a later turn.
inline auto yield()
{
    struct Awaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h)
        {
            TaskState* state = &requireCurrentTask();
            scheduleResume(state, h);
        }
        void await_resume() const noexcept {}
    };
    return Awaiter{};
}

} // namespace runtime
