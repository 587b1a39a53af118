/*
 * Paints a full track circle and, over it, an accent arc for the current fraction. Setting the
 * fraction or changing the theme just asks for a repaint.
 */
#include "PelloraUI/forms/PelloraProgressRing.h"
#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraProgressRing::PelloraProgressRing(const ComponentTheme& theme, QWidget* parent)
    : View(parent), colors_(theme.state().colors)
{
    setFixedSize(int(side), int(side));
    setUserInteractionEnabled(false);
    followTheme(this, theme, colors_, [this] { update(); });
}

void PelloraProgressRing::setFraction(double fraction)
{
    // Kept as given: after 1.2, fraction() returns 1.2 while strokeEnd() limits the drawing to a
    // full circle.
    fraction_ = fraction;
    update();
}

void PelloraProgressRing::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    // The stroke is centred on the circle, so (20 - 3.5) / 2 = 8.25 puts its outer edge exactly on
    // the view's.
    const double radius = (std::min(width(), height()) - lineWidth) / 2;
    const QRectF circle(QPointF(width() / 2.0 - radius, height() / 2.0 - radius), QSizeF(2 * radius, 2 * radius));
    // Flat caps end the arc at its true angle; round ones would make the progress look longer.
    QPen pen(colors_.fillSubtle.qColor(traits), lineWidth, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    if (strokeEnd() <= 0)
        return;
    pen.setColor(colors_.accent.qColor(traits));
    // Angles are in sixteenths of a degree: a quarter filled sweeps -0.25 * 360 * 16 = -1440.
    painter.setPen(pen);
    // From twelve o'clock, clockwise (Qt's angles run counter-clockwise).
    painter.drawArc(circle, 90 * 16, -int(std::lround(strokeEnd() * 360 * 16)));
}

} // namespace PelloraUI
