#pragma once
// JobWaiters: every caller of one long media job waits through this object. The job's
// owner makes one per job; the job reports progress and finishes through it; each
// caller adds itself under its own id, waits, and removes itself afterwards.
//
//   auto waiters = std::make_shared<JobWaiters<double, QUrl>>();
//   const QUuid id = QUuid::createUuid();
//   waiters->add(id, [](double p) { ... });          // gets the latest progress at once
//   // the job: waiters->report(0.5); ... waiters->finish(url);  (or finishWithError(e))
//   QUrl url = co_await waiters->wait(id);            // cancelling this task resumes only this waiter
//   if (waiters->remove(id)) { /* last waiter gone: cancel the job */ }
//
// Threads: every operation may be called from any thread; one mutex guards the state
// and is never held while a progress callback runs or a waiter is resumed, so callbacks
// may call back into the same object. Progress callbacks run on the reporting thread.
// Order: the first outcome wins; reports after it are dropped. A waiter that was never
// added, was removed or was cancelled gets CancellationError from `wait` at once.
// Outcome `void` is a job that only succeeds or fails.

#include "platform/runtime/Continuation.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/ThreadSafety.h"

#include <QHash>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace YDVideoEditorCore {

template <typename Progress, typename Outcome>
class JobWaiters : public std::enable_shared_from_this<JobWaiters<Progress, Outcome>> {
    using Stored = std::conditional_t<std::is_void_v<Outcome>, std::monostate, Outcome>;

public:
    using ProgressCallback = std::function<void(const Progress&)>;

    JobWaiters() = default;
    JobWaiters(const JobWaiters&) = delete;
    JobWaiters& operator=(const JobWaiters&) = delete;

    // Registers a waiter (replacing one with the same id). With a callback it is called
    // once at once with the latest progress, if any was reported.
    void add(const QUuid& id, ProgressCallback progress = {})
    {
        std::optional<Progress> latest;
        {
            runtime::MutexLock lock(mutex_);
            waiters_.insert(id, Waiter{progress, std::nullopt, false});
            latest = latest_;
        }
        if (latest && progress)
            progress(*latest);
    }

    // Suspends until the outcome; the object must be held by a std::shared_ptr.
    runtime::Task<Outcome> wait(QUuid id)
    {
        auto self = this->shared_from_this();
        runtime::CancellationHandler onCancel([self, id] { self->cancel(id); });
        [[maybe_unused]] Stored value = co_await runtime::withContinuation<Stored>(
            [self, id](runtime::Continuation<Stored> continuation) { self->install(id, std::move(continuation)); });
        if constexpr (!std::is_void_v<Outcome>)
            co_return std::move(value);
    }

    // Resumes one waiter with CancellationError; the job and the others go on.
    void cancel(const QUuid& id)
    {
        std::optional<runtime::Continuation<Stored>> continuation;
        {
            runtime::MutexLock lock(mutex_);
            const auto found = waiters_.find(id);
            if (found == waiters_.end())
                return;
            found->isCancelled = true;
            continuation = std::exchange(found->continuation, std::nullopt);
        }
        if (continuation)
            continuation->resumeThrowing(runtime::CancellationError());
    }

    // Forgets a waiter; true when it was there and no waiter is left.
    bool remove(const QUuid& id)
    {
        runtime::MutexLock lock(mutex_);
        return waiters_.remove(id) > 0 && waiters_.isEmpty();
    }

    // The last progress reported, if any.
    std::optional<Progress> latestProgress()
    {
        runtime::MutexLock lock(mutex_);
        return latest_;
    }

    void report(const Progress& value)
    {
        std::vector<ProgressCallback> callbacks;
        {
            runtime::MutexLock lock(mutex_);
            if (result_)
                return;
            latest_ = value;
            for (const Waiter& waiter : std::as_const(waiters_)) {
                if (!waiter.isCancelled && waiter.progress)
                    callbacks.push_back(waiter.progress);
            }
        }
        for (const auto& callback : callbacks)
            callback(value);
    }

    template <typename V = Outcome>
        requires(!std::is_void_v<V>)
    void finish(V value) { settle(Result(std::in_place_index<0>, std::move(value))); }

    void finish()
        requires std::is_void_v<Outcome>
    {
        settle(Result(std::in_place_index<0>, std::monostate{}));
    }

    void finishWithError(std::exception_ptr error) { settle(Result(std::in_place_index<1>, std::move(error))); }

private:
    using Result = std::variant<Stored, std::exception_ptr>;

    struct Waiter {
        ProgressCallback progress;
        std::optional<runtime::Continuation<Stored>> continuation;
        bool isCancelled = false;
    };

    void install(const QUuid& id, runtime::Continuation<Stored> continuation)
    {
        std::optional<Result> result;
        bool cancelled = false;
        {
            runtime::MutexLock lock(mutex_);
            if (result_) {
                result = result_;
            } else if (const auto found = waiters_.find(id); found != waiters_.end() && !found->isCancelled) {
                found->continuation = std::move(continuation);
                return;
            } else {
                cancelled = true;
            }
        }
        if (cancelled)
            continuation.resumeThrowing(runtime::CancellationError());
        else
            resume(continuation, *result);
    }

    void settle(Result result)
    {
        std::vector<runtime::Continuation<Stored>> continuations;
        const Result* settled = nullptr;
        {
            runtime::MutexLock lock(mutex_);
            if (result_)
                return;
            result_ = std::move(result);
            settled = &*result_;
            for (Waiter& waiter : waiters_) {
                if (waiter.continuation)
                    continuations.push_back(std::move(*std::exchange(waiter.continuation, std::nullopt)));
            }
        }
        // Set once and never changed again, so it is read without the lock from here on.
        for (const auto& continuation : continuations)
            resume(continuation, *settled);
    }

    static void resume(const runtime::Continuation<Stored>& continuation, const Result& result)
    {
        if (result.index() == 0)
            continuation.resume(std::get<0>(result));
        else
            continuation.resumeThrowing(std::get<1>(result));
    }

    runtime::Mutex mutex_;
    QHash<QUuid, Waiter> waiters_ TOVO_GUARDED_BY(mutex_);
    std::optional<Progress> latest_ TOVO_GUARDED_BY(mutex_);
    std::optional<Result> result_ TOVO_GUARDED_BY(mutex_);
};

} // namespace YDVideoEditorCore
