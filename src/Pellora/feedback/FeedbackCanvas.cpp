/*
 * Computes the fitted frame once, on construction; the conversions from view to picture then read
 * only that frame and the picture's size.
 */
#include "Pellora/feedback/FeedbackCanvas.h"

#include <algorithm>

namespace Pellora {

FeedbackCanvas::FeedbackCanvas(QSizeF imageSize, QRectF bounds) : imageSize(imageSize)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0 || bounds.width() <= 0 || bounds.height() <= 0)
        return;
    // The smaller ratio wins, so both sides fit: a 400×200 picture in 200×200 scales by 0.5 to
    // 200×100, with its top at 50.
    const double scale = std::min(bounds.height() / imageSize.height(), bounds.width() / imageSize.width());
    const QSizeF fitted = imageSize * scale;
    const QPointF centre = bounds.center();
    frame = QRectF(centre.x() - fitted.width() / 2, centre.y() - fitted.height() / 2, fitted.width(), fitted.height());
}

double FeedbackCanvas::unitsPerPoint() const
{
    return frame.width() > 0 ? imageSize.width() / frame.width() : 1.0;
}

QPointF FeedbackCanvas::imagePoint(QPointF viewPoint) const
{
    const double factor = unitsPerPoint();
    const double x = (viewPoint.x() - frame.left()) * factor;
    const double y = (viewPoint.y() - frame.top()) * factor;
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
    return {std::clamp(x, 0.0, std::max(0.0, imageSize.width())), std::clamp(y, 0.0, std::max(0.0, imageSize.height()))};
}

} // namespace Pellora
