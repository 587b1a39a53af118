#pragma once
// Shapes and shadows the hand-painted views share.

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

namespace ui {

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const EdgeInsets&) const = default;
    // `rect` moved in by the insets (never below zero size).
    QRectF inset(const QRectF& rect) const;
};

// A rounded rectangle whose corners blend into the sides gradually (a continuous
// curve), as the design's cards and controls are drawn. The radius is limited to half
// the shorter side.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);
// The same with only some corners rounded (the others square).
enum class Corner : unsigned { topLeft = 1, topRight = 2, bottomLeft = 4, bottomRight = 8, all = 15 };
QPainterPath continuousRoundedRect(const QRectF& rect, double radius, unsigned corners);
// The ordinary circular-arc rounded rectangle.
QPainterPath roundedRect(const QRectF& rect, double radius);

// One shadow: an opaque colour, its opacity, a blur radius and an offset, cast by a
// shape (a view's outline unless a path is given).
struct Shadow {
    QColor color = QColor(0, 0, 0);
    double opacity = 0;
    double radius = 3;
    QPointF offset = QPointF(0, -3);
    std::optional<QPainterPath> path;

    bool operator==(const Shadow&) const = default;
};

// Paints the blurred shadow of `shape` (in the painter's coordinates).
void paintShadow(QPainter& painter, const QPainterPath& shape, const Shadow& shadow);

} // namespace ui
