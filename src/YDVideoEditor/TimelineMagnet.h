#pragma once
// TimelineMagnet: the snapping switch's magnet glyph, which the symbol set lacks. One
// stroked path on a 24-unit square (y grows downwards, so the bow hangs below), drawn
// at any size as a template image: only its coverage counts. Main thread only.
//
//     QImage icon = TimelineMagnet::glyph(16);   // tint it like any other icon

#include <QImage>
#include <QPainterPath>

namespace YDVideoEditor {

class TimelineMagnet {
public:
    // The magnet in design units (24 × 24).
    static QPainterPath path();
    // Draws the magnet in black, 4-unit strokes, scaled to `side` points.
    static void drawGlyph(QPainter& painter, double side);
    // A new template image `side` points square at `devicePixelRatio`.
    static QImage glyph(double side, double devicePixelRatio = 2);
};

} // namespace YDVideoEditor
