#include "platform/runtime/Sleep.h"

#include "platform/runtime/Continuation.h"

namespace runtime {

namespace {

// The race between the timer and a cancellation: whichever comes first resumes the
// sleeper, the other finds the sleep over and does nothing.
struct SleepState {
    Mutex mutex;
    bool over TOVO_GUARDED_BY(mutex) = false;
    std::optional<Continuation<void>> continuation TOVO_GUARDED_BY(mutex);
    std::shared_ptr<ClockTimer> timer TOVO_GUARDED_BY(mutex);

    void arm(Clock& clock, Clock::Instant deadline, Continuation<void> c, std::shared_ptr<SleepState> self)
    {
        MutexLock lock(mutex);
        if (over) { // cancelled before the wait began
            c.resumeThrowing(CancellationError());
            return;
        }
        continuation = std::move(c);
        timer = clock.schedule(deadline, [self] { self->finish(false); });
    }

    void finish(bool cancelled)
    {
        std::optional<Continuation<void>> c;
        std::shared_ptr<ClockTimer> t;
        {
            MutexLock lock(mutex);
            if (over)
                return;
            over = true;
            c = std::move(continuation);
            t = std::move(timer); // breaks the state -> timer -> action -> state cycle
        }
        if (cancelled && t)
            t->cancel();
        if (!c)
            return;
        if (cancelled)
            c->resumeThrowing(CancellationError());
        else
            c->resume();
    }
};

} // namespace

Task<void> sleepUntil(Clock::Instant deadline, std::shared_ptr<Clock> clock)
{
    checkCancellation();
    auto state = std::make_shared<SleepState>();
    CancellationHandler onCancel([state] { state->finish(true); });
    co_await withContinuation<void>([&](Continuation<void> c) {
        state->arm(*clock, deadline, std::move(c), state);
    });
}

Task<void> sleepFor(Clock::Duration duration, std::shared_ptr<Clock> clock)
{
    return sleepUntil(clock->now() + duration, clock);
}

} // namespace runtime
