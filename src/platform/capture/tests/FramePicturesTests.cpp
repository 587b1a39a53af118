// Camera pictures as images: an NV12 grey comes out grey at the asked size, a camera's
// MJPEG buffer decodes to its negotiated size, and a damaged or mis-sized buffer gives
// no picture (nor the memory of the size it claims).
#include "platform/capture/CameraFrame.h"
#include "platform/capture/FramePictures.h"
#include "platform/capture/MjpegDecoder.h"
#include "platform/capture/testing/SyntheticDevices.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <QFile>

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace capture {
namespace {

QByteArray jpeg(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

TEST(FramePictures, AnNV12GreyIsGreyAtTheAskedSize)
{
    FramePictures pictures;
    for (const auto filter : {FramePictures::Filter::bilinear, FramePictures::Filter::lanczos}) {
        const QImage image = pictures.image(*plainPicture(PixelFormat::nv12, {64, 36}, 126), {32, 18}, filter);
        ASSERT_EQ(image.size(), QSize(32, 18));
        const QColor middle = image.pixelColor(16, 9);
        // Video-range 126 is about 128 of 255.
        EXPECT_NEAR(middle.red(), 128, 4);
        EXPECT_NEAR(middle.green(), 128, 4);
        EXPECT_NEAR(middle.blue(), 128, 4);
    }
    EXPECT_EQ(pictures.image(*plainPicture(PixelFormat::nv12, {64, 36}, 16)).size(), QSize(64, 36));
}

TEST(MjpegDecoder, DecodesTheNegotiatedSizeAndRefusesEverythingElse)
{
    MjpegDecoder decoder({64, 48});
    const QByteArray red = jpeg({64, 48}, QColor(220, 30, 30));
    const auto picture = decoder.decode(reinterpret_cast<const std::uint8_t*>(red.constData()), std::size_t(red.size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(QSize(picture->width, picture->height), QSize(64, 48));
    FramePictures pictures;
    const QColor shown = pictures.image(*picture).pixelColor(32, 24);
    EXPECT_NEAR(shown.red(), 220, 12);
    EXPECT_NEAR(shown.green(), 30, 12);

    const QByteArray other = jpeg({32, 24}, Qt::blue);
    EXPECT_FALSE(decoder.decode(reinterpret_cast<const std::uint8_t*>(other.constData()), std::size_t(other.size())));
    const QByteArray cut = red.left(red.size() / 3);
    EXPECT_FALSE(decoder.decode(reinterpret_cast<const std::uint8_t*>(cut.constData()), std::size_t(cut.size())));
    const QByteArray noise(500, '\x5a');
    EXPECT_FALSE(decoder.decode(reinterpret_cast<const std::uint8_t*>(noise.constData()), std::size_t(noise.size())));
    EXPECT_FALSE(decoder.decode(nullptr, 0));
    // A good buffer after bad ones still decodes.
    EXPECT_TRUE(decoder.decode(reinterpret_cast<const std::uint8_t*>(red.constData()), std::size_t(red.size())));
}

// Resident memory in KB, as the kernel counts it: what a decoder sized by a header holds.
long residentKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// A buffer of a few bytes whose progressive-frame header claims 4160 x 58924 pixels: the
// decoder sized its buffers by it (about a gigabyte, kept until the next picture) before
// refusing the picture's size.
TEST(MjpegDecoder, AHeaderClaimingAHugePictureIsRefusedBeforeItsBuffersAreMade)
{
    const std::uint8_t huge[] = {0x00, 0xff, 0x00, 0xff, 0xc2, 0x00, 0x11, 0x08, 0xe6, 0x2c, 0x10, 0x40, 0x03,
                                 0x01, 0x22, 0x00, 0x76, 0x12, 0x00, 0x03, 0x12, 0x00, 0x00, 0xff, 0xd9};
    MjpegDecoder decoder({64, 48});
    const long before = residentKB();
    ASSERT_GT(before, 0);
    EXPECT_FALSE(decoder.decode(huge, sizeof huge));
    EXPECT_LT(residentKB() - before, 64 * 1024) << "KB held after the buffer";
    // The stream's own pictures still decode.
    const QByteArray red = jpeg({64, 48}, QColor(220, 30, 30));
    EXPECT_TRUE(decoder.decode(reinterpret_cast<const std::uint8_t*>(red.constData()), std::size_t(red.size())));
}

} // namespace
} // namespace capture
