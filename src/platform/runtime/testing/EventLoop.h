#pragma once
// Test helpers that turn the Qt event loop until something has happened.

#include <chrono>
#include <functional>

namespace runtime::test {

using namespace std::chrono_literals;

// Processes events until `done` returns true. Returns false, after recording a test
// failure, when `timeout` passes first.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s);

// Processes the events that are already due, `turns` times over: enough to let work
// queued for "a later turn" run without waiting for anything else.
void drainEvents(int turns = 3);

} // namespace runtime::test
