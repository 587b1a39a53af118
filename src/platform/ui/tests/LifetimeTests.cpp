#include "platform/runtime/Subject.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QObject>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the live animator for the duration of a test.
struct LiveAnimation {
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

} // namespace
