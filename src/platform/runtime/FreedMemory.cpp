#include "platform/runtime/FreedMemory.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"

#include <atomic>
#include <chrono>
#include <cstdlib> // the C library's own macros, __GLIBC__ among them

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace runtime {

namespace {

std::atomic<bool> pending{false};

} // namespace

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void releaseFreedMemorySoon()
{
    if (pending.exchange(true))
        return;
    static const auto clock = suspendingClock();
    // Letting the timer's handle go does not cancel it.
    clock->schedule(clock->now() + std::chrono::seconds(1), [] {
        threadPoolExecutor()->enqueue([] {
            pending.store(false);
            releaseFreedMemory();
        });
    });
}

} // namespace runtime
