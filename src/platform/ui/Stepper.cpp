#include "platform/ui/Stepper.h"

#include "platform/ui/Geometry.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace ui {

namespace {
constexpr double pillRadius = 8;
constexpr double glyphHalf = 6;    // half the length of the minus and plus strokes
constexpr double glyphStroke = 1.6;
constexpr double dividerInset = 7;
constexpr double dimmedAlpha = 0.3;
} // namespace

Stepper::Stepper(QWidget* parent) : Control(parent)
{
    setIsAccessibilityElement(true);
    resize(int(intrinsicWidth), int(intrinsicHeight));
}

double Stepper::clamped(double value) const { return std::min(std::max(value, minimum_), maximum_); }

void Stepper::setValue(double value)
{
    value_ = clamped(value);
    update();
}

void Stepper::setMinimumValue(double value)
{
    minimum_ = value;
    value_ = clamped(value_);
    update();
}

void Stepper::setMaximumValue(double value)
{
    maximum_ = value;
    value_ = clamped(value_);
    update();
}

void Stepper::step(int direction)
{
    const double candidate = clamped(value_ + step_ * direction);
    if (candidate == value_)
        return;
    value_ = candidate;
    update();
    sendActions(ControlEvent::valueChanged);
}

void Stepper::endTracking(const QPointF& location)
{
    if (!pointInside(location))
        return;
    step(location.x() < intrinsicWidth / 2 ? -1 : +1);
}

QSize Stepper::sizeHint() const { return QSize(int(intrinsicWidth), int(intrinsicHeight)); }

QString Stepper::accessibilityValue() const { return QLocale().toString(value_); }

AccessibilityTraits Stepper::accessibilityTraits() const
{
    AccessibilityTraits traits = AccessibilityTrait::adjustable;
    if (!isEnabled())
        traits |= AccessibilityTrait::notEnabled;
    return traits;
}

void Stepper::draw(QPainter& painter)
{
    const TraitCollection traits = traitCollection();
    const QRectF pill(0, 0, intrinsicWidth, intrinsicHeight);
    painter.fillPath(continuousRoundedRect(pill, pillRadius), SystemColor::tertiarySystemFill().brush(traits));
    painter.setPen(QPen(SystemColor::separator().qColor(traits), 1));
    painter.drawLine(QPointF(intrinsicWidth / 2, dividerInset), QPointF(intrinsicWidth / 2, intrinsicHeight - dividerInset));

    const QColor ink = SystemColor::label().qColor(traits);
    auto glyph = [&](double centreX, bool plus, bool enabled) {
        QColor color = ink;
        if (!enabled || !isEnabled())
            color.setAlphaF(float(color.alphaF() * dimmedAlpha));
        painter.setPen(QPen(color, glyphStroke, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre(centreX, intrinsicHeight / 2);
        painter.drawLine(centre - QPointF(glyphHalf, 0), centre + QPointF(glyphHalf, 0));
        if (plus)
            painter.drawLine(centre - QPointF(0, glyphHalf), centre + QPointF(0, glyphHalf));
    };
    glyph(intrinsicWidth / 4, false, canDecrement());
    glyph(intrinsicWidth * 3 / 4, true, canIncrement());
}

} // namespace ui
