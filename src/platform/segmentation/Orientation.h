#pragma once
// Turns a picture stored in one of the eight EXIF orientations upright. Code 1 is
// upright already; 2 to 8 mirror and/or rotate. Any other code is taken as upright.

#include <QImage>

namespace segmentation {

QImage uprightImage(const QImage& stored, int orientation);

} // namespace segmentation
