#include "YDVideoEditor/timeline-gestures/TimelineMagnetButton.h"

#include <QPainter>
#include <QtMath>

namespace YDVideoEditor {

namespace {
// How far the press area reaches beyond the left, right and top sides.
constexpr double pressReach = 8;
// A press that travels farther is a swipe, not a tap.
constexpr double tapTravel = 10;
} // namespace

TimelineMagnetButton::TimelineMagnetButton(EditorTheme theme, QWidget* parent)
    : EditorButton(parent), theme_(std::move(theme))
{
}

bool TimelineMagnetButton::pointInside(const QPointF& point) const
{
    const QRectF area(-pressReach, -pressReach, width() + 2 * pressReach, height() + pressReach);
    return area.contains(point);
}

bool TimelineMagnetButton::beginTracking(const QPointF& location)
{
    touchStart_ = location;
    return EditorButton::beginTracking(location);
}

bool TimelineMagnetButton::continueTracking(const QPointF& location)
{
    const QPointF travel = location - touchStart_;
    if (std::hypot(travel.x(), travel.y()) > tapTravel)
        return false;
    return EditorButton::continueTracking(location);
}

void TimelineMagnetButton::draw(QPainter& painter)
{
    EditorButton::draw(painter);
    // The hairline follows light and dark appearance: resolved at every paint.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme_.colors().hairline.qColor(traitCollection()), 1));
    painter.setBrush(Qt::NoBrush);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min(14.0, std::min(box.width(), box.height()) / 2);
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace YDVideoEditor
