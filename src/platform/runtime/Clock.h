#pragma once
// Clocks that tasks sleep on, injectable so tests run on a manual clock.
//
// - suspendingClock(): CLOCK_MONOTONIC; stands still while the machine sleeps.
// - continuousClock(): CLOCK_BOOTTIME; keeps counting while the machine sleeps, and
//   its timers (timerfd on CLOCK_BOOTTIME) fire on time after a wake-up.
// - ManualClock: time moves only when a test advances it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include "platform/runtime/ThreadSafety.h"

namespace runtime {

class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    // After cancel() returns the timer's action does not start (it may already be
    // running on another thread). Cancelling twice, or after firing, does nothing.
    virtual void cancel() = 0;
};

class Clock {
public:
    using Duration = std::chrono::nanoseconds;
    // A point in time, measured from the clock's own origin; instants of different
    // clocks are not comparable.
    using Instant = std::chrono::nanoseconds;

    virtual ~Clock() = default;
    virtual Instant now() const = 0;
    // Calls `fire` once, at or after `deadline`, on a thread of the clock's choosing,
    // unless the returned timer is cancelled first. `fire` must be quick; it usually
    // hands work to an executor.
    virtual std::shared_ptr<ClockTimer> schedule(Instant deadline, std::function<void()> fire) = 0;
};

std::shared_ptr<Clock> suspendingClock();
std::shared_ptr<Clock> continuousClock();

// A clock for tests: now() starts at zero and changes only through advance().
class ManualClock final : public Clock {
public:
    Instant now() const override;
    std::shared_ptr<ClockTimer> schedule(Instant deadline, std::function<void()> fire) override;

    // Moves time forward, firing every timer that falls due, in deadline order (equal
    // deadlines in scheduling order); during each firing now() reads that deadline.
    void advance(Duration by);
    void advanceTo(Instant instant);
    // Timers scheduled and neither fired nor cancelled.
    std::size_t pendingCount() const;

private:
    class Timer;

    mutable Mutex mutex_;
    Instant now_ TOVO_GUARDED_BY(mutex_){0};
    std::uint64_t nextId_ TOVO_GUARDED_BY(mutex_) = 0;
    // Keyed by (deadline, id): deadline order, then scheduling order.
    std::map<std::pair<Instant, std::uint64_t>, std::function<void()>> timers_ TOVO_GUARDED_BY(mutex_);
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace runtime
