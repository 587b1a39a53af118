#include "platform/ui/controls/DevicePicture.h"

#include <QPainter>

namespace ui {

void DevicePicture::clear()
{
    pixels_ = QImage();
    key_.clear();
}

namespace {

// Whether the kept pixels can stand in on this painter at all.
bool copyable(const QPainter& painter, DevicePicture::Overlap overlap)
{
    const QTransform device = painter.deviceTransform();
    return device.type() <= QTransform::TxScale && device.isInvertible()
           && painter.compositionMode() == QPainter::CompositionMode_SourceOver
           && (overlap == DevicePicture::Overlap::none || painter.opacity() >= 1);
}

} // namespace

QTransform DevicePicture::mappingFor(const QPainter& painter, const QRectF& bounds, QRect& area)
{
    const QTransform device = painter.deviceTransform();
    area = device.mapRect(bounds).toAlignedRect();
    // The mapping with its whole-pixel offset taken out: a view moved by whole pixels
    // copies the same pixels; a move within a pixel draws again.
    return device * QTransform::fromTranslate(-area.left(), -area.top());
}

void DevicePicture::copy(QPainter& painter, QPoint origin) const
{
    // The painter's world transform that maps the kept pixels one to one onto the device:
    // the device mapping is world × (view, redirection, pixel ratio), so the world part
    // is set to undo the rest.
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * painter.deviceTransform().inverted()
                              * painter.worldTransform());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(QPointF(0, 0), pixels_);
    painter.restore();
}

bool DevicePicture::paintKept(QPainter& painter, const QRectF& bounds, const QByteArray& key, Overlap overlap) const
{
    if (pixels_.isNull() || key_ != key || bounds.isEmpty() || !copyable(painter, overlap))
        return false;
    QRect area;
    const QTransform mapping = mappingFor(painter, bounds, area);
    if (mapping_ != mapping || pixels_.size() != area.size())
        return false;
    copy(painter, area.topLeft());
    return true;
}

void DevicePicture::paint(QPainter& painter, const QRectF& bounds, const QByteArray& key,
                          const std::function<void(QPainter&)>& drawing, Overlap overlap)
{
    if (bounds.isEmpty())
        return;
    if (!copyable(painter, overlap)) {
        ++straight_;
        painter.save();
        drawing(painter);
        painter.restore();
        return;
    }
    QRect area;
    const QTransform mapping = mappingFor(painter, bounds, area);
    if (area.isEmpty())
        return;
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
    copy(painter, area.topLeft());
}

} // namespace ui
