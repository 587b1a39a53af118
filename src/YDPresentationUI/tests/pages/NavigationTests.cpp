/*
 * Checks the back button of pushed screens and the condensing of a tab bar while scrolling. The
 * tracker turns a series of scroll offsets into decisions: true when scrolling down, false when
 * scrolling up or near the top, nothing when the movement is too small to tell. The condensing
 * tests then call setCondensed directly and compare the bar's target scale with the scale on
 * screen, using the recording animator or a probe in its place.
 */
#include "YDPresentationUI/pages/PushedHostingController.h"
#include "YDPresentationUI/pages/TabBarCondensing.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace {

using namespace YDPresentationUI;
using namespace ui::test;

TEST(PushedHostingTest, PushedScreensShowNoPlatformBackButton)
{
    ui::Window window;
    auto* navigation = new ui::NavigationController(new ui::ViewController());
    window.setRootViewController(navigation);
    showWindow(&window, QSize(400, 600));
    bool backed = false;
    auto* pushed = new PushedHostingController(new ui::View(), [&] { backed = true; });
    navigation->pushViewController(pushed, false);
    EXPECT_FALSE(navigation->isBackButtonShown());
    EXPECT_FALSE(navigation->backButton()->isVisible());
    // The first call fetches the stored action, the second runs it. This is the way back for a
    // screen whose platform button is hidden.
    pushed->themedBackButtonAction()();
    EXPECT_TRUE(backed);

    // Hidden by the content too, also after new content.
    pushed->navigationItem().hidesBackButton = false;
    navigation->updateNavigationBar();
    EXPECT_FALSE(navigation->isBackButtonShown());
    pushed->setContent(new ui::View());
    navigation->updateNavigationBar();
    EXPECT_FALSE(navigation->isBackButtonShown());

    // An ordinary pushed screen shows it.
    navigation->pushViewController(new ui::ViewController(), false);
    EXPECT_TRUE(navigation->isBackButtonShown());

    // Without a handler the stored action is an empty function, so callers can test it before
    // showing a button of their own.
    PushedHostingController plain(new ui::View());
    EXPECT_FALSE(plain.themedBackButtonAction());
}

TEST(TabBarScrollDirectionTrackerTest, DecidesWithHysteresis)
{
    struct Step {
        double offset;
        std::optional<bool> decision;
    };
    // One tracker takes all steps in turn, and each result depends on those before it. Distances
    // count from the last turning point: after 30, going back to 26 is 4 and undecided, 25.5 is
    // 4.5 and decides false. After 20, 28 is 8 and undecided, 28.5 is 8.5 and decides true.
    TabBarScrollDirectionTracker tracker;
    for (const Step& step : std::initializer_list<Step>{
             {10, false},  // within 12 of the top
             {12, false},
             {20, std::nullopt}, // not more than 8 past 12
             {21, true},
             {30, true},  // continuing down repeats
             {26, std::nullopt}, // back by 4: nothing
             {25.5, false}, // back by more than 4
             {20, false},   // continuing up repeats
             {28, std::nullopt},
             {28.5, true},
             {-30, false}, // pulled past the top
         }) {
        EXPECT_EQ(tracker.update(step.offset), step.decision) << step.offset;
    }
}

TEST(TabBarScrollDirectionTrackerTest, ProgrammaticScrollingAwayFromTheTopIsIgnored)
{
    ui::ScrollView scroll;
    scroll.resize(300, 500);
    scroll.setContentSize(QSizeF(300, 2000));
    scroll.setContentInset(ui::EdgeInsets{100, 0, 0, 0});
    // The top of the content rests at offset -100 because of the inset, so this is 400 below the
    // top. The offset is written this way throughout the test to keep the distance readable.
    scroll.setContentOffset(QPointF(0, -100 + 400));
    EXPECT_EQ(TabBarScrollDirectionTracker::clampedOffset(scroll), 400);
    TabBarScrollDirectionTracker tracker;
    // 400 is far past the threshold of 8, yet nothing is decided, because no user drag moved the
    // view.
    EXPECT_EQ(tracker.update(scroll), std::nullopt);
    scroll.setContentOffset(QPointF(0, -100 + 5000));
    EXPECT_EQ(TabBarScrollDirectionTracker::clampedOffset(scroll), 1600); // 2000 + 100 - 500
    scroll.setContentOffset(QPointF(0, -100 + 5));
    // Near the top the answer is false even without a drag: 5 is within 12, so a jump to the top
    // brings the bar back.
    EXPECT_EQ(tracker.update(scroll), false);
}

// The smallest host for the mixin: a tab bar controller that names itself as the one to condense.
struct Tabs : ui::TabBarController, TabBarCondensing {
    ui::TabBarController* condensingController() override { return this; }
};

TEST(TabBarCondensingTest, CondensesOnceWithASpringAndRestores)
{
    Tabs tabs;
    tabs.setViewControllers({new ui::ViewController(), new ui::ViewController()});
    // Drops whatever the setup recorded, so the count below covers the condensing alone.
    recordingAnimator().records.clear();
    tabs.setCondensed(true);
    tabs.setCondensed(true);
    const auto springs = recordingAnimator().withLabel("scrollCondense");
    ASSERT_EQ(springs.size(), 1u);
    const ui::SpringParameters spring{1, 246.7, 26.7};
    EXPECT_NEAR(springs[0].duration, spring.settlingDuration(), 1e-9);
    // sublayerScale is the value the bar is heading for, presentationSublayerScale the one on
    // screen. They agree here because the recording animator leaves the bar at its end value.
    EXPECT_EQ(tabs.tabBar()->sublayerScale(), 0.85);
    EXPECT_EQ(tabs.tabBar()->presentationSublayerScale(), 0.85);

    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    tabs.setCondensed(false);
    // Still 1, the record of the condensing above: with reduced motion the scale goes to 1.0
    // without a spring.
    EXPECT_EQ(recordingAnimator().withLabel("scrollCondense").size(), 1u);
    EXPECT_EQ(tabs.tabBar()->presentationSublayerScale(), 1.0);
}

TEST(TabBarCondensingTest, AReversalStartsFromWhereTheBarIsOnScreen)
{
    Tabs tabs;
    tabs.setViewControllers({new ui::ViewController()});
    tabs.setCondensed(true);
    tabs.tabBar()->setPresentationSublayerScale(0.9); // mid-way
    double first = -1;
    // Runs just the first step of an animation and never finishes it, which freezes the bar at its
    // starting value. It also sets the flag, so a reversal that skipped the animator would leave
    // first at -1.
    struct Probe : ui::Animator {
        double* first;
        explicit Probe(double* f) : first(f) {}
        void run(QObject*, const QByteArray&, const ui::Animation&, std::function<void(double)> step,
                 std::function<void(bool)>) override
        {
            step(0.0);
            *first = 0;
        }
        void stop(QObject*, const QByteArray&) override {}
        bool isRunning(QObject*, const QByteArray&) const override { return false; }
    };
    auto previous = ui::animator();
    ui::setAnimator(std::make_shared<Probe>(&first));
    tabs.setCondensed(false);
    // Put back before the checks, because the probe holds a pointer to a local of this test and
    // must not serve later ones.
    ui::setAnimator(previous);
    EXPECT_EQ(first, 0);
    // Starting from the target instead of the screen would show 0.85 here, a visible jump from
    // 0.9.
    EXPECT_EQ(tabs.tabBar()->presentationSublayerScale(), 0.9);
    EXPECT_EQ(tabs.tabBar()->sublayerScale(), 1.0);
}

} // namespace
