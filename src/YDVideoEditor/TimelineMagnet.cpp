#include "YDVideoEditor/TimelineMagnet.h"

#include "YDVideoEditor/EditorTheme.h"

#include <QPainter>
#include <cmath>

namespace YDVideoEditor {

namespace {
constexpr double designSide = 24;
constexpr double strokeUnits = 4;
} // namespace

QPainterPath TimelineMagnet::path()
{
    QPainterPath magnet;
    magnet.moveTo(7, 9);
    magnet.lineTo(7, 13);
    // Half circle about (12, 13), radius 5, from the left through (12, 18) to the right:
    // with y downwards that bow hangs below the arms.
    magnet.arcTo(QRectF(7, 8, 10, 10), 180, 180);
    magnet.lineTo(17, 9);
    magnet.moveTo(7, 3);
    magnet.lineTo(7, 7);
    magnet.moveTo(17, 3);
    magnet.lineTo(17, 7);
    return magnet;
}

void TimelineMagnet::drawGlyph(QPainter& painter, double side)
{
    painter.save();
    painter.scale(side / designSide, side / designSide);
    painter.setPen(QPen(Qt::black, strokeUnits));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path());
    painter.restore();
}

QImage TimelineMagnet::glyph(double side, double devicePixelRatio)
{
    const int pixels = std::max(1, int(std::ceil(side * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawGlyph(painter, side);
    }
    return templateImage(image);
}

} // namespace YDVideoEditor
