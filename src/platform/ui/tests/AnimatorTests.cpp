/*
 * Checks timing curves and spring settling as plain arithmetic, then how animations finish and
 * replace each other. Calls to ui::animate are checked against a recording animator, whose records
 * show whether an animation was really begun; the replacement test makes a live animator and
 * drives it directly.
 */
#include "platform/ui/Animator.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

TEST(TimingCurveTest, EveryCurveRunsFromZeroToExactlyOne)
{
    // A damped spring by itself only nears its target, so the exact comparison at 1 holds only if
    // the curve is made to end there.
    for (const auto& curve : {ui::TimingCurve::linear(), ui::TimingCurve::easeIn(), ui::TimingCurve::easeOut(),
                              ui::TimingCurve::easeInOut(), ui::TimingCurve::spring(0.72, 0),
                              ui::TimingCurve::spring(1.0, 0)}) {
        EXPECT_EQ(curve.value(0), 0);
        EXPECT_EQ(curve.value(1), 1);
    }
    EXPECT_GT(ui::TimingCurve::easeOut().value(0.2), 0.2); // fast start
}

TEST(TimingCurveTest, AnUnderdampedSpringOvershootsAndSettles)
{
    const auto spring = ui::TimingCurve::spring(0.5, 0);
    double peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, spring.value(i / 100.0));
    // A damping ratio of 0.5 overshoots by about 16 percent, so 1.05 leaves room for samples that
    // miss the peak.
    EXPECT_GT(peak, 1.05);
    EXPECT_NEAR(spring.value(0.99), 1.0, 0.01);
    const auto critical = ui::TimingCurve::spring(1.0, 0);
    for (int i = 0; i <= 100; ++i)
        EXPECT_LE(critical.value(i / 100.0), 1.0 + 1e-9);
}

TEST(SpringParametersTest, SettlingDurationFollowsStiffnessAndDamping)
{
    const ui::SpringParameters tab{1, 246.7, 26.7};
    EXPECT_GT(tab.settlingDuration(), 0.3);
    EXPECT_LT(tab.settlingDuration(), 1.0);
    // Four times the stiffness with twice the damping keeps the damping ratio near 0.85, while the
    // motion dies away twice as fast.
    const ui::SpringParameters stiffer{1, 986.8, 53.4};
    EXPECT_LT(stiffer.settlingDuration(), tab.settlingDuration());
}

TEST(AnimateTest, ZeroDurationAndSuppressedAnimationsJumpToTheEnd)
{
    QObject owner;
    double value = 0;
    bool done = false;
    // The step and the completion both run inside the call, so they are checked without an event
    // loop.
    ui::animate(&owner, "k", ui::Animation::easeOut(0), [&](double t) { value = t; }, [&](bool f) { done = f; });
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(ui::test::recordingAnimator().records.empty());

    value = 0;
    ui::performWithoutAnimation([&] { ui::animate(&owner, "k", ui::Animation::easeOut(0.3), [&](double t) { value = t; }); });
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(ui::test::recordingAnimator().records.empty());

    ui::animate(&owner, "k", ui::Animation::easeOut(0.3, "fade"), [&](double t) { value = t; });
    ASSERT_EQ(ui::test::recordingAnimator().withLabel("fade").size(), 1u);
}

TEST(LiveAnimatorTest, ANewAnimationUnderTheSameKeyStopsTheRunningOne)
{
    auto live = ui::makeLiveAnimator();
    QObject owner;
    std::vector<bool> completions;
    // Ten seconds is far longer than the test, so a completion can come only from the replacement
    // or the stop.
    live->run(&owner, "k", ui::Animation::easeOut(10), {}, [&](bool f) { completions.push_back(f); });
    EXPECT_TRUE(live->isRunning(&owner, "k"));
    live->run(&owner, "k", ui::Animation::easeOut(10), {}, [&](bool f) { completions.push_back(f); });
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0]);
    live->stop(&owner, "k");
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));
    EXPECT_FALSE(live->isRunning(&owner, "k"));
}

} // namespace

TEST(TimingCurveTest, CubicBezierFollowsItsControlPoints)
{
    // (0, 0), (1, 1) controls give the diagonal; the arrival curve rises fast and settles.
    const ui::TimingCurve straight = ui::TimingCurve::cubicBezier(0, 0, 1, 1);
    const ui::TimingCurve arrival = ui::TimingCurve::cubicBezier(0.2, 0.8, 0.2, 1);
    for (double t : {0.0, 0.1, 0.5, 0.9, 1.0}) {
        EXPECT_NEAR(straight.value(t), t, 1e-9) << t;
        EXPECT_GE(arrival.value(t), t - 1e-9) << t;
    }
    // Half the time falls at a curve parameter of about 0.725, where the height is about 0.95,
    // within the 0.8 to 1.0 allowed.
    EXPECT_NEAR(arrival.value(0.5), 0.9, 0.1);
    EXPECT_EQ(arrival.value(1), 1);
    EXPECT_NE(arrival, ui::TimingCurve::cubicBezier(0.2, 0.8, 0.2, 0.9));
}
