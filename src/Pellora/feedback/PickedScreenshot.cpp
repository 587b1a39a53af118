/*
 * Sizes, marks and encodes the form's pictures. For sending, markedUpImage first paints the
 * strokes into a copy, then uploadJPEG walks from large and fine to small and coarse, calling
 * downscaled and the encoder until a result fits the byte limit. Marks are placed in points,
 * pixels over the device pixel ratio, while downscaled works in plain pixels and returns ratio 1.
 */
#include "Pellora/feedback/PickedScreenshot.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Pellora {

namespace {

// Both lists run from best to worst, and uploadJPEG relies on it: the first fit wins, and the last
// entries are where the halving starts.
constexpr int encodedSides[] = {1600, 1200, 900};
constexpr double encodedQualities[] = {0.7, 0.6, 0.5, 0.4};
// Past the listed sides the lowest quality is tried at halved sides down to this one.
constexpr int smallestEncodedSide = 100;
constexpr double lineWidthFraction = 0.01;

QString screenshotWords(const char* words) { return QCoreApplication::translate("PickedScreenshot", words); }

} // namespace

QSizeF PickedScreenshot::pointSize(const QImage& image)
{
    const double scale = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    return QSizeF(image.width() / scale, image.height() / scale);
}

// A picture of 800 by 600 gets a stroke of 6; one of 60 by 40 would get 0.4 and is raised to 1.
double PickedScreenshot::lineWidth(QSizeF pictureSize)
{
    return std::max(lineWidthFraction * std::min(pictureSize.width(), pictureSize.height()), 1.0);
}

QImage PickedScreenshot::downscaled(const QImage& image, int longestSide)
{
    if (image.isNull())
        return image;
    const int longest = std::max(image.width(), image.height());
    // The factor stays 1 for a picture that is small enough but has another pixel ratio; it is
    // redrawn at its own size just to reach ratio 1. A 5000 by 10 picture limited to 100 has
    // factor 0.02, and its height of 0.2 is raised to 1 pixel.
    double factor = 1;
    if (longest > longestSide)
        factor = double(longestSide) / longest;
    else if (image.devicePixelRatio() == 1.0)
        return image;
    // std::lround rounds half away from zero.
    const QSize size(std::max<long>(1, std::lround(image.width() * factor)),
                     std::max<long>(1, std::lround(image.height() * factor)));
    // This format has no alpha, so transparent parts of the source come out over the black fill.
    QImage redrawn(size, QImage::Format_RGB32);
    redrawn.fill(Qt::black);
    QPainter painter(&redrawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QImage source = image;
    // Changes only this copy; the caller's image keeps its ratio.
    source.setDevicePixelRatio(1);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), source);
    painter.end();
    return redrawn;
}

QImage PickedScreenshot::markedUpImage(const FeedbackInks& inks) const
{
    if (marks.empty() || image.isNull())
        return image;
    QImage burned(image.size(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that it draws in points: 3200 by 2400 pixels at ratio 2
    // is 1600 by 1200 points, with strokes 12 points or 24 pixels wide.
    burned.setDevicePixelRatio(image.devicePixelRatio());
    burned.fill(Qt::transparent);
    const double width = lineWidth(pointSize(image));
    QPainter painter(&burned);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF(0, 0), image);
    // Painted in list order, so later marks cover earlier ones.
    for (const FeedbackMark& mark : marks) {
        QPen pen(inks.color(mark.ink), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(mark.path(width), pen);
    }
    painter.end();
    return burned;
}

std::optional<QByteArray> PickedScreenshot::encodeJPEG(const QImage& image, double quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, "jpeg");
    // Rounded because a product can fall just short: 0.57 * 100 is slightly under 57 and would be
    // cut to 56.
    writer.setQuality(int(std::lround(quality * 100)));
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> PickedScreenshot::uploadJPEG(const QImage& image, const Encoder& encoder)
{
    if (image.isNull())
        return std::nullopt;
    // A failed encoding counts as not fitting, so the search goes on to the next try.
    const auto fits = [](const std::optional<QByteArray>& bytes) {
        return bytes && bytes->size() <= maximumJPEGBytes;
    };
    for (const int side : encodedSides) {
        const QImage sized = downscaled(image, side);
        for (const double quality : encodedQualities) {
            auto bytes = encoder(sized, quality);
            if (fits(bytes))
                return bytes;
        }
    }
    // Whatever the listed tries made was too large for the service (and its text for the
    // request body): keep halving at the lowest quality rather than send it.
    for (int side = encodedSides[std::size(encodedSides) - 1] / 2; side >= smallestEncodedSide; side /= 2) {
        // Tries sides 450, 225 and 112, each scaled from the original picture rather than from the
        // previous try.
        auto bytes = encoder(downscaled(image, side), encodedQualities[std::size(encodedQualities) - 1]);
        if (fits(bytes))
            return bytes;
    }
    return std::nullopt;
}

QString caption(PickedScreenshot::Source source, bool markedUp)
{
    QString line;
    switch (source) {
    case PickedScreenshot::Source::editor:
        line = screenshotWords("Of the editor, just now");
        break;
    case PickedScreenshot::Source::window:
        line = screenshotWords("Of the window, just now");
        break;
    case PickedScreenshot::Source::photos:
        line = screenshotWords("From your Photos");
        break;
    }
    if (markedUp)
        line += screenshotWords(" · marked up");
    return line;
}

} // namespace Pellora
