#include "YDConcurrency/LatestTasks.h"

#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>

#include <deque>
#include <map>
#include <string>

using namespace YDConcurrency;
using runtime::Continuation;
using runtime::Task;
namespace test = runtime::test;

namespace {

// Jobs whose end the test decides. A job ignores cancellation and runs until the test
// ends it, like `work` that never checks; `cancelled` records what it saw.
class Jobs {
public:
    struct Job {
        std::optional<Continuation<int>> continuation;
        bool cancelled = false;
    };

    auto work(const std::string& name)
    {
        return [this, name]() -> Task<int> {
            co_return co_await runtime::withContinuation<int>([this, name](Continuation<int> c) {
                jobs_[name].continuation = std::move(c);
            });
        };
    }

    bool started(const std::string& name) { return jobs_.contains(name) && jobs_[name].continuation.has_value(); }
    void waitStarted(const std::string& name) { test::runUntil([&] { return started(name); }); }

    // Ends the job with `value` and lets the main thread deliver it.
    void end(const std::string& name, int value)
    {
        waitStarted(name);
        auto c = std::move(*jobs_[name].continuation);
        jobs_[name].continuation.reset();
        c.resume(value);
        test::drainEvents();
    }

private:
    std::map<std::string, Job> jobs_;
};

struct Calls {
    std::vector<std::string> log;
    auto then(std::string name)
    {
        return Then([this, name](int v) { log.push_back(name + " then " + std::to_string(v)); });
    }
    auto settle(std::string name)
    {
        return Settle([this, name](std::optional<int> v) {
            log.push_back(name + " settle " + (v ? std::to_string(*v) : std::string("none")));
        });
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST(LatestTasks, ANewerJobReplacesTheCurrentOne)
{
    LatestTasks<QString> tasks;
    Jobs jobs;
    Calls calls;
    tasks.start(QStringLiteral("k"), jobs.work("A"), calls.then("A"));
    tasks.start(QStringLiteral("k"), jobs.work("A2"), calls.settle("A2"));
    tasks.start(QStringLiteral("k"), jobs.work("B"), calls.then("B"));
    EXPECT_TRUE(tasks.isRunning(QStringLiteral("k")));

    jobs.end("A", 1);
    jobs.end("A2", 2);
    EXPECT_TRUE(tasks.isRunning(QStringLiteral("k"))) << "the replaced jobs do not clear B's entry";
    jobs.end("B", 3);
    EXPECT_FALSE(tasks.isRunning(QStringLiteral("k")));
    EXPECT_EQ(calls.log, (Log{"A2 settle none", "B then 3"}));
}

TEST(LatestTasks, AReplacedJobEndingAfterTheNewerOneRemovesNothing)
{
    LatestTasks<int> tasks;
    Jobs jobs;
    Calls calls;
    tasks.start(1, jobs.work("A"), calls.settle("A"));
    tasks.start(1, jobs.work("B"), calls.settle("B"));
    jobs.end("B", 2);
    tasks.start(1, jobs.work("C"), calls.settle("C"));
    jobs.end("A", 1);
    EXPECT_TRUE(tasks.isRunning(1)) << "A must not remove C";
    jobs.end("C", 3);
    EXPECT_EQ(calls.log, (Log{"B settle 2", "A settle none", "C settle 3"}));
}

TEST(LatestTasks, CancelStopsTheJobAndLeavesOtherKeysAlone)
{
    LatestTasks<int> tasks;
    Jobs jobs;
    Calls calls;
    tasks.cancel(7); // no run: nothing happens
    tasks.start(1, jobs.work("one"), calls.settle("one"));
    tasks.start(2, jobs.work("two"), calls.then("two"));
    tasks.start(3, jobs.work("three"), calls.then("three"));
    tasks.cancel(1);
    EXPECT_FALSE(tasks.isRunning(1));
    EXPECT_TRUE(tasks.isRunning(2));
    jobs.end("one", 1);
    jobs.end("two", 2);
    jobs.end("three", 3);
    EXPECT_EQ(calls.log, (Log{"one settle none", "two then 2", "three then 3"}));

    tasks.start(4, jobs.work("four"), calls.settle("four"));
    tasks.start(5, jobs.work("five"), calls.then("five"));
    tasks.cancelAll();
    EXPECT_FALSE(tasks.isRunning(4));
    EXPECT_FALSE(tasks.isRunning(5));
    jobs.end("four", 4);
    jobs.end("five", 5);
    EXPECT_EQ(calls.log.back(), "four settle none");
    EXPECT_EQ(calls.log.size(), 4u);
}

TEST(LatestTasks, CancellationReachesTheWork)
{
    LatestTasks<int> tasks;
    bool sawCancel = false;
    std::optional<int> settled = -1;
    tasks.start(
        1,
        [&]() -> Task<int> {
            co_await runtime::yield();
            sawCancel = runtime::isCancelled();
            co_return 1;
        },
        Settle([&](std::optional<int> v) { settled = v; }));
    tasks.cancel(1);
    test::runUntil([&] { return settled != std::optional<int>(-1); });
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(settled, std::nullopt);
}

TEST(LatestTasks, ThenMayStartANewJobForItsOwnKey)
{
    LatestTasks<int> tasks;
    Jobs jobs;
    Calls calls;
    tasks.start(1, jobs.work("A"), Then([&](int v) {
        calls.log.push_back("A then " + std::to_string(v) + (tasks.isRunning(1) ? " running" : " idle"));
        tasks.start(1, jobs.work("B"), calls.then("B"));
    }));
    jobs.end("A", 1);
    EXPECT_TRUE(tasks.isRunning(1));
    jobs.end("B", 2);
    EXPECT_EQ(calls.log, (Log{"A then 1 idle", "B then 2"}));
}

TEST(LatestTasks, DestroyedOwnerReportsAStopWhenTheJobEnds)
{
    Jobs jobs;
    Calls calls;
    {
        LatestTasks<int> tasks;
        tasks.start(1, jobs.work("settled"), calls.settle("settled"));
        tasks.start(2, jobs.work("then"), calls.then("then"));
        jobs.waitStarted("settled");
        jobs.waitStarted("then");
    }
    jobs.end("settled", 1);
    jobs.end("then", 2);
    EXPECT_EQ(calls.log, (Log{"settled settle none"}));
}

TEST(LatestTasks, WorkThatThrowsEndsAsAStop)
{
    LatestTasks<int> tasks;
    Calls calls;
    tasks.start(1, []() -> Task<int> { throw runtime::CancellationError(); co_return 0; }, calls.settle("thrown"));
    test::runUntil([&] { return !calls.log.empty(); });
    EXPECT_FALSE(tasks.isRunning(1));
    EXPECT_EQ(calls.log, (Log{"thrown settle none"}));
}

TEST(LatestTasksValue, ReturnsTheValueOfTheCurrentJob)
{
    LatestTasks<int> tasks;
    Jobs jobs;
    auto waiter = runtime::spawnOnMain([&] { return tasks.value(1, jobs.work("A")); });
    jobs.end("A", 5);
    EXPECT_EQ(test::runUntilDone(waiter), 5);
    EXPECT_FALSE(tasks.isRunning(1));
}

TEST(LatestTasksValue, ReplacedByALaterStartReturnsNothing)
{
    LatestTasks<int> tasks;
    Jobs jobs;
    Calls calls;
    auto waiter = runtime::spawnOnMain([&] { return tasks.value(1, jobs.work("A")); });
    jobs.waitStarted("A");
    tasks.start(1, jobs.work("B"), calls.then("B"));
    jobs.end("A", 1);
    EXPECT_EQ(test::runUntilDone(waiter), std::nullopt);
    EXPECT_TRUE(tasks.isRunning(1)) << "the later job is not disturbed";
    jobs.end("B", 2);
    EXPECT_EQ(calls.log, (Log{"B then 2"}));
}

TEST(LatestTasksValue, CancelledWaiterGetsNothingEvenWhenWorkCompletes)
{
    LatestTasks<int> tasks;
    Jobs jobs;
    auto waiter = runtime::spawnOnMain([&] { return tasks.value(1, jobs.work("A")); });
    jobs.waitStarted("A");
    waiter.cancel();
    EXPECT_FALSE(waiter.isFinished()) << "the wait lasts until work ends";
    jobs.end("A", 1);
    EXPECT_EQ(test::runUntilDone(waiter), std::nullopt);
    EXPECT_FALSE(tasks.isRunning(1)) << "the key's entry is removed";
}

TEST(LatestTask, SingleKeyFormBehavesTheSame)
{
    LatestTask task;
    Jobs jobs;
    Calls calls;
    EXPECT_FALSE(task.isRunning());
    task.start(jobs.work("A"), calls.settle("A"));
    task.start(jobs.work("B"), calls.then("B"));
    jobs.end("A", 1);
    EXPECT_TRUE(task.isRunning());
    jobs.end("B", 2);
    EXPECT_FALSE(task.isRunning());

    task.start(jobs.work("C"), calls.then("C"));
    task.cancel();
    jobs.end("C", 3);

    auto waiter = runtime::spawnOnMain([&] { return task.value(jobs.work("D")); });
    jobs.end("D", 4);
    EXPECT_EQ(test::runUntilDone(waiter), 4);
    EXPECT_EQ(calls.log, (Log{"A settle none", "B then 2"}));
}
