#include "platform/runtime/Executor.h"
#include "platform/runtime/BackgroundExecutor.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Cores.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/Threads.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <sched.h>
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
// run at the lowest priority under the idle policy (a core running only them takes a
// waking thread as an idle one would), while the pool and the main thread keep theirs.
TEST(BackgroundExecutor, RunsJobsAndTheThreadsTheyStartAtTheLowestPriority)
{
    struct Seen {
        int nice = -100;
        int policy = -1;
    };
    const auto seen = [] {
        return Seen{.nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), .policy = ::sched_getscheduler(0)};
    };
    const Seen main = seen();
    std::atomic<bool> done{false};
    std::atomic<bool> pooled{false};
    Seen job;
    Seen started;
    Seen pool;
    backgroundExecutor()->enqueue([&] {
        std::thread([&] { started = seen(); }).join();
        job = seen();
        done = true;
    });
    threadPoolExecutor()->enqueue([&] {
        pool = seen();
        pooled = true;
    });
    test::runUntil([&] { return done && pooled; });
    EXPECT_EQ(job.nice, 19);
    EXPECT_EQ(job.policy, SCHED_IDLE);
    EXPECT_EQ(started.nice, 19);
    EXPECT_EQ(started.policy, SCHED_IDLE);
    EXPECT_EQ(pool.nice, main.nice);
    EXPECT_EQ(pool.policy, main.policy);
    EXPECT_EQ(seen().nice, main.nice);
    EXPECT_EQ(seen().policy, SCHED_OTHER);
}

using test::threadCount;
using test::threadsNamed;

// A burst grows the pool to a thread a job, and its threads end once idle: what each
// kept for itself (the allocator's cache of freed blocks, its thread-locals) goes with it
// rather than staying for the rest of the session.
TEST(ThreadPoolExecutor, ThreadsABurstStartedEndOnceIdle)
{
    constexpr int kBurst = 2;
    std::atomic<int> running{0};
    std::atomic<int> done{0};
    for (int job = 0; job < kBurst; ++job)
        threadPoolExecutor()->enqueue([&] {
            // Each waits for the other, so the burst has a thread each.
            ++running;
            while (running < kBurst)
                std::this_thread::yield();
            ++done;
        });
    ASSERT_TRUE(test::runUntil([&] { return done == kBurst; }));
    EXPECT_GE(threadsNamed("tovo-pool"), kBurst);
    EXPECT_TRUE(test::runUntil([] { return threadsNamed("tovo-pool") == 0; }, 30s)) << threadsNamed("tovo-pool");

    // And a later job starts one again.
    std::atomic<bool> again{false};
    threadPoolExecutor()->enqueue([&] { again = true; });
    EXPECT_TRUE(test::runUntil([&] { return again.load(); }));
}

// The cores counted are the caller's CPU set, not the machine's.
TEST(UsableCores, CountsTheCallersCpuSet)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cores;
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, &allowed))
            cores.push_back(core);
    EXPECT_EQ(usableCores(), static_cast<int>(cores.size()));
    for (const std::size_t wanted : {std::size_t(1), std::size_t(2)}) {
        if (wanted > cores.size())
            continue;
        int counted = 0;
        std::thread([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t i = 0; i < wanted; ++i)
                CPU_SET(cores[i], &some);
            if (sched_setaffinity(0, sizeof some, &some) == 0)
                counted = usableCores();
        }).join();
        EXPECT_EQ(counted, static_cast<int>(wanted));
    }
}

// A burst larger than the process's cores starts no more threads than it has cores
// (four at the least): pinned to two of a big machine's, it started one a machine's core.
TEST(ThreadPoolExecutor, ABurstStartsNoMoreThreadsThanTheProcessHasCores)
{
    ASSERT_TRUE(test::runUntil([] { return threadsNamed("tovo-pool") == 0; }, 30s)) << threadsNamed("tovo-pool");
    const int most = std::max(4, usableCores());
    const int burst = most + 2;
    std::atomic<bool> release{false};
    std::atomic<int> done{0};
    // Made first: the pool starts a thread of its own as it is made. It starts the thread
    // for a job as the job is asked for, when none is idle.
    const auto pool = threadPoolExecutor();
    const int before = threadCount();
    for (int job = 0; job < burst; ++job)
        pool->enqueue([&] {
            while (!release)
                std::this_thread::yield();
            ++done;
        });
    const int started = threadCount() - before;
    release = true;
    ASSERT_TRUE(test::runUntil([&] { return done == burst; }));
    EXPECT_LE(started, most);
    EXPECT_GE(started, 2);
}

// A thread starts with its starter's policy and nice value: a pool thread started for a
// job asked for by a lowered thread (the background's) runs it at the caller's normal
// priority all the same, and every job after it on that thread.
TEST(ThreadPoolExecutor, AJobAskedForByALoweredThreadRunsAtNormalPriority)
{
    // None idle, so the job's own thread is started for it.
    ASSERT_TRUE(test::runUntil([] { return threadsNamed("tovo-pool") == 0; }, 30s)) << threadsNamed("tovo-pool");
    const int policy = sched_getscheduler(0);
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    std::atomic<bool> lowered{false};
    std::atomic<int> ranPolicy{-1};
    std::atomic<int> ranNice{-100};
    backgroundExecutor()->enqueue([&] {
        lowered = sched_getscheduler(0) == SCHED_IDLE;
        threadPoolExecutor()->enqueue([&] {
            ranNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
            ranPolicy = sched_getscheduler(0);
        });
    });
    ASSERT_TRUE(test::runUntil([&] { return ranPolicy.load() != -1; }));
    EXPECT_TRUE(lowered) << "the asking job ran lowered";
    EXPECT_EQ(ranPolicy.load(), policy);
    EXPECT_EQ(ranNice.load(), nice);
}

// A thread executor told to end its thread once idle ends it, and the next job starts
// another that it calls its own; one never told to keeps its thread.
TEST(ThreadExecutor, EndsItsThreadOnceIdleAndStartsAnotherForTheNextJob)
{
    ThreadExecutor kept("test.kept");
    ThreadExecutor ending("test.ending", 50ms);
    std::atomic<int> ran{0};
    std::atomic<bool> ownThread{false};
    ending.enqueue([&] { ++ran; });
    kept.enqueue([&] { ++ran; });
    ASSERT_TRUE(test::runUntil([&] { return ran == 2; }));
    EXPECT_TRUE(test::runUntil([] { return threadsNamed("test.ending") == 0; }, 30s));
    EXPECT_EQ(threadsNamed("test.kept"), 1);

    ending.enqueue([&] {
        ownThread = ending.isCurrent();
        ++ran;
    });
    ASSERT_TRUE(test::runUntil([&] { return ran == 3; }));
    EXPECT_TRUE(ownThread);
}

// A job asked for as the idle thread ends is run all the same, once and in order.
TEST(ThreadExecutor, LosesNoJobAskedForAsItsThreadEnds)
{
    std::vector<int> order;
    Mutex mutex;
    {
        ThreadExecutor ending("test.ending", 1ms);
        for (int job = 0; job < 300; ++job) {
            ending.enqueue([&, job] {
                MutexLock lock(mutex);
                order.push_back(job);
            });
            // Now and then just past the idle end.
            if (job % 3 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(900 + job % 7 * 100));
        }
    }
    MutexLock lock(mutex);
    ASSERT_EQ(order.size(), 300u);
    for (int job = 0; job < 300; ++job)
        EXPECT_EQ(order[std::size_t(job)], job);
}
