#include "platform/runtime/Executor.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QSocketNotifier>
#include <QString>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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

// Once a turn has run its jobs for its budget (10 ms), the jobs left wait for a later turn,
// in their order, so that input (a byte on a pipe, as a request comes on a socket) is
// taken within a turn or two rather than after them all. Five jobs of 6 ms: a turn runs
// two at most; a slower machine only lets the input in sooner.
TEST(MainExecutor, LetsInputInOnceATurnHasRunItsBudget)
{
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    std::vector<QString> order;
    QSocketNotifier input(pipe[0], QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte = 0;
        EXPECT_EQ(::read(pipe[0], &byte, 1), 1);
        order.push_back("input");
    });
    const auto arrive = [&] { EXPECT_EQ(::write(pipe[1], "x", 1), 1); };
    for (int job = 1; job <= 5; ++job)
        mainExecutor()->enqueue([&, job] {
            if (job == 1)
                arrive();
            std::this_thread::sleep_for(6ms);
            order.push_back(QStringLiteral("job %1").arg(job));
        });
    test::runUntil([&] { return order.size() == 6; });
    const auto at = std::find(order.begin(), order.end(), QStringLiteral("input"));
    ASSERT_NE(at, order.end());
    EXPECT_GT(at - order.begin(), 0) << "the turn under way ends its job first";
    EXPECT_LT(at - order.begin(), 5) << "not after every job";
    order.erase(at);
    EXPECT_EQ(order, (std::vector<QString>{"job 1", "job 2", "job 3", "job 4", "job 5"}));

    // A short turn runs every job queued before it, as before.
    order.clear();
    mainExecutor()->enqueue([&] {
        order.push_back("short");
        arrive();
    });
    mainExecutor()->enqueue([&] { order.push_back("next"); });
    test::runUntil([&] { return order.size() == 3; });
    EXPECT_EQ(order, (std::vector<QString>{"short", "next", "input"}));
    ::close(pipe[0]);
    ::close(pipe[1]);
}
