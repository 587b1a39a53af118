/*
 * Exercises the coroutine runtime through its public calls: spawning and awaiting tasks,
 * cancelling them, sleeping, bridging callbacks, hopping between executors and combining tasks.
 * The usual path is to spawn a task, pump events with test::runUntil until it is known to be
 * suspended, act on it from the test body (cancel it, advance a ManualClock, open a Gate), then
 * collect its value or exception with test::runUntilDone. That middle wait matters, since acting
 * earlier would test a task that has not yet reached its sleep or gate. Task bodies capture test
 * locals by reference, so a test has to see its tasks finish before it returns.
 */
#include "platform/runtime/Combinators.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace runtime;
using namespace std::chrono_literals;

namespace {

Task<int> answer()
{
    co_return 42;
}

Task<int> failing()
{
    throw std::runtime_error("boom");
    // Never reached, but a co_ keyword is what makes this function a coroutine. Without it the
    // throw would leave the call itself, for instance while a test is still filling the vector it
    // hands to allOf.
    co_return 0;
}

// Takes the task by value, so it lives in this coroutine's frame for as long as it is awaited.
Task<int> doubled(Task<int> inner)
{
    co_return 2 * co_await std::move(inner);
}

// Suspends until the returned continuation is resumed by the test.
struct Gate {
    // Guards continuation, because a task may arm the gate on an executor's thread while the test
    // polls armed() from its own.
    std::mutex mutex;
    // Empty until wait() has suspended its caller. Moving from an optional leaves it engaged, so
    // armed() stays true after open(): a Gate serves one wait.
    std::optional<Continuation<int>> continuation;

    Task<int> wait()
    {
        co_return co_await withContinuation<int>([this](Continuation<int> c) {
            std::lock_guard lock(mutex);
            continuation = std::move(c);
        });
    }
    bool armed()
    {
        std::lock_guard lock(mutex);
        return continuation.has_value();
    }
    // Call once, and only after armed() has returned true, as the continuation is dereferenced
    // without a check.
    void open(int value)
    {
        std::optional<Continuation<int>> c;
        {
            std::lock_guard lock(mutex);
            c = std::move(continuation);
        }
        // Resumed after the lock is released, so nothing that resume sets off runs with the mutex
        // held.
        c->resume(value);
    }
};

} // namespace

TEST(Task, SpawnedBodyStartsOnALaterMainTurn)
{
    bool started = false;
    auto handle = spawnOnMain([&]() -> Task<int> {
        started = true;
        EXPECT_TRUE(isMainThread());
        co_return 7;
    });
    // Spawning has only queued the body; it runs when runUntilDone pumps the events.
    EXPECT_FALSE(started);
    EXPECT_EQ(test::runUntilDone(handle), 7);
    EXPECT_TRUE(started);
}

TEST(Task, AwaitedTasksCarryValuesAndExceptions)
{
    EXPECT_EQ(test::runTask([]() -> Task<int> { co_return co_await doubled(answer()); }), 84);
    EXPECT_THROW(test::runTask([]() -> Task<int> { co_return co_await doubled(failing()); }), std::runtime_error);

    // A spawned task's failure reaches whoever awaits its value.
    auto failed = spawnOnMain([] { return failing(); });
    // The lambda holds its own copy of the handle, and the exception is caught inside the task to
    // show that it arrives at the co_await.
    auto outcome = test::runTask([failed]() -> Task<std::string> {
        try {
            co_await failed.value();
        } catch (const std::runtime_error& e) {
            co_return e.what();
        }
        co_return "no error";
    });
    EXPECT_EQ(outcome, "boom");
}

TEST(Task, LambdaCapturesLiveAsLongAsTheTask)
{
    auto text = std::make_shared<std::string>("kept");
    // The only strong reference moves into the lambda below, so this tells when the closure itself
    // is destroyed.
    std::weak_ptr<std::string> watch = text;
    auto handle = spawnOnMain([text = std::move(text)]() -> Task<std::string> {
        // Suspends once so that text is read after a resumption, when a closure kept only for the
        // first step would be gone.
        co_await yield();
        co_return *text;
    });
    EXPECT_EQ(test::runUntilDone(handle), "kept");
    test::drainEvents();
    EXPECT_TRUE(watch.expired());
}

TEST(Task, DroppingTheHandleDoesNotCancel)
{
    bool finished = false;
    {
        auto handle = spawnOnMain([&]() -> Task<void> {
            co_await yield();
            // The handle was dropped before the body even started. Had that cancelled the task,
            // this would throw, finished would stay false and the wait below would give up.
            checkCancellation();
            finished = true;
        });
    }
    test::runUntil([&] { return finished; });
}

TEST(Cancellation, CancelledBeforeStartThrowsAtFirstCheck)
{
    bool reachedEnd = false;
    auto handle = spawnOnMain([&]() -> Task<void> {
        checkCancellation();
        reachedEnd = true;
        co_return;
    });
    // No event has been pumped yet, so the body has not begun. It still starts, and ends at its
    // own check.
    handle.cancel();
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_THROW(test::runUntilDone(handle), CancellationError);
    EXPECT_FALSE(reachedEnd);
}

TEST(Cancellation, ReachesWorkTheTaskAwaits)
{
    auto clock = std::make_shared<ManualClock>();
    std::atomic<bool> innerSawCancellation = false;
    auto inner = [&]() -> Task<void> {
        try {
            co_await sleepFor(1h, clock);
        } catch (const CancellationError&) {
            innerSawCancellation = true;
            // Rethrown so that the outer task ends as cancelled too; swallowing it would let
            // runUntilDone return normally.
            throw;
        }
    };
    auto handle = spawnOnMain([&]() -> Task<void> { co_await inner(); });
    test::runUntil([&] { return clock->pendingCount() == 1; });
    handle.cancel();
    EXPECT_THROW(test::runUntilDone(handle), CancellationError);
    EXPECT_TRUE(innerSawCancellation);
    EXPECT_EQ(clock->pendingCount(), 0u) << "the sleep's timer is withdrawn";
}

TEST(Cancellation, HandlerRunsAtOnceOnAnAlreadyCancelledTask)
{
    std::vector<std::string> events;
    Gate gate;
    auto handle = spawnOnMain([&]() -> Task<void> {
        co_await gate.wait(); // cancelled while suspended here
        {
            // The task is already cancelled here, so the constructor calls the handler before it
            // returns, which puts "handler" ahead of "after install".
            CancellationHandler handler([&] { events.push_back("handler"); });
            events.push_back("after install");
        }
        co_return;
    });
    test::runUntil([&] { return gate.armed(); });
    handle.cancel();
    // Cancelling does not end a wait on a continuation, so the task goes on only once the gate
    // opens.
    gate.open(0);
    test::runUntilDone(handle);
    EXPECT_EQ(events, (std::vector<std::string>{"handler", "after install"}));
}

TEST(Cancellation, HandlerRunsOnceWhenCancelledAndNotAfterRemoval)
{
    std::atomic<int> calls = 0;
    Gate gate;
    auto handle = spawnOnMain([&]() -> Task<int> {
        {
            CancellationHandler handler([&] { ++calls; });
            co_await gate.wait();
        }
        co_return 0;
    });
    test::runUntil([&] { return gate.armed(); });
    handle.cancel();
    handle.cancel();
    // No events are pumped between cancel() and this check: the handler runs inside the first
    // cancel(), and the second adds no call.
    EXPECT_EQ(calls, 1);
    gate.open(1);
    test::runUntilDone(handle);
    EXPECT_EQ(calls, 1);

    std::atomic<int> lateCalls = 0;
    Gate second;
    auto other = spawnOnMain([&]() -> Task<int> {
        { CancellationHandler handler([&] { ++lateCalls; }); }
        co_return co_await second.wait();
    });
    test::runUntil([&] { return second.armed(); });
    other.cancel();
    second.open(2);
    // A cancelled task that makes no check still returns its value.
    EXPECT_EQ(test::runUntilDone(other), 2);
    EXPECT_EQ(lateCalls, 0);
}

TEST(Sleep, EndsOnTheClockAndIsCancellableMidWait)
{
    auto clock = std::make_shared<ManualClock>();
    bool woke = false;
    auto sleeper = spawnOnMain([&]() -> Task<void> {
        co_await sleepFor(10s, clock);
        woke = true;
    });
    test::runUntil([&] { return clock->pendingCount() == 1; });
    clock->advance(9s);
    // Gives a task woken too early the chance to run, without which the next check would prove
    // nothing.
    test::drainEvents();
    EXPECT_FALSE(woke);
    // 9 s + 1 s reaches the 10 s deadline exactly, and that is enough to wake the sleeper.
    clock->advance(1s);
    test::runUntilDone(sleeper);
    EXPECT_TRUE(woke);

    auto cancelled = spawnOnMain([&]() -> Task<void> { co_await sleepFor(10s, clock); });
    test::runUntil([&] { return clock->pendingCount() == 1; });
    clock->advance(5s);
    cancelled.cancel();
    EXPECT_THROW(test::runUntilDone(cancelled), CancellationError);
    clock->advance(1h); // nothing left to fire
}

TEST(Sleep, SystemClocksWakeTheTask)
{
    for (auto clock : {suspendingClock(), continuousClock()}) {
        const auto before = clock->now();
        test::runTask([clock]() -> Task<void> { co_await sleepFor(2ms, clock); });
        // Only a lower bound, as a busy machine may wake the task much later.
        EXPECT_GE(clock->now() - before, 2ms);
    }
    // A deadline in the past returns promptly.
    test::runTask([]() -> Task<void> { co_await sleepUntil(Clock::Instant{0}); });
}

TEST(Continuation, ResumedFromAnotherThreadGoesOnOnTheTasksExecutor)
{
    std::thread::id resumedOn;
    auto handle = spawnOnMain([&]() -> Task<int> {
        int v = co_await withContinuation<int>([](Continuation<int> c) {
            // The thread may resume before or after the start function has returned; both orders
            // have to work.
            std::thread([c] { c.resume(5); }).detach();
        });
        resumedOn = std::this_thread::get_id();
        co_return v;
    });
    EXPECT_EQ(test::runUntilDone(handle), 5);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(Continuation, MisuseIsReported)
{
    // Resumed twice: the second resume throws, the task keeps the first value.
    std::optional<Continuation<int>> kept;
    auto twice = spawnOnMain([&]() -> Task<int> {
        // Keeps a copy, so both resumes below act on the same continuation.
        co_return co_await withContinuation<int>([&](Continuation<int> c) { kept = c; });
    });
    test::runUntil([&] { return kept.has_value(); });
    kept->resume(1);
    EXPECT_THROW(kept->resume(2), ContinuationMisuse);
    EXPECT_EQ(test::runUntilDone(twice), 1);
    kept.reset();

    // Dropped unresumed: the awaiting task fails instead of hanging.
    auto dropped = spawnOnMain([]() -> Task<int> {
        // The continuation is a by-value parameter that nothing stores, so its last copy goes when
        // the start function is done.
        co_return co_await withContinuation<int>([](Continuation<int>) {});
    });
    EXPECT_THROW(test::runUntilDone(dropped), ContinuationMisuse);

    // A start that throws before handing the continuation on fails the await.
    auto thrown = spawnOnMain([]() -> Task<int> {
        co_return co_await withContinuation<int>([](Continuation<int>) { throw std::runtime_error("no start"); });
    });
    EXPECT_THROW(test::runUntilDone(thrown), std::runtime_error);
}

TEST(Executors, SerialExecutorInterleavesJobsAtASuspension)
{
    auto serial = SerialExecutor::create("test.serial");
    std::mutex mutex;
    std::vector<std::string> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    auto note = [&](std::string what) {
        // Counts the callers inside note, before the mutex is taken, so that the lock cannot hide
        // two jobs running at once.
        if (++running > 1)
            overlapped = true;
        EXPECT_TRUE(serial->isCurrent());
        {
            std::lock_guard lock(mutex);
            order.push_back(std::move(what));
        }
        --running;
    };
    Gate gate;
    auto first = spawn(serial, [&]() -> Task<int> {
        note("A1");
        int v = co_await gate.wait();
        note("A2");
        co_return v;
    });
    test::runUntil([&] { return gate.armed(); });
    auto second = spawn(serial, [&]() -> Task<int> {
        note("B");
        co_return 0;
    });
    // B finishes while the first task is still suspended at the gate, so a suspended task does not
    // hold the executor.
    test::runUntilDone(second);
    gate.open(3);
    EXPECT_EQ(test::runUntilDone(first), 3);
    EXPECT_EQ(order, (std::vector<std::string>{"A1", "B", "A2"}));

    // Many jobs at once never overlap.
    std::vector<TaskHandle<void>> many;
    // Each task notes its number twice with a yield between, giving the 200 tasks 400 chances to
    // overlap. The index is captured by value because the loop variable changes.
    for (int i = 0; i < 200; ++i)
        many.push_back(spawn(serial, [&, i]() -> Task<void> {
            note(std::to_string(i));
            co_await yield();
            note(std::to_string(i));
        }));
    for (auto& h : many)
        test::runUntilDone(h);
    EXPECT_FALSE(overlapped);
}

TEST(Executors, HopsMoveTheTaskBetweenExecutors)
{
    ThreadExecutor dedicated("test.dedicated");
    // The executor lives on the stack, so the deleter does nothing; the shared_ptr only fits the
    // interface.
    std::shared_ptr<Executor> dedicatedRef(&dedicated, [](Executor*) {});
    auto handle = spawnOnMain([&]() -> Task<std::vector<bool>> {
        std::vector<bool> seen;
        seen.push_back(isMainThread());
        co_await resumeOn(threadPoolExecutor());
        // False is the good outcome here: off the main thread and on the pool. Hence the lone
        // false in the expected list.
        seen.push_back(isMainThread() || !threadPoolExecutor()->isCurrent());
        co_await resumeOn(dedicatedRef);
        seen.push_back(dedicatedRef->isCurrent());
        // Work that resumes from elsewhere comes back to the current executor.
        co_await sleepFor(1ms);
        seen.push_back(dedicatedRef->isCurrent());
        co_await resumeOnMain();
        seen.push_back(isMainThread());
        co_return seen;
    });
    EXPECT_EQ(test::runUntilDone(handle), (std::vector<bool>{true, false, true, true, true}));
}

TEST(Executors, AHopEndsWithTheFunctionThatMadeIt)
{
    auto serial = SerialExecutor::create("test.caller");
    auto onMain = []() -> Task<bool> {
        co_await resumeOnMain();
        co_return isMainThread();
    };
    auto handle = spawn(serial, [&]() -> Task<std::pair<bool, bool>> {
        // The callee hops to the main thread, yet this function continues on the serial executor
        // after the await.
        const bool calleeOnMain = co_await onMain();
        co_return std::make_pair(calleeOnMain, serial->isCurrent());
    });
    EXPECT_EQ(test::runUntilDone(handle), std::make_pair(true, true));
}

TEST(Combinators, AllOfReturnsValuesInOrder)
{
    auto clock = std::make_shared<ManualClock>();
    auto after = [clock](Clock::Duration d, int v) -> Task<int> {
        co_await sleepFor(d, clock);
        co_return v;
    };
    auto handle = spawnOnMain([&]() -> Task<std::vector<int>> {
        std::vector<Task<int>> tasks;
        tasks.push_back(after(3s, 1));
        tasks.push_back(after(1s, 2));
        tasks.push_back(after(2s, 3));
        co_return co_await allOf(std::move(tasks));
    });
    // Three sleeps pending at once show that allOf runs its children side by side. They fall due
    // in the order 2, 3, 1, while the result keeps the order of the input.
    test::runUntil([&] { return clock->pendingCount() == 3; });
    clock->advance(3s);
    EXPECT_EQ(test::runUntilDone(handle), (std::vector<int>{1, 2, 3}));

    // A void task fills its place in the tuple with std::monostate.
    auto mixed = test::runTask([]() -> Task<std::tuple<int, std::monostate>> {
        co_return co_await allOf(answer(), []() -> Task<void> { co_return; }());
    });
    EXPECT_EQ(std::get<0>(mixed), 42);
}

TEST(Combinators, AllOfCancelsTheRestOnAFailure)
{
    auto clock = std::make_shared<ManualClock>();
    std::atomic<bool> slowCancelled = false;
    // A coroutine lambda must outlive its coroutine: keep it in the test's frame.
    auto slow = [&]() -> Task<int> {
        try {
            co_await sleepFor(1h, clock);
        } catch (const CancellationError&) {
            slowCancelled = true;
            throw;
        }
        co_return 1;
    };
    auto handle = spawnOnMain([&]() -> Task<std::vector<int>> {
        std::vector<Task<int>> tasks;
        tasks.push_back(slow());
        tasks.push_back(failing());
        co_return co_await allOf(std::move(tasks));
    });
    // The clock is never advanced, so only cancellation can end slow. The flag checked next also
    // shows that allOf waits for the cancelled child to unwind before it rethrows.
    EXPECT_THROW(test::runUntilDone(handle), std::runtime_error);
    EXPECT_TRUE(slowCancelled);
}

TEST(Combinators, FirstOfReturnsTheWinnerAndCancelsTheLosers)
{
    auto clock = std::make_shared<ManualClock>();
    std::atomic<int> losersCancelled = 0;
    auto sleeper = [&](Clock::Duration d, int v) -> Task<int> {
        try {
            co_await sleepFor(d, clock);
        } catch (const CancellationError&) {
            ++losersCancelled;
            throw;
        }
        co_return v;
    };
    auto handle = spawnOnMain([&]() -> Task<FirstResult<int>> {
        std::vector<Task<int>> tasks;
        tasks.push_back(sleeper(5s, 1));
        tasks.push_back(sleeper(1s, 2));
        tasks.push_back(sleeper(9s, 3));
        co_return co_await firstOf(std::move(tasks));
    });
    test::runUntil([&] { return clock->pendingCount() == 3; });
    clock->advance(1s);
    auto result = test::runUntilDone(handle);
    // The 1 s sleeper is at index 1 and carries the value 2; the 5 s and 9 s ones are the two
    // losers, already unwound when firstOf returns.
    EXPECT_EQ(result.index, 1u);
    EXPECT_EQ(result.value, 2);
    EXPECT_EQ(losersCancelled, 2);
    EXPECT_EQ(clock->pendingCount(), 0u);

    // A timeout pattern over different types: the variant says which side won.
    auto timeout = spawnOnMain([&]() -> Task<std::variant<int, std::monostate>> {
        co_return co_await firstOf(sleeper(1h, 9), sleepFor(2s, clock));
    });
    test::runUntil([&] { return clock->pendingCount() == 2; });
    clock->advance(2s);
    // Index 1 is the std::monostate of the 2 s sleep, so the timeout won over the one-hour task.
    EXPECT_EQ(test::runUntilDone(timeout).index(), 1u);
}

TEST(Combinators, CancellingTheParentCancelsEveryChild)
{
    auto clock = std::make_shared<ManualClock>();
    auto handle = spawnOnMain([&]() -> Task<std::vector<std::monostate>> {
        std::vector<Task<void>> tasks;
        for (int i = 0; i < 3; ++i)
            tasks.push_back(sleepFor(1h, clock));
        co_return co_await allOf(std::move(tasks));
    });
    test::runUntil([&] { return clock->pendingCount() == 3; });
    handle.cancel();
    EXPECT_THROW(test::runUntilDone(handle), CancellationError);
    // All three timers are withdrawn by the time the parent has failed, though only the parent was
    // cancelled directly.
    EXPECT_EQ(clock->pendingCount(), 0u);
}
