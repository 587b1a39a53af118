/*
 * Shows a running, finished or failed cut as a card whose bar and percent move smoothly between
 * sparse reports. show() stores the new state and sets the texts, mascot and steps; advance() then
 * moves drawnValue_ toward the target and redraws what depends on it. A display link calls
 * advance() on each frame, and updateDisplayLink() runs it only while the card is visible, motion
 * is allowed and something still moves. The cell creates the view once, feeds it in configure()
 * and stops its link on reuse.
 */
#include "PelloraUI/cells/PelloraCuttingCell.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/runtime/ThreadSafety.h"

#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/Traits.h"

#include <QEvent>
#include <cmath>

namespace PelloraUI {

namespace {

using Phase = PelloraCutting::Phase;
using StepState = PelloraCutting::StepState;

bool cuttingIsAccessibilitySize(ui::ContentSizeCategory category)
{
    // Relies on the categories being declared in rising order, with the accessibility sizes from
    // accessibilityMedium up.
    return category >= ui::ContentSizeCategory::accessibilityMedium;
}

QString cuttingTryAgainText()
{
    return kitText(QStringLiteral("Try Again"), QStringLiteral("Cuts a failed edit again, on its card."));
}

ColorKey cuttingStatusColor(const Phase& phase)
{
    if (phase.isReady())
        return ColorKey::kit(QStringLiteral("pellora.tint"));
    if (phase.isFailed())
        return &ColorTokens::destructive;
    return &ColorTokens::textSecondary;
}

// Holds one view at least `minimum` wide (a fixed square for the mascot, a floor for
// the percent figure), the view filling it.
class CuttingSlot : public ui::View {
public:
    CuttingSlot(QWidget* child, QSizeF minimum) : child_(child), minimum_(minimum) { child_->setParent(this); }
    // A child whose minimum and maximum widths are equal counts as fixed and is taken at that
    // size; others are measured. With a floor of 40, a text 33.2 wide gets 40 and one 46.5 wide
    // gets 47.
    QSizeF sizeThatFits(const QSizeF&) const override
    {
        const QSizeF natural = child_->minimumWidth() == child_->maximumWidth() ? QSizeF(child_->minimumSize())
                                                                                  : ui::fittingSize(child_, -1);
        return QSizeF(std::max(minimum_.width(), std::ceil(natural.width())), std::max(minimum_.height(), natural.height()));
    }

protected:
    bool event(QEvent* event) override
    {
        // The held view asks for another size (the figure grows from "30%" to "100%"):
        // the row it sits in arranges again to give it room, or the figure is cut short.
        if (event->type() == QEvent::LayoutRequest) {
            const double wanted = sizeThatFits(QSizeF()).width();
            // Only a changed width reaches the row, so repeated requests for the same size do not
            // lay it out again. askedWidth_ starts at -1, which no real width equals, so the first
            // request gets through.
            if (wanted != askedWidth_) {
                askedWidth_ = wanted;
                updateGeometry();
                if (auto* row = dynamic_cast<ui::View*>(parentWidget()))
                    row->setNeedsLayout();
            }
        }
        return ui::View::event(event);
    }

    void layoutSubviews() override
    {
        const bool fixed = child_->minimumWidth() == child_->maximumWidth();
        const QSizeF natural = fixed ? QSizeF(child_->minimumSize()) : ui::fittingSize(child_, width());
        // A fixed child keeps its own width and is centred; any other child fills the slot.
        const double w = fixed ? natural.width() : double(width());
        ui::setFrame(child_, QRectF((width() - w) / 2, (height() - natural.height()) / 2, w, natural.height()));
    }

private:
    QWidget* child_;
    QSizeF minimum_;
    double askedWidth_ = -1;
};

} // namespace

PelloraCuttingView::PelloraCuttingView(const ComponentTheme& theme)
    : theme_(theme),
      mascot_(new PelloraMascotView(PelloraMascotView::Mood::thinking, PelloraMascotView::Play::loop, mascotSize)),
      title_(new PelloraLabel(theme, PelloraType::Style::nameSmall, &ColorTokens::textPrimary)),
      status_(new PelloraRollingLabel(theme)),
      percent_(new PelloraLabel(theme, PelloraType::Style::time, &ColorTokens::textPrimary)),
      bar_(new PelloraCuttingBar(theme)), stepsRow_(new ui::StackView()),
      retryButton_(new PelloraButton(theme, cuttingTryAgainText(), std::nullopt, PelloraButton::Treatment::primary,
                                     PelloraButton::Size::small, {})),
      retryRow_(new ui::StackView()), column_(new ui::StackView(this)),
      reduceMotion_(ui::isReduceMotionEnabled())
{
    title_->setNumberOfLines(1);
    percent_->setNumberOfLines(1);
    percent_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* texts = new ui::StackView();
    texts->setAxis(ui::StackView::Axis::vertical);
    texts->setSpacing(2);
    texts->addArrangedSubview(title_);
    texts->addArrangedSubview(status_);

    auto* header = new ui::StackView();
    header->setAxis(ui::StackView::Axis::horizontal);
    header->setAlignment(ui::StackView::Alignment::center);
    header->setSpacing(YDDesignSystem::spacing().threeQuarters);
    header->addArrangedSubview(new CuttingSlot(mascot_, QSizeF(mascotSize, mascotSize)));
    header->addArrangedSubview(texts);
    header->addArrangedSubview(new CuttingSlot(percent_, QSizeF(percentMinimumWidth, 0)));
    // The texts take the spare width, so the mascot and the percent keep theirs at the two ends.
    header->setFlexibleView(texts);

    stepsRow_->setSpacing(6);

    retryRow_->setAxis(ui::StackView::Axis::horizontal);
    retryRow_->addArrangedSubview(retryButton_);
    // This empty view takes up the rest of the row, so the button is not stretched across the
    // card.
    retryRow_->addArrangedSubview(new ui::View());
    retryRow_->setFlexibleView(retryRow_->arrangedSubviews().back());
    retryRow_->setVisible(false);

    column_->setAxis(ui::StackView::Axis::vertical);
    column_->setSpacing(YDDesignSystem::spacing().threeQuarters);
    column_->setLayoutMargins(ui::EdgeInsets{inset, inset, inset, inset});
    column_->addArrangedSubview(header);
    column_->addArrangedSubview(bar_);
    column_->addArrangedSubview(stepsRow_);
    column_->addArrangedSubview(retryRow_);
    // The hosting cell speaks for the card.
    column_->setAccessibilityElementsHidden(true);

    // The link is only created here; updateDisplayLink() starts it once there is something to
    // move.
    link_ = new ui::DisplayLink(this, [this](const ui::FrameTick& frame) { tick(frame); });
    applyStepsAxis();
    followTextSize(this, [this] { applyStepsAxis(); });
    bind(ui::systemSettingsChanges(), [this](const ui::SystemSettings& settings) {
        // The stream reports other settings too, so only a real change of reduced motion goes on.
        if (settings.reduceMotion == reduceMotion_)
            return;
        reduceMotion_ = settings.reduceMotion;
        reduceMotionChanged();
    });
}

void PelloraCuttingView::applyStepsAxis()
{
    // At the accessibility text sizes the steps stand under each other, as equal columns would
    // leave their titles too little width.
    if (cuttingIsAccessibilitySize(traitCollection().preferredContentSizeCategory)) {
        stepsRow_->setAxis(ui::StackView::Axis::vertical);
        stepsRow_->setDistribution(ui::StackView::Distribution::fill);
    } else {
        stepsRow_->setAxis(ui::StackView::Axis::horizontal);
        stepsRow_->setDistribution(ui::StackView::Distribution::fillEqually);
    }
    setNeedsLayout();
}

// Qt counts a widget as visible only when its ancestors are shown as well, so a card in a hidden
// page does not animate.
bool PelloraCuttingView::isInWindow() const { return isVisible(); }

void PelloraCuttingView::show(const PelloraCutting& c, std::function<void()> retry)
{
    runtime::assertMainThread("PelloraCuttingView::show");
    std::optional<PelloraCutting> previous;
    // Only a report for the same cut counts as a previous one. Another id, as in a reused cell,
    // starts without animation and without the old bar value.
    if (shown_ && shown_->id == c.id)
        previous = shown_;
    const bool animated = previous && isInWindow() && !ui::isReduceMotionEnabled();
    // The bar may jump back in two cases: the cut works again after it had stopped, or it reports
    // less, such as 0.4 after 0.6.
    const bool snap = previous && ((!previous->phase.isWorking() && c.phase.isWorking()) || c.progress < previous->progress);

    // The retry leaves through the retry button's primary action.
    retryButton_->setAction(std::move(retry));
    title_->setText(c.title);
    status_->setText(c.detail, cuttingStatusColor(c.phase), animated);

    // The mascot.
    using Mood = PelloraMascotView::Mood;
    using Play = PelloraMascotView::Play;
    // A card that first appears finished or failed shows the resting pose; the one-time animation
    // is kept for a change the user can watch.
    if (!previous) {
        if (c.phase.isWorking())
            mascot_->show(Mood::thinking, Play::loop, false);
        else if (c.phase.isReady())
            mascot_->show(Mood::celebrate, Play::rest, false);
        else
            mascot_->show(Mood::oops, Play::rest, false);
    } else if (!(previous->phase == c.phase)) {
        if (c.phase.isWorking())
            mascot_->show(Mood::thinking, Play::loop, true);
        else if (c.phase.isReady())
            mascot_->show(Mood::celebrate, Play::once, true);
        else
            mascot_->show(Mood::oops, Play::once, true);
    }

    updateSteps(c, animated);

    // What shows for the phase.
    const bool failed = c.phase.isFailed();
    const bool phaseChanged = previous && !(previous->phase == c.phase);
    stepsRow_->setVisible(!failed);
    percent_->setVisible(!failed);
    // A cut that failed made nothing: a bar standing part way would read as progress.
    bar_->setVisible(!failed);
    // Needs both a phase that can be retried and an action to run, so the button's action has to
    // be set before this check.
    retryRow_->setVisible(failed && c.phase.canRetry && bool(retryButton_->primaryAction()));
    if (animated && phaseChanged)
        PelloraMotion::animate(stepsAlpha_, failed ? 0.0 : 1.0, phaseFade, {}, QStringLiteral("cutting.phase"));
    else
        stepsAlpha_.set(failed ? 0.0 : 1.0);

    if (!(bar_->phase() == c.phase)) {
        bar_->setPhase(c.phase);
        bar_->applyColors();
    }

    // Otherwise drawnValue_ stays where it is, and advance() eases on from there.
    if (!previous || snap)
        drawnValue_ = c.targetFraction(now(), c.progress);

    // advance() and updateDisplayLink() read shown_, so it has to be stored before they run. The
    // direct call to advance() also brings the bar and percent up to date when no link is running.
    shown_ = c;
    advance(ui::FrameClock::shared().now());
    updateDisplayLink();
    setNeedsLayout();
}

// Keeps the step views as long as the number and titles of the steps match, so that a change of
// state can animate on the same disc; otherwise the row is rebuilt.
void PelloraCuttingView::updateSteps(const PelloraCutting& c, bool animated)
{
    bool same = stepViews_.size() == c.steps.size();
    for (std::size_t index = 0; same && index < c.steps.size(); ++index)
        same = stepViews_[index]->title() == c.steps[index].title;
    if (!same) {
        for (PelloraCuttingStepView* view : stepViews_) {
            // The view leaves the row before it is deleted, so the row is not left holding a dead
            // pointer.
            stepsRow_->removeArrangedSubview(view);
            delete view;
        }
        stepViews_.clear();
        for (const PelloraCutting::Step& step : c.steps) {
            auto* view = new PelloraCuttingStepView(theme_, step);
            stepsRow_->addArrangedSubview(view);
            stepViews_.push_back(view);
        }
    }
    for (std::size_t index = 0; index < stepViews_.size(); ++index) {
        PelloraCuttingStepView* view = stepViews_[index];
        const StepState state = c.steps[index].state;
        const std::optional<StepState> old = view->state();
        // Skipping an unchanged state keeps each new report from playing the spring again.
        if (old == state)
            continue;
        view->setState(state);
        if (!animated) {
            view->applyLook();
            continue;
        }
        // A step just done starts its check at 0.4 and springs up to 1.
        if (state == StepState::done)
            view->checkScale().set(0.4);
        view->applyLook();
        PelloraMotion::spring(view->checkScale(), 1.0, 0.35, 0.6, {}, QStringLiteral("cutting.step"));
    }
}

// Closes the gap to the target exponentially, so the speed does not depend on the frame rate. From
// 0.2 toward 0.5, a step of 0.3 s leaves 0.3 / e of the gap and draws about 0.39. The first call
// after a start has no earlier tick, so it counts no time and moves nothing.
void PelloraCuttingView::advance(double t)
{
    if (!shown_)
        return;
    const double target = shown_->targetFraction(now(), drawnValue_);
    const bool reduced = ui::isReduceMotionEnabled();
    if (reduced || !isInWindow()) {
        // With no frames to ease over, the bar goes straight to the target, but not back below
        // what it has drawn.
        drawnValue_ = std::max(target, drawnValue_);
    } else {
        double dt = lastTick_ ? t - *lastTick_ : 0;
        // Ticks carry the frame's target time, so a show() just after one can pass an earlier
        // time. A negative step would make the exponential exceed 1 and push the bar back.
        if (dt <= 0)
            dt = 0;
        if (target > drawnValue_)
            drawnValue_ = target - (target - drawnValue_) * std::exp(-dt / easing);
    }
    lastTick_ = t;
    const bool sheenRuns = shown_->phase.isWorking() && !reduced;
    bar_->setValue(drawnValue_, sheenRuns, t);
    // A ready card says 100 % beside its "Ready" while the bar runs on to the end.
    const QString text = percentText(shown_->phase.isReady() ? 1.0 : drawnValue_);
    if (percent_->text() != text)
        percent_->setText(text);
    // u runs from 0 to 1 in each pulse period: at t = 3.5 with a period of 1.4 it is 0.5, and
    // setRing gets 1.25 and 0.3. It comes from the time alone, so a rebuilt step view joins the
    // pulse in phase.
    const double u = t / pulsePeriod - std::floor(t / pulsePeriod);
    for (PelloraCuttingStepView* view : stepViews_) {
        if (sheenRuns && view->state() == StepState::now)
            view->setRing(1 + 0.5 * u, 0.6 * (1 - u));
        else
            view->setRing(1, 0);
    }
}

void PelloraCuttingView::updateDisplayLink()
{
    // Easing gets ever closer to its target without landing on it, so a finished cut needs
    // readyStop as its end. From 0.9 toward 1, it takes about 1.4 s to reach 0.999.
    const bool moving = shown_ && (shown_->phase.isWorking() || (shown_->phase.isReady() && drawnValue_ < readyStop));
    const bool wanted = isInWindow() && !ui::isReduceMotionEnabled() && moving;
    if (wanted && !link_->isStarted()) {
        link_->start();
        // Forgets the last tick, or the whole pause would count as one step and the bar would
        // leap.
        lastTick_.reset();
    } else if (!wanted && link_->isStarted()) {
        link_->invalidate();
    }
}

// shown_ and drawnValue_ stay, so a later call to updateDisplayLink() can start the link again
// from the same place.
void PelloraCuttingView::stopDisplayLink()
{
    if (link_->isStarted())
        link_->invalidate();
}

void PelloraCuttingView::tick(const ui::FrameTick& frame)
{
    advance(frame.targetTimestamp);
    // Reaching readyStop is the one end that comes from drawing itself; new reports, visibility
    // and reduced motion call updateDisplayLink() on their own.
    if (shown_ && shown_->phase.isReady() && drawnValue_ >= readyStop)
        updateDisplayLink();
}

void PelloraCuttingView::reduceMotionChanged()
{
    // Advancing first takes the bar to its target when motion has just been reduced; once the link
    // stops, no frame would do it.
    advance(ui::FrameClock::shared().now());
    updateDisplayLink();
}

bool PelloraCuttingView::event(QEvent* event)
{
    const bool handled = View::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        updateDisplayLink();
    return handled;
}

std::optional<QString> PelloraCuttingView::accessibilityText() const
{
    if (!shown_)
        return std::nullopt;
    // Uses the drawn fraction, so the spoken value follows the moving bar rather than the last
    // report.
    return shown_->accessibilityValue(drawnValue_);
}

QSizeF PelloraCuttingView::sizeThatFits(const QSizeF& size) const { return ui::fittingSize(column_, size.width()); }

void PelloraCuttingView::layoutSubviews() { ui::setFrame(column_, bounds()); }

// MARK: - Cell

void PelloraCuttingCell::configure(const PelloraCutting& cutting, const ComponentTheme& theme,
                                   std::function<void()> retry)
{
    runtime::assertMainThread("PelloraCuttingCell::configure");
    // The view is built on the first configuration and kept through reuse; later calls only pass
    // it a new cut.
    if (!isInstalled()) {
        content_ = new PelloraCuttingView(theme);
        install(theme, content_);
    }
    // This test and the copy below are taken before retry is moved into the view, as it cannot be
    // relied on after that.
    const bool offersRetry = retry && cutting.phase.isFailed() && cutting.phase.canRetry;
    std::function<void()> action = retry;
    content_->show(cutting, std::move(retry));
    setPosition(PelloraGroupPosition::only);
    hairline()->setVisible(false);
    setAccessibilityLabel(cutting.title);
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button | ui::AccessibilityTrait::updatesFrequently;
    if (cutting.isDimmed)
        traits |= ui::AccessibilityTrait::notEnabled;
    setAccessibilityTraits(traits);
    // The card is one accessibility element that hides its inner button, so the retry is offered
    // as a custom action. The other branch clears an action left from the cell's previous cut.
    if (offersRetry)
        setAccessibilityCustomActions({{cuttingTryAgainText(), [action] {
                                            action();
                                            return true;
                                        }}});
    else
        setAccessibilityCustomActions({});
    ui::setWidgetAlpha(content_, cutting.isDimmed ? 0.4 : 1.0);
}

void PelloraCuttingCell::prepareForReuse()
{
    PelloraGroupCell::prepareForReuse();
    // A cell that was never configured has no view yet, so the pointer is checked first.
    if (content_)
        content_->stopDisplayLink();
}

QString PelloraCuttingCell::accessibilityValue() const
{
    if (!content_)
        return {};
    return content_->accessibilityText().value_or(QString());
}

} // namespace PelloraUI
