/*
 * Compares pictures by identity, picks the one to show and turns crop fractions into pixels.
 * Equality goes through samePicture, not QImage's own pixel comparison, so equal-looking images
 * with separate data count as different.
 */
#include "YDCreateOverlay/drafting/CreateOverlayMade.h"

#include <algorithm>
#include <cmath>

namespace YDCreateOverlay {

bool samePicture(const std::optional<QImage>& a, const std::optional<QImage>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Both are set or both empty by now, so testing `a` alone guards both dereferences.
    return !a || samePicture(*a, *b);
}

const QImage& CreateOverlayMade::shownPicture() const
{
    if (removeBackground && !isCuttingOut && cutOut)
        return *cutOut;
    return picture;
}

bool CreateOverlayMade::operator==(const CreateOverlayMade& other) const
{
    return samePicture(original, other.original) && crop == other.crop && cropShape == other.cropShape &&
           samePicture(picture, other.picture) && samePicture(cutOut, other.cutOut) &&
           isCuttingOut == other.isCuttingOut && removeBackground == other.removeBackground && name == other.name;
}

// Rounds the two edges and takes the size as their difference: a width of 101 with 0.25 off each
// side gives x = 25, right = 76 and a width of 51. The minimum of 1 keeps the rectangle from being
// empty when the cuts meet or cross.
QRect cropRect(const VideoCrop& crop, QSize size)
{
    const double width = size.width();
    const double height = size.height();
    // std::round takes halves away from zero.
    const auto x = static_cast<int>(std::round(crop.left * width));
    const auto y = static_cast<int>(std::round(crop.top * height));
    const int right = static_cast<int>(std::round((1 - crop.right) * width));
    const int bottom = static_cast<int>(std::round((1 - crop.bottom) * height));
    return QRect(x, y, std::max(right - x, 1), std::max(bottom - y, 1));
}

QImage croppedPicture(const QImage& picture, const VideoCrop& crop)
{
    if (crop == VideoCrop::none() || picture.isNull())
        return picture;
    const QRect rect = cropRect(crop, picture.size());
    // A crop read from elsewhere may reach past the picture: such a rectangle is not cut.
    if (!picture.rect().contains(rect))
        return picture;
    QImage cut = picture.copy(rect);
    return cut.isNull() ? picture : cut;
}

} // namespace YDCreateOverlay
