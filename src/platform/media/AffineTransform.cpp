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

bool AffineTransform::isRightAngleTurn() const
{
    const auto unit = [](double v) { return v == 0 || v == 1 || v == -1; };
    if (!unit(a) || !unit(b) || !unit(c) || !unit(d))
        return false;
    return (a != 0 && d != 0 && b == 0 && c == 0) || (a == 0 && d == 0 && b != 0 && c != 0);
}

std::optional<AffineTransform> AffineTransform::orientationOfDisplayMatrix(const std::int32_t (&matrix)[9], QSizeF size)
{
    const std::int64_t entries[4] = {matrix[0], matrix[1], matrix[3], matrix[4]};
    std::int64_t largest = 0;
    for (const std::int64_t v : entries)
        largest = std::max(largest, v < 0 ? -v : v);
    if (largest == 0)
        return std::nullopt;
    // Writers that compute a turn in floating point leave a trace of the cosine of a
    // right angle; anything larger than this share of the matrix is a real skew.
    const auto sign = [largest](std::int64_t v) {
        const std::int64_t magnitude = v < 0 ? -v : v;
        return magnitude * 1024 <= largest ? 0.0 : (v < 0 ? -1.0 : 1.0);
    };
    AffineTransform turn(sign(entries[0]), sign(entries[1]), sign(entries[2]), sign(entries[3]), 0, 0);
    if (!turn.isRightAngleTurn())
        return std::nullopt;
    const QRectF upright = turn.mapRect(QRectF(QPointF(0, 0), size));
    turn.tx = upright.left() == 0 ? 0 : -upright.left();
    turn.ty = upright.top() == 0 ? 0 : -upright.top();
    return turn;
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
