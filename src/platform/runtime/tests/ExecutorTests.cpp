#include "platform/runtime/Executor.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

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
