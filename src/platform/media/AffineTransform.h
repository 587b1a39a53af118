#pragma once
// A 2-D affine transform of picture coordinates. A point (x, y) maps to
// (a·x + c·y + tx, b·x + d·y + ty), the layout of a movie's display matrix.
//
// Order: `first.concatenating(second)` applies `first`, then `second`. Transforms are
// built only by naming steps in the order they happen; there are no helpers that put a
// step in front of an existing transform, so a chain reads in the order it applies:
//
//     AffineTransform::translation(-x, -y).concatenating(AffineTransform::scale(s, s))
//
// moves a point first and then scales it. QTransform uses the same row-vector order
// (`q1 * q2` applies q1 first), so toQTransform() and fromQTransform() keep it.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <iosfwd>
#include <optional>

namespace media {

struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    AffineTransform() = default;
    AffineTransform(double a, double b, double c, double d, double tx, double ty)
        : a(a), b(b), c(c), d(d), tx(tx), ty(ty)
    {
    }

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Turns by `radians`, from the x axis towards the y axis.
    static AffineTransform rotation(double radians);

    // This transform, then `next`.
    AffineTransform concatenating(const AffineTransform& next) const;
    // The transform that undoes this one; a singular transform is returned unchanged.
    AffineTransform inverted() const;
    bool isIdentity() const { return *this == identity(); }
    // True when a, b, c and d only turn by a multiple of a right angle, mirrored or
    // not (each 0, 1 or -1, one non-zero per row and column); the translation is free.
    bool isRightAngleTurn() const;

    // The turn and mirror a movie's display matrix asks for (a, b, c, d and tx, ty in
    // 16.16 fixed point at 0, 1, 3, 4, 6, 7; u, v, w at 2, 5, 8), with the translation
    // that puts the upright picture of `size` at the origin. The matrix's scale, its
    // translation and its last column are left out: a file cannot make a picture
    // larger than it is stored. Null for a matrix that is not a right-angle turn.
    static std::optional<AffineTransform> orientationOfDisplayMatrix(const std::int32_t (&matrix)[9], QSizeF size);

    QPointF map(const QPointF& point) const;
    // The smallest upright rectangle holding the mapped corners of `rect`.
    QRectF mapRect(const QRectF& rect) const;

    QTransform toQTransform() const { return QTransform(a, b, c, d, tx, ty); }
    static AffineTransform fromQTransform(const QTransform& t)
    {
        return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    }

    // Exact, element by element.
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    QString toString() const;
};

// `first`, then `second`.
inline AffineTransform concat(const AffineTransform& first, const AffineTransform& second)
{
    return first.concatenating(second);
}

std::ostream& operator<<(std::ostream& out, const AffineTransform& transform);

} // namespace media
