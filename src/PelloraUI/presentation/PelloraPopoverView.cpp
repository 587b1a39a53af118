#include "PelloraUI/presentation/PelloraPopoverView.h"

#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Accessibility.h"

#include <QEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {

// The drawn bubble. Its view reaches the arrow's height above and below the bubble
// proper, so the arrow, which stands outside the bubble, is drawn too; touches count
// only on the bubble proper.
class PopoverBubble : public ui::View {
public:
    static constexpr double arrowRoom = PelloraPopoverView::arrowHeight;
    // The outline in the bubble's own coordinates (its top left at 0, 0).
    QPainterPath path;
    QColor fill;

    QPainterPath drawnPath() const { return path.translated(0, arrowRoom); }
    bool pointInside(const QPointF& point) const override
    {
        return bounds().adjusted(0, arrowRoom, 0, -arrowRoom).contains(point);
    }

protected:
    void draw(QPainter& painter) override { painter.fillPath(drawnPath(), fill); }
};

bool isOnScreen(const QWidget* view)
{
    for (const QWidget* widget = view; widget; widget = widget->parentWidget()) {
        if (widget->isHidden())
            return false;
        if (const auto* kitView = dynamic_cast<const ui::View*>(widget); kitView && kitView->alpha() <= 0)
            return false;
    }
    return true;
}

} // namespace

PelloraPopoverView::PelloraPopoverView(const ComponentTheme& theme, std::optional<QString> title, QString message,
                                       QString identifier)
    : theme_(theme), title_(std::move(title)), message_(std::move(message)), identifier_(std::move(identifier)),
      colors_(theme.state().colors), bubble_(new PopoverBubble()), scroll_(new ui::ScrollView()),
      stack_(new ui::StackView())
{
}

// MARK: Geometry

PelloraPopoverView::Layout PelloraPopoverView::layout(const QRectF& available, const QRectF& anchor,
                                                      const QSizeF& measured)
{
    const double widthA = available.width();
    const double W = std::min(widthA, maximumWidth);
    const double m = measured.width();
    const double l = measured.height();
    const double w = std::min(W, std::max(std::min(W, minimumWidth), m + 2 * pad));
    const double H = l + 2 * pad;
    const double below = available.bottom() - anchor.bottom() - gap;
    const double above = anchor.top() - gap - available.top();
    const bool opensBelow = std::min(H, above) <= below;
    const double side = opensBelow ? below : above;
    const double h = std::min(available.height(), std::min(H, std::max(side, 2 * pad)));
    const double x = std::min(available.right() - w, std::max(available.left(), anchor.center().x() - w / 2));
    double y = opensBelow ? anchor.bottom() + gap : anchor.top() - gap - h;
    y = std::min(available.bottom() - h, std::max(available.top(), y));
    const double r = std::min(h / 2, maximumRadius);
    Placement placement;
    const QRectF exact(x, y, w, h);
    // The integral rectangle: the smallest whole-point one that holds it.
    const double left = std::floor(exact.left()), top = std::floor(exact.top());
    placement.frame = QRectF(left, top, std::ceil(exact.right()) - left, std::ceil(exact.bottom()) - top);
    placement.pointerX = std::min(w - (r + arrowHalfWidth), std::max(r + arrowHalfWidth, anchor.center().x() - x));
    placement.opensBelow = opensBelow;
    return {placement, H};
}

QPainterPath PelloraPopoverView::silhouette(const QSizeF& size, double p, bool opensBelow, double r)
{
    const double bw = size.width(), bh = size.height();
    QPainterPath path;
    path.moveTo(r, 0);
    if (opensBelow) {
        path.lineTo(p - 16, 0);
        path.cubicTo(p - 7.52, 0, p - 4.64, -8, p, -8);
        path.cubicTo(p + 4.64, -8, p + 7.52, 0, p + 16, 0);
    }
    path.lineTo(bw - r, 0);
    // Qt's arcs run counter-clockwise for positive sweeps in y-up terms; on screen (y
    // down) a negative sweep turns clockwise.
    path.arcTo(QRectF(bw - 2 * r, 0, 2 * r, 2 * r), 90, -90);
    path.lineTo(bw, bh - r);
    path.arcTo(QRectF(bw - 2 * r, bh - 2 * r, 2 * r, 2 * r), 0, -90);
    if (!opensBelow) {
        path.lineTo(p + 16, bh);
        path.cubicTo(p + 7.52, bh, p + 4.64, bh + 8, p, bh + 8);
        path.cubicTo(p - 4.64, bh + 8, p - 7.52, bh, p - 16, bh);
    }
    path.lineTo(r, bh);
    path.arcTo(QRectF(0, bh - 2 * r, 2 * r, 2 * r), -90, -90);
    path.lineTo(0, r);
    path.arcTo(QRectF(0, 0, 2 * r, 2 * r), 180, -90);
    path.closeSubpath();
    return path;
}

// MARK: Showing

void PelloraPopoverView::build()
{
    auto* message = new PelloraLabel(theme_, PelloraType::Style::body, ColorKey(&ColorTokens::textInverted));
    message->setText(message_);
    message->setAccessibilityIdentifier(identifier_ + QStringLiteral(".message"));
    if (title_) {
        auto* title = new PelloraLabel(theme_, PelloraType::Style::headline, ColorKey(&ColorTokens::textInverted));
        title->setText(*title_);
        title->setAccessibilityIdentifier(identifier_ + QStringLiteral(".title"));
        stack_->addArrangedSubview(title);
    }
    stack_->addArrangedSubview(message);
    stack_->setAxis(ui::StackView::Axis::vertical);
    stack_->setAlignment(ui::StackView::Alignment::leading);
    stack_->setSpacing(4);
    bubble_->setIsAccessibilityElement(true);
    bubble_->setAccessibilityLabel(title_ ? *title_ + QStringLiteral(". ") + message_ : message_);
    bubble_->setAccessibilityIdentifier(identifier_);
    bubble_->setAccessibilityCustomActions(
        {ui::AccessibilityCustomAction{kitText(QStringLiteral("Dismiss"), QStringLiteral("Closes a tip.")), [this] {
                                           dismiss(true);
                                           return true;
                                       }}});
    scroll_->setAlwaysBounceVertical(false);
    scroll_->setBounces(false);
    ui::addSubview(scroll_->contentView(), stack_);
    ui::addSubview(bubble_, scroll_);
    ui::addSubview(this, bubble_);
    setAccessibilityViewIsModal(true);
    // A tap anywhere closes the tip; a drag closes it only outside the bubble (inside, the
    // scroll view takes it and the text scrolls). Watched without taking the events.
    scroll_->installEventFilter(this);
}

void PelloraPopoverView::show(QWidget* container, QWidget* anchor)
{
    if (isTracking() || dismissing_ || !container)
        return;
    for (QObject* child : container->children())
        if (auto* other = dynamic_cast<PelloraPopoverView*>(child); other && other != this && !other->isDismissing())
            other->dismiss(false);
    anchor_ = anchor;
    ui::addSubview(container, this);
    ui::setFrame(this, QRectF(container->rect()));
    container->installEventFilter(this);
    build();
    // Tracking.
    followTheme(this, theme_, colors_, [this] {
        auto* bubble = static_cast<PopoverBubble*>(bubble_);
        bubble->fill = colors_.invertedBg.qColor(traitCollection());
        YDDesignSystem::applyShadow(*bubble_, PelloraElevation::floating(colors_), traitCollection());
        ui::Shadow shadow = bubble_->layerShadow();
        shadow.path = bubble->drawnPath();
        bubble_->setLayerShadow(shadow);
        bubble_->update();
    });
    followTextSize(this, [this] {
        measurement_.reset();
        placement_.reset();
        setNeedsLayout();
    });
    link_ = new ui::DisplayLink(this, [this](const ui::FrameTick&) { updatePlacement(); });
    link_->start();
    updatePlacement();
    if (dismissing_)
        return;
    fade_.set(0);
    if (!PelloraMotion::isReduced() && placement_)
        arrival_.start(placement_->opensBelow ? -arrivalOffset : arrivalOffset, 0,
                       ui::Animation{fadeSeconds, 0, ui::TimingCurve::cubicBezier(0.2, 0.8, 0.2, 1), QStringLiteral("popover.arrival")});
    PelloraMotion::animate(fade_, 1.0, fadeSeconds, {}, QStringLiteral("popover.in"));
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, bubble_);
}

void PelloraPopoverView::dismiss(bool animated)
{
    if (dismissing_)
        return;
    dismissing_ = true;
    if (link_)
        link_->invalidate();
    setUserInteractionEnabled(false);
    setAccessibilityViewIsModal(false);
    if (anchor_ && anchor_->isVisible())
        ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, anchor_);
    if (wasShown_)
        onDismiss.send();
    // The fade is a member: destroying the popover ends it without calling this.
    auto remove = [this](bool) {
        hide();
        setParent(nullptr);
        deleteLater();
    };
    if (!animated) {
        remove(true);
        return;
    }
    PelloraMotion::animate(fade_, 0.0, fadeSeconds, remove, QStringLiteral("popover.out"));
}

// MARK: Placement

QSizeF PelloraPopoverView::measure(double contentWidth)
{
    if (measurement_ && measurement_->first == contentWidth)
        return measurement_->second;
    double natural = 0;
    for (QWidget* view : stack_->arrangedSubviews())
        if (auto* label = dynamic_cast<ui::View*>(view))
            natural = std::max(natural, label->sizeThatFits(QSizeF(100000, 100000)).width());
    const double m = std::ceil(std::min(contentWidth, natural));
    const double l = std::ceil(stack_->sizeThatFits(QSizeF(m, 0)).height());
    measurement_ = {contentWidth, QSizeF(m, l)};
    return measurement_->second;
}

void PelloraPopoverView::updatePlacement()
{
    if (dismissing_ || !isVisible())
        return;
    QWidget* anchor = anchor_;
    if (!anchor || anchor->window() != window() || !isOnScreen(anchor)) {
        dismiss(false);
        return;
    }
    const QRectF anchorRect(anchor->mapTo(window(), QPoint(0, 0)) - mapTo(window(), QPoint(0, 0)), QSizeF(anchor->size()));
    const QRectF safe = bounds();
    if (!anchorRect.intersects(safe)) {
        dismiss(false);
        return;
    }
    const QRectF available = safe.adjusted(pad, pad, -pad, -pad);
    if (available.width() <= 0 || available.height() <= 0) {
        dismiss(false);
        return;
    }
    const double W = std::min(available.width(), maximumWidth);
    const QSizeF measured = measure(std::max(W - 2 * pad, 0.0));
    const Layout next = layout(available, anchorRect, measured);
    if (placement_ && *placement_ == next.placement)
        return;
    placement_ = next.placement;
    wasShown_ = true;
    const QRectF& frame = next.placement.frame;
    const double r = std::min(frame.height() / 2, maximumRadius);
    silhouette_ = silhouette(frame.size(), next.placement.pointerX, next.placement.opensBelow, r);
    auto* bubble = static_cast<PopoverBubble*>(bubble_);
    bubble->path = silhouette_;
    ui::Shadow shadow = bubble_->layerShadow();
    shadow.path = bubble->drawnPath();
    bubble_->setLayerShadow(shadow);
    // The text scrolls only when it does not fit: a scroll view without bouncing
    // does not move content that fits.
    layoutBubble();
}

void PelloraPopoverView::layoutBubble()
{
    if (!placement_)
        return;
    const QRectF frame = placement_->frame.translated(0, arrival_.value());
    const double room = PopoverBubble::arrowRoom;
    ui::setFrame(bubble_, frame.adjusted(0, -room, 0, room));
    const QRectF inner = QRectF(QPointF(0, room), frame.size()).adjusted(pad, pad, -pad, -pad);
    ui::setFrame(scroll_, inner);
    const double stackHeight = stack_->sizeThatFits(QSizeF(inner.width(), 0)).height();
    ui::setFrame(stack_, QRectF(0, 0, inner.width(), stackHeight));
    scroll_->setContentSize(QSizeF(inner.width(), stackHeight));
    bubble_->update();
}

void PelloraPopoverView::layoutSubviews()
{
    if (QWidget* container = parentWidget())
        ui::setFrame(this, QRectF(container->rect()));
    updatePlacement();
}

QWidget* PelloraPopoverView::hitTest(const QPointF& point)
{
    QWidget* hit = ui::View::hitTest(point);
    // Inside the bubble the scroll view takes everything: drags scroll, taps close.
    if (hit && hit != this && placement_ && placement_->frame.translated(0, arrival_.value()).contains(point))
        return scroll_;
    return hit;
}

bool PelloraPopoverView::accessibilityPerformEscape()
{
    dismiss(true);
    return true;
}

bool PelloraPopoverView::eventFilter(QObject* watched, QEvent* event)
{
    // It covers its container whatever its size.
    if (watched == parentWidget() && watched != this && event->type() == QEvent::Resize)
        ui::setFrame(this, QRectF(parentWidget()->rect()));
    if (watched == scroll_ || watched == this) {
        if (event->type() == QEvent::MouseButtonPress) {
            pressAt_ = static_cast<QMouseEvent*>(event)->globalPosition();
        } else if (event->type() == QEvent::MouseMove && pressAt_ && watched == this) {
            if (QLineF(*pressAt_, static_cast<QMouseEvent*>(event)->globalPosition()).length() > dragThreshold) {
                pressAt_.reset();
                dismiss(true);
            }
        } else if (event->type() == QEvent::MouseButtonRelease && pressAt_) {
            const bool tap =
                QLineF(*pressAt_, static_cast<QMouseEvent*>(event)->globalPosition()).length() <= dragThreshold;
            pressAt_.reset();
            if (tap)
                dismiss(true);
        }
    }
    return ui::View::eventFilter(watched, event);
}

bool PelloraPopoverView::event(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
        || event->type() == QEvent::MouseButtonRelease) {
        eventFilter(this, event);
        event->accept();
        return true;
    }
    if (event->type() == QEvent::Show)
        hasBeenInWindow_ = true;
    if (event->type() == QEvent::ParentChange && hasBeenInWindow_ && !parentWidget() && !dismissing_)
        dismiss(false);
    return ui::View::event(event);
}

} // namespace PelloraUI
