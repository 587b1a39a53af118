/*
 * Everything shown here follows one number, the current stop index: the hero, the rolling title,
 * the caption and the track are all set from it in showStop. Touches, keys and accessibility steps
 * meet in moveTo, which stores the index, shows it, announces it and sends it out; setIndex joins
 * at showStop and sends nothing. The constructor makes the pieces and configure puts them into the
 * view, so configure has to come before the slider can be seen. Layout works upward from the
 * bottom edge, while a running roll moves only the titles inside their clip, through
 * layoutAmounts.
 */
#include "Pellora/onboarding/OnboardingSliderView.h"

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/controls/AdjustmentKeys.h"

#include <algorithm>
#include <cmath>

namespace Pellora {

using PelloraUI::PelloraLabel;
using PelloraUI::PelloraType::Style;
using Tokens = YDDesignSystem::ColorTokens;

OnboardingSliderView::OnboardingSliderView(const YDDesignSystem::ComponentTheme& theme, std::vector<Stop> stops,
                                           std::function<void(int)> select)
    : OnboardingSliderView(theme, std::move(stops), std::move(select), Metrics{})
{
}

OnboardingSliderView::OnboardingSliderView(const YDDesignSystem::ComponentTheme& theme, std::vector<Stop> stops,
                                           std::function<void(int)> select, Metrics metrics)
    : theme_(theme), metrics_(metrics), stops_(std::move(stops)), select_(std::move(select))
{
    // One blank stop stands in for an empty list, so stops_[index_] is valid from here on and the
    // code below can index without checking.
    if (stops_.empty())
        stops_.push_back({});
    const int count = int(stops_.size());
    amountClip_ = new ui::View(this);
    hero_ = new OnboardingSliderHero(theme, count);
    track_ = new OnboardingSliderTrack(theme, count);
    // The slots must exist before amountLabel(0), which takes a reference into this vector and
    // parents the new label to amountClip_.
    amountLabels_.assign(std::size_t(count), nullptr);
    amount_ = amountLabel(0);
    ui::addSubview(amountClip_, amount_);
    caption_ = new PelloraLabel(theme, Style::callout, &Tokens::textSecondary);
    caption_->setTextAlignment(Qt::AlignHCenter);
    bubble_ = new ui::View;
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::adjustable);
    refreshFocusability();
}

PelloraLabel* OnboardingSliderView::amountLabel(int index)
{
    // A reference to the slot, so the assignment below fills the vector itself. The text is set
    // only when the label is made.
    PelloraLabel*& kept = amountLabels_[std::size_t(index)];
    if (!kept) {
        kept = new PelloraLabel(theme_, Style::numeral, &Tokens::textPrimary);
        configureAmountLabel(kept, stops_[std::size_t(index)].title);
        kept->setParent(amountClip_);
        kept->hide();
    }
    return kept;
}

void OnboardingSliderView::configureAmountLabel(PelloraLabel* label, const QString& title)
{
    label->setTextAlignment(Qt::AlignHCenter);
    label->setNumberOfLines(1);
    label->setMinimumScaleFactor(metrics_.amountMinimumScale);
    label->setText(title);
}

void OnboardingSliderView::configure(const OnboardingSlider& slider)
{
    // The track goes in before the bubble, and the end labels are made here because their texts
    // come from the slider rather than from the stops.
    ui::addSubview(this, hero_);
    ui::addSubview(this, caption_);
    ui::addSubview(this, track_);
    startLabel_ = new PelloraLabel(theme_, Style::footnoteStrong, &Tokens::textMuted);
    startLabel_->setText(slider.startLabel);
    endLabel_ = new PelloraLabel(theme_, Style::footnoteStrong, &Tokens::textMuted);
    endLabel_->setText(slider.endLabel);
    endLabel_->setTextAlignment(Qt::AlignRight);
    // Each end takes half the width and wraps there at a large text size.
    startLabel_->setNumberOfLines(0);
    endLabel_->setNumberOfLines(0);
    ui::addSubview(this, startLabel_);
    ui::addSubview(this, endLabel_);
    // The bubble stands on the track's top edge, beyond its bounds, so it lives here.
    ui::addSubview(this, bubble_);
    track_->attachBubble(bubble_);
    setNeedsLayout();
}

int OnboardingSliderView::clamped(int index) const { return std::clamp(index, 0, std::max(int(stops_.size()) - 1, 0)); }

// Reads index_, so callers store the new index first. Without a window, or while hidden, the hero
// and title are settled at once even when a change was meant to be animated.
void OnboardingSliderView::showStop(int previous, bool immediate)
{
    const Stop& stop = stops_[std::size_t(index_)];
    setAccessibilityValue(stop.title);
    // The first stop's caption is longer, and at large text sizes takes two lines: the
    // column is laid out again for a new caption.
    if (caption_->text() != stop.caption) {
        caption_->setText(stop.caption);
        setNeedsLayout();
    }
    const bool reduced = PelloraUI::PelloraMotion::isReduced();
    track_->show(index_, stop.emoji + QStringLiteral(" ") + stop.amount, !immediate);
    if (!immediate && window() && isVisible()) {
        hero_->show(index_, stop.emoji, previous, false, reduced);
        rollAmount(index_ > previous, reduced);
    } else {
        // Settles whatever a roll left behind: old titles are hidden, and the current label is
        // hidden only if it isn't the one about to be shown.
        hero_->show(index_, stop.emoji, previous, true, reduced);
        for (auto* label : leavingAmounts_)
            label->hide();
        leavingAmounts_.clear();
        if (amount_ != amountLabel(index_))
            amount_->hide();
        amount_ = amountLabel(index_);
        ui::addSubview(amountClip_, amount_);
        // With roll_ at 1 the offset comes to zero whichever value rollMoves_ still holds from the
        // last roll.
        roll_.set(1.0);
        rollFade_.set(1.0);
    }
}

void OnboardingSliderView::moveTo(int index)
{
    // A step past either end clamps back to the same index and stops here, so holding an arrow at
    // the last stop announces and sends nothing.
    const int next = clamped(index);
    if (next == index_)
        return;
    const int old = index_;
    index_ = next;
    showStop(old, false);
    ui::postAccessibilityValueChange(this);
    // Sent last, when the index and the display already agree. A host that answers with setIndex
    // of the same stop falls out at its equality test.
    select_.send(next);
}

// A third of the scale, rounded up and at least one: 9 stops give 3, 10 give 4, a single stop
// gives 1.
int OnboardingSliderView::pageStops() const { return std::max(1, int(std::ceil(double(stops_.size()) / 3.0))); }

void OnboardingSliderView::keyPressEvent(QKeyEvent* event)
{
    const auto adjustment = ui::adjustmentForKey(event, layoutDirection());
    // While a finger or the mouse holds the track, keys go to the base class, so two inputs can't
    // move the thumb at once.
    if (!adjustment || track_->isTracking()) {
        ui::View::keyPressEvent(event);
        return;
    }
    event->accept();
    switch (adjustment->kind) {
    case ui::Adjustment::Kind::step:
        moveTo(index_ + adjustment->direction);
        break;
    case ui::Adjustment::Kind::page:
        moveTo(index_ + adjustment->direction * pageStops());
        break;
    case ui::Adjustment::Kind::toEnd:
        moveTo(adjustment->direction < 0 ? 0 : int(stops_.size()) - 1);
        break;
    }
}

QPainterPath OnboardingSliderView::focusHaloShape() const
{
    // Around the track, whose thumb the keys move.
    if (!track_->parentWidget())
        return {};
    // The ring is the thumb's height plus 6 above and below: a thumb 28 high gives a ring 40 high
    // with corners of 20. The track spans the full width, so the 6 added at each side would fall
    // outside the view; the intersection pulls the ring back to 1.25 inside the bounds.
    const QRectF track = QRectF(track_->mapTo(this, QPoint(0, 0)), QSizeF(track_->size()));
    const double height = track_->thumbFrame().height() + 12;
    const QRectF ring(track.left() - 6, track.center().y() - height / 2, track.width() + 12, height);
    return ui::roundedRect(ring.intersected(bounds().adjusted(1.25, 1.25, -1.25, -1.25)), height / 2);
}

void OnboardingSliderView::touched() { moveTo(track_->touchedIndex()); }

void OnboardingSliderView::accessibilityIncrement() { moveTo(index_ + 1); }

void OnboardingSliderView::accessibilityDecrement() { moveTo(index_ - 1); }

QString OnboardingSliderView::accessibilityValue() const { return stops_[std::size_t(index_)].title; }

void OnboardingSliderView::setIndex(int index, bool animated)
{
    const int next = clamped(index);
    // The track wins while it is held: the host's index is dropped, not kept for later.
    if (next == index_ || track_->isTracking())
        return;
    const int old = index_;
    index_ = next;
    showStop(animated ? old : 0, !animated);
}

void OnboardingSliderView::rollAmount(bool up, bool reduced)
{
    // A new step during a roll hides the title that was still leaving, so at most one old title
    // moves at a time.
    for (auto* label : leavingAmounts_)
        label->hide();
    leavingAmounts_ = {amount_};
    amount_ = amountLabel(index_);
    ui::addSubview(amountClip_, amount_);
    // A step moves only the amounts: the column's frames stay as they are.
    layoutAmounts();
    const double height = amountClip_->height();
    // The sign gives the direction. With a clip 50 high, going up starts the new title at 50 and
    // takes the old one to -50; a quarter of the way they stand at 37.5 and -12.5.
    rollOffset_ = up ? height : -height;
    // With reduced motion both titles stay in place and only cross-fade.
    rollMoves_ = !reduced;
    rollFade_.start(0.0, 1.0, ui::Animation::easeOut(reduced ? 0.25 : 0.22, QStringLiteral("amount.fade")));
    if (reduced) {
        // The faded title stays in the clip until the next roll takes it.
        roll_.set(1.0);
        return;
    }
    // An unfinished run returns early, because leavingAmounts_ may by then hold the title of a
    // newer roll; the life token covers a view deleted before the end.
    roll_.start(0.0, 1.0, ui::Animation::spring(0.36, 0.9, 0, QStringLiteral("amount.roll")), [this, alive = ui::watch(this)](bool finished) {
        if (!alive || !finished)
            return;
        for (auto* label : leavingAmounts_)
            label->hide();
        leavingAmounts_.clear();
    });
}

void OnboardingSliderView::layoutAmounts()
{
    const QRectF bounds(QPointF(0, 0), amountClip_->size());
    const double t = rollMoves_ ? roll_.value() : 1.0;
    const double fade = rollFade_.value();
    // The new title comes in from below when going up, the old one leaves the other way.
    ui::setFrame(amount_, bounds.translated(0, rollMoves_ ? rollOffset_ * (1 - t) : 0));
    amount_->setAlpha(fade);
    for (auto* label : leavingAmounts_) {
        ui::setFrame(label, bounds.translated(0, rollMoves_ ? -rollOffset_ * t : 0));
        label->setAlpha(1 - fade);
    }
}

double OnboardingSliderView::endLabelsHeight(double width) const
{
    if (!startLabel_)
        return 0;
    return std::max(startLabel_->sizeThatFits(QSizeF(width / 2, 10000)).height(),
                    endLabel_->sizeThatFits(QSizeF(width / 2, 10000)).height());
}

// The layout's vertical sum with a given hero, including the minimum gap both above and below the
// column. It must keep the same terms as layoutSubviews, which compares its height with this to
// decide whether the hero may shrink below its minimum.
double OnboardingSliderView::heightWithHero(double width, double hero) const
{
    const double amountHeight = amount_->sizeThatFits(QSizeF(width, 10000)).height();
    const double captionHeight = caption_->sizeThatFits(QSizeF(width, 10000)).height();
    const double labels = endLabelsHeight(width);
    return hero + metrics_.columnSpacing + amountHeight + metrics_.afterAmount + captionHeight +
           2 * metrics_.minimumGapAboveTrack + track_->sizeThatFits(QSizeF(width, 0)).height() +
           metrics_.trackColumnSpacing + labels + metrics_.bottomInset;
}

QSizeF OnboardingSliderView::sizeThatFits(const QSizeF& size) const
{
    return {size.width(), heightWithHero(size.width(), metrics_.heroMinimumHeight)};
}

double OnboardingSliderView::leastHeight(double width) const { return heightWithHero(width, 0); }

void OnboardingSliderView::layoutSubviews()
{
    const double w = width();
    // Placed from the bottom up: end labels, then the track, then the column in what is left
    // above.
    const double labelsHeight = endLabelsHeight(w);
    const double trackHeight = track_->sizeThatFits(QSizeF(w, 0)).height();
    const double labelsTop = height() - metrics_.bottomInset - labelsHeight;
    const double trackTop = labelsTop - metrics_.trackColumnSpacing - trackHeight;
    ui::setFrame(track_, QRectF(0, trackTop, w, trackHeight));
    if (startLabel_) {
        ui::setFrame(startLabel_, QRectF(0, labelsTop, w / 2, labelsHeight));
        ui::setFrame(endLabel_, QRectF(w / 2, labelsTop, w / 2, labelsHeight));
    }

    const double amountHeight = amount_->sizeThatFits(QSizeF(w, 10000)).height();
    const double captionHeight = caption_->sizeThatFits(QSizeF(w, 10000)).height();
    const double rest = metrics_.columnSpacing + amountHeight + metrics_.afterAmount + captionHeight;
    // The column floats centred above the track, at least 56 above it; the hero gives way,
    // down to its least height, and below it (to nothing) when the host has less room
    // than that: the track and its end labels then stay whole in the room given.
    const double floor = height() + 0.5 < heightWithHero(w, metrics_.heroMinimumHeight) ? 0.0 : metrics_.heroMinimumHeight;
    // Take a title of 50, a caption of 22, end labels of 18 and a track of 64. At height 700
    // trackTop is 590 and rest 88, so 390 is free and the hero stops at 240. At height 420
    // trackTop is 310 and the floor drops to 0, giving a hero of 110. The clamp needs
    // heroMinimumHeight to be no larger than heroHeight.
    double hero = std::clamp(trackTop - 2 * metrics_.minimumGapAboveTrack - rest, floor, metrics_.heroHeight);
    if (hero < metrics_.heroLeastShown)
        hero = 0;
    const double column = hero + rest;
    // Never negative, so in a very low view the column starts at the top edge instead of above it.
    const double gap = std::max((trackTop - column) / 2, 0.0);
    double y = gap;
    ui::setFrame(hero_, QRectF((w - hero) / 2, y, hero, hero));
    y += hero + metrics_.columnSpacing;
    ui::setFrame(amountClip_, QRectF(0, y, w, amountHeight));
    y += amountHeight + metrics_.afterAmount;
    ui::setFrame(caption_, QRectF(0, y, w, captionHeight));
    // The clip may have a new size, so the titles are placed again at the roll's current progress.
    layoutAmounts();
}

} // namespace Pellora
