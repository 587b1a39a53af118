#pragma once
// Test helpers that turn the Qt event loop until something has happened. A wait that
// gives up fails the test at the line that asked for it (`CalledFrom`, filled in by the
// default argument; a fixture's own wait helper takes one and passes it on) and says what
// it saw of the process meanwhile, so a failure tells a starved process from a stuck one:
//
//   ASSERT_TRUE(runtime::test::runUntil([&] { return seen.size() == 2; }));
//   void waitForFrames(int count, runtime::test::CalledFrom where = {})
//   { ASSERT_TRUE(runtime::test::runUntil([&] { return frames() >= count; }, runtime::test::defaultWait, where)); }

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace runtime::test {

using namespace std::chrono_literals;

// How long a test waits for work on other threads (a loopback server, a worker) before
// it fails. Generous: a sanitizer build on a busy two-core machine is many times slower
// than a developer's, and a passing test never waits this long.
inline constexpr std::chrono::milliseconds defaultWait = 30s;

// The line of a test that asked for a wait. As a defaulted argument it is the caller's.
struct CalledFrom {
    const char* file = __builtin_FILE();
    int line = __builtin_LINE();
};

// Turns the event loop for a wait and notes what the process did meanwhile: how many
// turns, the longest one (a main thread held by one handler), and the processor time the
// process and this thread took against the time that passed (none on an idle computer:
// stuck; little on a loaded one: starved). Main thread only.
class WaitWatch {
public:
    WaitWatch();
    // Processes the events that are due, waiting at most `most` for one.
    void turn(std::chrono::milliseconds most);
    // "2931 turns of the event loop (the longest 45 ms); this process ran 0.31 s of
    // processor time in 30.00 s on 17 threads, this thread 0.05 s; load average 11.2"
    std::string saw() const;

private:
    std::chrono::steady_clock::time_point started_;
    std::int64_t processStartedNs_ = 0;
    std::int64_t threadStartedNs_ = 0;
    std::int64_t turns_ = 0;
    std::chrono::steady_clock::duration longestTurn_{};
};

// Processes events until `done` returns true. Returns false, after recording a test
// failure at `where` that says what it waited for and what the wait saw, when `timeout`
// passes first.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = defaultWait,
              CalledFrom where = {}, const char* waitedFor = "the condition asked there");

// Processes the events that are already due, `turns` times over: enough to let work
// queued for "a later turn" run without waiting for anything else.
void drainEvents(int turns = 3);

} // namespace runtime::test
