#include "platform/runtime/Executor.h"
#include "platform/runtime/BackgroundExecutor.h"
#include "platform/runtime/Cores.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVO_LEAK_CHECKED 1
#include <link.h>
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace runtime {

namespace {

thread_local const Executor* tlRunning = nullptr;
// Set once this thread has lowered itself to the lowest priority (which it cannot undo).
thread_local bool tlLowered = false;

// Marks the executor whose work the current thread runs, restoring the outer one.
struct RunningScope {
    explicit RunningScope(const Executor* e) : previous(tlRunning) { tlRunning = e; }
    ~RunningScope() { tlRunning = previous; }
    const Executor* previous;
};

#ifdef TOVO_LEAK_CHECKED
// LeakSanitizer scans only the run of static TLS blocks it takes as adjacent to libc's,
// and a block past a small alignment gap (a library whose TLS is aligned to 1 or 2) ends
// the run, so what a worker thread keeps in a thread_local of a library beyond it (a
// reused text buffer, a parser) was reported at exit while the thread still held it. A
// worker thread names each of its TLS blocks as a root of the check for as long as it lives.
class ThreadLocalRoots {
public:
    // Named once the loader's lock is let go: the check at exit takes its own lock and
    // then the loader's, so naming a root while walking the libraries would wait for it
    // while it waits for us (a thread started or ending as the process exits).
    ThreadLocalRoots()
    {
        dl_iterate_phdr(&ThreadLocalRoots::collect, this);
        for (int i = 0; i < count_; ++i)
            __lsan_register_root_region(regions_[i].begin, regions_[i].size);
    }
    ~ThreadLocalRoots()
    {
        for (int i = 0; i < count_; ++i)
            __lsan_unregister_root_region(regions_[i].begin, regions_[i].size);
    }
    ThreadLocalRoots(const ThreadLocalRoots&) = delete;
    ThreadLocalRoots& operator=(const ThreadLocalRoots&) = delete;

private:
    static int collect(dl_phdr_info* info, size_t, void* data)
    {
        auto* self = static_cast<ThreadLocalRoots*>(data);
        // Null for a library loaded later whose block this thread has not made yet: the
        // check follows those blocks itself.
        if (info->dlpi_tls_data == nullptr)
            return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            const auto& header = info->dlpi_phdr[i];
            if (header.p_type != PT_TLS || header.p_memsz == 0 || self->count_ == kMaxRegions)
                continue;
            // Held in place, not on the heap: the heap block would be reported in turn.
            self->regions_[self->count_++] = {info->dlpi_tls_data, header.p_memsz};
        }
        return 0;
    }

    static constexpr int kMaxRegions = 256;
    struct Region {
        const void* begin;
        size_t size;
    };
    Region regions_[kMaxRegions] = {};
    int count_ = 0;
};

void keepThreadLocalsInView()
{
    thread_local ThreadLocalRoots roots;
    (void)roots;
}
#else
void keepThreadLocalsInView() {}
#endif

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class MainExecutor final : public Executor {
public:
    void enqueue(Job job) override
    {
        bool post = false;
        {
            MutexLock lock(mutex_);
            jobs_.push_back(std::move(job));
            post = !posted_;
            posted_ = true;
        }
        if (post)
            QCoreApplication::postEvent(receiver(), new QEvent(kDrainEvent));
    }

    bool isCurrent() const override { return isMainThread(); }

    // Runs the jobs queued before this turn; jobs they queue wait for the next turn,
    // so other events (timers, input) are never starved.
    void drain()
    {
        std::deque<Job> batch;
        {
            MutexLock lock(mutex_);
            batch.swap(jobs_);
            posted_ = false;
        }
        RunningScope scope(this);
        for (auto& job : batch)
            job();
    }

private:
    class Receiver final : public QObject {
    public:
        explicit Receiver(MainExecutor* owner) : owner_(owner) {}
        bool event(QEvent* e) override
        {
            if (e->type() != kDrainEvent)
                return QObject::event(e);
            owner_->drain();
            return true;
        }

    private:
        MainExecutor* owner_;
    };

    QObject* receiver()
    {
        std::call_once(receiverOnce_, [this] {
            receiver_ = new Receiver(this);
            if (auto* app = QCoreApplication::instance())
                receiver_->moveToThread(app->thread());
        });
        return receiver_;
    }

    Mutex mutex_;
    std::deque<Job> jobs_ TOVO_GUARDED_BY(mutex_);
    bool posted_ TOVO_GUARDED_BY(mutex_) = false;
    std::once_flag receiverOnce_;
    QObject* receiver_ = nullptr; // lives as long as the process
};

// A thread idle this long ends. Each keeps what glibc caches for it (freed small blocks
// no trim reaches) and what its thread-locals hold, and a session's bursts grow the pool
// to a thread a core; ended, that goes back to the arenas, and the release that follows
// work five seconds on gives it back. Starting a thread again costs some microseconds.
constexpr int kIdleThreadMs = 2000;

// A new thread takes the scheduling policy and nice value of the thread that starts it,
// and a pool starts its threads from whichever thread asks for a job when none is idle:
// asked for from a lowered thread, a pool thread would run every job of its life at the
// lowest priority. Such asks are handed to this thread, started with the pool, to make.
class PoolStarter {
public:
    PoolStarter()
    {
        std::thread([this] { run(); }).detach();
    }

    void hand(std::function<void()> start)
    {
        {
            MutexLock lock(mutex_);
            starts_.push_back(std::move(start));
        }
        wake_.notify_one();
    }

private:
    [[noreturn]] void run()
    {
        for (;;) {
            std::function<void()> start;
            {
                UniqueLock lock(mutex_);
                while (starts_.empty())
                    lock.wait(wake_);
                start = std::move(starts_.front());
                starts_.pop_front();
            }
            start();
        }
    }

    Mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> starts_ TOVO_GUARDED_BY(mutex_);
};

class ThreadPool final : public Executor {
public:
    enum class Priority { normal, lowest };

    explicit ThreadPool(int count, Priority priority = Priority::normal) : priority_(priority)
    {
        pool_.setMaxThreadCount(count);
        pool_.setExpiryTimeout(kIdleThreadMs);
        pool_.setObjectName(priority == Priority::lowest ? QStringLiteral("tovo-background")
                                                         : QStringLiteral("tovo-pool"));
        if (priority == Priority::normal)
            starter_ = new PoolStarter; // lives as long as the process, as the pool does
    }

    void enqueue(Job job) override
    {
        auto run = [this, job = std::move(job)]() mutable {
            keepThreadLocalsInView();
            // The threads are this pool's alone, and a priority once lowered stays.
            if (priority_ == Priority::lowest)
                lowerToLowestPriority();
            RunningScope scope(this);
            job();
            // Released here, on the worker, while the scope still marks it as ours.
            job = nullptr;
        };
        if (starter_ && tlLowered) {
            starter_->hand([this, run = std::move(run)]() mutable { pool_.start(std::move(run)); });
            return;
        }
        pool_.start(std::move(run));
    }

    bool isCurrent() const override { return tlRunning == this; }

private:
    const Priority priority_;
    QThreadPool pool_;
    PoolStarter* starter_ = nullptr;
};

} // namespace

bool isMainThread()
{
    if (auto* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    static const std::thread::id first = std::this_thread::get_id();
    return std::this_thread::get_id() == first;
}

std::shared_ptr<Executor> mainExecutor()
{
    // Never destroyed: work may still be queued while static objects are torn down.
    static auto* main = new std::shared_ptr<Executor>(std::make_shared<MainExecutor>());
    return *main;
}

std::shared_ptr<Executor> threadPoolExecutor()
{
    // By the cores this process may use: pinned to two of a big machine's, a burst would
    // otherwise start a thread for each of the machine's cores. Four at the least, so that
    // short work goes on beside jobs that wait (a working copy waits on its child).
    static auto* pool = new std::shared_ptr<Executor>(std::make_shared<ThreadPool>(std::max(4, usableCores())));
    return *pool;
}

void lowerToLowestPriority()
{
    tlLowered = true;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
    // Pid 0 is the calling thread alone; any thread may lower itself to the idle policy.
    const sched_param none{};
    ::sched_setscheduler(0, SCHED_IDLE, &none);
}

std::shared_ptr<Executor> backgroundExecutor()
{
    static auto* pool = new std::shared_ptr<Executor>(std::make_shared<ThreadPool>(2, ThreadPool::Priority::lowest));
    return *pool;
}

// MARK: SerialExecutor

std::shared_ptr<SerialExecutor> SerialExecutor::create(std::string label, std::shared_ptr<Executor> target)
{
    return std::make_shared<SerialExecutor>(Private{}, std::move(label),
                                            target ? std::move(target) : threadPoolExecutor());
}

SerialExecutor::SerialExecutor(Private, std::string label, std::shared_ptr<Executor> target)
    : label_(std::move(label)), target_(std::move(target))
{
}

void SerialExecutor::enqueue(Job job)
{
    bool schedule = false;
    {
        MutexLock lock(mutex_);
        jobs_.push_back(std::move(job));
        schedule = !scheduled_;
        scheduled_ = true;
    }
    if (schedule)
        target_->enqueue([self = shared_from_this()] { self->drain(); });
}

bool SerialExecutor::isCurrent() const
{
    return tlRunning == this;
}

void SerialExecutor::drain()
{
    RunningScope scope(this);
    // A bounded batch, then the pool thread is handed back so one busy serial
    // executor cannot hold a worker forever.
    for (int i = 0; i < 64; ++i) {
        Job job;
        {
            MutexLock lock(mutex_);
            if (jobs_.empty()) {
                scheduled_ = false;
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
    target_->enqueue([self = shared_from_this()] { self->drain(); });
}

// MARK: ThreadExecutor

ThreadExecutor::ThreadExecutor(std::string name, std::chrono::milliseconds endsIdleAfter)
    : state_(std::make_shared<State>())
{
    state_->name = name.substr(0, 15);
    state_->endsIdleAfter = endsIdleAfter;
    MutexLock lock(state_->mutex);
    start(state_, this);
}

void ThreadExecutor::start(const std::shared_ptr<State>& state, const ThreadExecutor* identity)
{
    // One that ended idle has let go of the lock for good: joined at once.
    if (state->thread.joinable())
        state->thread.join();
    state->running = true;
    state->thread = std::thread([state, identity] { loop(*state, identity); });
    pthread_setname_np(state->thread.native_handle(), state->name.c_str());
}

ThreadExecutor::~ThreadExecutor()
{
    std::thread thread;
    {
        MutexLock lock(state_->mutex);
        state_->stopping = true;
        thread = std::move(state_->thread);
    }
    state_->wake.notify_one();
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

void ThreadExecutor::enqueue(Job job)
{
    {
        MutexLock lock(state_->mutex);
        state_->jobs.push_back(std::move(job));
        if (!state_->running && !state_->stopping) {
            start(state_, this);
            return;
        }
    }
    state_->wake.notify_one();
}

bool ThreadExecutor::isCurrent() const
{
    return tlRunning == this;
}

void ThreadExecutor::loop(State& state, const ThreadExecutor* identity)
{
    keepThreadLocalsInView();
    // The identity is only compared, never followed: the executor may be gone.
    RunningScope scope(identity);
    for (;;) {
        Job job;
        {
            UniqueLock lock(state.mutex);
            const auto idleEnd = std::chrono::steady_clock::now() + state.endsIdleAfter;
            while (!state.stopping && state.jobs.empty()) {
                if (state.endsIdleAfter.count() <= 0) {
                    lock.wait(state.wake);
                    continue;
                }
                if (lock.waitUntil(state.wake, idleEnd) == std::cv_status::timeout && state.jobs.empty()
                    && !state.stopping) {
                    // Under the lock: a job asked for from now on starts a thread.
                    state.running = false;
                    return;
                }
            }
            if (state.jobs.empty())
                return;
            job = std::move(state.jobs.front());
            state.jobs.pop_front();
        }
        job();
        // Released before waiting again: a job may hold the executor's last owner.
        job = nullptr;
    }
}

void assertMainThread(const char* where)
{
#ifndef NDEBUG
    if (!isMainThread())
        qFatal("%s must be called on the main thread", where);
#else
    (void)where;
#endif
}

} // namespace runtime
