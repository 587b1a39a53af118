#include "PelloraUI/controls/PelloraPressable.h"

#include "PelloraUI/tokens/PelloraMetrics.h"

#include <QEvent>
#include <QKeyEvent>

namespace PelloraUI {

PelloraPress::PelloraPress(ui::Control* control)
    : control_(control), scale_(1.0, [this] { ui::setTransformScale(control_, scale_.value()); })
{
}

bool PelloraPress::contains(const QPointF& point) const
{
    const QSizeF minimum = PelloraLayout::minimumTouch;
    const double dx = std::min((control_->width() - minimum.width()) / 2, 0.0);
    const double dy = std::min((control_->height() - minimum.height()) / 2, 0.0);
    return control_->bounds().adjusted(dx, dy, -dx, -dy).contains(point);
}

void PelloraPress::applyScale(bool scales)
{
    if (!scales)
        return;
    const double target = control_->isHighlighted() ? PelloraMotion::pressScale() : 1.0;
    if (scale_.target() == target && (scale_.isRunning() || scale_.value() == target))
        return;
    PelloraMotion::animate(scale_, target, PelloraMotion::quick, {}, QStringLiteral("press"));
}

bool PelloraPress::pressBegan(QKeyEvent* event)
{
    if (!control_->hasFocus() || !control_->isEnabled() || !ui::Control::isActivationKey(event))
        return false;
    control_->setHighlighted(true);
    event->accept();
    return true;
}

bool PelloraPress::pressEnded(QKeyEvent* event)
{
    if (!control_->hasFocus() || !control_->isEnabled() || !ui::Control::isActivationKey(event))
        return false;
    control_->setHighlighted(false);
    event->accept();
    control_->sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

PelloraPressable::PelloraPressable(QWidget* parent) : YDControl(parent) { setFocusPolicy(Qt::StrongFocus); }

QPainterPath PelloraPressable::roundedFocusRing(double radius) const
{
    if (!(focusPolicy() & Qt::TabFocus))
        return {};
    // Inside the outline by half the ring's width.
    constexpr double inset = 1.25;
    QPainterPath ring;
    ring.addRoundedRect(bounds().adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    return ring;
}

bool PelloraPressable::pointInside(const QPointF& point) const { return press_.contains(point); }

ui::AccessibilityTraits PelloraPressable::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = YDControl::accessibilityTraits() | ui::AccessibilityTrait::button;
    if (!isEnabled())
        traits |= ui::AccessibilityTrait::notEnabled;
    return traits;
}

bool PelloraPressable::accessibilityActivate()
{
    if (!isEnabled())
        return false;
    sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

void PelloraPressable::applyPressLook(bool scales, std::optional<double> disabledAlpha)
{
    if (disabledAlpha && !isEnabled())
        setAlpha(*disabledAlpha);
    else
        setAlpha(isHighlighted() ? PelloraMotion::pressOpacity() : 1.0);
    press_.applyScale(scales);
}

void PelloraPressable::pressesBegan(QKeyEvent* event)
{
    if (!press_.pressBegan(event))
        YDControl::pressesBegan(event);
}

void PelloraPressable::pressesEnded(QKeyEvent* event)
{
    if (!press_.pressEnded(event))
        YDControl::pressesEnded(event);
}

void PelloraPressable::changeEvent(QEvent* event)
{
    YDControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refreshFocusability();
}

} // namespace PelloraUI
