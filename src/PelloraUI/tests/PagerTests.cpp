#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/intro/PelloraPageStrip.h"
#include "PelloraUI/intro/PelloraSlide.h"
#include "PelloraUI/intro/PelloraSlideOverView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using namespace PelloraUI;
using YDDesignSystem::AppTheme;

struct PagerFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};
};

TEST(SlideOverViewTest, ProgressPlacesThePages)
{
    PelloraSlideOverView pager;
    ui::test::showWindow(&pager, QSize(400, 300));
    std::vector<double> told;
    pager.setOnProgress([&](double p) { told.push_back(p); });
    pager.setProgress(-1);
    EXPECT_EQ(pager.progress(), 0);
    EXPECT_EQ(ui::frame(pager.overHolder()).left(), -400);
    EXPECT_EQ(ui::frame(pager.under()).left(), 0);
    EXPECT_EQ(pager.dim()->alpha(), 0);
    pager.setProgress(7);
    EXPECT_EQ(pager.progress(), 1);
    EXPECT_EQ(ui::frame(pager.overHolder()).left(), 0);
    EXPECT_EQ(ui::frame(pager.under()).left(), 112); // 0.28 of the width
    EXPECT_DOUBLE_EQ(pager.dim()->alpha(), 0.3);
    EXPECT_EQ(told, (std::vector<double>{0, 1}));
    // Square corners without a bottom inset, 39 with one; the shadow path follows.
    EXPECT_EQ(pager.overCornerRadius(), 0);
    pager.setBottomSafeAreaInset(34);
    pager.layoutIfNeeded();
    EXPECT_EQ(pager.overCornerRadius(), 39);
    EXPECT_EQ(pager.over()->cornerRadius(), 39);
}

TEST(SlideOverViewTest, PresentedProgressIsWhatTheScreenShows)
{
    // A live animation: the recording animator would jump to the end.
    ui::setAnimator(ui::makeLiveAnimator());
    PelloraSlideOverView pager;
    ui::test::showWindow(&pager, QSize(400, 300));
    bool completed = false;
    pager.animateProgress(1, ui::Animation::easeOut(10), [&](bool) { completed = true; });
    EXPECT_EQ(pager.progress(), 1);
    EXPECT_LT(pager.presentedProgress(), 0.5);
    pager.stopAnimation();
    EXPECT_FALSE(completed);
    ui::setAnimator(std::shared_ptr<ui::Animator>(&ui::test::recordingAnimator(), [](ui::Animator*) {}));
}

TEST(SlideLifetimeTest, ASlideGoneMidSettleIsNeverCalledBack)
{
    // Live animations: the recording animator would finish them at once.
    ui::setAnimator(ui::makeLiveAnimator());
    for (const bool pagerGoesToo : {false, true}) {
        auto* pager = new PelloraSlideOverView;
        ui::test::showWindow(pager, QSize(400, 300));
        auto* slide = new PelloraSlide(pager);
        int settles = 0;
        slide->onSettle = [&](bool) { ++settles; };
        slide->settle(true, true, 0);
        ASSERT_TRUE(slide->isSettling());
        if (pagerGoesToo) {
            delete pager; // takes the slide with it
        } else {
            delete slide;
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 700)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(settles, 0) << pagerGoesToo;
        if (!pagerGoesToo)
            delete pager;
    }
    ui::setAnimator(std::shared_ptr<ui::Animator>(&ui::test::recordingAnimator(), [](ui::Animator*) {}));
}

struct SlideFixture : ::testing::Test {
    SlideFixture()
    {
        ui::test::showWindow(&pager, QSize(400, 300));
        slide = new PelloraSlide(&pager);
        slide->canBegin = [this](PelloraSlide::Direction, QPointF) { return allow; };
        slide->onSettle = [this](bool over) { settled.push_back(over); };
        slide->onCrossMiddle = [this] { ++crossings; };
        freshHaptics();
    }
    // A new shared player: what it played last is this test's.
    // Hardware with an engine that plays anything (the desktop's has none).
    struct Hardware : HapticHardware {
        struct Engine : HapticEngine {
            bool start() override { return true; }
            void stopPlaying() override {}
            bool play(const std::vector<PelloraHapticBeat>&) override { return true; }
        };
        bool supportsHaptics() const override { return true; }
        std::unique_ptr<HapticEngine> makeEngine() override { return std::make_unique<Engine>(); }
    };
    static void freshHaptics()
    {
        PelloraHaptics::installShared(std::make_shared<Hardware>(), std::make_shared<runtime::ManualClock>());
    }
    ~SlideFixture() override
    {
        PelloraHaptics::installShared(std::make_shared<UnsupportedHapticHardware>(),
                                      std::make_shared<runtime::ManualClock>());
    }
    static std::optional<PelloraHaptic> lastHaptic()
    {
        const auto last = PelloraHaptics::shared().last();
        return last ? std::optional<PelloraHaptic>(last->haptic) : std::nullopt;
    }
    PelloraSlideOverView pager;
    PelloraSlide* slide;
    bool allow = true;
    std::vector<bool> settled;
    int crossings = 0;
};

TEST_F(SlideFixture, WhichDragsMayBegin)
{
    struct Case {
        QPointF velocity;
        bool over;
        bool allow;
        bool begins;
    };
    const std::vector<Case> cases{
        {{100, 0}, false, true, true},    // rightward while under
        {{-100, 0}, false, true, false},  // leftward while under
        {{10, 100}, false, true, false},  // mostly vertical
        {{100, 0}, false, false, false},  // the owner says no
        {{-100, 0}, true, true, true},    // leftward while over
        {{100, 0}, true, true, false},    // rightward while over
    };
    for (const Case& c : cases) {
        slide->settle(c.over, false, 0);
        allow = c.allow;
        EXPECT_EQ(slide->shouldBegin(c.velocity, QPointF()), c.begins)
            << c.velocity.x() << "," << c.velocity.y() << " over " << c.over;
    }
}

TEST_F(SlideFixture, ReleaseProjectsTheVelocity)
{
    EXPECT_TRUE(PelloraSlide::projectsOver(0.3, 1.1));  // 0.3 + 0.22
    EXPECT_FALSE(PelloraSlide::projectsOver(0.3, 0.9)); // 0.3 + 0.18
    EXPECT_TRUE(PelloraSlide::projectsOver(0.6, 0));
    // A quick flick from a third of the way settles over; a cancelled drag by position.
    slide->began();
    slide->changed(QPointF(120, 0));
    slide->ended(QPointF(480, 0), false); // 1.2 widths a second
    EXPECT_TRUE(slide->isOver());
    EXPECT_EQ(settled, std::vector<bool>{true});
    EXPECT_EQ(pager.progress(), 1);
    slide->began();
    slide->changed(QPointF(-120, 0));
    slide->ended(QPointF(-4000, 0), true);
    EXPECT_TRUE(slide->isOver()); // 0.7 stays over when cancelled
}

TEST_F(SlideFixture, TicksOnlyPastTheHysteresis)
{
    slide->began();
    slide->changed(QPointF(210, 0)); // 0.525: crossed, within 0.04 of the middle
    EXPECT_EQ(crossings, 1);
    EXPECT_EQ(lastHaptic(), std::nullopt);
    slide->changed(QPointF(220, 0)); // 0.55: past it
    EXPECT_EQ(lastHaptic(), PelloraHaptic::tick);
    freshHaptics();
    slide->changed(QPointF(190, 0)); // 0.475: crossed back, no tick yet
    EXPECT_EQ(crossings, 2);
    EXPECT_EQ(lastHaptic(), std::nullopt);
    slide->changed(QPointF(150, 0)); // 0.375: ticks again
    EXPECT_EQ(lastHaptic(), PelloraHaptic::tick);
    EXPECT_EQ(crossings, 2);
    // Releasing there changes nothing: under it stays, with no slide haptic.
    freshHaptics();
    slide->ended(QPointF(), false);
    EXPECT_EQ(lastHaptic(), std::nullopt);
    EXPECT_EQ(settled, std::vector<bool>{false});
}

TEST_F(SlideFixture, SettlingUnderReduceMotionEasesOutQuickly)
{
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    ui::test::recordingAnimator().records.clear();
    slide->settle(true, true, 0);
    const auto settles = ui::test::recordingAnimator().withLabel(QStringLiteral("slide.settle"));
    ASSERT_EQ(settles.size(), 1u);
    EXPECT_DOUBLE_EQ(settles[0].duration, 0.2);
    EXPECT_EQ(settles[0].curve, ui::TimingCurve::easeOut());
    EXPECT_EQ(settled, std::vector<bool>{true});
    EXPECT_FALSE(slide->peek()); // over, and Reduce Motion
}

TEST_F(SlideFixture, PeekGoesInAndBackAndSettlesUnderOnce)
{
    ui::test::recordingAnimator().records.clear();
    EXPECT_TRUE(slide->peek());
    EXPECT_EQ(ui::test::recordingAnimator().withLabel(QStringLiteral("slide.peek")).size(), 1u);
    const auto back = ui::test::recordingAnimator().withLabel(QStringLiteral("slide.peekBack"));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_DOUBLE_EQ(back[0].delay, 0.35);
    EXPECT_EQ(settled, std::vector<bool>{false});
    EXPECT_EQ(pager.progress(), 0);
    EXPECT_FALSE(pager.overHolder()->isVisible());
}

TEST_F(PagerFixture, PageStripFollowsProgress)
{
    PelloraPageStrip strip(theme, QStringLiteral("Edits"), QStringLiteral("Record"));
    ui::test::showWindow(&strip, QSize(300, 44));
    strip.layoutIfNeeded();
    std::vector<PelloraPageStrip::Side> picked;
    strip.setOnPick([&](PelloraPageStrip::Side side) { picked.push_back(side); });
    strip.setProgress(-2);
    EXPECT_EQ(strip.progress(), 0);
    // The under name is centred and selected.
    const QPointF under = strip.underName()->mapTo(&strip, ui::frame(strip.underName()).center().toPoint() -
                                                                ui::frame(strip.underName()).topLeft().toPoint());
    EXPECT_NEAR(under.x(), 150, 1);
    EXPECT_TRUE(strip.underName()->accessibilityTraits() & ui::AccessibilityTrait::selected);
    strip.setProgress(0.5);
    EXPECT_TRUE(strip.underName()->accessibilityTraits() & ui::AccessibilityTrait::selected);
    strip.setProgress(1);
    EXPECT_TRUE(strip.overName()->accessibilityTraits() & ui::AccessibilityTrait::selected);
    EXPECT_DOUBLE_EQ(strip.underName()->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(strip.overName()->ink()->alpha(), 1);
    // Shown only under: fades out as the over page comes in.
    strip.setShows(true, false);
    EXPECT_EQ(strip.alpha(), 0);
    EXPECT_TRUE(strip.accessibilityElementsHidden());
    strip.setProgress(0.2);
    EXPECT_DOUBLE_EQ(strip.alpha(), 0.8);
    strip.setShows(false, false);
    EXPECT_EQ(strip.alpha(), 0);
    strip.setShows(true, true);
    // Touches between or beside the names fall through; on a name they pick it.
    EXPECT_EQ(strip.hitTest(QPointF(2, 22)), nullptr);
    strip.overName()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(picked, std::vector<PelloraPageStrip::Side>{PelloraPageStrip::Side::over});
    // The font grows with the text size but stops below 16.8 points (whole pixels here).
    const int regular = strip.nameFont().pixelSize();
    ui::updateSystemSettings([](ui::SystemSettings& s) {
        s.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge;
    });
    EXPECT_EQ(regular, 14);
    EXPECT_EQ(strip.nameFont().pixelSize(), 16);
}

} // namespace
