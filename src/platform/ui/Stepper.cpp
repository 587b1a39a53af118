/*
 * Steps a number by taps or assistive actions and paints the pill that shows which way it can
 * still move. Both routes meet in step(), the one place that sends valueChanged; the setters only
 * write to number_ and repaint. Painting and the choice of the tapped half both use the fixed
 * intrinsic size, so they agree even if the widget is given another size.
 */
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

void Stepper::setValue(double value)
{
    number_.setValue(value);
    update();
}

void Stepper::setMinimumValue(double value)
{
    number_.setMinimum(value);
    update();
}

void Stepper::setMaximumValue(double value)
{
    number_.setMaximum(value);
    update();
}

void Stepper::step(int direction)
{
    // A refused step ends here, with neither a repaint nor an event.
    if (!number_.stepBy(direction))
        return;
    update();
    sendActions(ControlEvent::valueChanged);
}

void Stepper::endTracking(const QPointF& location)
{
    // Releasing outside the control changes nothing, so sliding off cancels the tap.
    if (!pointInside(location))
        return;
    // The halves meet at x = 47: 46.9 steps down, 47 itself steps up.
    step(location.x() < intrinsicWidth / 2 ? -1 : +1);
}

QSize Stepper::sizeHint() const { return QSize(int(intrinsicWidth), int(intrinsicHeight)); }

QString Stepper::accessibilityValue() const { return QLocale().toString(number_.value); }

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
        // A disabled control dims both glyphs, whatever the value allows. Multiplying keeps the
        // label colour's own alpha in the result.
        if (!enabled || !isEnabled())
            color.setAlphaF(float(color.alphaF() * dimmedAlpha));
        painter.setPen(QPen(color, glyphStroke, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre(centreX, intrinsicHeight / 2);
        painter.drawLine(centre - QPointF(glyphHalf, 0), centre + QPointF(glyphHalf, 0));
        if (plus)
            painter.drawLine(centre - QPointF(0, glyphHalf), centre + QPointF(0, glyphHalf));
    };
    // The glyphs are centred at x = 23.5 and 70.5, the middle of each half.
    glyph(intrinsicWidth / 4, false, canDecrement());
    glyph(intrinsicWidth * 3 / 4, true, canIncrement());
}

} // namespace ui
