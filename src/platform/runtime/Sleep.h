#pragma once
// Cancellable sleeps on an injectable clock.

#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"

namespace runtime {

// Suspends the current task until `deadline` on `clock`. Throws CancellationError when
// the task is cancelled before or during the wait; the clock's timer is cancelled then.
Task<void> sleepUntil(Clock::Instant deadline, std::shared_ptr<Clock> clock = suspendingClock());
Task<void> sleepFor(Clock::Duration duration, std::shared_ptr<Clock> clock = suspendingClock());

} // namespace runtime
