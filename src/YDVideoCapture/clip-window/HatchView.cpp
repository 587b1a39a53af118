#include "YDVideoCapture/clip-window/HatchView.h"

#include "YDVideoCapture/clip-window/ClipWindowStrip.h"

#include <QPainter>

namespace YDVideoCapture {

HatchView::HatchView(QWidget* parent) : ui::View(parent)
{
    setUserInteractionEnabled(false);
}

void HatchView::draw(QPainter& painter)
{
    painter.fillRect(bounds(), QColor::fromRgbF(1, 1, 1, 0.03f));
    painter.setClipRect(bounds());
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.1f), 5));
    for (const QLineF& line : ClipWindowStrip::hatchLines(size()))
        painter.drawLine(line);
}

} // namespace YDVideoCapture
