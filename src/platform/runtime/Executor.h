#pragma once
// Executors: where a piece of work (and a suspended task) runs next.
//
// - mainExecutor(): the Qt event loop of the application's thread. Work given to it
//   always runs on a later turn of the loop, never inline, in the order given.
// - threadPoolExecutor(): a process-wide QThreadPool of worker threads.
// - SerialExecutor: one job at a time, in order, on pool threads. A task bound to it
//   gives it up while it is suspended, so other jobs (or other tasks) interleave at
//   suspension points, as a serial worker that owns its state expects.
// - ThreadExecutor: one dedicated thread, for work that must stay on a single thread
//   (the database writer). Its jobs may hold the object that owns it: when the last
//   reference goes on its own thread, the thread finishes the queue and ends by itself.

#include "platform/runtime/ThreadSafety.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace runtime {

using Job = std::function<void()>;

class Executor {
public:
    virtual ~Executor() = default;
    // Runs the job later on this executor. Safe to call from any thread.
    virtual void enqueue(Job job) = 0;
    // True when the calling thread is currently running work of this executor.
    virtual bool isCurrent() const = 0;
};

std::shared_ptr<Executor> mainExecutor();
std::shared_ptr<Executor> threadPoolExecutor();

// True on the thread of the QCoreApplication (or the first thread that asked, when
// there is no application object yet).
bool isMainThread();

class SerialExecutor final : public Executor, public std::enable_shared_from_this<SerialExecutor> {
public:
    // Jobs run on `target` (the thread pool unless given), one at a time.
    static std::shared_ptr<SerialExecutor> create(std::string label,
                                                  std::shared_ptr<Executor> target = nullptr);
    void enqueue(Job job) override;
    bool isCurrent() const override;
    const std::string& label() const { return label_; }

private:
    struct Private {};

public:
    SerialExecutor(Private, std::string label, std::shared_ptr<Executor> target);

private:
    void drain();

    std::string label_;
    std::shared_ptr<Executor> target_;
    Mutex mutex_;
    std::deque<Job> jobs_ TOVO_GUARDED_BY(mutex_);
    bool scheduled_ TOVO_GUARDED_BY(mutex_) = false;
};

class ThreadExecutor final : public Executor {
public:
    // With `endsIdleAfter`, the thread ends once it has had no job for that long, and the
    // next job starts another: what the allocator caches for a thread (freed small blocks
    // no trim reaches) goes back with it. Jobs still run one at a time, in order.
    explicit ThreadExecutor(std::string name, std::chrono::milliseconds endsIdleAfter = {});
    // Runs the jobs already queued, then stops: joins the thread, or, when destroyed by
    // one of its own jobs, lets the thread end by itself once the queue is empty.
    ~ThreadExecutor() override;
    ThreadExecutor(const ThreadExecutor&) = delete;
    ThreadExecutor& operator=(const ThreadExecutor&) = delete;

    void enqueue(Job job) override;
    bool isCurrent() const override;

private:
    // Shared with the thread, so that it outlives this object when the thread is left to
    // finish by itself.
    struct State {
        std::string name;
        std::chrono::milliseconds endsIdleAfter{};
        Mutex mutex;
        std::condition_variable wake;
        std::deque<Job> jobs TOVO_GUARDED_BY(mutex);
        bool stopping TOVO_GUARDED_BY(mutex) = false;
        // The thread, and whether it still takes jobs (an idle one that ended takes none).
        std::thread thread TOVO_GUARDED_BY(mutex);
        bool running TOVO_GUARDED_BY(mutex) = false;
    };
    static void start(const std::shared_ptr<State>& state, const ThreadExecutor* identity) TOVO_REQUIRES(state->mutex);
    static void loop(State& state, const ThreadExecutor* identity);

    std::shared_ptr<State> state_;
};

} // namespace runtime
