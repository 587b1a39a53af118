#pragma once
// The clocks a camera screen runs on: the host clock its recording model reads (seconds)
// and the clock its notices, hold timer and undo window sleep on. Tests give both a
// manual clock; the application takes the defaults.
//
//   auto manual = std::make_shared<runtime::ManualClock>();
//   RecordingClocks clocks = RecordingClocks::manual(manual);
//   manual->advance(4s);                       // the undo window closes
//
// Plain values; main thread.

#include "platform/runtime/Clock.h"

#include <functional>
#include <memory>

namespace YDVideoCapture {

struct RecordingClocks {
    // Host seconds (CLOCK_MONOTONIC); none: the suspending clock's.
    std::function<double()> now;
    // What timers sleep on; none: the continuous clock (it counts the machine's sleep).
    std::shared_ptr<runtime::Clock> timers;

    // Both read `clock`: `now` is its time in seconds.
    static RecordingClocks manual(std::shared_ptr<runtime::Clock> clock);
    // The defaults filled in.
    RecordingClocks resolved() const;
};

} // namespace YDVideoCapture
