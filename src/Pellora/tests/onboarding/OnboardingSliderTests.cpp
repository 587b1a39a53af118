// The money slider through the real hit test: which stop a touch picks, what a drag
// reports, the host's setIndex while the track is held, clamping, right-to-left, a
// single stop, a hero without a width, the bubble kept inside the track, and the kept
// pictures of titles, bubble texts and emoji never showing a stale look.

#include "Pellora/onboarding/OnboardingQuestionView.h"
#include "Pellora/onboarding/OnboardingSliderView.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

using namespace Pellora;

namespace {

class SliderTest : public ::testing::Test {
protected:
    // A slider of `count` stops laid out on a window `width` wide (the track as wide).
    void make(int count, double width = 360, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        std::vector<OnboardingSliderView::Stop> stops;
        for (int i = 0; i < count; ++i)
            stops.push_back({QStringLiteral("💵"), QStringLiteral("Stop %1").arg(i), QStringLiteral("$%1").arg(i),
                             QStringLiteral("a month")});
        window = std::make_unique<ui::View>();
        window->setLayoutDirection(direction);
        slider = new OnboardingSliderView(theme, stops, [this](int index) { reported.push_back(index); });
        slider->setParent(window.get());
        slider->configure({OnboardingAnswer(OnboardingBody::CurrentMonthlyIncomePayload::none), "$0", "$100K+"});
        slider->track()->addAction(ui::ControlEvent::valueChanged, [this] { slider->touched(); });
        slider->showStop(0, true);
        ui::setFrame(slider, QRectF(0, 0, width, 560));
        ui::test::showWindow(window.get(), QSize(int(width), 560));
        slider->layoutIfNeeded();
    }
    OnboardingSliderTrack* track() const { return slider->track(); }
    QPointF at(int stop) const { return {track()->stopX(stop), track()->height() / 2.0}; }

    YDDesignSystem::ComponentTheme theme{PelloraUI::PelloraPalette::lightProvider()};
    std::unique_ptr<ui::View> window;
    OnboardingSliderView* slider = nullptr;
    std::vector<int> reported;
};

} // namespace

TEST_F(SliderTest, ATouchPicksTheNearestStopAndATieKeepsTheLowerOne)
{
    make(3, 228); // stops at 14, 114 and 214
    struct Case {
        double x;
        int stop;
    };
    for (const Case& c : std::vector<Case>{{64, 0}, {64.5, 1}, {164, 1}, {200, 2}, {1, 0}, {227, 2}}) {
        slider->setIndex(c.stop == 0 ? 2 : 0, false);
        ui::test::press(track(), {c.x, 32});
        ui::test::release(track(), {c.x, 32});
        EXPECT_EQ(slider->index(), c.stop) << c.x;
    }
}

TEST_F(SliderTest, ADragReportsEachStopItLandsNearestAndReleasingReportsNothing)
{
    make(9);
    ui::test::press(track(), at(0));
    EXPECT_TRUE(reported.empty()) << "pressing the shown stop changes nothing";
    EXPECT_TRUE(track()->isLifted());
    ui::test::move(track(), at(1));
    ui::test::move(track(), at(1) + QPointF(3, 0));
    ui::test::move(track(), at(5)); // a fast move over three stops
    // The host's echo, or any update, while the thumb is held does nothing.
    slider->setIndex(2, true);
    EXPECT_EQ(slider->index(), 5);
    ui::test::release(track(), at(5));
    EXPECT_EQ(reported, (std::vector<int>{1, 5}));
    EXPECT_FALSE(track()->isLifted());
    EXPECT_EQ(slider->accessibilityValue(), "Stop 5");
}

TEST_F(SliderTest, HostUpdatesAndAccessibleStepsClampAndOnlyTheUsersAreReported)
{
    make(4);
    slider->setIndex(99, false);
    EXPECT_EQ(slider->index(), 3);
    EXPECT_EQ(slider->amount()->text(), "Stop 3") << "without animation the title is set at once";
    EXPECT_EQ(slider->hero()->emoji(), "💵");
    slider->accessibilityIncrement();
    EXPECT_EQ(slider->index(), 3);
    slider->setIndex(-3, true);
    EXPECT_EQ(slider->index(), 0);
    slider->accessibilityDecrement();
    EXPECT_TRUE(reported.empty()) << "setIndex and steps past the ends report nothing";
    slider->accessibilityIncrement();
    EXPECT_EQ(reported, std::vector<int>{1});
    EXPECT_EQ(track()->index(), 1);
}

TEST_F(SliderTest, RightToLeftMirrorsStopsAndFill)
{
    make(5, 328, Qt::RightToLeft); // stops 75 apart, from the right
    EXPECT_DOUBLE_EQ(track()->stopX(0), 314);
    EXPECT_DOUBLE_EQ(track()->stopX(4), 14);
    ui::test::press(track(), {100, 32});
    ui::test::release(track(), {100, 32});
    EXPECT_EQ(slider->index(), 3);
    const QRectF fill = track()->fillFrame();
    EXPECT_DOUBLE_EQ(fill.right(), 328) << "the fill runs from the right end";
    EXPECT_NEAR(fill.left(), track()->stopX(3), 0.5);
}

TEST_F(SliderTest, ASingleStopNeverMovesAndAHeroWithoutWidthUsesScaleOne)
{
    make(1);
    EXPECT_DOUBLE_EQ(track()->stopX(0), 14);
    EXPECT_DOUBLE_EQ(OnboardingSliderTrack::stopX(0, 1, 300, 14, true), 286);
    ui::test::drag(track(), {20, 32}, {340, 32});
    slider->accessibilityIncrement();
    EXPECT_EQ(slider->index(), 0);
    EXPECT_TRUE(reported.empty());

    OnboardingSliderHero hero(theme, 6);
    hero.resize(0, 0);
    EXPECT_DOUBLE_EQ(hero.scale(), 1.0);
    EXPECT_DOUBLE_EQ(hero.emojiPointSize(), 64);
    EXPECT_DOUBLE_EQ(hero.travel(), 36);
    for (int i : {0, 3, 5}) {
        hero.show(i, QStringLiteral("💰"), 0, true, false);
        EXPECT_DOUBLE_EQ(hero.discDiameter(), 112 + 4 * i) << i;
    }
}

TEST_F(SliderTest, TheBubbleStaysInsideTheTrackAtBothEnds)
{
    make(9, 200);
    for (int stop : {0, 1, 7, 8}) {
        slider->setIndex(stop, false);
        const QRectF bubble = track()->bubbleFrame();
        EXPECT_GE(bubble.left(), 0) << stop;
        EXPECT_LE(bubble.right(), track()->width()) << stop;
        EXPECT_DOUBLE_EQ(bubble.bottom(), 0) << "the bubble stands on the track's top edge";
        EXPECT_GE(bubble.width(), 72);
    }
    // Lit ticks follow the stop.
    slider->setIndex(4, false);
    EXPECT_EQ(track()->tickColor(4), theme.state().colors.textOnDark.withAlphaComponent(0.85));
    EXPECT_EQ(track()->tickColor(5), theme.state().colors.textMuted.withAlphaComponent(0.5));
}

TEST_F(SliderTest, TheIncomeStopsReadTheirCaptionsAndAmounts)
{
    const auto stops = OnboardingQuestionView::stops(OnboardingQuestions::choices(OnboardingQuestion::currentIncome));
    ASSERT_EQ(stops.size(), 9u);
    EXPECT_EQ(stops[0].caption, "Everyone starts here");
    EXPECT_EQ(stops[0].amount, "$0");
    for (std::size_t i = 1; i < stops.size(); ++i)
        EXPECT_EQ(stops[i].caption, "a month") << i;
    const auto target = OnboardingQuestionView::stops(OnboardingQuestions::choices(OnboardingQuestion::targetIncome));
    EXPECT_EQ(target.front().amount, "$1K+");
    EXPECT_EQ(target.front().caption, "a month");
}

namespace {

// The slider's kept pictures (each stop's title and bubble text, the hero's emoji at each
// size) must never show a stale look: after a run of steps, a new look or text size and
// a new width, a slider or hero looks exactly like one made there at once.
class SliderPicturesTest : public ::testing::Test {
protected:
    ~SliderPicturesTest() override { settle({}); }

    static void settle(const ui::SystemSettings& settings)
    {
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s = settings; });
        ui::test::drainEvents(3);
    }
    // At 1x (the window's own) and at 2x.
    static std::vector<QImage> pictures(QWidget* widget)
    {
        if (widget->size().isEmpty())
            return {};
        QImage twice(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
        twice.setDevicePixelRatio(2);
        twice.fill(Qt::transparent);
        widget->render(&twice);
        return {ui::test::render(widget), twice};
    }
    // An income question's nine stops in a window of its own.
    std::unique_ptr<ui::View> makeSlider(OnboardingSliderView*& slider)
    {
        auto window = std::make_unique<ui::View>();
        const auto question = OnboardingQuestion::currentIncome;
        slider = new OnboardingSliderView(theme, OnboardingQuestionView::stops(OnboardingQuestions::choices(question)),
                                          [](int) {});
        slider->setParent(window.get());
        slider->configure(*OnboardingSlider::forQuestion(question));
        slider->track()->addAction(ui::ControlEvent::valueChanged, [slider] { slider->touched(); });
        slider->showStop(0, true);
        ui::setFrame(slider, QRectF(0, 40, 360, 560));
        ui::test::showWindow(window.get(), QSize(360, 600));
        slider->layoutIfNeeded();
        return window;
    }
    static QPointF at(OnboardingSliderTrack* track, int stop) { return {track->stopX(stop), track->height() / 2.0}; }

    // Follows the look and text size set with ui::updateSystemSettings.
    YDDesignSystem::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::system)};
};

} // namespace

TEST_F(SliderPicturesTest, AfterARunOfStepsTheHeldSliderLooksLikeOneMadeAtThatStop)
{
    using Size = ui::ContentSizeCategory;
    struct Case {
        int stop;
        Size size;
        bool dark;
    };
    const std::vector<Case> cases{
        {6, Size::large, false},
        {6, Size::large, true},
        {0, Size::accessibilityExtraExtraExtraLarge, false},
        {8, Size::accessibilityExtraExtraExtraLarge, true},
        {3, Size::extraSmall, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.stop) + (c.dark ? " dark " : " light ") + std::to_string(int(c.size));
        settle({});
        OnboardingSliderView* stepped = nullptr;
        auto steppedWindow = makeSlider(stepped);
        OnboardingSliderTrack* track = stepped->track();
        // Every stop shown and left in the default look, then the new look and size arrive
        // while the thumb is held, and the drag ends on the stop.
        ui::test::press(track, at(track, 0));
        for (int stop : {1, 2, 3, 4, 5, 6, 7, 8, 5, 2})
            ui::test::move(track, at(track, stop));
        settle({.darkAppearance = c.dark, .textSize = c.size});
        // The host lays the page out again for a new text size.
        stepped->setNeedsLayout();
        stepped->layoutIfNeeded();
        ui::test::move(track, at(track, c.stop == 2 ? 3 : 2));
        ui::test::move(track, at(track, c.stop));
        ui::test::drainEvents(3);

        // The first drawing of a large text at a new size can differ from later ones by a
        // shade (the font engine's own first use), so a throwaway slider draws first.
        OnboardingSliderView* fresh = nullptr;
        std::unique_ptr<ui::View> freshWindow;
        for (int pass = 0; pass < 2; ++pass) {
            freshWindow = makeSlider(fresh);
            fresh->setIndex(c.stop, false);
            ui::test::press(fresh->track(), at(fresh->track(), c.stop));
            ui::test::drainEvents(3);
            if (pass == 0) {
                (void)pictures(freshWindow.get());
                ui::test::release(fresh->track(), at(fresh->track(), c.stop));
            }
        }

        ASSERT_EQ(stepped->index(), c.stop) << name;
        ASSERT_TRUE(track->isLifted() && fresh->track()->isLifted()) << "both bubbles are up";
        EXPECT_EQ(stepped->amount()->text(), fresh->amount()->text()) << name;
        EXPECT_EQ(track->bubbleText()->text(), fresh->track()->bubbleText()->text()) << name;
        const auto want = pictures(freshWindow.get());
        const auto got = pictures(steppedWindow.get());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(got[i] == want[i]) << name << (i ? " at 2x" : " at 1x");
        ui::test::release(track, at(track, c.stop));
        ui::test::release(fresh->track(), at(fresh->track(), c.stop));
    }
}

TEST_F(SliderPicturesTest, AfterScaleChangesTheHeroLooksLikeOneMadeAtThatScale)
{
    struct Case {
        std::vector<double> widths; // the hero's widths in turn, with steps at each
        int stop;
        bool dark;
    };
    const std::vector<Case> cases{
        {{240, 150}, 4, false},
        {{150, 240}, 4, true},
        {{0, 200}, 8, false},
        // More sizes than it keeps pictures for, then back to the first.
        {{240, 200, 180, 160, 150, 240}, 2, true},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.stop) + (c.dark ? " dark" : " light");
        settle({});
        OnboardingSliderHero stepped(theme, 9);
        int shown = 0;
        // The last stop's emoji is drawn at every width on the way.
        const auto emoji = [&](int stop) { return stop == c.stop ? QStringLiteral("💸") : QStringLiteral("💰"); };
        for (double width : c.widths) {
            stepped.resize(int(width), int(width));
            for (int stop : {3, c.stop, 8, 1}) {
                if (stop == shown)
                    continue;
                stepped.show(stop, emoji(stop), shown, false, false);
                ui::test::drainEvents(1);
                (void)pictures(&stepped);
                shown = stop;
            }
        }
        settle({.darkAppearance = c.dark});
        stepped.show(c.stop, emoji(c.stop), shown, false, false);
        ui::test::drainEvents(3);
        ASSERT_EQ(stepped.leavingCount(), 0) << name;

        OnboardingSliderHero fresh(theme, 9);
        fresh.resize(stepped.size());
        fresh.show(c.stop, QStringLiteral("💸"), 0, true, false);
        EXPECT_DOUBLE_EQ(stepped.discDiameter(), fresh.discDiameter()) << name;
        const auto want = pictures(&fresh);
        const auto got = pictures(&stepped);
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(got[i] == want[i]) << name << (i ? " at 2x" : " at 1x");
    }
}
