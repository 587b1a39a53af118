#include "platform/ui/DevicePicture.h"

#include <QPainter>

#include <cmath>

namespace ui {

void DevicePicture::clear()
{
    pixels_ = QImage();
    key_.clear();
}

void DevicePicture::paint(QPainter& painter, const QRectF& bounds, const QByteArray& key,
                          const std::function<void(QPainter&)>& drawing, Overlap overlap)
{
    if (bounds.isEmpty())
        return;
    const QTransform device = painter.deviceTransform();
    const bool copyable = device.type() <= QTransform::TxScale && device.isInvertible()
                          && painter.compositionMode() == QPainter::CompositionMode_SourceOver
                          && (overlap == Overlap::none || painter.opacity() >= 1);
    if (!copyable) {
        ++straight_;
        painter.save();
        drawing(painter);
        painter.restore();
        return;
    }
    const QRect area = device.mapRect(bounds).toAlignedRect();
    if (area.isEmpty())
        return;
    // The mapping with its whole-pixel offset taken out: a view moved by whole pixels
    // copies the same pixels; a move within a pixel draws again.
    const QTransform mapping = device * QTransform::fromTranslate(-area.left(), -area.top());
    if (pixels_.isNull() || key_ != key || mapping_ != mapping || pixels_.size() != area.size()) {
        if (pixels_.size() != area.size())
            pixels_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        pixels_.fill(Qt::transparent);
        QPainter kept(&pixels_);
        kept.setRenderHints(painter.renderHints());
        kept.setFont(painter.font());
        kept.setPen(painter.pen());
        kept.setBrush(painter.brush());
        kept.setTransform(mapping);
        drawing(kept);
        kept.end();
        key_ = key;
        mapping_ = mapping;
        ++drawings_;
    }
    origin_ = area.topLeft();
    // The painter's world transform that maps the kept pixels one to one onto the device:
    // the device mapping is world × (view, redirection, pixel ratio), so the world part
    // is set to undo the rest.
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(origin_.x(), origin_.y()) * device.inverted()
                              * painter.worldTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(0, 0), pixels_);
    painter.restore();
}

} // namespace ui
