/*
 * Tracks the task running on each thread, resumes coroutines as part of their task and delivers
 * cancellation. Resumes queued here go through resumeTask, which sets the thread-local pointer
 * that the cancellation checks and CancellationHandler read. Cancelling sets an atomic flag, then
 * runs the handlers under the lock that adding and removing also take.
 */
#include "platform/runtime/Task.h"

namespace runtime {

namespace {
thread_local TaskState* tlCurrent = nullptr;
}

void TaskState::cancel()
{
    if (cancelled_.exchange(true, std::memory_order_acq_rel))
        return;
    // Held while handlers run, so a handler is never removed (and the things it
    // refers to destroyed) halfway through its run.
    ScopedLock<RecursiveMutex> lock(handlersMutex_);
    // The loop walks a local list, so a handler that calls back in through the recursive lock
    // cannot invalidate its iterators.
    auto handlers = std::move(handlers_);
    handlers_.clear();
    for (auto& [id, handler] : handlers)
        handler();
}

std::uint64_t TaskState::addCancellationHandler(std::function<void()> handler)
{
    {
        ScopedLock<RecursiveMutex> lock(handlersMutex_);
        // cancel() sets the flag before it locks, so a handler is either stored in time for
        // cancel() to take it or sees the flag here and runs below.
        if (!isCancelled()) {
            const auto id = nextHandler_++;
            handlers_.emplace_back(id, std::move(handler));
            return id;
        }
    }
    handler();
    return 0;
}

void TaskState::removeCancellationHandler(std::uint64_t id)
{
    if (id == 0)
        return;
    std::function<void()> removed; // destroyed after the lock is released
    ScopedLock<RecursiveMutex> lock(handlersMutex_);
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        if (it->first == id) {
            removed = std::move(it->second);
            handlers_.erase(it);
            break;
        }
    }
}

TaskState* currentTaskState()
{
    return tlCurrent;
}

TaskState& requireCurrentTask()
{
    if (!tlCurrent)
        throw std::logic_error("runtime: awaited outside a task (start the work with runtime::spawn)");
    return *tlCurrent;
}

void resumeTask(TaskState* state, std::coroutine_handle<> handle)
{
    TaskState* previous = tlCurrent;
    tlCurrent = state;
    // Once this returns, the coroutine may be running on another thread or its frame may be gone,
    // so neither argument is used afterwards.
    handle.resume();
    tlCurrent = previous;
}

void scheduleResume(TaskState* state, std::coroutine_handle<> handle)
{
    state->executor()->enqueue([state, handle] { resumeTask(state, handle); });
}

namespace detail {

std::coroutine_handle<> returnToCaller(std::coroutine_handle<> continuation,
                                       const std::shared_ptr<Executor>& callerExecutor) noexcept
{
    TaskState* state = tlCurrent;
    // A function awaited on A that hopped to B finds B differs from A, so its caller is queued on
    // A; without a hop the caller continues directly.
    if (!state || !callerExecutor || state->executor() == callerExecutor)
        return continuation;
    state->setExecutor(callerExecutor);
    // The caller may go on on another thread at once: nothing here touches the frame.
    callerExecutor->enqueue([state, continuation] { resumeTask(state, continuation); });
    return std::noop_coroutine();
}

} // namespace detail

void checkCancellation()
{
    if (tlCurrent && tlCurrent->isCancelled())
        throw CancellationError();
}

bool isCancelled()
{
    return tlCurrent && tlCurrent->isCancelled();
}

CancellationHandler::CancellationHandler(std::function<void()> onCancel) : state_(tlCurrent)
{
    if (state_)
        id_ = state_->addCancellationHandler(std::move(onCancel));
}

CancellationHandler::~CancellationHandler()
{
    if (state_)
        state_->removeCancellationHandler(id_);
}

} // namespace runtime
