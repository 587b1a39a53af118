/*
 * Checks that Locked hands out results by value, gives up its lock when an operation throws, and
 * lets no update get lost between threads. The throwing test reads the content back through a
 * detached helper thread with a time limit. The concurrency test has every thread append its own
 * number, then counts the entries per thread.
 */
#include "foundation/YDFoundation/Locked.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using YDFoundation::Locked;
using namespace std::chrono_literals;

namespace {

// Not derived from std::exception, so catching it with its payload intact shows that perform()
// neither translates nor wraps what an operation throws.
struct OperationFailed {
    int payload;
};

// Reads the content on another thread, so a lock left held fails the test
// instead of hanging it.
template <typename T>
std::optional<T> contentFromAnotherThread(const std::shared_ptr<Locked<T>>& locked)
{
    // The promise is shared because, after a timeout, this function returns while the helper
    // thread may still be blocked. That thread then needs its own hold on both the promise and the
    // Locked.
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    // Joining would wait as long as the lock is held, and destroying a joinable std::thread ends
    // the program, so the thread is detached.
    std::thread([locked, promise] { promise->set_value(locked->content()); }).detach();
    if (future.wait_for(30s) != std::future_status::ready)
        return std::nullopt;
    return future.get();
}

} // namespace

TEST(Locked, PerformReturnsTheOperationsResultAndKeepsItsChanges)
{
    Locked<std::vector<int>> locked(std::vector<int>{1, 2});
    const auto size = locked.perform([](std::vector<int>& values) {
        values.push_back(3);
        return values.size();
    });
    EXPECT_EQ(size, 3u);
    // The push_back above persisted, so the vector is {1, 2, 3} here and dropping the front leaves
    // {2, 3}.
    locked.perform([](std::vector<int>& values) { values.erase(values.begin()); });
    EXPECT_EQ(locked.content(), (std::vector<int>{2, 3}));

    // A reference handed back by the operation must not escape the lock.
    static_assert(std::is_same_v<decltype(locked.perform([](std::vector<int>& values) -> std::vector<int>& {
                                     // decltype does not evaluate its operand, so this body never
                                     // runs; only the return type of perform() is examined.
                                     return values;
                                 })),
                                 std::vector<int>>);
}

TEST(Locked, AThrowingOperationReleasesTheLockAndPassesTheErrorOn)
{
    auto locked = std::make_shared<Locked<std::string>>(std::string("before"));
    try {
        locked->perform([](std::string&) -> int { throw OperationFailed{42}; });
        FAIL() << "the operation's error was swallowed";
    } catch (const OperationFailed& failure) {
        EXPECT_EQ(failure.payload, 42);
    }

    // The helper goes first: calling content() on this thread with the lock still held would
    // deadlock before anything could be reported.
    const auto content = contentFromAnotherThread(locked);
    ASSERT_TRUE(content.has_value()) << "the lock stayed held after the operation threw";
    EXPECT_EQ(*content, "before");
    EXPECT_EQ(locked->content(), "before");
}

TEST(Locked, ConcurrentPerformsDoNotLoseUpdates)
{
    constexpr int threadCount = 8;
    constexpr int appendsPerThread = 20000;
    // A read-modify-write the compiler cannot fold into one step per thread.
    const Locked<std::vector<int>> appended(std::vector<int>{});

    // Released together, so the threads really overlap.
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&appended, &start, t] {
            start.arrive_and_wait();
            for (int i = 0; i < appendsPerThread; ++i)
                appended.perform([t](std::vector<int>& values) { values.push_back(t); });
        });
    }
    // Joining comes before the read, so all appends are complete, and before `start` and
    // `appended`, which the threads hold by reference, go out of scope.
    for (auto& thread : threads)
        thread.join();

    const auto values = appended.content();
    // 8 threads with 20000 appends each must leave 160000 entries; a lost push_back would make the
    // vector shorter.
    ASSERT_EQ(values.size(), std::size_t{threadCount} * appendsPerThread);
    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ(std::count(values.begin(), values.end(), t), appendsPerThread) << "thread " << t;
}
