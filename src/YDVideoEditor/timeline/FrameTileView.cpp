#include "YDVideoEditor/timeline/FrameTileView.h"

#include <QPainter>

namespace YDVideoEditor {

FrameTileView::FrameTileView()
{
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
    setIsAccessibilityElement(false);
}

FrameTileView::~FrameTileView()
{
    if (task)
        task->cancel();
}

void FrameTileView::setPicture(const QImage& picture)
{
    if (picture.isNull() && picture_.isNull())
        return;
    picture_ = picture;
    scaled_ = QImage();
    setNeedsDisplay();
}

void FrameTileView::paintBackground(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    if (isHidden() || alpha() <= 0 || (backgroundColor().qColor(traits).alpha() == 0 && !backgroundColor().isPattern()))
        return;
    painter.save();
    painter.setTransform(transformToParent(), true);
    painter.setOpacity(painter.opacity() * alpha());
    painter.fillRect(bounds(), backgroundColor().brush(traits));
    painter.restore();
}

void FrameTileView::paintPicture(QPainter& painter)
{
    if (isHidden() || alpha() <= 0)
        return;
    painter.save();
    painter.setTransform(transformToParent(), true);
    painter.setOpacity(painter.opacity() * alpha());
    draw(painter);
    painter.restore();
}

void FrameTileView::draw(QPainter& painter)
{
    if (picture_.isNull())
        return;
    const QRectF box = bounds();
    const QSizeF size = picture_.size();
    if (size.isEmpty() || box.isEmpty())
        return;
    // Aspect fill: scale to cover, centre, let the clip cut the overflow.
    const double scale = std::max(box.width() / size.width(), box.height() / size.height());
    const QSizeF drawn = size * scale;
    const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, picture_);
        return;
    }
    // Scaled once per picture and device size; later paints copy pixels.
    const QSize device(std::max(1, qRound(box.width() * std::abs(toDevice.m11()))),
                       std::max(1, qRound(box.height() * std::abs(toDevice.m22()))));
    if (scaled_.isNull() || scaledFor_ != device) {
        const QSize cover(std::max(device.width(), qRound(drawn.width() * std::abs(toDevice.m11()))),
                          std::max(device.height(), qRound(drawn.height() * std::abs(toDevice.m22()))));
        const QImage full = picture_.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_ = full.copy(QRect(QPoint((cover.width() - device.width()) / 2, (cover.height() - device.height()) / 2),
                                  device));
        scaledFor_ = device;
        if (toDevice.m11() == toDevice.m22() && toDevice.m11() > 0)
            scaled_.setDevicePixelRatio(toDevice.m11());
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (scaled_.devicePixelRatio() == toDevice.m11() && toDevice.m11() == toDevice.m22())
        painter.drawImage(box.topLeft(), scaled_);
    else
        painter.drawImage(box, scaled_);
}

} // namespace YDVideoEditor
