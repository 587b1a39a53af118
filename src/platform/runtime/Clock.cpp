/*
 * Keeps pending timers in maps sorted by deadline and runs their actions when time reaches them. A
 * system clock has its own thread: schedule() files an action under the mutex and pokes the thread
 * if it is the new earliest, and loop() moves due actions out, runs them unlocked and sleeps until
 * the next deadline. The manual clock has no thread, so actions run inside advanceTo() on the
 * caller's thread. In both, a timer handle holds the map key with which cancel() finds and erases
 * the entry.
 */
#include "platform/runtime/Clock.h"

#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>

namespace runtime {

namespace {

Clock::Instant readClock(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// One thread per system clock sleeps on a timerfd of that clock, armed for the
// earliest pending deadline; an eventfd wakes it when an earlier timer arrives.
class SystemClock final : public Clock {
public:
    SystemClock(clockid_t id, const char* threadName) : id_(id)
    {
        timerFd_ = timerfd_create(id, TFD_CLOEXEC | TFD_NONBLOCK);
        wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (timerFd_ < 0 || wakeFd_ < 0)
            qFatal("runtime: cannot create the clock's timer descriptors: %s", std::strerror(errno));
        std::thread worker([this] { loop(); });
        // Linux allows 15 characters in a thread name, and both names passed in below are exactly
        // that long. Set before detach(), after which the handle is gone.
        pthread_setname_np(worker.native_handle(), threadName);
        worker.detach(); // system clocks live as long as the process
    }

    Instant now() const override { return readClock(id_); }

    std::shared_ptr<ClockTimer> schedule(Instant deadline, std::function<void()> fire) override
    {
        std::uint64_t id;
        bool earliest;
        {
            MutexLock lock(mutex_);
            // The id keeps timers with equal deadlines apart as map keys and places them in
            // scheduling order.
            id = nextId_++;
            auto it = timers_.emplace(std::make_pair(deadline, id), std::move(fire)).first;
            // With a timer pending at 500, a new one at 300 must cut the sleep short; one at 800
            // can wait for a later pass over the map.
            earliest = it == timers_.begin();
        }
        if (earliest)
            poke();
        return std::make_shared<Timer>(this, deadline, id);
    }

private:
    class Timer final : public ClockTimer {
    public:
        Timer(SystemClock* clock, Instant deadline, std::uint64_t id)
            : clock_(clock), deadline_(deadline), id_(id) {}
        void cancel() override
        {
            std::function<void()> dropped; // released outside the lock
            MutexLock lock(clock_->mutex_);
            auto it = clock_->timers_.find({deadline_, id_});
            if (it != clock_->timers_.end()) {
                dropped = std::move(it->second);
                clock_->timers_.erase(it);
            }
        }

    private:
        SystemClock* clock_; // system clocks are never destroyed
        Instant deadline_;
        std::uint64_t id_;
    };

    void poke()
    {
        std::uint64_t one = 1;
        // The write can fail when the counter is full, but the descriptor is then readable and
        // wakes the thread anyway.
        [[maybe_unused]] auto n = ::write(wakeFd_, &one, sizeof one);
    }

    void arm(Instant deadline)
    {
        itimerspec spec{};
        if (deadline.count() > 0) {
            // 2,500,000,000 ns becomes 2 s and 500,000,000 ns.
            spec.it_value.tv_sec = static_cast<time_t>(deadline.count() / 1'000'000'000);
            spec.it_value.tv_nsec = static_cast<long>(deadline.count() % 1'000'000'000);
        } else {
            spec.it_value.tv_nsec = 1; // zero would disarm; 1 ns absolute is long past
        }
        timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &spec, nullptr);
    }

    void loop()
    {
        for (;;) {
            std::vector<std::function<void()>> due;
            std::optional<Instant> next;
            {
                MutexLock lock(mutex_);
                const Instant current = readClock(id_);
                while (!timers_.empty() && timers_.begin()->first.first <= current) {
                    due.push_back(std::move(timers_.begin()->second));
                    timers_.erase(timers_.begin());
                }
                if (!timers_.empty())
                    next = timers_.begin()->first.first;
            }
            for (auto& fire : due)
                fire();
            // Releases the captures now; otherwise they would live through the poll, which may
            // sleep without limit.
            due.clear();

            if (next) {
                // The value may be out of date by now: an earlier timer added by an action has
                // poked wakeFd_, and a cancelled one costs only an idle pass.
                arm(*next);
            } else {
                itimerspec off{};
                timerfd_settime(timerFd_, 0, &off, nullptr);
            }
            pollfd fds[2] = {{timerFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                qFatal("runtime: clock poll failed: %s", std::strerror(errno));
            std::uint64_t drained;
            // Undrained descriptors would make the next poll return at once. Draining loses no
            // poke, since its timer was in the map first and the next pass reads the map.
            while (::read(timerFd_, &drained, sizeof drained) > 0) {}
            while (::read(wakeFd_, &drained, sizeof drained) > 0) {}
        }
    }

    clockid_t id_;
    int timerFd_ = -1;
    int wakeFd_ = -1;
    Mutex mutex_;
    std::uint64_t nextId_ TOVO_GUARDED_BY(mutex_) = 0;
    std::map<std::pair<Instant, std::uint64_t>, std::function<void()>> timers_ TOVO_GUARDED_BY(mutex_);
};

} // namespace

std::shared_ptr<Clock> suspendingClock()
{
    // The pointer is never deleted, so no destructor runs at exit while the detached thread still
    // uses the clock.
    static auto* clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>(CLOCK_MONOTONIC, "tovo-clock-mono"));
    return *clock;
}

std::shared_ptr<Clock> continuousClock()
{
    static auto* clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>(CLOCK_BOOTTIME, "tovo-clock-boot"));
    return *clock;
}

// MARK: ManualClock

class ManualClock::Timer final : public ClockTimer {
public:
    Timer(ManualClock* clock, std::weak_ptr<int> alive, Instant deadline, std::uint64_t id)
        : clock_(clock), alive_(std::move(alive)), deadline_(deadline), id_(id) {}
    void cancel() override
    {
        // A timer may outlive its clock in a test; then there is nothing to cancel.
        auto alive = alive_.lock();
        if (!alive)
            return;
        // Declared before the lock so that it is destroyed after the unlock, as the captures'
        // destructors may call this clock.
        std::function<void()> dropped;
        MutexLock lock(clock_->mutex_);
        auto it = clock_->timers_.find({deadline_, id_});
        if (it != clock_->timers_.end()) {
            dropped = std::move(it->second);
            clock_->timers_.erase(it);
        }
    }

private:
    ManualClock* clock_;
    std::weak_ptr<int> alive_;
    Instant deadline_;
    std::uint64_t id_;
};

Clock::Instant ManualClock::now() const
{
    MutexLock lock(mutex_);
    return now_;
}

std::shared_ptr<ClockTimer> ManualClock::schedule(Instant deadline, std::function<void()> fire)
{
    MutexLock lock(mutex_);
    const auto id = nextId_++;
    // A past deadline waits too: at 100, a timer for 50 fires on advance(0), and now() stays 100.
    timers_.emplace(std::make_pair(deadline, id), std::move(fire));
    return std::make_shared<Timer>(this, alive_, deadline, id);
}

void ManualClock::advance(Duration by)
{
    advanceTo(now() + by);
}

void ManualClock::advanceTo(Instant instant)
{
    for (;;) {
        // Takes one timer per pass and rereads the map: from 0, advanceTo(50) fires a timer at 10
        // and, if its action adds one at 30, fires that too before time ends at 50.
        std::function<void()> fire;
        {
            MutexLock lock(mutex_);
            if (timers_.empty() || timers_.begin()->first.first > instant) {
                // Time does not run backwards: advanceTo(20) at 50 leaves it at 50.
                now_ = std::max(now_, instant);
                return;
            }
            now_ = std::max(now_, timers_.begin()->first.first);
            fire = std::move(timers_.begin()->second);
            timers_.erase(timers_.begin());
        }
        fire();
    }
}

std::size_t ManualClock::pendingCount() const
{
    MutexLock lock(mutex_);
    return timers_.size();
}

} // namespace runtime
