/*
 * Turns drags, flicks and wheel steps into scroll offsets by arithmetic on the content size,
 * viewport and insets. minimumOffset() and maximumOffset() give the range, and the drag, resting
 * and wheel results all pass through clamped(). ScrollPhysics does not store the current offset
 * here: callers pass it in and get the new one back. VelocityTracker measures speed from timed
 * points and needs reset() before the first add().
 */
#include "platform/ui/ScrollPhysics.h"

#include <QPointingDevice>

#include <algorithm>
#include <cmath>

namespace ui {

QPointF ScrollPhysics::minimumOffset() const { return QPointF(-inset.left, -inset.top); }

QPointF ScrollPhysics::maximumOffset() const
{
    // Never less than the minimum, which clamped() relies on: content 300 high in a viewport of
    // 500 without insets gives 0, not -200.
    const QPointF minimum = minimumOffset();
    return QPointF(std::max(minimum.x(), contentSize.width() + inset.right - viewport.width()),
                   std::max(minimum.y(), contentSize.height() + inset.bottom - viewport.height()));
}

QPointF ScrollPhysics::clamped(const QPointF& offset) const
{
    const QPointF minimum = minimumOffset(), maximum = maximumOffset();
    return QPointF(std::clamp(offset.x(), minimum.x(), maximum.x()), std::clamp(offset.y(), minimum.y(), maximum.y()));
}

QPointF ScrollPhysics::rubberBanded(const QPointF& offset) const
{
    const QPointF limited = clamped(offset);
    if (!bounces)
        return limited;
    // Half of the overshoot shows: with a maximum of 100, an offset of 140 becomes 120.
    return limited + (offset - limited) * 0.5;
}

bool ScrollPhysics::scrollsHorizontally() const
{
    return alwaysBounceHorizontal || maximumOffset().x() > minimumOffset().x();
}

bool ScrollPhysics::scrollsVertically() const
{
    return alwaysBounceVertical || maximumOffset().y() > minimumOffset().y();
}

QPointF ScrollPhysics::dragOffset(const QPointF& start, const QPointF& translation) const
{
    // Works from the offset at the drag's start and the whole translation, so the rubber band's
    // halving doesn't build up from one move to the next.
    QPointF target = start;
    if (scrollsHorizontally())
        target.setX(start.x() - translation.x());
    if (scrollsVertically())
        target.setY(start.y() - translation.y());
    return rubberBanded(target);
}

// The velocity is that of the offset, which runs opposite to the finger: a positive one leads to
// higher offsets. Paging applies to x alone, and y is then just clamped.
QPointF ScrollPhysics::restingOffset(const QPointF& offset, const QPointF& dragStart, const QPointF& velocity) const
{
    QPointF target = clamped(offset);
    if (paging && viewport.width() > 0 && viewport.height() > 0) {
        const QPointF minimum = minimumOffset();
        const double width = viewport.width();
        double page = std::round((offset.x() - minimum.x()) / width);
        if (std::abs(velocity.x()) > pagingFlickVelocity) {
            const double start = std::round((dragStart.x() - minimum.x()) / width);
            page = std::clamp(page, start - 1, start + 1);
            // A flick ends exactly one page from where the drag began, however far it went: from
            // page 1, a positive velocity gives page 2. The final clamp holds it at the ends.
            page = velocity.x() < 0 ? std::min(page, start - 1) : std::max(page, start + 1);
        }
        target.setX(minimum.x() + page * width);
        return clamped(target);
    }
    if (!velocity.isNull())
        target = clamped(offset + velocity * glideSeconds);
    return target;
}

std::optional<QPointF> ScrollPhysics::wheelOffset(const QPointF& offset, const QPointF& delta) const
{
    QPointF step = delta;
    // A mostly sideways step is dropped whole where x can't scroll, so its small vertical part
    // doesn't move the content. No result means nothing to scroll; at an end of the range the
    // unchanged offset comes back instead.
    if (!scrollsHorizontally() && std::abs(step.x()) > std::abs(step.y()))
        step = QPointF();
    if (!scrollsVertically() && std::abs(step.y()) > std::abs(step.x()))
        step = QPointF();
    if (step.isNull())
        return std::nullopt;
    QPointF target = offset;
    if (scrollsHorizontally())
        target.rx() -= step.x();
    if (scrollsVertically())
        target.ry() -= step.y();
    return clamped(target);
}

ScrollAxis ScrollPhysics::lockedAxis(const QPointF& movement)
{
    const double x = std::abs(movement.x()), y = std::abs(movement.y());
    // One axis wins only when over twice the other: (10, 4) is horizontal, while (10, 6) and no
    // movement leave both.
    if (x > 2 * y)
        return ScrollAxis::horizontal;
    if (y > 2 * x)
        return ScrollAxis::vertical;
    return ScrollAxis::both;
}

void VelocityTracker::reset(const QPointF& point, qint64 timeMs)
{
    velocity_ = QPointF();
    lastPoint_ = point;
    lastTime_ = timeMs;
}

void VelocityTracker::add(const QPointF& point, qint64 timeMs)
{
    // Points with the same or an earlier time keep the last velocity, which avoids dividing by
    // zero. Otherwise it is per second: 10 points in 20 ms give 500.
    if (timeMs > lastTime_)
        velocity_ = (point - lastPoint_) * (1000.0 / double(timeMs - lastTime_));
    lastPoint_ = point;
    lastTime_ = timeMs;
}

QPointF wheelDeltaPoints(const QWheelEvent& event)
{
    const QPoint pixels = event.pixelDelta(), angle = event.angleDelta();
    const bool touchpad = event.pointingDevice() && event.pointingDevice()->type() == QInputDevice::DeviceType::TouchPad;
    if (!pixels.isNull() && (touchpad || angle.isNull()))
        return QPointF(pixels);
    // Qt gives the angle in eighths of a degree, so a common notch of 120 is 15 degrees and
    // scrolls 30 points.
    return QPointF(angle) / 8.0 * 2.0;
}

} // namespace ui
