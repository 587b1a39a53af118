#include "YDVideoEditor/timeline/FrameTileView.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <numeric>

namespace YDVideoEditor {

namespace {

// The first `columns` columns (at least) of `picture` smooth-scaled to `size`, the same
// pixels as scaling it whole: the scaler steps through source and target by their ratio
// alone, so a left part of the picture with exactly that ratio scales to exactly the left
// part of the whole. Scaling down across, on the formats Qt scales as they are (others
// it may convert or paint, by the picture's size), with a step of margin beyond what is
// wanted; else the whole picture is scaled.
QImage smoothScaledColumns(const QImage& picture, const QSize& size, int columns)
{
    const bool direct =
        picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied;
    const int from = picture.width();
    const int to = size.width();
    const int common = std::gcd(from, to);
    const int fromStep = common > 0 ? from / common : 0;
    const int toStep = common > 0 ? to / common : 0;
    if (direct && to < from && toStep > 0) {
        const int steps = (std::max(columns, 1) + toStep - 1) / toStep + 1;
        if (steps * toStep < to)
            return picture.copy(0, 0, steps * fromStep, picture.height())
                .scaled(steps * toStep, size.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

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
    const bool upright = toDevice.m11() == toDevice.m22() && toDevice.m11() > 0;
    // On a picture of pixels (a narrow clip block's kept picture) only the tile's columns
    // up to the picture's right edge can show: at the fit zoom a few of a hundred.
    int shown = device.width();
    if (upright && painter.device() && painter.device()->devType() == QInternal::Image) {
        const double left = toDevice.map(box.topLeft()).x();
        const double right = static_cast<const QImage*>(painter.device())->width();
        shown = std::clamp(int(std::ceil(right - left)) + 1, 1, device.width());
    }
    if (scaled_.isNull() || scaledFor_ != device || scaled_.width() < shown) {
        const QSize cover(std::max(device.width(), qRound(drawn.width() * std::abs(toDevice.m11()))),
                          std::max(device.height(), qRound(drawn.height() * std::abs(toDevice.m22()))));
        const QPoint crop((cover.width() - device.width()) / 2, (cover.height() - device.height()) / 2);
        // A part shown stretched would stretch wrong: only the upright copy may be a part.
        const QImage full = smoothScaledColumns(picture_, cover, upright ? crop.x() + shown : cover.width());
        scaled_ = full.copy(QRect(crop, QSize(std::min(device.width(), full.width() - crop.x()), device.height())));
        scaledFor_ = device;
        if (upright)
            scaled_.setDevicePixelRatio(toDevice.m11());
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (scaled_.devicePixelRatio() == toDevice.m11() && toDevice.m11() == toDevice.m22())
        painter.drawImage(box.topLeft(), scaled_);
    else
        painter.drawImage(box, scaled_);
}

} // namespace YDVideoEditor
