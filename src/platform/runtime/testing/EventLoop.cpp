#include "platform/runtime/testing/EventLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>
#include <thread>

namespace runtime::test {

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ADD_FAILURE() << "timed out after " << timeout.count() << " ms waiting on the event loop";
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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
