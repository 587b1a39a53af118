// Our own conversion of composed pictures gives the bytes the export's swscale conversion
// gives (BT.709 into video range, SWS_BICUBIC | SWS_ACCURATE_RND, full-range BGRA in),
// both through AVX2 and through the portable code, and the converter uses it (or swscale
// where it does not apply) with the same frames coming out.

#include "platform/mediaexport/BgraToYuv420.h"
#include "platform/mediaexport/MovieWriter.h"

#include "platform/frames/VideoFrame.h"

#include <gtest/gtest.h>

#include <QLinearGradient>
#include <QPainter>

#include <cstring>
#include <functional>
#include <random>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

namespace mediaexport::detail {
namespace {

// The first place two frames' planes differ, or empty.
std::string firstDifference(const AVFrame& a, const AVFrame& b)
{
    static const char* const names[] = {"Y", "U", "V"};
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        for (int y = 0; y < (a.height + shift) >> shift; ++y)
            for (int x = 0; x < (a.width + shift) >> shift; ++x) {
                const int left = a.data[plane][y * a.linesize[plane] + x];
                const int right = b.data[plane][y * b.linesize[plane] + x];
                if (left != right)
                    return std::string(names[plane]) + " at " + std::to_string(x) + "," + std::to_string(y) + ": "
                        + std::to_string(left) + " against " + std::to_string(right);
            }
    }
    return {};
}

QImage noise(QSize size, unsigned seed)
{
    QImage image(size, frames::kPixelFormat);
    std::mt19937 random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = image.scanLine(y);
        for (int x = 0; x < size.width() * 4; ++x)
            row[x] = static_cast<std::uint8_t>(random());
    }
    return image;
}

// Only 0 and 255 in each colour channel, alpha anything: the range's ends, where
// rounding and clipping show.
QImage extremes(QSize size, unsigned seed)
{
    QImage image(size, frames::kPixelFormat);
    std::mt19937 random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = image.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            for (int channel = 0; channel < 3; ++channel)
                row[4 * x + channel] = (random() & 1) != 0 ? 255 : 0;
            row[4 * x + 3] = static_cast<std::uint8_t>(random());
        }
    }
    return image;
}

// A frame as the composer and the overlay pass draw one: a picture scaled smoothly to
// fill, a translucent band and antialiased shapes and strokes over it.
QImage composed(QSize size, unsigned seed)
{
    QImage source = noise(QSize(std::max(2, size.width() / 7), std::max(2, size.height() / 9)), seed);
    QImage image(size, frames::kPixelFormat);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(-size.width() * 0.13, 0, size.width() * 1.26, size.height()), source);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(255, 0, 80, 90));
    gradient.setColorAt(1, QColor(0, 200, 255, 200));
    painter.fillRect(QRect(0, size.height() / 3, size.width(), size.height() / 5), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(QColor(250, 240, 20));
    painter.drawEllipse(QRectF(size.width() * 0.2, size.height() * 0.6, size.width() * 0.5, size.height() * 0.07));
    // Letter-like strokes, turned off the pixel grid.
    painter.translate(size.width() * 0.3, size.height() * 0.8);
    painter.rotate(7);
    for (int stroke = 0; stroke < 6; ++stroke)
        painter.drawLine(QPointF(stroke * size.width() * 0.07, 0),
                         QPointF(stroke * size.width() * 0.07 + 5.5, size.height() * 0.05));
    painter.end();
    return image;
}

TEST(BgraToYuv420, givesSwscalesBytesAtEverySizeTheExportMakesFromEitherCode)
{
    struct Picture {
        const char* name;
        std::function<QImage(QSize, unsigned)> make;
    };
    const Picture pictures[] = {{"noise, alpha varied", noise},
                                {"the range's ends", extremes},
                                {"a composed frame", composed},
                                {"the probe", [](QSize size, unsigned) { return BgraToYuv420::probe(size); }}};
    const QSize sizes[] = {
        {720, 1280}, {1080, 1920}, {1440, 2560}, {2160, 3840}, {1920, 1080},
        // A caption's band as drawOver converts it, and small and odd heights, where the
        // chroma filter's taps fold onto the edge rows.
        {1080, 64}, {1080, 128}, {2, 2}, {4, 1}, {6, 3}, {8, 5}, {10, 7}, {96, 301}, {1078, 1919},
    };
    const BgraToYuv420::Code codes[] = {BgraToYuv420::Code::fastest, BgraToYuv420::Code::portable};
    unsigned seed = 1;
    for (const QSize& size : sizes) {
        for (const Picture& picture : pictures) {
            const QImage image = picture.make(size, seed++);
            const FramePtr expected = swscaleComposed(image);
            for (const BgraToYuv420::Code code : codes) {
                SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", " + picture.name
                             + (code == BgraToYuv420::Code::portable ? ", portable" : ", fastest"));
                const auto conversion = BgraToYuv420::make(size, code);
                ASSERT_TRUE(conversion);
                FramePtr ours = yuvFrame(size);
                conversion->convert(image.constBits(), image.bytesPerLine(), ours->data, ours->linesize);
                EXPECT_EQ(firstDifference(*ours, *expected), "");
            }
        }
    }
}

TEST(BgraToYuv420, takesNoSizeItCannotReproduce)
{
    for (const QSize size : {QSize(721, 1280), QSize(1, 8), QSize(0, 0), QSize(8, 0), QSize(20000, 2)})
        EXPECT_FALSE(BgraToYuv420::make(size)) << size.width() << "x" << size.height();
}

// The converter's frames are swscale's, whether it takes our own conversion (the
// export's sizes) or keeps swscale (an odd width).
TEST(BgraToYuv420, theConverterGivesSwscalesFramesEitherWay)
{
    struct Case {
        const char* name;
        QSize size;
    };
    const Case cases[] = {
        {"portrait 1080", {1080, 1920}},
        {"landscape 1080", {1920, 1080}},
        {"an odd width", {721, 1280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureConverter converter(c.size);
        for (unsigned seed = 1; seed <= 2; ++seed) {
            const QImage image = composed(c.size, seed);
            const FramePtr frame = converter.convert(image);
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->colorspace, AVCOL_SPC_BT709);
            EXPECT_EQ(frame->color_range, AVCOL_RANGE_MPEG);
            EXPECT_EQ(firstDifference(*frame, *swscaleComposed(image)), "");
        }
    }
}

} // namespace
} // namespace mediaexport::detail
