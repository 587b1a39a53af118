#include "platform/segmentation/Orientation.h"

#include <QTransform>

namespace segmentation {

namespace {

QImage rotatedClockwise(const QImage& image, int degrees) {
    return image.transformed(QTransform().rotate(degrees));
}

} // namespace

QImage uprightImage(const QImage& stored, int orientation) {
    // Mirror or flip first, then turn clockwise (the EXIF reading of codes 5 and 7).
    switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    case 5: return rotatedClockwise(stored.mirrored(false, true), 90);
    case 6: return rotatedClockwise(stored, 90);
    case 7: return rotatedClockwise(stored.mirrored(true, false), 90);
    case 8: return rotatedClockwise(stored, 270);
    default: return stored;
    }
}

} // namespace segmentation
