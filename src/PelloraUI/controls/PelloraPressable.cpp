#include "PelloraUI/controls/PelloraPressable.h"

#include "PelloraUI/tokens/PelloraMetrics.h"

#include <QEvent>
#include <QKeyEvent>

namespace PelloraUI {

PelloraPressable::PelloraPressable(QWidget* parent) : YDControl(parent) { setFocusPolicy(Qt::StrongFocus); }

bool PelloraPressable::pointInside(const QPointF& point) const
{
    const QSizeF minimum = PelloraLayout::minimumTouch;
    const double dx = std::min((width() - minimum.width()) / 2, 0.0);
    const double dy = std::min((height() - minimum.height()) / 2, 0.0);
    return bounds().adjusted(dx, dy, -dx, -dy).contains(point);
}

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
    if (!scales)
        return;
    const double target = isHighlighted() ? PelloraMotion::pressScale() : 1.0;
    if (scale_.target() == target && (scale_.isRunning() || scale_.value() == target))
        return;
    PelloraMotion::animate(scale_, target, PelloraMotion::quick, {}, QStringLiteral("press"));
}

void PelloraPressable::pressesBegan(QKeyEvent* event)
{
    if (hasFocus() && isEnabled() && isActivationKey(event)) {
        setHighlighted(true);
        event->accept();
        return;
    }
    YDControl::pressesBegan(event);
}

void PelloraPressable::pressesEnded(QKeyEvent* event)
{
    if (hasFocus() && isEnabled() && isActivationKey(event)) {
        setHighlighted(false);
        event->accept();
        sendActions(ui::ControlEvent::primaryActionTriggered);
        return;
    }
    YDControl::pressesEnded(event);
}

void PelloraPressable::changeEvent(QEvent* event)
{
    YDControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        refreshFocusability();
}

} // namespace PelloraUI
