#include "platform/media/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace media {

AffineTransform AffineTransform::rotation(double radians)
{
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

AffineTransform AffineTransform::concatenating(const AffineTransform& n) const
{
    // Row vector [x y 1] times this matrix, then times `n`.
    return {a * n.a + b * n.c,
            a * n.b + b * n.d,
            c * n.a + d * n.c,
            c * n.b + d * n.d,
            tx * n.a + ty * n.c + n.tx,
            tx * n.b + ty * n.d + n.ty};
}

AffineTransform AffineTransform::inverted() const
{
    const double determinant = a * d - b * c;
    if (determinant == 0 || !std::isfinite(determinant))
        return *this;
    return {d / determinant,
            -b / determinant,
            -c / determinant,
            a / determinant,
            (c * ty - d * tx) / determinant,
            (b * tx - a * ty) / determinant};
}

QPointF AffineTransform::map(const QPointF& p) const
{
    return {a * p.x() + c * p.y() + tx, b * p.x() + d * p.y() + ty};
}

QRectF AffineTransform::mapRect(const QRectF& rect) const
{
    const QRectF r = rect.normalized();
    const QPointF corners[] = {map(r.topLeft()), map(r.topRight()), map(r.bottomLeft()), map(r.bottomRight())};
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF& p : corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

QString AffineTransform::toString() const
{
    return QStringLiteral("[%1 %2 %3 %4 %5 %6]").arg(a).arg(b).arg(c).arg(d).arg(tx).arg(ty);
}

std::ostream& operator<<(std::ostream& out, const AffineTransform& transform)
{
    return out << transform.toString().toStdString();
}

} // namespace media
