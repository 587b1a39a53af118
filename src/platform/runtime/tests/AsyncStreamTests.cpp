#include "platform/runtime/AsyncStream.h"
#include "platform/runtime/testing/RunTask.h"

#include <QString>

#include <gtest/gtest.h>

#include <thread>

using namespace runtime;

TEST(AsyncStream, YieldsBufferedAndLaterValuesThenEnds)
{
    PassthroughSubject<int> subject;
    auto stream = values(subject.publisher());
    subject.send(1); // before anyone waits: buffered
    subject.send(2);
    std::vector<int> seen;
    auto consumer = spawnOnMain([&]() -> Task<void> {
        while (auto v = co_await stream.next())
            seen.push_back(*v);
    });
    test::runUntil([&] { return seen.size() == 2; });
    // Sent from another thread while the task waits: it resumes on the main thread.
    std::thread([&] { subject.send(3); }).join();
    test::runUntil([&] { return seen.size() == 3; });
    subject.finish();
    test::runUntilDone(consumer);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(AsyncStream, CurrentValueSubjectStartsWithItsValue)
{
    CurrentValueSubject<QString> subject(QStringLiteral("first"));
    auto stream = values(subject.publisher());
    subject.send(QStringLiteral("second"));
    auto read = test::runTask([&]() -> Task<std::vector<QString>> {
        std::vector<QString> out;
        out.push_back(*co_await stream.next());
        out.push_back(*co_await stream.next());
        co_return out;
    });
    EXPECT_EQ(read, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(AsyncStream, CancellingTheWaitingTaskEndsTheWait)
{
    PassthroughSubject<int> subject;
    auto stream = values(subject.publisher());
    bool waiting = false;
    auto consumer = spawnOnMain([&]() -> Task<std::optional<int>> {
        waiting = true;
        co_return co_await stream.next();
    });
    test::runUntil([&] { return waiting; });
    test::drainEvents();
    consumer.cancel();
    EXPECT_EQ(test::runUntilDone(consumer), std::nullopt);
}

TEST(AsyncStream, DroppingTheStreamCancelsTheSubscription)
{
    PassthroughSubject<int> subject;
    int reachedStream = 0;
    {
        auto stream = values(subject.publisher().map([&](int v) {
            ++reachedStream;
            return v;
        }));
        subject.send(1);
    }
    subject.send(2);
    EXPECT_EQ(reachedStream, 1);
}
