// Where a video layer's picture lands in the rendered frame.

#include <algorithm>
#include <cmath>

#include "edit-model/YDVideoEditModel/Overlays.h"

namespace YDVideoEditModel {

QRectF EditVideoLayer::placedRect(QSizeF sourceSize, QSizeF renderSize) const
{
    const double croppedWidth = (1 - crop.left - crop.right) * sourceSize.width();
    const double croppedHeight = (1 - crop.top - crop.bottom) * sourceSize.height();
    double scale = 0;
    QPointF centre;
    if (fillsFrame) {
        scale = std::max(renderSize.width() / croppedWidth, renderSize.height() / croppedHeight);
        centre = {renderSize.width() / 2, renderSize.height() / 2};
    } else {
        scale = width * renderSize.width() / croppedWidth;
        centre = {x * renderSize.width(), y * renderSize.height()};
    }
    const double placedWidth = croppedWidth * scale;
    const double placedHeight = croppedHeight * scale;
    return {centre.x() - placedWidth / 2, centre.y() - placedHeight / 2, placedWidth, placedHeight};
}

QTransform EditVideoLayer::placedTransform(const QTransform& preferredTransform, QSizeF naturalSize,
                                           QSizeF renderSize) const
{
    // The upright picture's bounds: a rotation may move it to negative coordinates.
    const QRectF upright = preferredTransform.mapRect(QRectF(QPointF(0, 0), naturalSize));
    const double uprightWidth = std::abs(upright.width());
    const double uprightHeight = std::abs(upright.height());
    const QRectF placed = placedRect({uprightWidth, uprightHeight}, renderSize);
    const double scale = placed.width() / (uprightWidth * (1 - crop.left - crop.right));
    // QTransform products apply the left factor first, so the chain reads in order.
    return preferredTransform
        * QTransform::fromTranslate(-upright.left() - uprightWidth * crop.left,
                                    -upright.top() - uprightHeight * crop.top)
        * QTransform::fromScale(scale, scale) * QTransform::fromTranslate(placed.left(), placed.top());
}

} // namespace YDVideoEditModel
