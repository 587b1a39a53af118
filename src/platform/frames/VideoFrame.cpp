#include "platform/frames/VideoFrame.h"

#include <QPainter>

#include <algorithm>

namespace frames {

VideoFrame VideoFrame::make(QSize size, media::MediaTime time)
{
    if (size.isEmpty())
        return {QImage(), time, false};
    QImage image(size, kPixelFormat);
    image.fill(Qt::transparent);
    return {std::move(image), time, false};
}

VideoFrame VideoFrame::fromImage(QImage image, media::MediaTime time)
{
    const bool opaque = !image.isNull() && !image.hasAlphaChannel();
    if (!image.isNull() && image.format() != kPixelFormat)
        image = image.convertToFormat(kPixelFormat);
    return {std::move(image), time, opaque};
}

QSizeF placedSize(const QImage& picture) { return picture.deviceIndependentSize(); }

void drawPlaced(QPainter& painter, const QImage& picture)
{
    if (picture.devicePixelRatio() == 1)
        painter.drawImage(QPointF(0, 0), picture);
    else
        painter.drawImage(QRectF(QPointF(0, 0), placedSize(picture)), picture);
}

void drawInBands(QPainter& painter, const QRect& area, const std::function<void()>& draw)
{
    const QTransform transform = painter.transform();
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        painter.save();
        // The clip is given in device pixels: set under no transform.
        painter.resetTransform();
        painter.setClipRect(QRect(area.left(), top, area.width(), std::min(kBandRows, area.bottom() + 1 - top)),
                            painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        painter.setTransform(transform);
        draw();
        painter.restore();
    }
}

} // namespace frames
