/*
 * Checks the bag from the outside, mostly by sending a value through a subject and seeing whether
 * the subscription still receives it. That tells a cancelled subscription from a living one, while
 * keys() shows separately whether the entry is still there. The last test counts cancel actions
 * instead, with several threads using one bag.
 */
#include "foundation/YDCombine/DisposeBag.h"
#include "platform/runtime/Subject.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>
#include <optional>
#include <thread>

using namespace YDCombine;
using runtime::AnyCancellable;
using runtime::PassthroughSubject;

namespace {

// A subscription to a subject: once it has been cancelled, a send reaches nothing.
class Probe {
public:
    AnyCancellable subscribe()
    {
        return subject_.publisher().sink([this](int) { ++received_; });
    }

    // Sends one value and compares the counter around it, which works because the sink has run by
    // the time send() returns. While subscribed, a call leaves the counter one higher.
    bool isSubscribed()
    {
        const int before = received_;
        subject_.send(0);
        return received_ > before;
    }

private:
    PassthroughSubject<int> subject_;
    int received_ = 0;
};

} // namespace

TEST(DisposeBag, StoringUnderATakenKeyReleasesTheOldCancellable)
{
    for (const bool heldElsewhere : {false, true}) {
        SCOPED_TRACE(heldElsewhere ? "old one also held elsewhere" : "old one only in the bag");
        DisposeBag bag;
        Probe oldProbe, newProbe;
        std::optional<AnyCancellable> elsewhere;
        {
            // This scope drops the local token, so that afterwards the bag, and in one round
            // elsewhere, hold the only copies.
            auto old = oldProbe.subscribe();
            if (heldElsewhere)
                elsewhere = old;
            store(old, bag, "refresh");
        }
        store(newProbe.subscribe(), bag, "refresh");

        EXPECT_EQ(oldProbe.isSubscribed(), heldElsewhere);
        EXPECT_TRUE(newProbe.isSubscribed());
        EXPECT_EQ(bag.keys(), QStringList{"refresh"});
    }
}

TEST(DisposeBag, CancelOfAKeyWithoutEntryDoesNothing)
{
    DisposeBag bag;
    bag.cancel("nothing");
    Probe probe;
    store(probe.subscribe(), bag, "kept");
    bag.cancel("");
    bag.cancel("nothing");
    EXPECT_TRUE(probe.isSubscribed());
    EXPECT_EQ(bag.keys(), QStringList{"kept"});
}

TEST(DisposeBag, CancelCancelsTheEntryAndKeepsIt)
{
    DisposeBag bag;
    int cancels = 0;
    Probe first;
    const auto token = first.subscribe();
    // The wrapper counts how often the cancel action runs. It cancels token explicitly, since the
    // local copy would otherwise keep the subscription alive.
    store(AnyCancellable([&cancels, token] {
              ++cancels;
              token.cancel();
          }),
          bag, "load");

    bag.cancel("load");
    EXPECT_FALSE(first.isSubscribed());
    EXPECT_EQ(bag.keys(), QStringList{"load"});
    // The entry is still there, but its action has already run, so the count stays at 1.
    bag.cancel("load");
    EXPECT_EQ(cancels, 1);

    Probe second;
    store(second.subscribe(), bag, "load");
    EXPECT_TRUE(second.isSubscribed());
    EXPECT_EQ(bag.keys(), QStringList{"load"});
}

TEST(DisposeBag, CancelAllReleasesEveryEntryAndTheBagStartsAfresh)
{
    DisposeBag bag;
    bag.cancelAll();
    EXPECT_TRUE(bag.keys().isEmpty());

    Probe named, generated;
    store(named.subscribe(), bag, "named");
    store(generated.subscribe(), bag);
    bag.cancelAll();
    EXPECT_FALSE(named.isSubscribed());
    EXPECT_FALSE(generated.isSubscribed());
    EXPECT_TRUE(bag.keys().isEmpty());

    Probe again;
    store(again.subscribe(), bag, "named");
    EXPECT_TRUE(again.isSubscribed());
    EXPECT_EQ(bag.keys(), QStringList{"named"});
}

TEST(DisposeBag, GeneratedKeysAreFreshUpperCaseUuids)
{
    DisposeBag bag;
    Probe first, second;
    store(first.subscribe(), bag);
    store(second.subscribe(), bag);
    EXPECT_TRUE(first.isSubscribed()) << "the second store must not take the first one's key";
    EXPECT_TRUE(second.isSubscribed());

    // The keys come from a hash, so their order is not fixed; the checks below treat both alike.
    const auto keys = bag.keys();
    ASSERT_EQ(keys.size(), 2);
    EXPECT_NE(keys[0], keys[1]);
    const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    for (const auto& key : keys)
        EXPECT_TRUE(uuid.match(key).hasMatch()) << key.toStdString();
}

TEST(DisposeBag, DestroyingTheBagCancelsWhatOnlyItHeld)
{
    Probe onlyInBag, shared;
    AnyCancellable keptOutside = shared.subscribe();
    {
        DisposeBag bag;
        store(onlyInBag.subscribe(), bag);
        store(keptOutside, bag, "shared");
    }
    EXPECT_FALSE(onlyInBag.isSubscribed());
    EXPECT_TRUE(shared.isSubscribed());
}

TEST(DisposeBag, OperationsFromSeveralThreadsKeepEveryEntry)
{
    constexpr int threads = 4;
    constexpr int perThread = 500;
    DisposeBag bag;
    std::atomic<int> cancels{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // Keys such as 3-499 differ between threads and rounds, so no store replaces
                // another entry.
                const auto key = QStringLiteral("%1-%2").arg(t).arg(i);
                store(AnyCancellable([&cancels] { ++cancels; }), bag, key);
                store(AnyCancellable([&cancels] { ++cancels; }), bag);
                bag.cancel(key);
            }
        });
    for (auto& worker : workers)
        worker.join();
    // 4 threads times 500 rounds with two stores each make 4000 entries. The 2000 named ones were
    // cancelled, yet they stay in the bag.
    EXPECT_EQ(bag.keys().size(), 2 * threads * perThread);
    EXPECT_EQ(cancels.load(), threads * perThread);
    bag.cancelAll();
    // Releasing the 2000 generated tokens runs their actions. Those already cancelled do not run
    // again, so the total is 4000, not 6000.
    EXPECT_EQ(cancels.load(), 2 * threads * perThread);
}
