/*
 * Checks that work started on behalf of an object stops once that object is gone: animations with
 * their AnimatedValue, bindings with their View or SubscriptionBag, guarded callables with the
 * QObject or LifeToken they watch. The usual pattern is to start work, count its calls, end the
 * owner, trigger the work again and expect the count to stand. The animator is global, so tests
 * that need another one swap it in and put the earlier one back afterwards.
 */
#include "platform/runtime/Subject.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

namespace {

// Runs the live animator for the duration of a test.
struct LiveAnimation {
    // This initializer runs before the constructor's body, so it holds the animator from before
    // the swap.
    std::shared_ptr<ui::Animator> previous = ui::animator();
    LiveAnimation() { ui::setAnimator(ui::makeLiveAnimator()); }
    ~LiveAnimation() { ui::setAnimator(previous); }
};

TEST(AnimatedValueTest, StartsFromWhereItIsAndEndsAtTheTarget)
{
    int changes = 0;
    ui::AnimatedValue<double> value{0.0, [&] { ++changes; }};
    value.start(0.25, 0.75, ui::Animation::easeOut(0.3, QStringLiteral("probe")));
    EXPECT_EQ(value.value(), 0.75);
    EXPECT_EQ(value.target(), 0.75);
    EXPECT_GT(changes, 0);
    ASSERT_EQ(ui::test::recordingAnimator().withLabel("probe").size(), 1u);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("probe")[0].duration, 0.3);

    value.set(0.1);
    EXPECT_EQ(value.value(), 0.1);
    EXPECT_EQ(value.progress(), 1.0);
}

// Nothing here lets the event loop turn, so neither animation can finish by itself and both
// completions come from being replaced. animateTo ends the black to white run with the first
// false; set ends the run to red with the second.
TEST(AnimatedValueTest, ANewStartOrSetEndsTheRunningAnimationWithFalse)
{
    LiveAnimation live;
    ui::AnimatedValue<QColor> color{QColor(Qt::black)};
    std::vector<bool> completions;
    color.start(Qt::black, Qt::white, ui::Animation::easeOut(10), [&](bool f) { completions.push_back(f); });
    EXPECT_TRUE(color.isRunning());
    color.animateTo(Qt::red, ui::Animation::easeOut(10), [&](bool f) { completions.push_back(f); });
    ASSERT_EQ(completions, std::vector<bool>{false});
    color.set(Qt::blue);
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));
    EXPECT_FALSE(color.isRunning());
    EXPECT_EQ(color.value(), QColor(Qt::blue));
}

TEST(AnimatedValueTest, DestroyingTheMemberEndsItsAnimation)
{
    // The animation runs under an owner the member holds: the live animator's driver is
    // that owner's child and goes with it, without calling the completion.
    struct Probe : ui::Animator {
        // A QPointer turns null when its object is destroyed, so the test can see the owner go
        // without keeping it alive. The callbacks passed to run are dropped.
        QPointer<QObject> owner;
        void run(QObject* o, const QByteArray&, const ui::Animation&, std::function<void(double)>,
                 std::function<void(bool)>) override
        {
            owner = o;
        }
        void stop(QObject*, const QByteArray&) override {}
        bool isRunning(QObject*, const QByteArray&) const override { return owner; }
    };
    auto probe = std::make_shared<Probe>();
    auto previous = ui::animator();
    ui::setAnimator(probe);
    {
        ui::AnimatedValue<double> value;
        value.start(0, 1, ui::Animation::easeOut(0.3));
        ASSERT_TRUE(probe->owner);
        EXPECT_TRUE(value.isRunning());
    }
    EXPECT_TRUE(probe->owner.isNull());
    ui::setAnimator(previous);

    LiveAnimation live;
    bool completed = false;
    {
        ui::AnimatedValue<double> value;
        value.start(0, 1, ui::Animation::easeOut(10), [&](bool) { completed = true; });
    }
    ui::test::drainEvents();
    EXPECT_FALSE(completed);
}

TEST(SubscriptionBagTest, AViewsBindingsEndWithTheView)
{
    runtime::PassthroughSubject<int> numbers;
    int received = 0;
    auto* view = new ui::View();
    // The subject outlives the view, so only the end of the binding can keep the 3 out: received
    // stays 2 and does not become 5.
    view->bind(numbers.publisher(), [&](const int& n) { received += n; });
    numbers.send(2);
    EXPECT_EQ(received, 2);
    delete view;
    numbers.send(3);
    EXPECT_EQ(received, 2);

    ui::SubscriptionBag bag;
    bag.bind(numbers.publisher(), [&](const int& n) { received += n; });
    EXPECT_FALSE(bag.isEmpty());
    bag.cancelAll();
    numbers.send(5);
    EXPECT_EQ(received, 2);
    EXPECT_TRUE(bag.isEmpty());
}

// An owner of either kind: a QObject watched as it is, or an object holding a token.
struct GuardCase {
    const char* name;
    bool byToken;
};

// Runs each test once per kind of owner. Both owners are built in either case, and the parameter
// decides which one guard, watch and die work on.
class GuardedTest : public ::testing::TestWithParam<GuardCase> {
protected:
    // The owner's life, ended by die().
    std::unique_ptr<QObject> object = std::make_unique<QObject>();
    std::unique_ptr<ui::LifeToken> token = std::make_unique<ui::LifeToken>();

    template <class Fn>
    std::function<void(int)> guard(Fn fn)
    {
        if (GetParam().byToken)
            return ui::guarded(*token, std::move(fn));
        return ui::guarded(object.get(), std::move(fn));
    }
    ui::OwnerWatch watch() const { return GetParam().byToken ? token->watch() : ui::watch(object.get()); }
    void die()
    {
        if (GetParam().byToken)
            token.reset();
        else
            object.reset();
    }
};

TEST_P(GuardedTest, RunsWhileTheOwnerLivesAndIsSkippedAfter)
{
    std::vector<int> calls;
    auto callable = guard([&](int n) { calls.push_back(n); });
    const auto copyBefore = callable;
    callable(1);
    copyBefore(2);
    EXPECT_TRUE(watch());
    die();
    // Copies made before and after the owner died are skipped alike.
    const auto copyAfter = callable;
    callable(3);
    copyBefore(4);
    copyAfter(5);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_P(GuardedTest, TheOwnerMayDieInsideTheCall)
{
    std::vector<std::string> steps;
    // The watch is taken before the call and lives in the test body, so the callable can still ask
    // it after die() has destroyed the owner.
    const auto alive = watch();
    auto callable = guard([&](int) {
        steps.push_back("before");
        die();
        steps.push_back(alive ? "still alive" : "gone");
    });
    // The first call runs to its end although the owner dies halfway, adding two steps. The second
    // is skipped whole, so there are two steps and not four.
    callable(0);
    callable(0);
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "gone"}));
}

INSTANTIATE_TEST_SUITE_P(Owners, GuardedTest,
                         ::testing::Values(GuardCase{"QObject", false}, GuardCase{"LifeToken", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LifeTokenTest, EndingEarlyStopsTheWorkWhileTheTokenStillStands)
{
    ui::LifeToken token;
    int calls = 0;
    auto callable = ui::guarded(token, [&] { ++calls; });
    callable();
    token.end();
    callable();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(token.watch());
    EXPECT_FALSE(ui::OwnerWatch());
    EXPECT_FALSE(ui::watch(nullptr));
}

TEST(LifeTokenTest, AGuardedCallableServesASignalAndAQueuedCall)
{
    // Qt counts a slot's arguments by trying to call it: the callable takes only what
    // its function takes.
    auto owner = std::make_unique<QObject>();
    // The context outlives every call, so Qt's own disconnecting of a dead receiver cannot be what
    // stops the late ones; only the guard on owner can.
    QObject context;
    QStringList calls;
    // Deleting the sender emits destroyed, which reaches both slots directly, in the order they
    // were connected. The zero timer waits for the event loop, so one round gives "one", "none",
    // "queued".
    const auto connectAndDelete = [&] {
        auto* sender = new QObject;
        QObject::connect(sender, &QObject::destroyed, &context,
                         ui::guarded(owner.get(), [&](QObject*) { calls << QStringLiteral("one"); }));
        QObject::connect(sender, &QObject::destroyed, &context, ui::guarded(owner.get(), [&] { calls << QStringLiteral("none"); }));
        QTimer::singleShot(0, &context, ui::guarded(owner.get(), [&] { calls << QStringLiteral("queued"); }));
        delete sender;
    };
    connectAndDelete();
    ui::test::drainEvents();
    // Made while the owner lived, but run after it died.
    QTimer::singleShot(0, &context, ui::guarded(owner.get(), [&] { calls << QStringLiteral("late"); }));
    owner.reset();
    ui::test::drainEvents();
    // owner.get() is null by now, so these three callables are made for no owner at all and must
    // be skipped as well.
    connectAndDelete();
    ui::test::drainEvents();
    EXPECT_EQ(calls, (QStringList{"one", "none", "queued"}));
}

} // namespace
