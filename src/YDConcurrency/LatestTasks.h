#pragma once
// Keyed asynchronous jobs on the main thread where the latest job of a key wins.
//
// Starting a job for a key cancels the key's previous job; a job's value reaches its
// caller only when the job is still the key's current job as it ends. A job that was
// replaced, cancelled or orphaned ends quietly: its value is dropped and the caller
// learns at most that it stopped.
//
//   tasks.start(key, [] { return load(); }, YDConcurrency::Then([](int v) { ... }));
//   tasks.start(key, work, YDConcurrency::Settle([](std::optional<int> v) { ... }));
//   std::optional<int> v = co_await tasks.value(key, work);
//
// `work` is a callable returning a `runtime::Task<T>`; it runs on the main thread.
// It is not expected to fail: one that throws anyway (a cancelled sleep, say) ends as a
// stopped job. Everything here is used on the main thread only.

#include "platform/runtime/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace YDConcurrency {

// Labels for the two ways of hearing about a started job.
template <typename F>
struct Then {
    explicit Then(F f) : function(std::move(f)) {}
    F function;
};
template <typename F>
Then(F) -> Then<F>;

template <typename F>
struct Settle {
    explicit Settle(F f) : function(std::move(f)) {}
    F function;
};
template <typename F>
Settle(F) -> Settle<F>;

namespace detail {

// One start of a job; compared by identity only.
struct Run {
    std::function<void()> stop = [] {};
};

template <typename F>
using WorkValue = typename runtime::detail::TaskResult<std::invoke_result_t<F&>>::type;

// Main-thread objects may lose their last reference elsewhere; they are then
// destroyed on the main thread.
template <typename T>
std::shared_ptr<T> makeMainThreadBound()
{
    return std::shared_ptr<T>(new T, [](T* p) {
        if (runtime::isMainThread())
            delete p;
        else
            runtime::mainExecutor()->enqueue([p] { delete p; });
    });
}

} // namespace detail

template <typename Key, typename Hash = std::hash<Key>>
class LatestTasks {
public:
    LatestTasks() : core_(detail::makeMainThreadBound<Core>()) {}
    LatestTasks(const LatestTasks&) = delete;
    LatestTasks& operator=(const LatestTasks&) = delete;

    bool isRunning(const Key& key) const { return core_->runs.contains(key); }

    // `then` is called once with the value when the job ends as the key's current
    // job; a job that stopped calls nothing.
    template <typename F, typename G>
    void start(const Key& key, F work, Then<G> then)
    {
        startInternal(key, std::move(work), std::move(then.function), [] {});
    }

    // `settle` is called exactly once: with the value when the job ended as the key's
    // current job, with no value when it stopped.
    template <typename F, typename G>
    void start(const Key& key, F work, Settle<G> settle)
    {
        auto shared = std::make_shared<G>(std::move(settle.function));
        startInternal(
            key, std::move(work),
            [shared](detail::WorkValue<F> value) { (*shared)(std::optional<detail::WorkValue<F>>(std::move(value))); },
            [shared] { (*shared)(std::optional<detail::WorkValue<F>>()); });
    }

    // Starts the job and waits for it: the value when it ended as the key's current job
    // and was not cancelled, no value otherwise. Cancelling the waiting task cancels
    // the job (cooperatively: the wait lasts until `work` ends).
    template <typename F>
    runtime::Task<std::optional<detail::WorkValue<F>>> value(Key key, F work)
    {
        return valueImpl(core_, std::move(key), std::move(work));
    }

    // Removes the key's job, if any, and cancels it.
    void cancel(const Key& key)
    {
        auto it = core_->runs.find(key);
        if (it == core_->runs.end())
            return;
        auto run = std::move(it->second);
        core_->runs.erase(it);
        run->stop();
    }

    void cancelAll()
    {
        auto taken = std::move(core_->runs);
        core_->runs.clear();
        for (auto& [key, run] : taken)
            run->stop();
    }

    // The internal form both `start`s use: exactly one of `then` and `onStopped` is
    // called, once, on the main thread, after `work` has ended.
    template <typename F, typename G, typename S>
    void startInternal(const Key& key, F work, G then, S onStopped)
    {
        auto run = core_->replace(key);
        std::weak_ptr<Core> owner = core_;
        auto task = runtime::spawnOnMain(
            [owner, run, key, work = std::move(work), then = std::move(then),
             onStopped = std::move(onStopped)]() mutable -> runtime::Task<void> {
                std::optional<detail::WorkValue<F>> value;
                try {
                    value.emplace(co_await work());
                } catch (...) {
                }
                co_await runtime::resumeOnMain();
                auto core = owner.lock();
                const bool current = core && core->finish(key, run);
                if (current && value)
                    then(std::move(*value));
                else
                    onStopped();
            });
        run->stop = [task] { task.cancel(); };
    }

private:
    struct Core {
        std::unordered_map<Key, std::shared_ptr<detail::Run>, Hash> runs;

        std::shared_ptr<detail::Run> replace(const Key& key)
        {
            auto run = std::make_shared<detail::Run>();
            auto previous = std::exchange(runs[key], run);
            if (previous)
                previous->stop(); // not waited for
            return run;
        }

        // True, with the entry removed, when `run` is still the key's current run.
        bool finish(const Key& key, const std::shared_ptr<detail::Run>& run)
        {
            auto it = runs.find(key);
            if (it == runs.end() || it->second != run)
                return false;
            runs.erase(it);
            return true;
        }
    };

    template <typename F>
    static runtime::Task<std::optional<detail::WorkValue<F>>> valueImpl(std::shared_ptr<Core> core, Key key, F work)
    {
        using T = detail::WorkValue<F>;
        co_await runtime::resumeOnMain();
        auto run = core->replace(key);
        auto inner = runtime::spawnOnMain([work = std::move(work)]() mutable -> runtime::Task<T> {
            co_return co_await work();
        });
        run->stop = [inner] { inner.cancel(); };
        std::optional<T> value;
        {
            runtime::CancellationHandler passOn([inner] { inner.cancel(); });
            try {
                value.emplace(co_await inner.value());
            } catch (...) {
            }
        }
        co_await runtime::resumeOnMain();
        if (core->finish(key, run) && !inner.isCancelled())
            co_return value;
        co_return std::nullopt;
    }

    std::shared_ptr<Core> core_;
};

// LatestTasks with exactly one key.
class LatestTask {
public:
    LatestTask() = default;
    LatestTask(const LatestTask&) = delete;
    LatestTask& operator=(const LatestTask&) = delete;

    bool isRunning() const { return tasks_.isRunning(Slot::only); }

    template <typename F, typename G>
    void start(F work, Then<G> then)
    {
        tasks_.startInternal(Slot::only, std::move(work), std::move(then.function), [] {});
    }

    template <typename F, typename G>
    void start(F work, Settle<G> settle)
    {
        tasks_.start(Slot::only, std::move(work), std::move(settle));
    }

    template <typename F>
    auto value(F work)
    {
        return tasks_.value(Slot::only, std::move(work));
    }

    void cancel() { tasks_.cancel(Slot::only); }

private:
    enum class Slot { only };
    LatestTasks<Slot> tasks_;
};

} // namespace YDConcurrency
