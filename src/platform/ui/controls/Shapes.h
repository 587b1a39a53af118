#pragma once
// The vector shapes and fills the hand-painted views draw with, beside Geometry.h's
// rounded rectangles and cached blurred shadows: circles, capsules and ring segments,
// gradients fitted to a box along an angle, and the multiply blend that darkens what
// lies below (a tint laid over a picture).
//
//     painter.fillPath(ui::ringSegment({31, 12.5}, 12, 2.4, -135, -45), ink);
//     painter.fillRect(rect, ui::angledGradient(rect, 60, {{0, a}, {1, b}}));
//     ui::fillMultiplied(painter, shape, tint);

#include <QBrush>
#include <QGradientStops>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRectF>

class QPainter;

namespace ui {

QPainterPath circle(const QPointF& centre, double radius);
// The oval inscribed in `rect`.
QPainterPath oval(const QRectF& rect);
// A rounded rectangle whose radius is half the shorter side.
QPainterPath capsule(const QRectF& rect);
// A band between two concentric circles, from `startDegrees` to `endDegrees` measured
// clockwise from the positive x axis on screen (y down), as the design's arcs are given:
// -135 to -45 opens upwards.
QPainterPath ringSegment(const QPointF& centre, double outerRadius, double thickness, double startDegrees,
                         double endDegrees);

// A linear gradient across `rect` along a line `degrees` below the horizontal, long
// enough that the first and last stops meet the box's corners at any aspect ratio.
QLinearGradient angledGradient(const QRectF& rect, double degrees, const QGradientStops& stops);
// A round glow: `colour` at the centre fading to clear at `radius`.
QRadialGradient glow(const QPointF& centre, double radius, const QColor& colour);

// Fills `shape` with `brush` multiplied into what is already painted (white leaves it,
// black blackens it); the painter's other state is kept.
void fillMultiplied(QPainter& painter, const QPainterPath& shape, const QBrush& brush);

} // namespace ui
