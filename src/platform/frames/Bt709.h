#pragma once
// YUV to premultiplied BGRA with the BT.709 matrix, the colour tags of every
// composition. Planar 4:2:0 (I420/NV12 read as planes) and 4:4:4 8-bit pictures, in
// video range (16-235 luma, 16-240 chroma) or full range.
//
// Pure functions of their inputs; any thread.
//
//     frames::YuvPlanes planes{.width = w, .height = h, .y = ..., .yStride = ...};
//     QImage picture = frames::toBgra(planes);

#include <QImage>

#include <cstdint>

namespace frames {

enum class ChromaLayout { yuv420, yuv444, nv12 };

struct YuvPlanes {
    int width = 0;
    int height = 0;
    ChromaLayout layout = ChromaLayout::yuv420;
    bool fullRange = false;
    const std::uint8_t* y = nullptr;
    int yStride = 0;
    // For nv12, `u` holds interleaved U and V and `v` is unused.
    const std::uint8_t* u = nullptr;
    int uStride = 0;
    const std::uint8_t* v = nullptr;
    int vStride = 0;
};

// The opaque picture, or a null image when a plane is missing or a size is not positive.
QImage toBgra(const YuvPlanes& planes);
// Writes into `target` (frame format, at least the planes' size); false when it cannot.
bool convertInto(const YuvPlanes& planes, QImage& target);

// One pixel, for tests and single samples: 8-bit Y, Cb, Cr to 8-bit R, G, B.
struct Rgb8 {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb8&) const = default;
};
Rgb8 bt709ToRgb(std::uint8_t y, std::uint8_t cb, std::uint8_t cr, bool fullRange);

} // namespace frames
