#pragma once
// Drop shadows and glows of vector shapes, as a drawing library's shadow setting gives
// them: the shape's coverage blurred, tinted with the shadow colour and drawn under the
// shape at an offset. `blur` is the spread of the shadow: a Gaussian of standard
// deviation blur / 2.
//
// Any thread; draws through the painter it is given.
//
//     text::ShadowStyle shadow{.color = QColor(0, 0, 0, 102), .blur = 6, .offset = {0, 3}};
//     text::paintShadow(painter, glyphs, shadow);         // under ...
//     painter.fillPath(glyphs, Qt::white);                 // ... the fill

#include <QColor>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace text {

struct ShadowStyle {
    QColor color;
    double blur = 0;
    QPointF offset; // top-left coordinates: positive y moves the shadow down
};

// How far a shadow reaches beyond its shape.
double shadowReach(const ShadowStyle& style);

// The shadow of `shape` filled (non-zero winding) with a colour of alpha `shapeAlpha`.
void paintShadow(QPainter& painter, const QPainterPath& shape, const ShadowStyle& style, double shapeAlpha = 1);

} // namespace text
