#pragma once
// Test helpers that turn the Qt event loop until something has happened.

#include <chrono>
#include <functional>

namespace runtime::test {

using namespace std::chrono_literals;

// How long a test waits for work on other threads (a loopback server, a worker) before
// it fails. Generous: a sanitizer build on a busy two-core machine is many times slower
// than a developer's, and a passing test never waits this long.
inline constexpr std::chrono::milliseconds defaultWait = 30s;

// Processes events until `done` returns true. Returns false, after recording a test
// failure, when `timeout` passes first.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = defaultWait);

// Processes the events that are already due, `turns` times over: enough to let work
// queued for "a later turn" run without waiting for anything else.
void drainEvents(int turns = 3);

} // namespace runtime::test
