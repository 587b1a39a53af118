#pragma once
// Test helpers for tasks: turn the event loop until a task has finished.

#include "platform/runtime/Task.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <string>

namespace runtime::test {

class TaskTimedOut : public std::runtime_error {
public:
    explicit TaskTimedOut(CalledFrom where = {})
        : std::runtime_error(std::string("the task waited on at ") + where.file + ':' + std::to_string(where.line)
                             + " did not finish in time")
    {
    }
};

// Turns the event loop until the task has finished and returns its value (or rethrows
// its failure). After `timeout` the test fails at `where` and TaskTimedOut is thrown.
template <typename T>
T runUntilDone(const TaskHandle<T>& handle, std::chrono::milliseconds timeout = defaultWait, CalledFrom where = {})
{
    if (!runUntil([&] { return handle.isFinished(); }, timeout, where, "the task to finish"))
        throw TaskTimedOut(where);
    return handle.get();
}

// Spawns `makeTask` on the main executor and runs it to its end.
template <typename F>
auto runTask(F makeTask, std::chrono::milliseconds timeout = defaultWait, CalledFrom where = {})
{
    return runUntilDone(spawnOnMain(std::move(makeTask)), timeout, where);
}

} // namespace runtime::test
