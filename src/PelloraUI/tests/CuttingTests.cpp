// The cut progress model, its card and the card's bar, step discs and rolling status.
#include "PelloraUI/cells/PelloraCuttingCell.h"
#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace PelloraUI;
using namespace std::chrono_literals;
using YDDesignSystem::AppTheme;
using Phase = PelloraCutting::Phase;
using StepState = PelloraCutting::StepState;
using WallTime = PelloraCutting::WallTime;

// A fixed moment in place of the real time makes the age of each creep exact and the results
// repeatable.
const WallTime epoch{std::chrono::seconds(1'800'000'000)};

// Steps before the given index are done, the one at it is under way and later ones are still to
// come. With 1 this gives done, now, next; with 3 all are done and none is under way.
std::vector<PelloraCutting::Step> threeSteps(int reached)
{
    std::vector<PelloraCutting::Step> steps;
    const std::vector<std::pair<QString, PelloraSymbol>> stages{{QStringLiteral("Words"), PelloraSymbol::said},
                                                                {QStringLiteral("Best lines"), PelloraSymbol::autoEdit},
                                                                {QStringLiteral("Cut"), PelloraSymbol::recut}};
    for (int index = 0; index < 3; ++index)
        steps.emplace_back(stages[std::size_t(index)].first, stages[std::size_t(index)].second,
                           index < reached ? StepState::done : index == reached ? StepState::now : StepState::next);
    return steps;
}

// Builds the usual value, with the second of three steps under way. The phase isn't set here, so
// tests that need ready or failed assign it afterwards. The id matters to the card: a different
// one makes it start over.
PelloraCutting cut(double progress, int reached = 1, QString id = QStringLiteral("edit-1"))
{
    return PelloraCutting(std::move(id), QStringLiteral("Debloat ad"), QStringLiteral("Getting the words"), progress,
                          threeSteps(reached));
}

// MARK: - Model

TEST(CuttingModelTest, TargetFractionFollowsPhaseAndCreep)
{
    struct Case {
        const char* name;
        Phase phase;
        double progress;
        std::optional<double> creepTo;
        std::chrono::seconds creepAge; // now minus since
        double fallback;
        double expected;
    };
    // With creep the target is progress + (end - progress) × (1 - e^(-age / 20 s)). From 0.5
    // toward 0.97 this gives 0.5 + 0.47 × 0.632 = 0.797 after 20 s and about 0.947 after 60 s.
    // Creep counts only if its end lies above the progress and its start isn't in the future.
    // Ready gives 1 and failed the fallback, whatever the progress.
    const std::vector<Case> cases{
        {"ready ignores progress", Phase::ready(), 0.2, std::nullopt, 0s, 0.3, 1.0},
        {"failed keeps the fallback", Phase::failed(true), 0.8, 0.97, 20s, 0.31, 0.31},
        {"working without creep", Phase::working(), 0.4, std::nullopt, 0s, 0, 0.4},
        {"creep not above progress", Phase::working(), 0.5, 0.5, 30s, 0, 0.5},
        {"creep below progress", Phase::working(), 0.6, 0.5, 30s, 0, 0.6},
        {"creep starting in the future", Phase::working(), 0.5, 0.97, -10s, 0, 0.5},
        {"creep at its start", Phase::working(), 0.5, 0.97, 0s, 0, 0.5},
        {"after one time constant", Phase::working(), 0.5, 0.97, 20s, 0, 0.5 + 0.47 * (1 - std::exp(-1.0))},
        {"after three time constants", Phase::working(), 0.5, 0.97, 60s, 0, 0.5 + 0.47 * (1 - std::exp(-3.0))},
    };
    for (const Case& c : cases) {
        PelloraCutting value = cut(c.progress);
        value.phase = c.phase;
        // The start is the age subtracted from now, so an age of -10 s puts it 10 s ahead.
        if (c.creepTo)
            value.creep = PelloraCutting::Creep(*c.creepTo, epoch - c.creepAge);
        EXPECT_NEAR(value.targetFraction(epoch, c.fallback), c.expected, 1e-9) << c.name;
    }
    PelloraCutting creeping = cut(0.5);
    creeping.creep = PelloraCutting::Creep(0.97, epoch);
    EXPECT_NEAR(creeping.targetFraction(epoch + 20s, 0), 0.7971, 1e-4);
    // It approaches the creep's end and never passes it.
    double last = 0.5;
    // The ages must keep growing, as each target is compared with the one before. At 3600 s the
    // rest of the way is smaller than a double can show, so a later age would give the same number
    // and fail the strict comparison.
    for (const auto age : {60s, 120s, 600s, 3600s}) {
        const double target = creeping.targetFraction(epoch + age, 0);
        EXPECT_GT(target, last);
        EXPECT_LE(target, 0.97);
        last = target;
    }
}

TEST(CuttingModelTest, EqualityCoversEveryField)
{
    // Two failures differ when only one of them can be retried, since the card shows a retry row
    // for one and not the other.
    EXPECT_FALSE(Phase::failed(true) == Phase::failed(false));
    EXPECT_TRUE(Phase::failed(true) == Phase::failed(true));
    EXPECT_FALSE(Phase::working() == Phase::ready());
    PelloraCutting a = cut(0.4);
    PelloraCutting b = a;
    EXPECT_EQ(a, b);
    b.isDimmed = true;
    EXPECT_NE(a, b);
    // Going back to a copy of the first value before each change means that one field alone makes
    // the two differ.
    b = a;
    b.creep = PelloraCutting::Creep(0.97, epoch);
    EXPECT_NE(a, b);
    b = a;
    b.steps[0].state = StepState::now;
    EXPECT_NE(a, b);
}

TEST(CuttingModelTest, AccessibilityValueReadsDetailStepAndPercent)
{
    // The percentage is written in the default locale, so it is fixed to US English for the
    // expected strings and set back to the system's at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* name;
        PelloraCutting value;
        QString expected;
    };
    // With all three steps done none is under way, so the value leaves out the step's name and
    // number.
    PelloraCutting noStepNow = cut(0.5, 3);
    PelloraCutting noSteps(QStringLiteral("e"), QStringLiteral("T"), QStringLiteral("Starting"), 0, {});
    PelloraCutting ready = cut(1, 3);
    ready.phase = Phase::ready();
    PelloraCutting failed = cut(0.6);
    failed.phase = Phase::failed(true);
    failed.detail = QStringLiteral("The cut failed");
    const std::vector<Case> cases{
        {"second of three under way", cut(0.3, 1), QStringLiteral("Getting the words, Best lines, step 2 of 3, 42%")},
        {"no step under way", noStepNow, QStringLiteral("Getting the words, 42%")},
        {"no steps at all", noSteps, QStringLiteral("Starting, 42%")},
        {"ready", ready, QStringLiteral("Getting the words")},
        {"failed", failed, QStringLiteral("The cut failed")},
    };
    // The percentage comes from the argument and not from the value's progress: cuts at 0.3, 0.5
    // and 0 all read 42%. Ready and failed read their detail alone. Steps are counted from 1, so
    // index 1 is "step 2 of 3".
    for (const Case& c : cases)
        EXPECT_EQ(c.value.accessibilityValue(0.42), c.expected) << c.name;
    QLocale::setDefault(QLocale::system());
}

// MARK: - Card

class CuttingCardTest : public ::testing::Test {
protected:
    // Two clocks are replaced by fields the tests can set: the frame clock's time drives easing
    // and pulses, the wall clock drives creep. Both are in place before the first value is shown.
    void SetUp() override
    {
        ui::FrameClock::shared().setTimeSource([this] { return media; });
        view = new PelloraCuttingView(theme);
        view->setWallClock([this] { return wall; });
        ui::test::showWindow(view, QSize(360, 160));
    }
    // The frame clock is shared and outlives the test, while its time source captures this
    // fixture. The source is therefore taken back, after the view that may still use the clock is
    // gone.
    void TearDown() override
    {
        delete view;
        ui::FrameClock::shared().setTimeSource({});
    }

    ComponentTheme theme{PelloraPalette::lightProvider()};
    // Seconds on the frame clock. Most tests leave it at 100 and pass later times to advance()
    // themselves; only the ready test moves it and fires frames.
    double media = 100;
    WallTime wall = epoch;
    // Has no parent, so TearDown deletes it.
    PelloraCuttingView* view = nullptr;
};

TEST_F(CuttingCardTest, FirstValuePlacesTheBarAtItsTargetWithoutARoll)
{
    view->show(cut(0.3), {});
    EXPECT_DOUBLE_EQ(view->drawnValue(), 0.3);
    EXPECT_DOUBLE_EQ(view->bar()->value(), 0.3);
    EXPECT_EQ(view->status()->leaving(), nullptr);
    EXPECT_EQ(view->status()->current()->text(), QStringLiteral("Getting the words"));
    EXPECT_TRUE(view->isDisplayLinkRunning());
    ASSERT_EQ(view->stepViews().size(), 3u);
    EXPECT_EQ(view->stepViews()[1]->state(), StepState::now);
    // A value with another id starts over at its own target.
    view->show(cut(0.9, 2, QStringLiteral("edit-2")), {});
    // An ease would still show 0.3 at this moment; a new id places the bar at 0.9 at once.
    EXPECT_DOUBLE_EQ(view->drawnValue(), 0.9);
}

TEST_F(CuttingCardTest, BarEasesTowardNewProgressAndNeverBacksOff)
{
    view->show(cut(0.2), {});
    view->show(cut(0.6), {});
    // Still where it was at the moment the value came.
    EXPECT_DOUBLE_EQ(view->drawnValue(), 0.2);
    // The gap closes with a time constant of 0.3 s: after one constant 0.4 × e^-1 = 0.147 is left,
    // so the bar stands near 0.453. After 3 s, ten constants, less than 0.0001 remains.
    view->advance(media + 0.3);
    EXPECT_NEAR(view->drawnValue(), 0.6 - 0.4 * std::exp(-1.0), 1e-9);
    view->advance(media + 3);
    EXPECT_NEAR(view->drawnValue(), 0.6, 1e-4);
}

TEST_F(CuttingCardTest, LessProgressOrARestartSnapsBack)
{
    view->show(cut(0.7), {});
    // The id is the same, so it's the lower progress that makes the bar jump back without an ease.
    view->show(cut(0.4), {});
    EXPECT_DOUBLE_EQ(view->drawnValue(), 0.4);

    PelloraCutting failed = cut(0.4);
    failed.phase = Phase::failed(true);
    view->show(failed, {});
    // The same cut goes from failed back to work with less progress than before, and the bar
    // starts from that progress.
    PelloraCutting again = cut(0.4);
    again.progress = 0.1;
    view->show(again, {});
    EXPECT_DOUBLE_EQ(view->drawnValue(), 0.1);
}

TEST_F(CuttingCardTest, CreepKeepsTheBarMovingBetweenValues)
{
    PelloraCutting value = cut(0.5);
    value.creep = PelloraCutting::Creep(0.97, epoch);
    view->show(value, {});
    // The wall clock jumps 20 s ahead and then stands still while 120 frames pass. This fixes the
    // creep's target at 0.7971 and lets the bar ease to it for 2 s.
    wall = epoch + 20s;
    for (int frame = 1; frame <= 120; ++frame)
        view->advance(media + frame / 60.0);
    const double at20 = view->drawnValue();
    EXPECT_NEAR(at20, 0.797, 0.01);
    // The bar nears its target from below, so after 2 s it must still be a little short of it.
    EXPECT_LT(at20, 0.7971);
    // At 40 s the target has moved on to 0.97 - 0.47 × e^-2, about 0.906, so the bar must advance
    // though no new value came.
    wall = epoch + 40s;
    view->advance(media + 3);
    EXPECT_GT(view->drawnValue(), at20);
}

TEST_F(CuttingCardTest, FailedValueHidesTheBarAndOffersRetryOnlyWhenItCan)
{
    view->show(cut(0.2), {});
    view->show(cut(0.6), {});
    view->advance(media + 0.3);
    // The bar is caught partway between 0.2 and 0.6. A failure freezes it there, and even 10 s
    // later it mustn't have moved on toward 0.6.
    const double drawn = view->drawnValue();
    int retries = 0;
    struct Case {
        bool canRetry;
        bool withAction;
        bool retryShown;
    };
    // The retry row needs both a failure that can be retried and an action to run. With either
    // missing it stays hidden.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        PelloraCutting failed = cut(0.6);
        failed.phase = Phase::failed(c.canRetry);
        view->show(failed, c.withAction ? std::function<void()>([&] { ++retries; }) : std::function<void()>());
        view->advance(media + 10);
        EXPECT_DOUBLE_EQ(view->drawnValue(), drawn);
        EXPECT_TRUE(view->bar()->isHidden()) << "a failed cut shows no progress";
        EXPECT_TRUE(view->percent()->isHidden());
        EXPECT_TRUE(view->stepsRow()->isHidden());
        EXPECT_EQ(!view->retryRow()->isHidden(), c.retryShown);
        EXPECT_EQ(view->bar()->fillLocations().size(), 0u);
        EXPECT_FALSE(view->bar()->sheenFrame());
    }
    EXPECT_FALSE(view->isDisplayLinkRunning());
    // A card that starts with a failed value stands at the value's own progress.
    PelloraCutting fresh = cut(0.66, 2, QStringLiteral("edit-9"));
    fresh.phase = Phase::failed(true);
    view->show(fresh, [&] { ++retries; });
    EXPECT_DOUBLE_EQ(view->drawnValue(), 0.66);
    // Cut again, the bar is back.
    view->show(cut(0.1, 0, QStringLiteral("edit-9")), {});
    EXPECT_FALSE(view->bar()->isHidden());
    view->show(fresh, [&] { ++retries; });
    // The retry row has only just been shown again, so pending layout is let through before the
    // button's size is used to find its centre.
    ui::test::drainEvents();
    ui::test::tap(view->retryButton(), QPointF(view->retryButton()->width() / 2.0, view->retryButton()->height() / 2.0));
    // One tap gives exactly one retry, which also proves that showing the failed values above
    // never ran the action.
    EXPECT_EQ(retries, 1);
}

TEST_F(CuttingCardTest, ReadyRunsToTheEndThenStopsTheDisplayLink)
{
    view->show(cut(0.8, 2), {});
    PelloraCutting ready = cut(1, 3);
    ready.phase = Phase::ready();
    ready.detail = QStringLiteral("Ready");
    view->show(ready, {});
    // The phase is ready but the bar hasn't arrived, so frames must go on until it does.
    EXPECT_TRUE(view->isDisplayLinkRunning());
    // The figure beside "Ready" says the whole cut at once; the bar eases on from 80 %.
    EXPECT_LT(view->drawnValue(), 0.9);
    EXPECT_EQ(view->percent()->text(), percentText(1.0));
    // Frames go through the shared clock, as only the running link can show that it stops. The
    // limit of 600 frames, 10 s at 60 a second, makes a link that never stops fail the test and
    // not hang it.
    for (int frame = 0; frame < 600 && view->isDisplayLinkRunning(); ++frame) {
        media += 1.0 / 60;
        ui::FrameClock::shared().fireFrame();
    }
    EXPECT_FALSE(view->isDisplayLinkRunning());
    // Easing nears the end without quite reaching it, so the link stops at a threshold and the bar
    // isn't expected to be exactly 1.
    EXPECT_GE(view->drawnValue(), PelloraCuttingView::readyStop);
    EXPECT_EQ(view->mascot()->mood(), PelloraMascotView::Mood::celebrate);
}

TEST_F(CuttingCardTest, PercentFigureWidensWithItsText)
{
    // A card laid out for "30%" must make room when it turns ready, or it says "10…"
    // beside its "Ready".
    view->show(cut(0.3), {});
    // Draining here makes the narrow layout real. Without it the card might be laid out for the
    // first time with the longer text, and the test would prove nothing.
    ui::test::drainEvents();
    PelloraCutting ready = cut(1, 3);
    ready.phase = Phase::ready();
    ready.detail = QStringLiteral("Ready");
    view->show(ready, {});
    ui::test::drainEvents();
    PelloraLabel* figure = view->percent();
    ASSERT_EQ(figure->text(), percentText(1.0));
    // Widgets have whole-pixel widths and text doesn't, so the needed width is rounded up and half
    // a pixel is allowed for.
    EXPECT_GE(double(figure->width()) + 0.5, std::ceil(ui::fittingSize(figure, -1).width()))
        << "\"" << figure->text().toStdString() << "\" in " << figure->width() << " px";
}

TEST_F(CuttingCardTest, ReduceMotionJumpsWithoutLinkSheenOrPulse)
{
    // Set before the first value, so the link must not start at all. The later change from 0.2 to
    // 0.6 then has to arrive in one jump, since no frames would carry an ease.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    view->show(cut(0.2), {});
    EXPECT_FALSE(view->isDisplayLinkRunning());
    view->show(cut(0.6), {});
    EXPECT_DOUBLE_EQ(view->drawnValue(), 0.6);
    EXPECT_FALSE(view->bar()->sheenFrame());
    for (PelloraCuttingStepView* step : view->stepViews())
        EXPECT_EQ(step->ringOpacity(), 0);
    // Turning it off starts the link again.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = false; });
    // The card listens for the setting, so the link starts again with no new value shown.
    EXPECT_TRUE(view->isDisplayLinkRunning());
}

TEST_F(CuttingCardTest, SameValueTwiceRollsNothingAndPulsesTheCurrentStep)
{
    view->show(cut(0.3), {});
    // A roll would put another label in place, so the same pointer after the second call means
    // that none took place.
    PelloraLabel* first = view->status()->current();
    view->show(cut(0.3), {});
    EXPECT_EQ(view->status()->current(), first);
    // The ring of the step under way grows and fades every 1.4 s.
    view->advance(1.4 * 72 + 0.7); // halfway through a pulse
    EXPECT_NEAR(view->stepViews()[1]->ringScale(), 1.25, 1e-9);
    EXPECT_NEAR(view->stepViews()[1]->ringOpacity(), 0.3, 1e-9);
    // The first step is done, and only the step under way has a ring.
    EXPECT_EQ(view->stepViews()[0]->ringOpacity(), 0);
}

TEST_F(CuttingCardTest, StepDiscsStackAtAccessibilityTextSizes)
{
    view->show(cut(0.3), {});
    EXPECT_EQ(view->stepsRow()->axis(), ui::StackView::Axis::horizontal);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    // No events are drained here: the row of steps turns as soon as the setting changes.
    EXPECT_EQ(view->stepsRow()->axis(), ui::StackView::Axis::vertical);
}

TEST(CuttingCellTest, CellSpeaksForTheCardAndFadesWhenDimmed)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const ComponentTheme theme(PelloraPalette::lightProvider());
    PelloraCuttingCell cell;
    int retries = 0;
    // The value is failed and dimmed together. The cell must report itself as not enabled and fade
    // to 0.4, yet still offer the retry as a custom action.
    PelloraCutting failed = cut(0.42);
    failed.phase = Phase::failed(true);
    failed.isDimmed = true;
    cell.configure(failed, theme, [&] { ++retries; });
    EXPECT_EQ(cell.card()->position(), PelloraGroupPosition::only);
    EXPECT_EQ(cell.accessibilityLabel(), QStringLiteral("Debloat ad"));
    EXPECT_TRUE(cell.accessibilityTraits().testFlag(ui::AccessibilityTrait::notEnabled));
    EXPECT_TRUE(cell.accessibilityTraits().testFlag(ui::AccessibilityTrait::updatesFrequently));
    EXPECT_DOUBLE_EQ(ui::widgetAlpha(cell.cuttingView()), 0.4);
    ASSERT_EQ(cell.accessibilityCustomActions().size(), 1u);
    EXPECT_EQ(cell.accessibilityCustomActions()[0].name, QStringLiteral("Try Again"));
    EXPECT_TRUE(cell.accessibilityCustomActions()[0].handler());
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(cell.accessibilityValue(), QStringLiteral("Getting the words"));

    // Kept to check that configuring the cell again updates the card it has and doesn't build a
    // new one.
    PelloraCuttingView* content = cell.cuttingView();
    // A retry action is passed again, but the cut is no longer failed, so the cell must not offer
    // it.
    cell.configure(cut(0.42), theme, [&] { ++retries; });
    EXPECT_EQ(cell.cuttingView(), content);
    EXPECT_TRUE(cell.accessibilityCustomActions().empty());
    EXPECT_DOUBLE_EQ(ui::widgetAlpha(cell.cuttingView()), 1.0);
    // The cell supplies the fraction itself, and the first value's progress of 0.42 gives the 42%.
    EXPECT_EQ(cell.accessibilityValue(), QStringLiteral("Getting the words, Best lines, step 2 of 3, 42%"));
    QLocale::setDefault(QLocale::system());
}

// MARK: - Parts

TEST(CuttingPartsTest, BarClampsGrowsFromTheLeadingEdgeAndKeepsASheen)
{
    const ComponentTheme theme(PelloraPalette::lightProvider());
    PelloraCuttingBar bar(theme);
    bar.resize(200, 6);
    struct Case {
        double value;
        Qt::LayoutDirection direction;
        QRectF fill;
    };
    // Values outside 0 to 1 are clamped: -0.2 fills nothing and 1.3 the full 200. A quarter is 50
    // wide, and from right to left it starts at 200 - 50 = 150, so it grows from the right edge.
    for (const Case& c : {Case{-0.2, Qt::LeftToRight, QRectF(0, 0, 0, 6)}, Case{1.3, Qt::LeftToRight, QRectF(0, 0, 200, 6)},
                          Case{0.25, Qt::LeftToRight, QRectF(0, 0, 50, 6)},
                          Case{0.25, Qt::RightToLeft, QRectF(150, 0, 50, 6)}}) {
        bar.setLayoutDirection(c.direction);
        bar.setValue(c.value, false, 0);
        EXPECT_EQ(bar.fillFrame(), c.fill) << c.value;
    }
    // The sheen sweeps from just outside the fill's left edge, once every 1.6 s.
    bar.setLayoutDirection(Qt::LeftToRight);
    // The second argument asks for the sheen and the third is the time in seconds, which sets how
    // far the sweep has come.
    bar.setValue(0.5, true, 0);
    EXPECT_EQ(*bar.sheenFrame(), QRectF(-80, 0, 80, 6));
    bar.setValue(0.5, true, 0.8);
    // The fill is 100 wide and the sheen 80, so one sweep covers 180, from -80 to 100. At 0.8 s,
    // half the period, the sheen is at 90 - 80 = 10.
    EXPECT_EQ(*bar.sheenFrame(), QRectF(0.5 * 180 - 80, 0, 80, 6));
    bar.resize(2, 6);
    bar.setValue(1, true, 0);
    // Even on a bar of 2 pixels the sheen keeps a width of 1 and doesn't vanish.
    EXPECT_EQ(bar.sheenFrame()->width(), 1);

    const ColorTokens colors = theme.state().colors;
    // A failed bar has two fill colours and no explicit positions, a working one three colours
    // with a position for each. The colours are applied by hand after each change of phase, before
    // they are read.
    bar.setPhase(Phase::failed(false));
    bar.applyColors();
    ASSERT_EQ(bar.fillColors().size(), 2u);
    EXPECT_EQ(bar.fillColors()[0], colors.destructive.qColor(bar.traitCollection()));
    EXPECT_TRUE(bar.fillLocations().empty());
    bar.setPhase(Phase::working());
    bar.applyColors();
    // The number of positions must match the number of colours, as each position belongs to one
    // colour of the gradient.
    EXPECT_EQ(bar.fillLocations(), (std::vector<double>{0, 0.55, 1}));
    EXPECT_EQ(bar.fillColors().size(), 3u);
}

TEST(CuttingPartsTest, StepLookFollowsItsState)
{
    const ComponentTheme theme(PelloraPalette::lightProvider());
    const ColorTokens colors = theme.state().colors;
    PelloraCuttingStepView step(theme, PelloraCutting::Step(QStringLiteral("Words"), PelloraSymbol::said, StepState::now));
    const ui::TraitCollection traits = step.traitCollection();
    struct Case {
        std::optional<StepState> state;
        QColor disc;
        double glyph;
        double check;
        double name;
    };
    // A step without a state looks like one still to come. The glyph and the check mark are never
    // shown together: done hides the one and shows the other.
    for (const Case& c : {Case{std::nullopt, colors.toolbarButtonBackground.qColor(traits), 1, 0, 0.6},
                          Case{StepState::now, colors.accent.qColor(traits), 1, 0, 1},
                          Case{StepState::done, colors.accent.qColor(traits), 0, 1, 1},
                          Case{StepState::next, colors.toolbarButtonBackground.qColor(traits), 1, 0, 0.6}}) {
        // setState is followed by applyLook so that the look can be read straight away.
        step.setState(c.state);
        step.applyLook();
        EXPECT_EQ(step.discColor(), c.disc);
        EXPECT_EQ(step.glyphAlpha(), c.glyph);
        EXPECT_EQ(step.checkAlpha(), c.check);
        EXPECT_EQ(step.nameAlpha(), c.name);
    }
    // This reads the look left by the last case above, a step still to come. Reordering the cases
    // would change what is checked here.
    EXPECT_EQ(step.glyphColor(), colors.textSecondary.qColor(traits));
}

TEST(CuttingPartsTest, RollingLabelRollsOnlyForANewTextOrColour)
{
    const ComponentTheme theme(PelloraPalette::lightProvider());
    PelloraRollingLabel label(theme);
    ui::test::showWindow(&label, QSize(200, 30));
    // Animation is asked for, but there is no earlier text to roll away, so nothing may be
    // recorded.
    label.setText(QStringLiteral("Getting the words"), &ColorTokens::textSecondary, true);
    PelloraLabel* first = label.current();
    EXPECT_TRUE(ui::test::recordingAnimator().withLabel(QStringLiteral("cutting.roll")).empty());
    label.setText(QStringLiteral("Getting the words"), &ColorTokens::textSecondary, true);
    EXPECT_EQ(label.current(), first);
    // The text is the same and only the colour differs, which is enough for a new label and one
    // recorded roll.
    label.setText(QStringLiteral("Getting the words"), &ColorTokens::destructive, true);
    EXPECT_NE(label.current(), first);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel(QStringLiteral("cutting.roll")).size(), 1u);
    EXPECT_GE(label.rollDistance(), PelloraRollingLabel::minimumRoll);
    // The finished roll leaves one label.
    EXPECT_EQ(label.leaving(), nullptr);
    EXPECT_EQ(label.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    // Without animation the text is swapped at once, and again no second label may stay behind.
    label.setText(QStringLiteral("Picking your best lines"), &ColorTokens::textSecondary, false);
    EXPECT_EQ(label.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // A short old label still rolls the full 16 points; a tall one rolls its own height.
    ui::test::drainEvents();
    // The distance is the larger of 16 and the old label's height: 10 gives 16 and 24 gives 24.
    // The height is set by hand just before each change, and the text differs each time, as an
    // unchanged one wouldn't roll.
    for (const auto& [height, roll] : std::vector<std::pair<int, double>>{{10, 16}, {24, 24}}) {
        label.current()->resize(label.current()->width(), height);
        label.setText(QStringLiteral("Roll %1").arg(height), &ColorTokens::textSecondary, true);
        EXPECT_EQ(label.rollDistance(), roll) << height;
    }
}

} // namespace
