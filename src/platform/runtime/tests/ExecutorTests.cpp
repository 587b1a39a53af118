#include "platform/runtime/Executor.h"
#include "platform/runtime/BackgroundExecutor.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace runtime;
using namespace std::chrono_literals;

TEST(MainExecutor, RunsOnALaterTurnInOrder)
{
    std::vector<int> order;
    mainExecutor()->enqueue([&] { order.push_back(1); });
    mainExecutor()->enqueue([&] { order.push_back(2); });
    order.push_back(0);
    EXPECT_EQ(order, (std::vector<int>{0}));
    test::runUntil([&] { return order.size() == 3; });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// Background work yields the cores: its jobs, and the threads they start (a decoder's),
// run at the lowest priority, while the pool and the main thread keep theirs.
TEST(BackgroundExecutor, RunsJobsAndTheThreadsTheyStartAtTheLowestPriority)
{
    const auto priority = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); };
    const int mainPriority = priority();
    std::atomic<int> job{-100};
    std::atomic<int> started{-100};
    std::atomic<int> pool{-100};
    backgroundExecutor()->enqueue([&] {
        std::thread([&] { started = priority(); }).join();
        job = priority();
    });
    threadPoolExecutor()->enqueue([&] { pool = priority(); });
    test::runUntil([&] { return job != -100 && pool != -100; });
    EXPECT_EQ(job, 19);
    EXPECT_EQ(started, 19);
    EXPECT_EQ(pool, mainPriority);
    EXPECT_EQ(priority(), mainPriority);
}
