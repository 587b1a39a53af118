/*
 * Converts masks between grey pictures, probability planes and tightly packed bytes, and grows or
 * merges them. Pictures are copied row by row because QImage may pad its scan lines, while the
 * bytes here have no padding. The fields are public and can disagree, so pixelBuffer and dilated
 * check the byte count against width and height before they index.
 */
#include "YDVideoEditorCore/cutout/segmenters/Planar8.h"

#include "YDVideoEditorCore/cutout/CutoutSegmenting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace YDVideoEditorCore {

namespace {

[[noreturn]] void failNoMask() {
    throw VisionSegmentingError(VisionSegmentingError::Code::noMask);
}

// Sizes a QImage can hold.
bool fitsPicture(std::int64_t width, std::int64_t height) {
    // Each side is at most 536870911, so width * height fits 64 bits and the later casts to int
    // lose nothing.
    return width > 0 && height > 0 && width <= std::numeric_limits<int>::max() / 4
           && height <= std::numeric_limits<int>::max() / 4;
}

// One pass of the square maximum along rows (horizontal) or columns: a sliding window
// over a padded copy of the line keeps it linear in the radius for small radii.
void maximumAlongLines(const std::uint8_t* source, std::uint8_t* target, std::int64_t lines, std::int64_t length,
                       std::int64_t lineStep, std::int64_t itemStep, std::int64_t radius) {
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(length + 2 * radius));
    for (std::int64_t line = 0; line < lines; ++line) {
        // lineStep leads from one line to the next and itemStep along a line, so the same loop
        // handles rows (width, 1) and columns (1, width).
        const std::uint8_t* in = source + line * lineStep;
        std::uint8_t* out = target + line * lineStep;
        for (std::int64_t i = 0; i < length + 2 * radius; ++i) {
            const std::int64_t from = std::clamp<std::int64_t>(i - radius, 0, length - 1);
            padded[static_cast<std::size_t>(i)] = in[from * itemStep];
        }
        // The window that starts at padded item i is centred on line item i, because the padding
        // shifts the line by radius.
        for (std::int64_t i = 0; i < length; ++i)
            out[i * itemStep] = *std::max_element(padded.begin() + i, padded.begin() + i + 2 * radius + 1);
    }
}

} // namespace

Planar8::Planar8(std::vector<std::uint8_t> bytes, std::int64_t width, std::int64_t height)
    : bytes(std::move(bytes)), width(width), height(height) {}

// Accepts Format_Grayscale8 only and does not convert, so callers must bring other pictures into
// that format first.
Planar8::Planar8(const QImage& buffer) {
    if (buffer.isNull() || buffer.format() != QImage::Format_Grayscale8)
        failNoMask();
    width = buffer.width();
    height = buffer.height();
    bytes.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < buffer.height(); ++y)
        std::memcpy(bytes.data() + y * width, buffer.constScanLine(y), static_cast<std::size_t>(width));
}

Planar8::Planar8(const segmentation::ProbabilityPlane& plane, std::int64_t width, std::int64_t height)
    : width(width), height(height) {
    // The loop below indexes the plane without further checks, so its value count must match its
    // size exactly.
    if (plane.width <= 0 || plane.height <= 0
        || plane.values.size() != static_cast<std::size_t>(plane.width) * plane.height || !fitsPicture(width, height))
        failNoMask();
    QImage own(plane.width, plane.height, QImage::Format_Grayscale8);
    if (own.isNull())
        failNoMask();
    for (int y = 0; y < plane.height; ++y) {
        uchar* row = own.scanLine(y);
        for (int x = 0; x < plane.width; ++x) {
            const float value = plane.values[static_cast<std::size_t>(y) * plane.width + x];
            // NaN counts as background.
            const float clamped = value > 0 ? std::min(value, 1.0f) : 0.0f;
            // Rounds to the nearest byte: 0.5 gives 127.5 and becomes 128, so a probability of one
            // half just reaches the 128 threshold that readers of these masks apply.
            row[x] = static_cast<uchar>(std::lround(clamped * 255.0f));
        }
    }
    // At equal size the bytes are kept exactly, without resampling.
    const QImage scaled = own.size() == QSize(int(width), int(height))
                              ? own
                              : own.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull() || scaled.format() != QImage::Format_Grayscale8)
        failNoMask();
    *this = Planar8(scaled);
}

QImage Planar8::pixelBuffer() const {
    if (!fitsPicture(width, height) || bytes.size() < static_cast<std::size_t>(width * height))
        failNoMask();
    QImage buffer(int(width), int(height), QImage::Format_Grayscale8);
    if (buffer.isNull())
        failNoMask();
    for (int y = 0; y < buffer.height(); ++y)
        std::memcpy(buffer.scanLine(y), bytes.data() + y * width, static_cast<std::size_t>(width));
    return buffer;
}

// Radius 0 is allowed and gives an equal copy; a negative radius throws.
Planar8 Planar8::dilated(std::int64_t radius) const {
    if (width <= 0 || height <= 0 || radius < 0 || bytes.size() < static_cast<std::size_t>(width * height))
        failNoMask();
    // The square maximum is the row maximum of the column maximum.
    Planar8 across(std::vector<std::uint8_t>(static_cast<std::size_t>(width * height)), width, height);
    // Rows first, then the columns of that result: at radius 1 a lone 255 away from the edges
    // becomes a run of three, then a 3 x 3 block.
    maximumAlongLines(bytes.data(), across.bytes.data(), height, width, width, 1, radius);
    Planar8 result(std::vector<std::uint8_t>(across.bytes.size()), width, height);
    maximumAlongLines(across.bytes.data(), result.bytes.data(), width, height, 1, width, radius);
    return result;
}

void Planar8::formMaximum(const Planar8& other) {
    if (bytes.empty())
        return;
    // Places are matched by index alone, so both masks must have the same width for a byte to mean
    // the same pixel.
    const std::size_t count = std::min(bytes.size(), other.bytes.size());
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = std::max(bytes[i], other.bytes[i]);
}

} // namespace YDVideoEditorCore
