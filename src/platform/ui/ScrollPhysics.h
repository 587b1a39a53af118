#pragma once
// ui::ScrollPhysics: how a scrolling surface moves, as one value that both the widget
// scroll view (ui::ScrollView) and the drawn one (ui::NodeScrollView) use.
//
// Offsets are the content point at the viewport's top-left corner; insets add room
// around the content, so the smallest offset is minus the leading insets. A drag moves
// the offset by the pointer's translation, with half of any overshoot kept when the
// surface bounces; a release settles at the clamped offset the velocity carries it to
// in 0.3 s (or, with paging, at the nearest page, one page on for a fast flick); the
// wheel moves the offset by its delta within the range.

#include "platform/ui/Geometry.h"

#include <QPointF>
#include <QWheelEvent>
#include <QSizeF>
#include <optional>

namespace ui {

enum class ScrollAxis { both, horizontal, vertical };

struct ScrollPhysics {
    // A press moves this far (in points) before it drags.
    static constexpr double dragThreshold = 10;
    // Wheel scrolling without phases ends after this much quiet (seconds).
    static constexpr double wheelQuietSeconds = 0.15;
    // A release faster than this (points per second) turns a page.
    static constexpr double pagingFlickVelocity = 300;
    // How far ahead (seconds of the release velocity) a drag glides.
    static constexpr double glideSeconds = 0.3;

    QSizeF viewport;
    QSizeF contentSize;
    EdgeInsets inset;
    bool bounces = true;
    bool alwaysBounceHorizontal = false;
    bool alwaysBounceVertical = false;
    bool paging = false;

    QPointF minimumOffset() const;
    QPointF maximumOffset() const;
    QPointF clamped(const QPointF& offset) const;
    // Within the range, or half way past it when the surface bounces.
    QPointF rubberBanded(const QPointF& offset) const;
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;

    // The offset of a drag that began at `start` and has moved the pointer by
    // `translation`, along the axes that scroll.
    QPointF dragOffset(const QPointF& start, const QPointF& translation) const;
    // Where a released drag comes to rest: `velocity` is the content's (the pointer's
    // negated), `dragStart` the offset the drag began at (for paging).
    QPointF restingOffset(const QPointF& offset, const QPointF& dragStart, const QPointF& velocity) const;
    // The offset after one wheel step of `delta` points; none when the step is not
    // for this surface (a sideways turn of a surface that scrolls only vertically, a
    // turn up or down over one that scrolls only sideways), so that it goes on to the
    // surface around it.
    std::optional<QPointF> wheelOffset(const QPointF& offset, const QPointF& delta) const;
    // How long the glide to rest takes.
    static double decelerationDuration(bool reduceMotion) { return reduceMotion ? 0.15 : 0.35; }

    // The axis a drag with a directional lock keeps to, from its first movement: one
    // axis when the movement is clearly along it, else both.
    static ScrollAxis lockedAxis(const QPointF& movement);
};

// The velocity of a pointer from its last two samples, in points per second.
class VelocityTracker {
public:
    void reset(const QPointF& point, qint64 timeMs);
    void add(const QPointF& point, qint64 timeMs);
    QPointF velocity() const { return velocity_; }

private:
    QPointF velocity_;
    QPointF lastPoint_;
    qint64 lastTime_ = 0;
};

// The scroll delta of a wheel event in points, the same step on every surface: a
// mouse wheel's angle (a notch of 120 is 30 points), whatever pixel delta the window
// system adds to it (on X11 a driver's guess, a few pixels or none); a touchpad's
// pixels, or the pixels of an event that carries no angle.
QPointF wheelDeltaPoints(const QWheelEvent& event);

} // namespace ui
