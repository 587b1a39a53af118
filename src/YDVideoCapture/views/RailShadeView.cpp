/*
 * Paints a horizontal black gradient that is built again from the current bounds on each draw, so
 * no cached copy can go stale.
 */
#include "YDVideoCapture/views/RailShadeView.h"

#include <QPainter>

namespace YDVideoCapture {

RailShadeView::RailShadeView(QWidget* parent) : ui::View(parent) { setUserInteractionEnabled(false); }

QLinearGradient RailShadeView::gradient() const
{
    const QRectF area = bounds();
    // Both ends share one height, which keeps the fade purely horizontal.
    QLinearGradient shade(area.left(), area.center().y(), area.right(), area.center().y());
    shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0));
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.32f));
    return shade;
}

void RailShadeView::draw(QPainter& painter) { painter.fillRect(bounds(), gradient()); }

} // namespace YDVideoCapture
