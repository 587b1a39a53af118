/*
 * Lays out a rail, fill, ticks, thumb and an optional bubble from two animated values: position_,
 * in stops, and lift_, from resting to held. A touch does not move the thumb along the track: it
 * stores the nearest stop in touchedIndex_ and sends valueChanged. show() is what changes index_
 * and moves position_, so a listener has to call it for a choice to appear. The bubble comes in
 * through attachBubble() and is placed in its own parent's coordinates.
 */
#include "Pellora/onboarding/OnboardingSliderTrack.h"

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/parts/StackView.h"

#include <QMoveEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace Pellora {

namespace {

// These views take no touches, so a press on them is left to the track.
ui::View* plainView(QWidget* parent)
{
    auto* view = new ui::View(parent);
    view->setUserInteractionEnabled(false);
    return view;
}

// The thumb's shadow reaches beyond it, and the base view repaints the whole parent when
// a view with a shadow moves: for the thumb that is the whole track on every step. This
// one repaints only where its shadows were and where they go.
class ThumbView final : public ui::View {
public:
    explicit ThumbView(QWidget* parent) : ui::View(parent) { setUserInteractionEnabled(false); }

protected:
    void moveEvent(QMoveEvent* event) override
    {
        // Calls QWidget directly, past the base view whose handler would repaint the whole parent.
        // The widget already has its new position here, so the old area is rebuilt from the event.
        QWidget::moveEvent(event);
        repaintShadows(QRect(event->oldPos(), size()));
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        repaintShadows(QRect(pos(), event->oldSize()));
    }

private:
    // The parent's area a shadow of a view at `frame` covers (as the painter blurs it,
    // with a point to spare).
    QRect shadowArea(const QRect& frame, const ui::Shadow& shadow) const
    {
        // The shadow's shape is its path, if it has one, joined with the view's own rectangle.
        const QRectF local = shadow.path ? shadow.path->boundingRect() : QRectF(QPointF(0, 0), QSizeF(frame.size()));
        const QRectF shape = local.united(QRectF(QPointF(0, 0), QSizeF(frame.size()))).translated(frame.topLeft());
        // The reach of the blur in whole pixels: a radius of 10 gives 4.5, rounded to 5, times 3,
        // plus 3 to spare, so 18.
        const int margin = int(std::lround(std::max(0.0, shadow.radius) / 2.0 * 0.9)) * 3 + 3;
        return shape.united(shape.translated(shadow.offset)).toAlignedRect().adjusted(-margin, -margin, margin, margin);
    }
    void repaintShadows(const QRect& old)
    {
        QWidget* parent = parentWidget();
        if (!parent)
            return;
        // Both areas are needed: the old one to wipe the shadow left behind, the new one to paint
        // it.
        for (const ui::Shadow& shadow : shadows()) {
            parent->update(shadowArea(old, shadow));
            parent->update(shadowArea(geometry(), shadow));
        }
    }
};

} // namespace

OnboardingSliderTrack::OnboardingSliderTrack(const YDDesignSystem::ComponentTheme& theme, int count)
    : OnboardingSliderTrack(theme, count, Metrics{})
{
}

OnboardingSliderTrack::OnboardingSliderTrack(const YDDesignSystem::ComponentTheme& theme, int count, Metrics metrics)
    : theme_(theme), metrics_(metrics), count_(std::max(count, 0))
{
    // At least one slot exists even for a track without stops, so bubbleTextFor() has a valid
    // index to clamp to.
    bubbleTexts_.resize(std::size_t(std::max(count_, 1)));
    // Creation order is stacking order: rail, fill, ticks, then the thumb on top.
    rail_ = plainView(this);
    fill_ = plainView(this);
    for (int i = 0; i < count_; ++i) {
        ticks_.push_back(plainView(this));
        ticks_.back()->setCornerRadius(metrics_.tickSize / 2);
    }
    thumb_ = new ThumbView(this);
    thumb_->setCornerRadius(metrics_.thumbRadius);
    rail_->setCornerRadius(metrics_.railHeight / 2);
    fill_->setCornerRadius(metrics_.railHeight / 2);
    // Comes last because applyColors() touches the rail, fill, ticks and thumb.
    PelloraUI::followTheme(this, theme, colors_, [this] { applyColors(); });
}

// Spreads the stops between points one thumb radius from either end, so a resting thumb stays
// inside. For width 300, radius 14 and five stops, stop 1 is at 14 + 272 * 0.25 = 82, or 218 from
// right to left. Fewer than two stops would divide by zero or less, so they use the start.
double OnboardingSliderTrack::stopX(int i, int count, double width, double thumbRadius, bool rightToLeft)
{
    const double fraction = count < 2 ? 0.0 : double(i) / double(count - 1);
    const double x = thumbRadius + (width - 2 * thumbRadius) * fraction;
    return rightToLeft ? width - x : x;
}

double OnboardingSliderTrack::stopX(int i) const { return stopX(i, count_, width(), metrics_.thumbRadius, rightToLeft()); }

// The same mapping as stopX() for a fractional position, such as 1.5 during a glide. The two must
// stay in step, or the thumb would rest beside its tick.
double OnboardingSliderTrack::xAt(double position) const
{
    const double fraction = count_ < 2 ? 0.0 : position / double(count_ - 1);
    const double x = metrics_.thumbRadius + (width() - 2 * metrics_.thumbRadius) * fraction;
    return rightToLeft() ? width() - x : x;
}

// Measures the distance to each stop, which works in both layout directions and gives an end stop
// for a touch beyond the track. A touch exactly between two stops takes the lower index.
void OnboardingSliderTrack::pickNearestStop(double x)
{
    int candidate = index_;
    if (count_ > 0) {
        candidate = 0;
        for (int i = 1; i < count_; ++i)
            if (std::abs(stopX(i) - x) < std::abs(stopX(candidate) - x))
                candidate = i;
    }
    // The comparison is with the shown stop, not the last touched one, so a choice that show() has
    // not taken up is sent again on the next move.
    if (candidate == index_)
        return;
    // Stored before the event goes out, so listeners can read it.
    touchedIndex_ = candidate;
    sendActions(ui::ControlEvent::valueChanged);
}

// Moves the track to a stop. The bubble's text changes at once, while the thumb, fill and bubble
// glide there if animated.
void OnboardingSliderTrack::show(int index, const QString& text, bool animated)
{
    index_ = index;
    if (bubble_) {
        PelloraUI::PelloraLabel* shown = bubbleTextFor(index);
        shown->setText(text);
        if (bubbleText_ != shown) {
            if (bubbleText_)
                bubbleText_->hide();
            bubbleText_ = shown;
            bubbleText_->show();
        }
    }
    // Tick colours depend on index_, so they are refreshed after it changes.
    applyColors();
    if (animated)
        position_.animateTo(double(index), ui::Animation::easeOut(metrics_.glideSeconds, QStringLiteral("slider.glide")));
    else
        position_.set(double(index));
    // Lays out even when the position stays the same, since a new text can change the bubble's
    // width.
    layoutSubviews();
}

// Gives the stop its own label, made hidden on first use and kept for later. An index outside the
// slots uses the nearest one, so -1 takes slot 0. bubble_ must already be set, as it becomes the
// label's parent.
PelloraUI::PelloraLabel* OnboardingSliderTrack::bubbleTextFor(int index)
{
    const std::size_t slot = std::size_t(std::clamp(index, 0, int(bubbleTexts_.size()) - 1));
    if (!bubbleTexts_[slot]) {
        auto* text = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::footnoteStrong,
                                                 &YDDesignSystem::ColorTokens::textInverted);
        text->setTextAlignment(Qt::AlignCenter);
        text->setNumberOfLines(1);
        text->setParent(bubble_);
        text->hide();
        bubbleTexts_[slot] = text;
    }
    return bubbleTexts_[slot];
}

PelloraUI::PelloraLabel* OnboardingSliderTrack::bubbleText() const { return bubbleText_; }

void OnboardingSliderTrack::attachBubble(ui::View* bubble)
{
    // Set first, because the label made next is parented to it.
    bubble_ = bubble;
    bubbleText_ = bubbleTextFor(index_);
    bubbleText_->show();
    bubble->setUserInteractionEnabled(false);
    bubble->setCornerRadius(12);
    bubble->setContinuousCorners(true);
    applyColors();
    layoutSubviews();
}

// The bubble's full-size frame in the track's coordinates, with its bottom edge on the track's
// top. On a track 300 wide, a 60-wide bubble for a thumb at 14 is held at centre 30, so its left
// edge is at 0.
QRectF OnboardingSliderTrack::bubbleFrame() const
{
    QSizeF text(0, 0);
    if (bubbleText_)
        text = bubbleText_->sizeThatFits(QSizeF(10000, 10000));
    const double bubbleWidth = std::max(text.width() + metrics_.bubblePaddingX, metrics_.bubbleMinimumWidth);
    const double bubbleHeight = std::max(text.height() + metrics_.bubblePaddingY, metrics_.bubbleMinimumHeight);
    const double x = xAt(position_.value());
    // Kept inside the track near its ends; a track narrower than the bubble centres it.
    const double low = bubbleWidth / 2;
    // std::clamp() requires the upper bound not to be below the lower one.
    const double high = std::max(low, width() - bubbleWidth / 2);
    const double centre = std::clamp(x, low, high);
    return QRectF(centre - bubbleWidth / 2, -bubbleHeight, bubbleWidth, bubbleHeight);
}

QRectF OnboardingSliderTrack::thumbFrame() const
{
    // The thumb grows about its centre with the lift: for a liftedScale of 1.2, a lift of 0.5
    // gives 1.1.
    const double scale = 1 + (metrics_.liftedScale - 1) * lift_.value();
    const double side = 2 * metrics_.thumbRadius * scale;
    const QPointF centre(xAt(position_.value()), height() / 2.0);
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

// Runs from the leading edge to the thumb's centre. From right to left, a thumb at 218 on a
// 300-wide track fills 218 to 300.
QRectF OnboardingSliderTrack::fillFrame() const
{
    const double x = xAt(position_.value());
    const double top = height() / 2.0 - metrics_.railHeight / 2;
    if (rightToLeft())
        return QRectF(x, top, width() - x, metrics_.railHeight);
    return QRectF(0, top, x, metrics_.railHeight);
}

ui::Color OnboardingSliderTrack::tickColor(int i) const
{
    // Ticks up to the shown stop lie on the fill and need the light colour. They follow index_,
    // not position_, so they change at the start of a glide.
    return i <= index_ ? colors_.textOnDark.withAlphaComponent(0.85) : colors_.textMuted.withAlphaComponent(0.5);
}

void OnboardingSliderTrack::applyColors()
{
    rail_->setBackgroundColor(colors_.surfaceBgSecondary);
    fill_->setBackgroundColor(colors_.accent);
    const auto skin = PelloraUI::pelloraControlSkin(colors_);
    thumb_->setBackgroundColor(skin.knob);
    YDDesignSystem::applyShadow(*thumb_, skin.knobShadow, traitCollection());
    for (int i = 0; i < int(ticks_.size()); ++i)
        ticks_[std::size_t(i)]->setBackgroundColor(tickColor(i));
    if (bubble_)
        bubble_->setBackgroundColor(colors_.invertedBg);
}

void OnboardingSliderTrack::layoutSubviews()
{
    const double w = width();
    const double h = height();
    ui::setFrame(rail_, QRectF(0, h / 2 - metrics_.railHeight / 2, w, metrics_.railHeight));
    ui::setFrame(fill_, fillFrame());
    for (int i = 0; i < int(ticks_.size()); ++i) {
        const double x = stopX(i);
        ui::setFrame(ticks_[std::size_t(i)], QRectF(x - metrics_.tickSize / 2, h / 2 - metrics_.tickSize / 2,
                                                    metrics_.tickSize, metrics_.tickSize));
    }
    ui::setFrame(thumb_, thumbFrame());
    // Half the current side keeps the thumb round as it grows.
    thumb_->setCornerRadius(thumbFrame().width() / 2);
    // Without a parent there are no coordinates to place the bubble in.
    if (bubble_ && bubble_->parentWidget()) {
        const double lift = lift_.value();
        QRectF frame = bubbleFrame();
        // Resting: 6 lower and at 0.9; lifted: 6 higher at full size.
        const double scale = metrics_.bubbleRestingScale + (1 - metrics_.bubbleRestingScale) * lift;
        // The shift passes through 0 at a lift of 0.5; setting the centre afterwards keeps the
        // scaling about the middle.
        const QPointF centre = frame.center() + QPointF(0, metrics_.bubbleTravel * (1 - 2 * lift));
        frame = QRectF(0, 0, frame.width() * scale, frame.height() * scale);
        frame.moveCenter(centre);
        // The bubble may live outside the track, so its frame is moved by the track's origin
        // there. mapTo() needs that parent to be an ancestor of the track.
        const QPointF origin = mapTo(bubble_->parentWidget(), QPoint(0, 0));
        ui::setFrame(bubble_, frame.translated(origin));
        // Opacity follows the lift, so a resting bubble is transparent without being hidden.
        bubble_->setAlpha(lift);
        if (bubbleText_)
            ui::setFrame(bubbleText_, QRectF(QPointF(0, 0), frame.size()));
    }
}

// The other parts move along with the track as its children, but a bubble in another parent has to
// be placed again.
void OnboardingSliderTrack::moveEvent(QMoveEvent* event)
{
    YDDesignSystem::YDControl::moveEvent(event);
    layoutSubviews();
}

void OnboardingSliderTrack::setLifted(bool lifted)
{
    lifted_ = lifted;
    // Reduced motion uses a damping of 1, so the thumb and bubble settle without a bounce.
    const double damping = PelloraUI::PelloraMotion::isReduced() ? 1.0 : metrics_.liftDamping;
    lift_.animateTo(lifted ? 1.0 : 0.0, ui::Animation::spring(metrics_.liftSeconds, damping, 0, QStringLiteral("slider.lift")));
}

// The press itself already picks a stop, so a tap works without a drag.
bool OnboardingSliderTrack::beginTracking(const QPointF& location)
{
    YDDesignSystem::YDControl::beginTracking(location);
    setLifted(true);
    pickNearestStop(location.x());
    return true;
}

bool OnboardingSliderTrack::continueTracking(const QPointF& location)
{
    pickNearestStop(location.x());
    return true;
}

// The release point is not used; the last stop picked while tracking stands.
void OnboardingSliderTrack::endTracking(const QPointF& location)
{
    YDDesignSystem::YDControl::endTracking(location);
    setLifted(false);
}

// Only lowers the thumb; a stop chosen during the touch is not taken back.
void OnboardingSliderTrack::cancelTracking()
{
    YDDesignSystem::YDControl::cancelTracking();
    setLifted(false);
}

} // namespace Pellora
