/*
 * Turns a clock timer into ticks on the main thread. A running link sets a timer for the next
 * frame; when it fires, the link queues a tick on the main executor and sets the next timer, and
 * the tick ends in the callback given to start(). The ticker and its link hold each other, and
 * stop() breaks that cycle by making the link give up its target.
 */
#include "foundation/YDDevicePlatform/DisplayLinkFrameTicker.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <mutex>

namespace YDDevicePlatform {

// One running link: a timer per frame, each tick handed to the main thread. It holds
// its target strongly until invalidated, as a display link does.
class DisplayLinkFrameTicker::DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    DisplayLink(std::shared_ptr<runtime::Clock> clock, runtime::Clock::Duration period)
        : clock_(std::move(clock)), period_(period)
    {
    }

    void start(std::shared_ptr<DisplayLinkFrameTicker> target)
    {
        runtime::MutexLock lock(mutex_);
        target_ = std::move(target);
        next_ = clock_->now() + period_;
        scheduleLocked();
    }

    void invalidate()
    {
        // Both are taken out under the lock but let go after it, so neither the timer's cancel()
        // nor the release of the ticker runs with the mutex held.
        std::shared_ptr<runtime::ClockTimer> timer;
        std::shared_ptr<DisplayLinkFrameTicker> target;
        {
            runtime::MutexLock lock(mutex_);
            timer = std::exchange(timer_, nullptr);
            target = std::exchange(target_, nullptr);
        }
        if (timer)
            timer->cancel();
    }

private:
    void scheduleLocked() TOVO_REQUIRES(mutex_)
    {
        // The timer holds the link weakly, so a pending frame does not keep a dropped link alive.
        timer_ = clock_->schedule(next_, [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->fire();
        });
    }

    // On the clock's thread: hands the tick to the main thread and sets the next frame.
    // Frames missed while the machine was busy are skipped, not caught up.
    void fire()
    {
        runtime::MutexLock lock(mutex_);
        // A timer already firing while invalidate() ran ends here, and no further frame is set.
        if (!target_)
            return;
        runtime::mainExecutor()->enqueue([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self)
                return;
            std::shared_ptr<DisplayLinkFrameTicker> target;
            {
                // The target is read when the tick runs, so a tick queued before invalidate()
                // finds none. The mutex is free again before handleTick(), because the callback
                // may call stop(), which locks it.
                runtime::MutexLock lock(self->mutex_);
                target = self->target_;
            }
            if (target)
                target->handleTick();
        });
        const auto now = clock_->now();
        // Steps from the planned time, not from now, so the frames stay on one grid. With a period
        // of 10 ms, a frame due at 100 and now at 125, next_ goes 110, 120, 130.
        do
            next_ += period_;
        while (next_ <= now);
        scheduleLocked();
    }

    const std::shared_ptr<runtime::Clock> clock_;
    const runtime::Clock::Duration period_;
    runtime::Mutex mutex_;
    std::shared_ptr<DisplayLinkFrameTicker> target_ TOVO_GUARDED_BY(mutex_);
    std::shared_ptr<runtime::ClockTimer> timer_ TOVO_GUARDED_BY(mutex_);
    runtime::Clock::Instant next_ TOVO_GUARDED_BY(mutex_){};
};

std::shared_ptr<DisplayLinkFrameTicker> DisplayLinkFrameTicker::create(FrameRateRange preferredFrameRateRange,
                                                                       std::shared_ptr<runtime::Clock> clock,
                                                                       std::function<QDateTime()> currentDate)
{
    return std::make_shared<DisplayLinkFrameTicker>(Private{}, preferredFrameRateRange, std::move(clock),
                                                    std::move(currentDate));
}

DisplayLinkFrameTicker::DisplayLinkFrameTicker(Private, FrameRateRange range, std::shared_ptr<runtime::Clock> clock,
                                               std::function<QDateTime()> currentDate)
    : preferredFrameRateRange(range), clock(std::move(clock)), currentDate(std::move(currentDate))
{
}

void DisplayLinkFrameTicker::start(std::function<void(const QDateTime&)> onTick)
{
    // Has to come before onTick is set, because stop() clears it.
    stop();
    this->onTick = std::move(onTick);
    // A maximum of 120 with no preferred rate gives 120, a period of about 8.3 ms.
    float rate = preferredFrameRateRange.preferred > 0 ? preferredFrameRateRange.preferred : preferredFrameRateRange.maximum;
    if (rate <= 0)
        rate = 60;
    const auto period = std::chrono::duration_cast<runtime::Clock::Duration>(std::chrono::duration<double>(1.0 / rate));
    auto link = std::make_shared<DisplayLink>(clock, period);
    link->start(shared_from_this());
    displayLink = std::move(link);
}

void DisplayLinkFrameTicker::stop()
{
    if (displayLink)
        displayLink->invalidate();
    displayLink.reset();
    onTick = nullptr;
}

void DisplayLinkFrameTicker::handleTick()
{
    if (onTick)
        onTick(currentDate());
}

} // namespace YDDevicePlatform
