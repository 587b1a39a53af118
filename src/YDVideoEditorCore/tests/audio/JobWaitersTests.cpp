#include "YDVideoEditorCore/audio/JobWaiters.h"

#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

using YDVideoEditorCore::JobWaiters;
using runtime::Task;
using runtime::test::runUntilDone;

namespace {

using Waiters = JobWaiters<double, QString>;

// Starts a waiting task on the main executor and turns the loop once so it suspends.
runtime::TaskHandle<QString> startWaiting(const std::shared_ptr<Waiters>& waiters, QUuid id)
{
    auto handle = runtime::spawnOnMain([waiters, id]() -> Task<QString> { co_return co_await waiters->wait(id); });
    runtime::test::drainEvents();
    return handle;
}

TEST(JobWaitersTest, ALateJoinerGetsTheLatestProgressThenEveryReportThenTheSameOutcome)
{
    auto waiters = std::make_shared<Waiters>();
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    std::vector<double> firstSeen, secondSeen;
    waiters->add(first, [&](double p) { firstSeen.push_back(p); });
    auto firstWait = startWaiting(waiters, first);
    waiters->report(0.2);
    waiters->report(0.4);
    waiters->add(second, [&](double p) { secondSeen.push_back(p); });
    EXPECT_EQ(secondSeen, std::vector<double>{0.4});
    auto secondWait = startWaiting(waiters, second);
    waiters->report(0.6);
    EXPECT_FALSE(firstWait.isFinished());
    waiters->finish(QStringLiteral("done"));
    waiters->finish(QStringLiteral("second outcome")); // dropped
    waiters->report(0.9);                               // after the outcome: dropped
    EXPECT_EQ(runUntilDone(firstWait), QStringLiteral("done"));
    EXPECT_EQ(runUntilDone(secondWait), QStringLiteral("done"));
    EXPECT_EQ(firstSeen, (std::vector<double>{0.2, 0.4, 0.6}));
    EXPECT_EQ(secondSeen, (std::vector<double>{0.4, 0.6}));

    // Added and waiting after the end: the last progress, then the outcome at once.
    const QUuid late = QUuid::createUuid();
    std::vector<double> lateSeen;
    waiters->add(late, [&](double p) { lateSeen.push_back(p); });
    EXPECT_EQ(lateSeen, std::vector<double>{0.6});
    EXPECT_EQ(runUntilDone(startWaiting(waiters, late)), QStringLiteral("done"));
}

TEST(JobWaitersTest, WaitersWithoutCallbacksOrBeforeAnyReportGetNoProgressButTheOutcome)
{
    auto waiters = std::make_shared<Waiters>();
    int calls = 0;
    const QUuid quiet = QUuid::createUuid();
    const QUuid listening = QUuid::createUuid();
    waiters->add(quiet);
    waiters->add(listening, [&](double) { ++calls; });
    EXPECT_EQ(calls, 0);
    auto wait = startWaiting(waiters, quiet);
    waiters->finishWithError(std::make_exception_ptr(std::runtime_error("failed")));
    EXPECT_THROW(runUntilDone(wait), std::runtime_error);
    // A later wait throws the stored error too.
    EXPECT_THROW(runUntilDone(startWaiting(waiters, listening)), std::runtime_error);
}

TEST(JobWaitersTest, ACancelledWaiterStopsGettingProgressAndOnlyItEnds)
{
    auto waiters = std::make_shared<Waiters>();
    const QUuid stays = QUuid::createUuid();
    const QUuid leaves = QUuid::createUuid();
    const QUuid early = QUuid::createUuid();
    std::vector<double> leftSeen;
    waiters->add(stays);
    waiters->add(leaves, [&](double p) { leftSeen.push_back(p); });
    waiters->add(early);
    auto staying = startWaiting(waiters, stays);
    auto leaving = startWaiting(waiters, leaves);
    waiters->report(0.1);
    leaving.cancel(); // the task's cancellation reaches the waiter
    EXPECT_THROW(runUntilDone(leaving), runtime::CancellationError);
    waiters->report(0.5);
    EXPECT_EQ(leftSeen, std::vector<double>{0.1});

    // Cancelled before waiting: the wait throws at once.
    waiters->cancel(early);
    EXPECT_THROW(runUntilDone(startWaiting(waiters, early)), runtime::CancellationError);
    // Never added: likewise.
    EXPECT_THROW(runUntilDone(startWaiting(waiters, QUuid::createUuid())), runtime::CancellationError);

    EXPECT_FALSE(staying.isFinished());
    waiters->finish(QStringLiteral("url"));
    EXPECT_EQ(runUntilDone(staying), QStringLiteral("url"));
}

TEST(JobWaitersTest, RemoveTellsWhenTheLastWaiterLeft)
{
    auto waiters = std::make_shared<Waiters>();
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    waiters->add(a);
    waiters->add(b);
    EXPECT_FALSE(waiters->remove(a));
    EXPECT_FALSE(waiters->remove(a));
    EXPECT_TRUE(waiters->remove(b));
    EXPECT_FALSE(waiters->remove(QUuid::createUuid()));
}

TEST(JobWaitersTest, CallbacksMayCallBackIn)
{
    auto waiters = std::make_shared<JobWaiters<double, void>>();
    const QUuid id = QUuid::createUuid();
    waiters->add(id, [&](double p) {
        if (p >= 1)
            waiters->finish(); // from inside a callback: no deadlock
    });
    auto handle = runtime::spawnOnMain([waiters, id]() -> Task<void> { co_await waiters->wait(id); });
    runtime::test::drainEvents();
    waiters->report(1.0);
    EXPECT_NO_THROW(runUntilDone(handle));
}

} // namespace
