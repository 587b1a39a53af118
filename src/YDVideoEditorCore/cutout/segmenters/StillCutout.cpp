/*
 * Finds the subject's rectangle in a byte mask, then paints the picture and the mask into a
 * transparent result of that rectangle plus a margin. The rectangle is measured in mask pixels but
 * used as picture pixels, so cut expects a mask at the picture's size. The failures checked here
 * are reported as no value or false, not by throwing.
 */
#include "YDVideoEditorCore/cutout/segmenters/StillCutout.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace YDVideoEditorCore::StillCutout {

namespace {

constexpr QImage::Format kCutoutFormat = QImage::Format_RGBA8888_Premultiplied;

QImage inSrgb(const QImage& picture) {
    const QColorSpace space = picture.colorSpace();
    // A picture without a valid colour space is taken to be sRGB already, as there is nothing to
    // convert from.
    if (!space.isValid() || space == QColorSpace(QColorSpace::SRgb))
        return picture;
    return picture.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
}

} // namespace

bool hasTransparency(const QImage& picture) {
    if (picture.isNull() || !picture.hasAlphaChannel())
        return false;
    // The small copy limits the scan to 16384 pixels; in a large picture a few clear pixels can be
    // lost in the scaling.
    QImage small(128, 128, kCutoutFormat);
    if (small.isNull())
        return false;
    small.setColorSpace(QColorSpace(QColorSpace::SRgb));
    // A new QImage has undefined content, so it must be cleared before the picture is blended over
    // it.
    small.fill(Qt::transparent);
    {
        QPainter painter(&small);
        if (!painter.isActive())
            return false;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, 128, 128), picture);
    }
    for (int y = 0; y < small.height(); ++y) {
        const uchar* row = small.constScanLine(y);
        for (int x = 0; x < small.width(); ++x)
            if (row[4 * x + 3] < 250)
                return true;
    }
    return false;
}

std::optional<QRect> subjectBounds(const std::vector<std::uint8_t>& mask, std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0 || mask.size() < static_cast<std::size_t>(width * height)
        || width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max())
        return std::nullopt;
    std::int64_t count = 0;
    // The starting bounds are inside out, so the first subject pixel sets all four.
    std::int64_t minX = width, minY = height, maxX = -1, maxY = -1;
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* row = mask.data() + y * width;
        for (std::int64_t x = 0; x < width; ++x) {
            if (row[x] < 128)
                continue;
            ++count;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // A 1000 x 500 mask needs 5000 subject pixels; 4999 give none.
    if (count <= 0 || static_cast<double>(count) < 0.01 * static_cast<double>(width) * static_cast<double>(height))
        return std::nullopt;
    // The maxima are inclusive, hence the + 1: columns 10 to 19 are 10 wide.
    return QRect(int(minX), int(minY), int(maxX - minX + 1), int(maxY - minY + 1));
}

std::optional<QImage> cut(const QImage& picture, const std::vector<std::uint8_t>& mask, std::int64_t width,
                          std::int64_t height) {
    if (picture.isNull())
        return std::nullopt;
    const auto bounds = subjectBounds(mask, width, height);
    if (!bounds)
        return std::nullopt;
    // The mask as coverage: one alpha byte per pixel.
    QImage coverage(int(width), int(height), QImage::Format_Alpha8);
    if (coverage.isNull())
        return std::nullopt;
    for (int y = 0; y < coverage.height(); ++y)
        std::memcpy(coverage.scanLine(y), mask.data() + std::int64_t(y) * width, static_cast<std::size_t>(width));

    // Bounds of 310 x 120 give ceil(6.2) = 7 pixels on each side. The grown rectangle may reach
    // past the picture and start at negative coordinates.
    const int margin = int(std::ceil(0.02 * std::max(bounds->width(), bounds->height())));
    const QRect crop = bounds->adjusted(-margin, -margin, margin, margin);
    QImage result(crop.size(), kCutoutFormat);
    if (result.isNull())
        return std::nullopt;
    result.setColorSpace(QColorSpace(QColorSpace::SRgb));
    result.fill(Qt::transparent);

    // The crop rectangle of the top-down picture fills the result; picture and mask go
    // into the same rectangle, the mask keeping only what it covers.
    const QRect placed(-crop.x(), -crop.y(), picture.width(), picture.height());
    QPainter painter(&result);
    if (!painter.isActive())
        return std::nullopt;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(placed, inSrgb(picture));
    // DestinationIn scales what is already painted by the mask's alpha, so the picture must be
    // drawn first; a mask byte of 128 leaves about half of the pixel's opacity.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(placed, coverage);
    // Ended explicitly so that no painter is active on the result when it is handed over.
    painter.end();
    return result;
}

} // namespace YDVideoEditorCore::StillCutout
