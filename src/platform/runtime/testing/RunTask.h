#pragma once
// Test helpers for tasks: turn the event loop until a task has finished.

#include "platform/runtime/Task.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

namespace runtime::test {

class TaskTimedOut : public std::runtime_error {
public:
    TaskTimedOut() : std::runtime_error("the task did not finish in time") {}
};

// Turns the event loop until the task has finished and returns its value (or rethrows
// its failure). After `timeout` the test fails and TaskTimedOut is thrown.
template <typename T>
T runUntilDone(const TaskHandle<T>& handle, std::chrono::milliseconds timeout = defaultWait)
{
    if (!runUntil([&] { return handle.isFinished(); }, timeout))
        throw TaskTimedOut();
    return handle.get();
}

// Spawns `makeTask` on the main executor and runs it to its end.
template <typename F>
auto runTask(F makeTask, std::chrono::milliseconds timeout = defaultWait)
{
    return runUntilDone(spawnOnMain(std::move(makeTask)), timeout);
}

} // namespace runtime::test
