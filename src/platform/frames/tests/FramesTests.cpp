#include "platform/frames/Bt709.h"
#include "platform/frames/FramePool.h"
#include "platform/frames/VideoFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using frames::Rgb8;

TEST(Bt709Tests, convertsReferenceColoursInBothRanges)
{
    struct Case {
        std::uint8_t y, cb, cr;
        bool full;
        Rgb8 expected;
    };
    // Video-range bars of the BT.709 test pattern, and the full-range extremes.
    const std::vector<Case> cases{
        {16, 128, 128, false, {0, 0, 0}},       {235, 128, 128, false, {255, 255, 255}},
        {63, 102, 240, false, {255, 0, 0}},     {173, 42, 26, false, {0, 255, 0}},
        {32, 240, 118, false, {0, 0, 255}},     {0, 128, 128, true, {0, 0, 0}},
        {255, 128, 128, true, {255, 255, 255}}, {126, 128, 128, true, {126, 126, 126}},
    };
    for (const Case& c : cases) {
        const Rgb8 rgb = frames::bt709ToRgb(c.y, c.cb, c.cr, c.full);
        EXPECT_NEAR(rgb.red, c.expected.red, 2) << int(c.y) << "," << int(c.cb) << "," << int(c.cr);
        EXPECT_NEAR(rgb.green, c.expected.green, 2) << int(c.y) << "," << int(c.cb) << "," << int(c.cr);
        EXPECT_NEAR(rgb.blue, c.expected.blue, 2) << int(c.y) << "," << int(c.cb) << "," << int(c.cr);
    }
}

TEST(Bt709Tests, planarPictureSharesChromaBetweenPixelPairsAndHonoursStrides)
{
    // 4 x 2 luma with a padded stride; chroma 2 x 1: left half red, right half blue.
    const std::vector<std::uint8_t> y{63, 63, 32, 32, 0, 0, 0, 0, 63, 63, 32, 32, 0, 0, 0, 0};
    const std::vector<std::uint8_t> u{102, 240, 0, 0};
    const std::vector<std::uint8_t> v{240, 118, 0, 0};
    frames::YuvPlanes planes{.width = 4, .height = 2, .y = y.data(), .yStride = 8, .u = u.data(), .uStride = 4,
                             .v = v.data(), .vStride = 4};
    const QImage picture = frames::toBgra(planes);
    ASSERT_EQ(picture.size(), QSize(4, 2));
    EXPECT_EQ(picture.format(), frames::kPixelFormat);
    for (int row = 0; row < 2; ++row) {
        EXPECT_GT(qRed(picture.pixel(1, row)), 250);
        EXPECT_LT(qBlue(picture.pixel(1, row)), 5);
        EXPECT_GT(qBlue(picture.pixel(2, row)), 250);
        EXPECT_EQ(qAlpha(picture.pixel(3, row)), 255);
    }
}

TEST(Bt709Tests, refusesMissingPlanesAndEmptySizes)
{
    const std::uint8_t byte = 0;
    EXPECT_TRUE(frames::toBgra({.width = 2, .height = 2, .y = &byte, .yStride = 2}).isNull());
    EXPECT_TRUE(frames::toBgra({.width = 0, .height = 2, .y = &byte, .u = &byte, .v = &byte}).isNull());
    QImage small(1, 1, frames::kPixelFormat);
    EXPECT_FALSE(frames::convertInto({.width = 2, .height = 2, .y = &byte, .u = &byte, .v = &byte}, small));
}

TEST(FramePoolTests, reusesMemoryOnlyOnceEveryCopyIsGoneAndNeverCopiesOnWrite)
{
    frames::FramePool pool(QSize(8, 8), 2);
    QImage first = pool.make();
    const uchar* firstBits = first.constBits();
    first.fill(Qt::red);
    EXPECT_EQ(first.constBits(), firstBits); // writing does not detach
    QImage copy = first;
    QImage second = pool.make();
    EXPECT_NE(second.constBits(), firstBits);
    first = QImage();
    EXPECT_NE(pool.make().constBits(), firstBits); // a copy still holds it
    copy = QImage();
    EXPECT_EQ(pool.make().constBits(), firstBits);
    EXPECT_TRUE(frames::FramePool(QSize(), 2).make().isNull());

    // Pictures may outlive their pool.
    QImage orphan;
    {
        frames::FramePool shortLived(QSize(4, 4), 1);
        orphan = shortLived.make();
    }
    orphan.fill(Qt::blue);
    EXPECT_EQ(orphan.pixel(3, 3), qRgb(0, 0, 255));
}

TEST(VideoFrameTests, convertsPicturesIntoTheFrameFormat)
{
    QImage rgb(2, 2, QImage::Format_RGB888);
    rgb.fill(Qt::red);
    const auto frame = frames::VideoFrame::fromImage(rgb, media::MediaTime(1, 30));
    EXPECT_EQ(frame.image.format(), frames::kPixelFormat);
    EXPECT_EQ(frame.image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(frame.presentationTime, media::MediaTime(1, 30));
    EXPECT_TRUE(frame.opaque);
    EXPECT_FALSE(frames::VideoFrame::fromImage(QImage(2, 2, frames::kPixelFormat)).opaque);
    EXPECT_TRUE(frames::VideoFrame::make(QSize(0, 4)).isNull());
}

} // namespace
