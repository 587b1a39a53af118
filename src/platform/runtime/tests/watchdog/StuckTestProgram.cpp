// A test program whose one test never ends, run by the watchdog's tests (never by ctest):
// it starts a child that sleeps, says the child's process id, and then waits for ever in
// a function of its own, where its stack must show it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <spawn.h>

extern char** environ;

namespace {

[[gnu::noinline]] void waitsForEver()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace

TEST(StuckProgram, NeverEnds)
{
    pid_t child = -1;
    const char* const argv[] = {"/bin/sleep", "600", nullptr};
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    std::printf("child %d\n", int(child));
    std::fflush(stdout);
    waitsForEver();
}
