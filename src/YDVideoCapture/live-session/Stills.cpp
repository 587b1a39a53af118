/*
 * Turns a camera picture into a small upright still: a sharp poster, or a frozen frame that may be
 * mirrored and is blurred. Both go through one scaling step, which shrinks before it turns so the
 * later steps touch fewer pixels. A picture that cannot be converted comes back as a null image,
 * which callers must test for.
 */
#include "YDVideoCapture/live-session/Stills.h"

#include "YDVideoCapture/takes/TakeRecipe.h"
#include "platform/text/AlphaBlur.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
}

namespace YDVideoCapture::Stills {

namespace {

// The picture scaled so its long side after the turn is `side`, then turned upright.
QImage scaledUpright(capture::FramePictures& pictures, const AVFrame& picture, double angle, double side)
{
    const int longest = std::max(picture.width, picture.height);
    if (longest <= 0)
        return {};
    // A quarter turn swaps the sides but not which length is longest, so the scale can be set
    // before turning. For a side of 480, 1920 x 1080 scales by 0.25 to 480 x 270. The floor of 1
    // keeps a very thin picture from rounding to nothing.
    const double scale = side / longest;
    const QSize size(std::max(1, static_cast<int>(std::lround(picture.width * scale))),
                     std::max(1, static_cast<int>(std::lround(picture.height * scale))));
    QImage image = pictures.image(picture, size, capture::FramePictures::Filter::lanczos);
    if (image.isNull())
        return {};
    const int quarter = TakeRecipe::quarter(angle);
    if (quarter == 0)
        return image;
    return image.transformed(QTransform().rotate(90.0 * quarter));
}

// A Gaussian-like blur of an opaque picture: each colour channel through three box blurs.
QImage blurred(const QImage& image, double sigma)
{
    const int radius = text::boxRadiusForSigma(sigma);
    // RGB32 gives the `QRgb` rows read below. The channels are split because the blur is run on
    // single-byte images.
    QImage source = image.convertToFormat(QImage::Format_RGB32);
    std::array<QImage, 3> channels;
    for (auto& channel : channels)
        channel = QImage(source.size(), QImage::Format_Alpha8);
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            channels[0].scanLine(y)[x] = static_cast<uchar>(qRed(row[x]));
            channels[1].scanLine(y)[x] = static_cast<uchar>(qGreen(row[x]));
            channels[2].scanLine(y)[x] = static_cast<uchar>(qBlue(row[x]));
        }
    }
    for (auto& channel : channels)
        text::boxBlur3(channel, radius);
    // The source can be overwritten, as its colours now live in the channels.
    for (int y = 0; y < source.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            row[x] = qRgb(channels[0].constScanLine(y)[x], channels[1].constScanLine(y)[x], channels[2].constScanLine(y)[x]);
    }
    return source;
}

} // namespace

QImage poster(capture::FramePictures& pictures, const AVFrame& picture, double angle)
{
    return scaledUpright(pictures, picture, angle, posterSide);
}

QImage frozen(capture::FramePictures& pictures, const AVFrame& picture, double angle, bool mirrored)
{
    // A quarter of the long side, up to the limit; a long side under 4 gives 0, which the scaling
    // raises to one pixel.
    const int target = std::min(largestFrozenSide, std::max(picture.width, picture.height) / 4);
    QImage image = scaledUpright(pictures, picture, angle, target);
    if (image.isNull())
        return {};
    // Mirrored after the turn, so left and right swap as seen; before a quarter turn the same flip
    // would swap top and bottom.
    if (mirrored)
        image = image.mirrored(true, false);
    return blurred(image, frozenBlur);
}

} // namespace YDVideoCapture::Stills
