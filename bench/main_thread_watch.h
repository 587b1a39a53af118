#pragma once
// The longest stretch the main thread goes without turning its event loop while some
// work runs to its end: what the benchmarks of big answers and the screens they fill
// report as "longest_main_thread_ms". A zero timer marks each turn; the gap between two
// marks is a stretch. And the processor time of the calling thread, for a thread's share
// over a stretch of wall time.

#include "platform/runtime/Task.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>

#include <sys/resource.h>

namespace bench {

// The calling thread's processor time so far (user and system), seconds.
inline double threadSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct MainThreadWatch {
    using Clock = std::chrono::steady_clock;

    Clock::duration longest{};
    Clock::time_point last = Clock::now();
    QTimer beat;

    MainThreadWatch()
    {
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longest = std::max(longest, now - last);
            last = now;
        });
    }

    // Turns the event loop until `done`, `start` having begun the work on it.
    void run(const std::function<void()>& start, const std::function<bool()>& done)
    {
        longest = {};
        last = Clock::now();
        beat.start();
        start();
        // One pass of the loop at a time, so the work is seen done as soon as it is: given a
        // time, a pass would go on turning the beat for all of it.
        while (!done())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        beat.stop();
        longest = std::max(longest, Clock::now() - last);
    }

    template <typename T>
    void run(runtime::TaskHandle<T>& task)
    {
        run([] {}, [&task] { return task.isFinished(); });
    }

    double longestMilliseconds() const { return std::chrono::duration<double, std::milli>(longest).count(); }
};

} // namespace bench
