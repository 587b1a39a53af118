#pragma once
// Waits for work done at the lowest priority (nice 19: the preview proxies are made so,
// taking what playing and editing leave of the cores). Such work takes as long as the
// other programs on the computer let it, so a wait of a fixed length fails on a busy one
// (it did: 27 s of a 30 s wait for two seconds of 720p under the sanitizers). These
// waits give up only after 30 s in which this process's lowest-priority threads ran not
// at all, and then say so.
//
//   const auto proxy = runtime::test::runLowestPriorityTask([&] { return proxies->proxy(take, asset); });

#include "platform/runtime/testing/RunTask.h"

#include <cstdint>
#include <functional>
#include <string>

namespace runtime::test {

// The processor time, in clock ticks, of this process's threads at nice 19, and how many
// there are.
struct LowestPriorityTime {
    std::int64_t ticks = 0;
    int threads = 0;
    bool operator==(const LowestPriorityTime&) const = default;
};
LowestPriorityTime lowestPriorityTime();

// Processes events until `done`. Returns false, after recording a test failure at `where`
// that says what was waited for and what the wait saw, once those threads have not run
// for `still`.
bool runWhileTheLowestPriorityRuns(const std::function<bool()>& done, const std::string& what,
                                   std::chrono::milliseconds still = defaultWait, CalledFrom where = {});

// Runs the task to its end while the lowest-priority threads run; TaskTimedOut once they
// stopped for `still` first.
template <typename F>
auto runLowestPriorityTask(F makeTask, const std::string& what, std::chrono::milliseconds still = defaultWait,
                           CalledFrom where = {})
{
    const auto handle = spawnOnMain(std::move(makeTask));
    if (!runWhileTheLowestPriorityRuns([&] { return handle.isFinished(); }, what, still, where))
        throw TaskTimedOut(where);
    return handle.get();
}

} // namespace runtime::test
