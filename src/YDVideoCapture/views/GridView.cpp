/*
 * Strokes two vertical and two horizontal lines, worked out afresh from the bounds at each draw,
 * so there is no stored path to update.
 */
#include "YDVideoCapture/views/GridView.h"

#include <QPainter>

namespace YDVideoCapture {

GridView::GridView(QWidget* parent) : ui::View(parent) {}

void GridView::configure()
{
    setUserInteractionEnabled(false);
    update();
}

QPainterPath GridView::lines() const
{
    QPainterPath path;
    const QRectF area = bounds();
    // In a 300 by 600 view the verticals fall at x 100 and 200, the horizontals at y 200 and 400.
    for (const double third : {1.0 / 3.0, 2.0 / 3.0}) {
        path.moveTo(area.width() * third, 0);
        path.lineTo(area.width() * third, area.height());
        path.moveTo(0, area.height() * third);
        path.lineTo(area.width(), area.height() * third);
    }
    return path;
}

void GridView::draw(QPainter& painter)
{
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.4f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(lines());
}

} // namespace YDVideoCapture
