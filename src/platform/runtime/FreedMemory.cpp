#include "platform/runtime/FreedMemory.h"

#include "platform/ondemand/OnDemand.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>
#include <chrono>
#include <cstdlib> // the C library's own macros, __GLIBC__ among them
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace runtime {

namespace {

using namespace std::chrono_literals;

struct Pending {
    Mutex mutex;
    bool scheduled TOVO_GUARDED_BY(mutex) = false;
    Clock::Instant first TOVO_GUARDED_BY(mutex){};
    Clock::Instant due TOVO_GUARDED_BY(mutex){};
};

Pending& pending()
{
    static auto* state = new Pending;
    return *state;
}

const std::shared_ptr<Clock>& releaseClock()
{
    static const auto clock = suspendingClock();
    return clock;
}

// One more release this long after each: what the work's last steps free a moment after
// its last ask (a reply deleted later, a pass's buffers let go by the next turn) would
// otherwise stay with the allocator until some later work asks again.
constexpr auto kTrailingRelease = 5s;

// At the time due, or again at the new time when later asks moved it.
void releaseWhenDue()
{
    auto& state = pending();
    std::optional<Clock::Instant> later;
    {
        MutexLock lock(state.mutex);
        if (releaseClock()->now() < state.due)
            later = state.due;
        else
            state.scheduled = false;
    }
    // Letting the timer's handle go does not cancel it.
    if (later) {
        releaseClock()->schedule(*later, releaseWhenDue);
        return;
    }
    threadPoolExecutor()->enqueue(releaseFreedMemory);
    // By the trailing release the work has rested for seconds: the libraries only it ran
    // (FFmpeg and the codecs, tens of megabytes of pages) go back too.
    releaseClock()->schedule(releaseClock()->now() + kTrailingRelease, [] {
        threadPoolExecutor()->enqueue([] {
            releaseFreedMemory();
            ondemand::releaseResidentCode();
        });
    });
}

} // namespace

void mapLargeBlocksApart()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void capAllocatorArenas()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kAllocatorArenas);
#endif
}

void mergeFreedBlocksAtOnce()
{
#if defined(__GLIBC__)
    mallopt(M_MXFAST, 0);
#endif
}

void setUpAllocator()
{
    mapLargeBlocksApart();
    capAllocatorArenas();
    mergeFreedBlocksAtOnce();
}

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void releaseFreedMemorySoon()
{
    auto& state = pending();
    Clock::Instant due{};
    {
        MutexLock lock(state.mutex);
        const auto now = releaseClock()->now();
        if (state.scheduled) {
            state.due = std::min(now + 1s, state.first + 5s);
            return;
        }
        state.scheduled = true;
        state.first = now;
        state.due = due = now + 1s;
    }
    releaseClock()->schedule(due, releaseWhenDue);
}

} // namespace runtime
