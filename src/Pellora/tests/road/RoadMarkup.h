#pragma once
// The feedback markup read back from the picture the stand-in received: where a point of
// the markup canvas lands in the sent picture, and whether the marks' red shows near a
// point.
//
//   const QPointF at = road::inSentPicture({0.3, 0.4}, canvasSize, picture.size());
//   EXPECT_TRUE(road::markupRedNear(picture, at, 3));

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <algorithm>

namespace Pellora::testing::road {

// Where a canvas fraction lands in the sent picture: the canvas shows the picture aspect
// fitted and centred, and the sent picture is the marked one at most scaled down whole.
inline QPointF inSentPicture(QPointF fraction, QSizeF canvas, QSize picture)
{
    const double scale = std::min(canvas.width() / picture.width(), canvas.height() / picture.height());
    const QPointF origin((canvas.width() - picture.width() * scale) / 2, (canvas.height() - picture.height() * scale) / 2);
    const QPointF view(fraction.x() * canvas.width(), fraction.y() * canvas.height());
    return (view - origin) / scale;
}

// The marks' red: well above green and blue. The JPEG's chroma is halved, so the nearest
// pixels within `reach` count.
inline bool markupRedNear(const QImage& picture, QPointF point, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint at = point.toPoint() + QPoint(dx, dy);
            if (!picture.valid(at))
                continue;
            const QColor colour = picture.pixelColor(at);
            if (colour.red() > 170 && colour.green() < 110 && colour.blue() < 110)
                return true;
        }
    return false;
}

} // namespace Pellora::testing::road
