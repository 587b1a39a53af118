#pragma once
// A small 8-bit mask image in which segmentation masks are combined: `width` x
// `height` bytes, row after row without padding; 0 background, 255 foreground. One-
// component 8-bit pixel buffers are `QImage::Format_Grayscale8` pictures here; float
// planes are the model's probability planes. Conversions that fail throw
// `VisionSegmentingError` (`noMask`).
//
//     Planar8 union_(personMask);                 // from a Grayscale8 picture
//     Planar8 grown = union_.dilated(7);
//     union_.formMaximum(Planar8(instance, union_.width, union_.height));
//     QImage mask = union_.pixelBuffer();

#include "platform/segmentation/ProbabilityPlane.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace YDVideoEditorCore {

struct Planar8 {
    std::vector<std::uint8_t> bytes;
    std::int64_t width = 0;
    std::int64_t height = 0;

    Planar8() = default;
    Planar8(std::vector<std::uint8_t> bytes, std::int64_t width, std::int64_t height);
    // From a one-component 8-bit buffer, same size.
    explicit Planar8(const QImage& buffer);
    // From a float plane of values 0 to 1: 1.0 maps to 255 and 0.0 to 0 (clamped) at the
    // plane's own size, then scaled to `width` x `height` (smooth resampling).
    Planar8(const segmentation::ProbabilityPlane& plane, std::int64_t width, std::int64_t height);

    // A new one-component 8-bit buffer with the same content.
    QImage pixelBuffer() const;
    // Each byte the maximum over the (2r + 1) x (2r + 1) square centred on it, the edge
    // bytes repeated outwards; same size.
    Planar8 dilated(std::int64_t radius) const;
    // Raises every byte to `other`'s byte at the same place; nothing when this is empty.
    // `other` has at least as many bytes.
    void formMaximum(const Planar8& other);

    bool operator==(const Planar8&) const = default;
};

} // namespace YDVideoEditorCore
