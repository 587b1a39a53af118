// A cell's picture requests: the cache first, one load per key, and what a miss does.

#include "Pellora/services/ImageLoads.h"

#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace std::chrono_literals;

namespace {

// The cache sits outside ImageLoads, which sees it only through the lookup each test passes in.
// With stores off a load succeeds but the next lookup still misses; with finds off the load itself
// yields nothing.
struct PictureSource {
    QHash<QString, QImage> cache;
    int loads = 0;
    bool finds = true;
    bool stores = true;

    // The loader points back at this source, so the source must outlive the loads. The key comes
    // by value, so the coroutine owns its copy.
    ImageLoads<QString>::Loader loader()
    {
        return [this](QString key) -> runtime::Task<std::optional<QImage>> {
            ++loads;
            if (!finds)
                co_return std::nullopt;
            QImage image(2, 2, QImage::Format_RGB32);
            if (stores)
                cache.insert(key, image);
            co_return image;
        };
    }
};

} // namespace

TEST(ImageLoadsTest, OneLoadPerKeyAndTheOwnerIsToldOnce)
{
    PictureSource source;
    QStringList told;
    ImageLoads<QString> loads([&](const QString& key) { return source.cache.contains(key) ? std::optional(source.cache[key]) : std::nullopt; },
                              ImageLoads<QString>::Miss::askAgain, [&](const QString& key) { told.push_back(key); });
    // No event runs between these asks, so all ten meet the same unfinished load and return empty.
    for (int ask = 0; ask < 10; ++ask)
        EXPECT_FALSE(loads.image(QStringLiteral("a"), source.loader()));
    runtime::test::drainEvents();
    EXPECT_EQ(source.loads, 1);
    EXPECT_EQ(told, QStringList{QStringLiteral("a")});
    EXPECT_TRUE(loads.image(QStringLiteral("a"), source.loader()));
    EXPECT_EQ(source.loads, 1);

    // A loader that keeps nothing: told, and the next ask loads again.
    source.stores = false;
    loads.image(QStringLiteral("b"), source.loader());
    runtime::test::drainEvents();
    loads.image(QStringLiteral("b"), source.loader());
    runtime::test::drainEvents();
    // One load for "a" and two for "b", whose picture never reached the cache.
    EXPECT_EQ(source.loads, 3);
}

// The manual clock moves only through advance(), so the rest period is measured exactly and
// without waiting.
TEST(ImageLoadsTest, AMissAsksAgainOrRestsForThirtySeconds)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    PictureSource source;
    source.finds = false;
    ImageLoads<QString> again([](const QString&) { return std::optional<QImage>(); }, ImageLoads<QString>::Miss::askAgain, {},
                              clock);
    again.image(QStringLiteral("a"), source.loader());
    runtime::test::drainEvents();
    again.image(QStringLiteral("a"), source.loader());
    runtime::test::drainEvents();
    EXPECT_EQ(source.loads, 2);

    source.loads = 0;
    ImageLoads<QString> resting([](const QString&) { return std::optional<QImage>(); }, ImageLoads<QString>::Miss::stopAsking,
                                {}, clock);
    resting.image(QStringLiteral("a"), source.loader());
    runtime::test::drainEvents();
    // The asks come 10 s and 29.9 s after the miss, both within the rest. Neither may start the
    // period afresh, or the ask at 30 s would still be refused.
    for (auto step : {10'000ms, 19'900ms}) {
        clock->advance(step);
        resting.image(QStringLiteral("a"), source.loader());
        runtime::test::drainEvents();
    }
    EXPECT_EQ(source.loads, 1);
    // 10,000 + 19,900 + 100 ms is exactly 30 s, so the limit itself already allows a new load.
    clock->advance(100ms); // 30 s after the miss
    resting.image(QStringLiteral("a"), source.loader());
    runtime::test::drainEvents();
    EXPECT_EQ(source.loads, 2);
}

TEST(ImageLoadsTest, ALoadThatLandsAfterTheOwnerWentAwayCallsNothing)
{
    PictureSource source;
    int told = 0;
    {
        // The inner block destroys the loads before any event runs, while the source and the
        // counter outlive it, so a late callback would be counted and not crash the test.
        ImageLoads<QString> loads([](const QString&) { return std::optional<QImage>(); }, ImageLoads<QString>::Miss::askAgain,
                                  [&](const QString&) { ++told; });
        loads.image(QStringLiteral("a"), source.loader());
    }
    runtime::test::drainEvents();
    EXPECT_EQ(told, 0);
}
