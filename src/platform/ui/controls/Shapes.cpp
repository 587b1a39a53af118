/*
 * Builds paths and gradients from plain geometry and returns them by value, keeping no state
 * between calls. Only the multiply fill touches a painter, and it saves and restores that
 * painter's state around its work.
 */
#include "platform/ui/controls/Shapes.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

QPainterPath circle(const QPointF& centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath oval(const QRectF& rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    const double radius = std::min(rect.width(), rect.height()) / 2.0;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath ringSegment(const QPointF& centre, double outerRadius, double thickness, double startDegrees,
                         double endDegrees)
{
    // A thickness greater than the outer radius is held to an inner radius of 0, giving a wedge
    // that reaches the centre.
    const double inner = std::max(0.0, outerRadius - thickness);
    const QRectF outerBox(centre.x() - outerRadius, centre.y() - outerRadius, 2 * outerRadius, 2 * outerRadius);
    const QRectF innerBox(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    // Qt's angles run counter-clockwise with y up: negate the screen angles.
    const double sweep = endDegrees - startDegrees;
    QPainterPath path;
    path.arcMoveTo(outerBox, -startDegrees);
    path.arcTo(outerBox, -startDegrees, -sweep);
    // The inner arc starts at the angle where the outer one ended and runs back; arcTo joins them
    // with a straight edge, and closing the path adds the other.
    path.arcTo(innerBox, -endDegrees, sweep);
    path.closeSubpath();
    return path;
}

QLinearGradient angledGradient(const QRectF& rect, double degrees, const QGradientStops& stops)
{
    const double angle = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    // The box's extent along the gradient line: a 100 by 50 box gives 100 at 0 degrees and 50 at
    // 90.
    const double length = std::abs(rect.width() * c) + std::abs(rect.height() * s);
    const QPointF half(c * length / 2.0, s * length / 2.0);
    QLinearGradient gradient(rect.center() - half, rect.center() + half);
    gradient.setStops(stops);
    return gradient;
}

QRadialGradient glow(const QPointF& centre, double radius, const QColor& colour)
{
    QRadialGradient gradient(centre, radius);
    QColor clear = colour;
    clear.setAlpha(0);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, clear);
    return gradient;
}

void fillMultiplied(QPainter& painter, const QPainterPath& shape, const QBrush& brush)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillPath(shape, brush);
    painter.restore();
}

} // namespace ui
