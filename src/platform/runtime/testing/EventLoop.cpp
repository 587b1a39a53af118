/*
 * Turns the Qt event loop for a waiting test and measures the process meanwhile. runUntil
 * alternates the caller's condition with a WaitWatch turn and a short sleep, and when the deadline
 * passes it puts the watch's account into the test failure. The watch reads its clocks when it is
 * made, so its figures cover the time from then until saw() is called.
 */
#include "platform/runtime/testing/EventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <time.h>

namespace runtime::test {

namespace {

// Nanoseconds on the given clock, or 0 when it cannot be read: 2 s and 5 ns give 2'000'000'005.
std::int64_t cpuNs(clockid_t clock)
{
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0)
        return 0;
    return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

std::string fixed(double value, const char* format)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

WaitWatch::WaitWatch()
    : started_(std::chrono::steady_clock::now())
    , processStartedNs_(cpuNs(CLOCK_PROCESS_CPUTIME_ID))
    , threadStartedNs_(cpuNs(CLOCK_THREAD_CPUTIME_ID))
{
}

void WaitWatch::turn(std::chrono::milliseconds most)
{
    const auto began = std::chrono::steady_clock::now();
    // The time limit cannot interrupt a handler that is already running, so a turn may last longer
    // than `most`; longestTurn_ records that.
    QCoreApplication::processEvents(QEventLoop::AllEvents, int(most.count()));
    longestTurn_ = std::max(longestTurn_, std::chrono::steady_clock::now() - began);
    ++turns_;
}

std::string WaitWatch::saw() const
{
    using std::chrono::duration;
    const double passed = duration<double>(std::chrono::steady_clock::now() - started_).count();
    // This clock adds up every thread, so it can exceed the time passed: four busy threads can use
    // 4.00 s in 1.00 s.
    const double process = double(cpuNs(CLOCK_PROCESS_CPUTIME_ID) - processStartedNs_) / 1e9;
    const double thread = double(cpuNs(CLOCK_THREAD_CPUTIME_ID) - threadStartedNs_) / 1e9;
    // The kernel keeps one folder here for each thread of the process.
    const auto threads = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    double load[1] = {-1};
    const bool loadKnown = getloadavg(load, 1) == 1;
    return std::to_string(turns_) + " turns of the event loop (the longest "
        + fixed(duration<double, std::milli>(longestTurn_).count(), "%.0f") + " ms); this process ran "
        + fixed(process, "%.2f") + " s of processor time in " + fixed(passed, "%.2f") + " s on "
        + std::to_string(threads) + " threads, this thread " + fixed(thread, "%.2f") + " s; load average "
        + (loadKnown ? fixed(load[0], "%.1f") : std::string("unknown"));
}

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout, CalledFrom where,
              const char* waitedFor)
{
    WaitWatch watch;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is checked before the deadline, so one that comes true during the last turn
    // still succeeds, and one already true returns without turning the loop.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE_AT(where.file, where.line)
                << "gave up after " << timeout.count()
                << " ms waiting on the event loop for " << waitedFor << ": " << watch.saw();
            return false;
        }
        watch.turn(10ms);
        // Work finishing on other threads posts back to us; don't spin flat out.
        if (!done())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void drainEvents(int turns)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace runtime::test
