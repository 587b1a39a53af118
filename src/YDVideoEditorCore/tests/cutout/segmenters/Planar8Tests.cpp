/*
 * Checks how Planar8 packs a grey QImage or a float plane into bytes without row padding, and how
 * masks are dilated and merged. Input that cannot make a mask must raise the noMask error.
 */
#include "YDVideoEditorCore/cutout/CutoutSegmenting.h"
#include "YDVideoEditorCore/cutout/segmenters/Planar8.h"

#include <gtest/gtest.h>

using namespace YDVideoEditorCore;

namespace {

Planar8 planarOf(std::int64_t width, std::int64_t height, std::vector<std::uint8_t> bytes) {
    return Planar8(std::move(bytes), width, height);
}

// True only for a VisionSegmentingError with code noMask; an exception of another type passes
// through and fails the test.
bool failsWithNoMask(const std::function<void()>& action) {
    try {
        action();
    } catch (const VisionSegmentingError& error) {
        return error.code() == VisionSegmentingError::Code::noMask;
    }
    return false;
}

} // namespace

TEST(Planar8Test, ByteBufferInitCopiesOnlyTheWidthOfEveryPaddedRow) {
    QImage buffer(3, 2, QImage::Format_Grayscale8); // rows padded to 4 bytes
    buffer.fill(9);
    buffer.scanLine(0)[0] = 1;
    buffer.scanLine(1)[2] = 200;
    const Planar8 mask(buffer);
    EXPECT_EQ(mask, planarOf(3, 2, {1, 9, 9, 9, 9, 200}));
    // Going out to an image and back must keep the bytes, whatever padding that image has.
    EXPECT_EQ(Planar8(mask.pixelBuffer()), mask);
    EXPECT_TRUE(failsWithNoMask([] { Planar8{QImage()}; }));
    EXPECT_TRUE(failsWithNoMask([] { Planar8{QImage(2, 2, QImage::Format_RGB32)}; }));
}

TEST(Planar8Test, FloatInitMapsZeroToOneOntoBytesClampedAndScales) {
    const segmentation::ProbabilityPlane plane{5, 1, {0.0f, 0.5f, 1.0f, 1.5f, -0.25f}};
    EXPECT_EQ(Planar8(plane, 5, 1), planarOf(5, 1, {0, 128, 255, 255, 0}));

    const segmentation::ProbabilityPlane solid{2, 2, {1.0f, 1.0f, 1.0f, 1.0f}};
    const Planar8 grown(solid, 8, 6);
    EXPECT_EQ(grown.width, 8);
    EXPECT_EQ(grown.height, 6);
    EXPECT_EQ(grown.bytes, std::vector<std::uint8_t>(48, 255));

    // First a plane that claims 2 x 2 but holds one value, then a target width of zero.
    EXPECT_TRUE(failsWithNoMask([] { Planar8(segmentation::ProbabilityPlane{2, 2, {1.0f}}, 2, 2); }));
    EXPECT_TRUE(failsWithNoMask([&] { Planar8(solid, 0, 4); }));
}

TEST(Planar8Test, DilationTakesTheSquareMaximumWithEdgesRepeated) {
    Planar8 dot = planarOf(7, 7, std::vector<std::uint8_t>(49, 0));
    dot.bytes[3 * 7 + 3] = 200;
    dot.bytes[0] = 90; // a corner: the edge repeats, so nothing wraps to the far side
    const Planar8 grown = dot.dilated(2);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // Radius 2 around (3, 3) covers 1 to 5 on both axes. The corner's square covers 0 to
            // 2, so at (1, 1) both reach and 200 beats 90.
            const bool nearDot = std::abs(x - 3) <= 2 && std::abs(y - 3) <= 2;
            const bool nearCorner = x <= 2 && y <= 2;
            const int expected = nearDot ? 200 : nearCorner ? 90 : 0;
            EXPECT_EQ(grown.bytes[y * 7 + x], expected) << x << "," << y;
        }
    EXPECT_EQ(dot.dilated(0), dot);
    EXPECT_TRUE(failsWithNoMask([] { Planar8().dilated(1); }));
}

TEST(Planar8Test, FormMaximumRaisesEveryByteAndLeavesAnEmptyMaskAlone) {
    Planar8 soft = planarOf(2, 2, {10, 200, 128, 0});
    soft.formMaximum(planarOf(2, 2, {255, 100, 127, 1}));
    EXPECT_EQ(soft, planarOf(2, 2, {255, 200, 128, 1}));

    Planar8 empty;
    // The empty mask does not take on the other's size or bytes.
    empty.formMaximum(soft);
    EXPECT_TRUE(empty.bytes.empty());
}
