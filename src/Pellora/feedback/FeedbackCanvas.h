#pragma once
// FeedbackCanvas: how a picture of `imageSize` points sits in a view's bounds: fitted
// whole and centred (`frame`), and the way back from a view point to a picture point,
// clamped into the picture so a drag that leaves it runs along its edge. Empty sizes
// give a zero frame, and points then map one to one (clamped). A plain value; any thread.
//
//   const FeedbackCanvas fit(image.size(), view->rect());
//   const QPointF p = fit.imagePoint(event->position());

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace Pellora {

struct FeedbackCanvas {
    QSizeF imageSize;
    QRectF frame;

    FeedbackCanvas() = default;
    FeedbackCanvas(QSizeF imageSize, QRectF bounds);

    // Picture units per view point: the picture's width over the frame's, 1 without a frame.
    double unitsPerPoint() const;
    QPointF imagePoint(QPointF viewPoint) const;

    bool operator==(const FeedbackCanvas&) const = default;
};

} // namespace Pellora
