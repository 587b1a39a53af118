#include "platform/runtime/Executor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <pthread.h>
#include <vector>

namespace runtime {

namespace {

thread_local const Executor* tlRunning = nullptr;

// Marks the executor whose work the current thread runs, restoring the outer one.
struct RunningScope {
    explicit RunningScope(const Executor* e) : previous(tlRunning) { tlRunning = e; }
    ~RunningScope() { tlRunning = previous; }
    const Executor* previous;
};

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class MainExecutor final : public Executor {
public:
    void enqueue(Job job) override
    {
        bool post = false;
        {
            std::lock_guard lock(mutex_);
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
            std::lock_guard lock(mutex_);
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

    std::mutex mutex_;
    std::deque<Job> jobs_;
    bool posted_ = false;
    std::once_flag receiverOnce_;
    QObject* receiver_ = nullptr; // lives as long as the process
};

class ThreadPool final : public Executor {
public:
    explicit ThreadPool(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            std::thread worker([this] { loop(); });
            pthread_setname_np(worker.native_handle(), "tovo-pool");
            worker.detach(); // the pool lives as long as the process
        }
    }

    void enqueue(Job job) override
    {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    bool isCurrent() const override { return tlRunning == this; }

private:
    void loop()
    {
        RunningScope scope(this);
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !jobs_.empty(); });
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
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
    static auto* pool = new std::shared_ptr<Executor>(
        std::make_shared<ThreadPool>(std::max(2u, std::thread::hardware_concurrency())));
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
        std::lock_guard lock(mutex_);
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
            std::lock_guard lock(mutex_);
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

ThreadExecutor::ThreadExecutor(std::string name)
{
    thread_ = std::thread([this] { loop(); });
    pthread_setname_np(thread_.native_handle(), name.substr(0, 15).c_str());
}

ThreadExecutor::~ThreadExecutor()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.get_id() == std::this_thread::get_id())
        qFatal("runtime: a ThreadExecutor cannot be destroyed by a job on its own thread");
    thread_.join();
}

void ThreadExecutor::enqueue(Job job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool ThreadExecutor::isCurrent() const
{
    return tlRunning == this;
}

void ThreadExecutor::loop()
{
    RunningScope scope(this);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace runtime
