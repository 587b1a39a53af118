/*
 * Holds a playback position as a fraction from 0 to 1, draws it as a bar with a handle, and turns
 * touches and accessibility steps into new positions. Both kinds of input go through setFraction,
 * which clamps and repaints, and then send valueChanged. setFraction itself sends nothing, so an
 * owner can show the playing time without setting off its own scrub handler.
 */
#include "YDVideoCapture/views/ScrubberView.h"

#include "platform/ui/Geometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace YDVideoCapture {

ScrubberView::ScrubberView(QWidget* parent) : YDDesignSystem::YDControl(parent) {}

void ScrubberView::styleScrubber()
{
    setIsAccessibilityElement(true);
    setAccessibilityLabel(QStringLiteral("Playback position"));
    setAccessibilityIdentifier(QStringLiteral("recording.rewatch.scrubber"));
}

void ScrubberView::setFraction(double fraction)
{
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    update();
}

QString ScrubberView::accessibilityValue() const
{
    return QString::number(std::lround(fraction_ * 100)) + QStringLiteral(" percent");
}

void ScrubberView::accessibilityIncrement()
{
    setFraction(fraction_ + 0.1);
    sendActions(ui::ControlEvent::valueChanged);
}

void ScrubberView::accessibilityDecrement()
{
    setFraction(fraction_ - 0.1);
    sendActions(ui::ControlEvent::valueChanged);
}

bool ScrubberView::beginTracking(const QPointF& location)
{
    YDDesignSystem::YDControl::beginTracking(location);
    // The finger's x over the width: 150 in a 300 wide bar gives 0.5. The floor of 1 avoids
    // dividing by zero while the view has no width.
    setFraction(location.x() / std::max(1.0, double(width())));
    sendActions(ui::ControlEvent::valueChanged);
    return true;
}

bool ScrubberView::continueTracking(const QPointF& location)
{
    YDDesignSystem::YDControl::continueTracking(location);
    setFraction(location.x() / std::max(1.0, double(width())));
    sendActions(ui::ControlEvent::valueChanged);
    return true;
}

void ScrubberView::draw(QPainter& painter)
{
    const double m = height() / 2.0, w = width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.3f));
    painter.drawRoundedRect(QRectF(0, m - 2, w, 4), 2, 2);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(0, m - 2, w * fraction_, 4), 2, 2);
    const QRectF handle(w * fraction_ - 7, m - 7, 14, 14);
    QPainterPath shape;
    shape.addEllipse(handle);
    // The shadow is painted first, so the handle covers its middle.
    ui::paintShadow(painter, shape, {.color = Qt::black, .opacity = 0.35, .radius = 3, .offset = {0, 1}});
    painter.drawEllipse(handle);
}

} // namespace YDVideoCapture
