#include "PelloraUI/controls/PelloraPressable.h"

#include "PelloraUI/tokens/PelloraMetrics.h"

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

PelloraPressable::PelloraPressable(QWidget* parent) : YDControl(parent) { behaveAsButton(); }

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

void PelloraPressable::applyPressLook(bool scales, std::optional<double> disabledAlpha)
{
    if (disabledAlpha && !isEnabled())
        setAlpha(*disabledAlpha);
    else
        setAlpha(isHighlighted() ? PelloraMotion::pressOpacity() : 1.0);
    press_.applyScale(scales);
}

} // namespace PelloraUI
