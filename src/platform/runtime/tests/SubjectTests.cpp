#include "platform/runtime/Sources.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_set>

using namespace runtime;
using namespace std::chrono_literals;

namespace {

// Collects what one subscription receives; for the callbacks of one thread.
template <class T>
struct Recorder {
    std::vector<T> values;
    int completions = 0;

    AnyCancellable attach(const Publisher<T>& publisher)
    {
        return publisher.sink([this](const T& value) { values.push_back(value); }, [this] { ++completions; });
    }
};

} // namespace

// MARK: Subjects

TEST(Subject, PassthroughDeliversOnlyLaterValuesAndCompletesOnce)
{
    PassthroughSubject<int> subject;
    subject.send(1);
    Recorder<int> early;
    auto token = early.attach(subject.publisher());
    subject.send(2);
    subject.finish();
    subject.finish();
    subject.send(3);
    EXPECT_EQ(early.values, (std::vector<int>{2}));
    EXPECT_EQ(early.completions, 1);

    Recorder<int> late;
    auto lateToken = late.attach(subject.publisher());
    EXPECT_TRUE(late.values.empty());
    EXPECT_EQ(late.completions, 1) << "a finished subject completes a new subscriber at once";
}

TEST(Subject, CurrentValueReplaysItsValueToANewSubscriber)
{
    CurrentValueSubject<std::string> subject("a");
    subject.send("b");
    Recorder<std::string> recorder;
    auto token = recorder.attach(subject.publisher());
    EXPECT_EQ(recorder.values, (std::vector<std::string>{"b"})) << "replayed during the subscription";
    subject.send("c");
    EXPECT_EQ(recorder.values, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(subject.value(), "c");

    subject.finish();
    subject.send("ignored");
    EXPECT_EQ(subject.value(), "c");
    Recorder<std::string> late;
    auto lateToken = late.attach(subject.publisher());
    EXPECT_TRUE(late.values.empty()) << "no replay once finished";
    EXPECT_EQ(late.completions, 1);
}

TEST(Subject, CancellingInsideACallbackStopsFurtherValues)
{
    PassthroughSubject<int> subject;
    std::vector<int> self, other, bystander;
    AnyCancellable selfToken, otherToken;
    selfToken = subject.publisher().sink([&](int v) {
        self.push_back(v);
        if (v == 2)
            selfToken.cancel();
    });
    // Cancels a subscriber that comes after it in the same send.
    auto cancellerToken = subject.publisher().sink([&](int v) {
        if (v == 2)
            otherToken.cancel();
    });
    otherToken = subject.publisher().sink([&](int v) { other.push_back(v); });
    auto bystanderToken = subject.publisher().sink([&](int v) { bystander.push_back(v); });

    for (int v : {1, 2, 3})
        subject.send(v);
    EXPECT_EQ(self, (std::vector<int>{1, 2}));
    EXPECT_EQ(other, (std::vector<int>{1}));
    EXPECT_EQ(bystander, (std::vector<int>{1, 2, 3}));
}

TEST(Subject, ASubscriberMaySendAgainFromItsCallback)
{
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    auto token = subject.publisher().sink([&](int v) {
        seen.push_back(v);
        if (v < 3)
            subject.send(v + 1);
    });
    subject.send(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(Subject, SendFromSeveralThreadsDeliversEveryValueExactlyOnce)
{
    constexpr int threads = 4;
    constexpr int perThread = 2000;
    PassthroughSubject<int> subject;
    std::mutex mutex;
    std::vector<int> countsA(threads * perThread), countsB(threads * perThread);
    auto a = subject.publisher().sink([&](int v) {
        std::lock_guard lock(mutex);
        ++countsA[v];
    });
    auto b = subject.publisher().map([](int v) { return v; }).sink([&](int v) {
        std::lock_guard lock(mutex);
        ++countsB[v];
    });

    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                subject.send(t * perThread + i);
        });
    for (auto& sender : senders)
        sender.join();

    EXPECT_EQ(std::count(countsA.begin(), countsA.end(), 1), threads * perThread);
    EXPECT_EQ(std::count(countsB.begin(), countsB.end(), 1), threads * perThread);
}

TEST(Subject, CurrentValueSentElsewhereDuringTheReplayArrivesAfterIt)
{
    // Another thread sends and finishes while the new subscriber is still handling the
    // replayed value: those must neither overtake it nor be lost.
    CurrentValueSubject<int> subject(0);
    std::vector<std::string> events;
    bool replay = true;
    auto token = subject.publisher().sink(
        [&](int v) {
            if (std::exchange(replay, false))
                std::thread([&] {
                    subject.send(1);
                    subject.finish();
                }).join();
            events.push_back(std::to_string(v));
        },
        [&] { events.push_back("finished"); });
    EXPECT_EQ(events, (std::vector<std::string>{"0", "1", "finished"}));
}

// MARK: AnyCancellable

TEST(Subject, SharedSubscribersAreHandedTheHeldValueItself)
{
    CurrentValueSubject<std::vector<int>> subject({1});
    std::vector<std::shared_ptr<const std::vector<int>>> first, second;
    Recorder<std::vector<int>> copies;
    auto tokenA = subject.sharedPublisher().sink([&](const auto& value) { first.push_back(value); });
    auto tokenC = copies.attach(subject.publisher());
    subject.send({2, 3});
    auto tokenB = subject.sharedPublisher().sink([&](const auto& value) { second.push_back(value); });
    subject.finish();

    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(*first[0], (std::vector<int>{1}));
    EXPECT_EQ(*first[1], (std::vector<int>{2, 3}));
    EXPECT_EQ(first[1], second[0]) << "the replay hands out the held value, not a copy";
    EXPECT_EQ(copies.values, (std::vector<std::vector<int>>{{1}, {2, 3}}));
    EXPECT_EQ(subject.value(), (std::vector<int>{2, 3}));
}

TEST(AnyCancellable, CancelsWhenTheLastCopyGoesAwayAndNotBefore)
{
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    auto token = std::make_optional(subject.publisher().sink([&](int v) { seen.push_back(v); }));
    auto copy = std::make_optional(*token);

    token.reset();
    subject.send(1);
    EXPECT_EQ(seen, (std::vector<int>{1})) << "a copy keeps the subscription";

    copy.reset();
    subject.send(2);
    EXPECT_EQ(seen, (std::vector<int>{1}));

    std::ignore = subject.publisher().sink([&](int v) { seen.push_back(v); });
    subject.send(3);
    EXPECT_EQ(seen, (std::vector<int>{1})) << "an unkept token cancels at once";
}

TEST(AnyCancellable, RunsItsActionOnceWhicheverWayItEnds)
{
    int runs = 0;
    {
        AnyCancellable token([&] { ++runs; });
        AnyCancellable copy = token;
        copy.cancel();
        token.cancel();
    }
    EXPECT_EQ(runs, 1);

    runs = 0;
    AnyCancellable replaced([&] { ++runs; });
    replaced = AnyCancellable([] {});
    EXPECT_EQ(runs, 1) << "assigning over the last copy releases it";

    AnyCancellable empty;
    empty.cancel(); // nothing to do, and no crash
}

TEST(AnyCancellable, ContainersHoldByIdentity)
{
    int runs = 0;
    AnyCancellable first([&] { ++runs; });
    AnyCancellable second([&] { ++runs; });
    AnyCancellable copy = first;
    EXPECT_EQ(first, copy);
    EXPECT_NE(first, second);

    std::set<AnyCancellable> ordered{first, copy, second};
    std::unordered_set<AnyCancellable> hashed{first, copy, second};
    EXPECT_EQ(ordered.size(), 2u);
    EXPECT_EQ(hashed.size(), 2u);
    EXPECT_TRUE(hashed.contains(copy));

    std::vector<AnyCancellable> stored;
    first.store(stored);
    second.store(stored);
    first = {};
    second = {};
    copy = {};
    ordered.clear();
    hashed.clear();
    EXPECT_EQ(runs, 0) << "the vector still holds both";
    stored.clear();
    EXPECT_EQ(runs, 2);
}

// MARK: Operators

TEST(Operator, ValueOperatorsTable)
{
    struct Case {
        const char* name;
        std::function<Publisher<int>(const Publisher<int>&)> apply;
        std::vector<int> input;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"map", [](const auto& p) { return p.map([](int v) { return v * 10; }); }, {1, 2}, {10, 20}},
        {"filter", [](const auto& p) { return p.filter([](int v) { return v % 2 == 1; }); }, {1, 2, 3}, {1, 3}},
        {"removeDuplicates", [](const auto& p) { return p.removeDuplicates(); }, {1, 1, 2, 2, 1, 1}, {1, 2, 1}},
        {"removeDuplicates compares with the last value passed on",
         [](const auto& p) { return p.removeDuplicates([](int last, int v) { return v - last <= 1; }); },
         {1, 2, 3, 4, 5},
         {1, 3, 5}},
        {"prepend", [](const auto& p) { return p.prepend(7, 8); }, {1}, {7, 8, 1}},
        {"prepend on silent upstream", [](const auto& p) { return p.prepend(7); }, {}, {7}},
        {"dropFirst", [](const auto& p) { return p.dropFirst(); }, {1, 2, 3}, {2, 3}},
        {"dropFirst 2", [](const auto& p) { return p.dropFirst(2); }, {1, 2, 3}, {3}},
        {"dropFirst 0", [](const auto& p) { return p.dropFirst(0); }, {1, 2}, {1, 2}},
        {"dropFirst more than sent", [](const auto& p) { return p.dropFirst(5); }, {1, 2}, {}},
        {"prepend then dropFirst", [](const auto& p) { return p.prepend(0).dropFirst(); }, {1}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PassthroughSubject<int> subject;
        const auto publisher = c.apply(subject.publisher());
        // Two subscriptions of one publisher: each keeps its own state.
        Recorder<int> a, b;
        auto tokenA = a.attach(publisher);
        auto tokenB = b.attach(publisher);
        for (int v : c.input)
            subject.send(v);
        subject.finish();
        EXPECT_EQ(a.values, c.expected);
        EXPECT_EQ(b.values, c.expected);
        EXPECT_EQ(a.completions, 1);
    }
}

TEST(Operator, CombineLatestWaitsForEveryInputThenEmitsOnEach)
{
    PassthroughSubject<int> numbers;
    PassthroughSubject<std::string> names;
    Recorder<std::tuple<int, std::string>> recorder;
    auto token = recorder.attach(numbers.publisher().combineLatest(names.publisher()));
    using Row = std::tuple<int, std::string>;

    numbers.send(1);
    numbers.send(2);
    EXPECT_TRUE(recorder.values.empty());
    names.send("a");
    numbers.send(3);
    numbers.finish();
    EXPECT_EQ(recorder.completions, 0) << "one input is still running";
    names.send("b");
    names.finish();
    EXPECT_EQ(recorder.values, (std::vector<Row>{{2, "a"}, {3, "a"}, {3, "b"}}));
    EXPECT_EQ(recorder.completions, 1);
}

TEST(Operator, CombineLatestOfThreeCurrentValuesEmitsOnSubscription)
{
    CurrentValueSubject<int> a(1);
    CurrentValueSubject<bool> b(true);
    CurrentValueSubject<std::string> c("x");
    Recorder<std::tuple<int, bool, std::string>> recorder;
    auto token = recorder.attach(a.publisher().combineLatest(b.publisher(), c.publisher()));
    using Row = std::tuple<int, bool, std::string>;
    EXPECT_EQ(recorder.values, (std::vector<Row>{{1, true, "x"}}));
    b.send(false);
    EXPECT_EQ(recorder.values.back(), (Row{1, false, "x"}));
}

TEST(Operator, MergeRelaysAllAndFinishesWhenAllHaveFinished)
{
    PassthroughSubject<int> a, b, c;
    Recorder<int> recorder;
    auto token = recorder.attach(a.publisher().merge(b.publisher(), c.publisher()));
    a.send(1);
    b.send(2);
    c.send(3);
    a.finish();
    b.finish();
    a.send(9);
    c.send(4);
    EXPECT_EQ(recorder.completions, 0);
    c.finish();
    EXPECT_EQ(recorder.values, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(recorder.completions, 1);
}

TEST(Operator, SwitchToLatestFollowsOnlyTheNewestInner)
{
    PassthroughSubject<Publisher<int>> outer;
    PassthroughSubject<int> first;
    CurrentValueSubject<int> second(20);
    Recorder<int> recorder;
    auto token = recorder.attach(outer.publisher().switchToLatest());

    outer.send(first.publisher());
    first.send(1);
    outer.send(second.publisher());
    first.send(9);
    first.finish(); // a replaced inner finishing must not count
    second.send(21);
    outer.finish();
    EXPECT_EQ(recorder.completions, 0) << "the current inner still runs";
    second.finish();
    EXPECT_EQ(recorder.values, (std::vector<int>{1, 20, 21}));
    EXPECT_EQ(recorder.completions, 1);
}

TEST(Operator, SwitchToLatestFinishesWithTheOuterOnceTheInnerHasFinished)
{
    PassthroughSubject<Publisher<int>> outer;
    PassthroughSubject<int> inner;
    Recorder<int> recorder;
    auto token = recorder.attach(outer.publisher().switchToLatest());
    outer.send(inner.publisher());
    inner.finish();
    EXPECT_EQ(recorder.completions, 0);
    outer.finish();
    EXPECT_EQ(recorder.completions, 1);
}

TEST(Operator, FlatMapRunsOneInnerAtATimeInArrivalOrder)
{
    PassthroughSubject<int> upstream;
    std::map<int, PassthroughSubject<int>> inners;
    std::vector<int> mapped;
    Recorder<int> recorder;
    auto token = recorder.attach(upstream.publisher().flatMap([&](int v) {
        mapped.push_back(v);
        return inners[v].publisher();
    }));

    upstream.send(1);
    upstream.send(2);
    upstream.send(3);
    EXPECT_EQ(mapped, (std::vector<int>{1})) << "later values wait for the running inner";
    inners[1].send(10);
    inners[1].finish();
    EXPECT_EQ(mapped, (std::vector<int>{1, 2}));
    inners[2].send(20);
    upstream.finish();
    inners[2].finish();
    inners[3].send(30);
    EXPECT_EQ(recorder.completions, 0) << "an inner is still running";
    inners[3].finish();
    EXPECT_EQ(mapped, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(recorder.values, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(recorder.completions, 1);
}

TEST(Operator, FlatMapChainsInnersThatFinishDuringTheirSubscription)
{
    PassthroughSubject<int> upstream;
    PassthroughSubject<int> done;
    done.finish();
    PassthroughSubject<int> live;
    Recorder<int> recorder;
    // Even values map to a publisher that emits and finishes at once, odd ones to `live`.
    auto token = recorder.attach(upstream.publisher().flatMap([&](int v) {
        return v % 2 == 0 ? done.publisher().prepend(v, v * 10) : live.publisher();
    }));

    upstream.send(2);
    upstream.send(4);
    EXPECT_EQ(recorder.values, (std::vector<int>{2, 20, 4, 40}));

    upstream.send(1); // runs `live`
    upstream.send(6);
    upstream.send(8);
    upstream.send(3); // `live` again, after two immediate ones
    live.finish();
    // The first `live` has ended; 6 and 8 ran through, and the inner of 3 subscribed to
    // the already finished `live`, so it is done too.
    EXPECT_EQ(recorder.values, (std::vector<int>{2, 20, 4, 40, 6, 60, 8, 80}));
    upstream.finish();
    EXPECT_EQ(recorder.completions, 1);
}

TEST(Operator, FlatMapKeepsTheInnerThatStartsAfterAnImmediateOne)
{
    PassthroughSubject<int> upstream;
    PassthroughSubject<int> done;
    done.finish();
    std::map<int, PassthroughSubject<int>> live;
    Recorder<int> recorder;
    auto token = recorder.attach(upstream.publisher().flatMap([&](int v) {
        return v == 0 ? done.publisher() : live[v].publisher();
    }));
    upstream.send(1);
    upstream.send(0);
    upstream.send(2);
    live[1].finish(); // 0 runs and finishes at once, then 2 starts
    live[2].send(5);
    EXPECT_EQ(recorder.values, (std::vector<int>{5}));
}

TEST(Operator, ReceiveOnMainDeliversOnALaterTurnInOrder)
{
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    int completions = 0;
    bool sentValueArrivedInline = false;
    auto token = subject.publisher().receiveOnMain().sink(
        [&](int v) {
            EXPECT_TRUE(isMainThread());
            seen.push_back(v);
            if (v == 2) {
                subject.send(3);
                sentValueArrivedInline = seen.back() == 3;
            }
        },
        [&] { ++completions; });

    subject.send(1);
    subject.send(2);
    EXPECT_TRUE(seen.empty()) << "never inline, even when sent on the main thread";
    test::runUntil([&] { return seen.size() == 3; });
    EXPECT_FALSE(sentValueArrivedInline);
    std::thread([&] {
        subject.send(4);
        subject.finish();
    }).join();
    test::runUntil([&] { return completions == 1; });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Operator, ReceiveOnMainDropsWhatIsQueuedWhenCancelled)
{
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    auto token = subject.publisher().receiveOnMain().sink([&](int v) { seen.push_back(v); });
    subject.send(1);
    token.cancel();
    subject.send(2);
    test::drainEvents();
    EXPECT_TRUE(seen.empty());
}

TEST(Operator, ReceiveLatestOnMainDeliversOnlyTheNewestOfWhatWaitedAndThenTheCompletion)
{
    PassthroughSubject<int> subject;
    std::vector<int> seen;
    int completions = 0;
    auto token = subject.publisher().receiveLatestOnMain().sink(
        [&](int v) {
            seen.push_back(v);
            if (v == 3)
                subject.send(4); // waits for a later delivery, never replaces the one going out
        },
        [&] { ++completions; });
    subject.send(1);
    subject.send(2);
    subject.send(3);
    EXPECT_TRUE(seen.empty()) << "never inline";
    test::runUntil([&] { return seen.size() == 2; });
    EXPECT_EQ(seen, (std::vector<int>{3, 4}));
    subject.send(5);
    subject.finish();
    test::runUntil([&] { return completions == 1; });
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5})) << "the value before the completion still goes out";
}

TEST(Operator, ReceiveOnASerialExecutorKeepsEachSendersOrder)
{
    constexpr int threads = 4;
    constexpr int perThread = 1000;
    PassthroughSubject<std::pair<int, int>> subject;
    std::mutex mutex;
    std::vector<std::vector<int>> perSender(threads);
    std::atomic<bool> finished{false};
    auto token = subject.publisher()
                     .receiveOn(SerialExecutor::create("subject-tests"))
                     .sink(
                         [&](const std::pair<int, int>& v) {
                             std::lock_guard lock(mutex);
                             perSender[v.first].push_back(v.second);
                         },
                         [&] { finished = true; });
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                subject.send({t, i});
        });
    for (auto& sender : senders)
        sender.join();
    subject.finish();
    test::runUntil([&] { return finished.load(); });

    std::lock_guard lock(mutex);
    std::vector<int> expected(perThread);
    std::iota(expected.begin(), expected.end(), 0);
    for (const auto& values : perSender)
        EXPECT_EQ(values, expected);
}

TEST(Operator, ThrottleEmitsFirstAtOnceThenOnePerInterval)
{
    struct Case {
        bool latest;
        std::vector<int> expected;
    };
    for (const auto& c : {Case{true, {1, 3, 4, 5, 7}}, Case{false, {1, 2, 4, 5, 6}}}) {
        SCOPED_TRACE(c.latest ? "latest" : "first");
        auto clock = std::make_shared<ManualClock>();
        PassthroughSubject<int> subject;
        Recorder<int> recorder;
        auto token = recorder.attach(subject.publisher().throttle(100ms, mainExecutor(), clock, c.latest));
        auto step = [&](std::chrono::milliseconds by) {
            clock->advance(by);
            test::drainEvents();
        };

        subject.send(1);
        EXPECT_TRUE(recorder.values.empty()) << "delivered on a later turn";
        test::drainEvents();
        EXPECT_EQ(recorder.values, (std::vector<int>{1}));
        subject.send(2);
        subject.send(3);
        step(99ms);
        EXPECT_EQ(recorder.values.size(), 1u);
        step(1ms); // first interval ends: 3 or 2 goes out and opens the next one
        subject.send(4);
        step(100ms);
        step(100ms); // an interval with nothing closes the window
        subject.send(5); // at once
        test::drainEvents();
        subject.send(6);
        subject.send(7);
        subject.finish(); // the held value goes out before the completion
        test::runUntil([&] { return recorder.completions == 1; });
        EXPECT_EQ(recorder.values, c.expected);
        EXPECT_EQ(clock->pendingCount(), 0u);
    }
}

TEST(Operator, ThrottleToIntervalEndSendsEachBurstOnceAsItsLastValue)
{
    auto clock = std::make_shared<ManualClock>();
    PassthroughSubject<int> subject;
    Recorder<int> recorder;
    auto token = recorder.attach(subject.publisher().throttleToIntervalEnd(100ms, mainExecutor(), clock));
    auto step = [&](std::chrono::milliseconds by) {
        clock->advance(by);
        test::drainEvents();
    };

    subject.send(1); // opens an interval; nothing at once
    subject.send(2);
    subject.send(3);
    step(99ms);
    EXPECT_TRUE(recorder.values.empty());
    step(1ms);
    EXPECT_EQ(recorder.values, (std::vector<int>{3}));
    step(500ms); // quiet: nothing is sent, no interval runs
    EXPECT_EQ(clock->pendingCount(), 0u);
    subject.send(4); // after a quiet spell too, the burst waits for its interval's end
    test::drainEvents();
    EXPECT_EQ(recorder.values, (std::vector<int>{3}));
    step(50ms);
    subject.send(5);
    step(50ms);
    EXPECT_EQ(recorder.values, (std::vector<int>{3, 5}));
    subject.send(6);
    subject.finish(); // the held value goes out before the completion
    test::runUntil([&] { return recorder.completions == 1; });
    EXPECT_EQ(recorder.values, (std::vector<int>{3, 5, 6}));
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST(Operator, DebounceEmitsOnlyAfterAQuietInterval)
{
    auto clock = std::make_shared<ManualClock>();
    PassthroughSubject<int> subject;
    Recorder<int> recorder;
    auto token = recorder.attach(subject.publisher().debounce(100ms, mainExecutor(), clock));
    auto step = [&](std::chrono::milliseconds by) {
        clock->advance(by);
        test::drainEvents();
    };

    subject.send(1);
    step(50ms);
    subject.send(2); // restarts the wait
    step(99ms);
    EXPECT_TRUE(recorder.values.empty());
    step(1ms);
    EXPECT_EQ(recorder.values, (std::vector<int>{2}));
    step(500ms);
    EXPECT_EQ(recorder.values, (std::vector<int>{2}));

    subject.send(3);
    subject.send(4);
    step(100ms);
    EXPECT_EQ(recorder.values, (std::vector<int>{2, 4}));
    subject.send(5);
    subject.finish();
    test::runUntil([&] { return recorder.completions == 1; });
    EXPECT_EQ(recorder.values, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST(Operator, CancellingReleasesUpstreamsAndTimers)
{
    // A marker captured by the upstream's map lives exactly as long as the upstream
    // subscription; the clock's pending timers show the timers.
    auto clock = std::make_shared<ManualClock>();
    struct Case {
        const char* name;
        std::function<Publisher<int>(const Publisher<int>&)> apply;
    };
    PassthroughSubject<int> other;
    const std::vector<Case> cases = {
        {"sink", [](const auto& p) { return p; }},
        {"combineLatest", [&](const auto& p) {
             return p.combineLatest(other.publisher()).map([](const auto& t) { return std::get<0>(t); });
         }},
        {"merge", [&](const auto& p) { return p.merge(other.publisher()); }},
        {"switchToLatest", [&](const auto& p) {
             return other.publisher().prepend(0).map([p](int) { return p; }).switchToLatest();
         }},
        {"flatMap", [&](const auto& p) { return other.publisher().prepend(0).flatMap([p](int) { return p; }); }},
        {"throttle", [&](const auto& p) { return p.throttle(1s, mainExecutor(), clock, true); }},
        {"throttleToIntervalEnd", [&](const auto& p) { return p.throttleToIntervalEnd(1s, mainExecutor(), clock); }},
        {"debounce", [&](const auto& p) { return p.debounce(1s, mainExecutor(), clock); }},
        {"receiveOnMain", [](const auto& p) { return p.receiveOnMain(); }},
        {"receiveLatestOnMain", [](const auto& p) { return p.receiveLatestOnMain(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PassthroughSubject<int> subject;
        auto marker = std::make_shared<int>(0);
        std::weak_ptr<int> watch = marker;
        std::vector<int> seen;
        AnyCancellable token = c.apply(subject.publisher().map([marker](int v) { return v; })).sink([&](int v) {
            seen.push_back(v);
        });
        marker.reset();
        other.send(1);
        subject.send(1);
        subject.send(2);
        EXPECT_FALSE(watch.expired());
        token.cancel();
        subject.send(3);
        test::drainEvents();
        clock->advance(10s);
        test::drainEvents();
        EXPECT_TRUE(watch.expired()) << "the upstream subscription outlived the cancel";
        EXPECT_EQ(clock->pendingCount(), 0u);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 3), 0);
    }
}

// MARK: Sources

TEST(Source, JustSendsItsValueToEverySubscriberThenFinishes)
{
    auto publisher = just(std::string("x"));
    for (int round = 0; round < 2; ++round) {
        Recorder<std::string> recorder;
        auto token = recorder.attach(publisher);
        EXPECT_EQ(recorder.values, (std::vector<std::string>{"x"}));
        EXPECT_EQ(recorder.completions, 1);
    }
}

TEST(Source, DeferredRunsItsWorkPerSubscriptionAndStopsItWhenCancelled)
{
    int started = 0, stopped = 0;
    std::optional<Emitter<int>> pending;
    auto publisher = deferred<int>([&](Emitter<int> out) {
        ++started;
        pending = out;
        return AnyCancellable([&] { ++stopped; });
    });
    EXPECT_EQ(started, 0) << "nothing runs before a subscription";

    Recorder<int> first;
    auto token = first.attach(publisher);
    ASSERT_EQ(started, 1);
    pending->send(7);
    pending->finish();
    pending->send(8);
    EXPECT_EQ(first.values, (std::vector<int>{7}));
    EXPECT_EQ(first.completions, 1);
    EXPECT_EQ(stopped, 1) << "finishing ends the work's cancellable";

    Recorder<int> second;
    auto secondToken = second.attach(publisher);
    EXPECT_EQ(started, 2);
    secondToken.cancel();
    EXPECT_TRUE(pending->isClosed());
    pending->send(9);
    EXPECT_TRUE(second.values.empty());
    EXPECT_EQ(stopped, 2);
}
