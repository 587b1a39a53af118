/*
 * Turns outside image data into a bounded picture, and a picture into the name, PNG and preview of
 * one overlay. File input passes through fileBytes and decodeThumbnail, which apply the size caps;
 * an image already in memory enters at encode through make. Both ways end in encode, which gives a
 * result only when the PNG and the preview were both made within their limits. No state is kept
 * between calls.
 */
#include "PelloraCore/pictures/PreparedOverlay.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <cmath>

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace PelloraCore {

namespace {

std::optional<QByteArray> fileBytes(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    try {
        auto file = runtime::RegularFile::open(url.toLocalFile());
        if (file.size() > PreparedOverlay::maximumFileBytes)
            return std::nullopt;
        // Asks for one byte more than allowed, so a file that grew after the size check shows up
        // as too large instead of being cut off at the cap.
        auto bytes = file.read(PreparedOverlay::maximumFileBytes + 1);
        if (bytes.size() > PreparedOverlay::maximumFileBytes)
            return std::nullopt;
        return bytes;
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// The size `size` takes at most `longestSide` on its longer side; none when it fits.
std::optional<QSize> withinLongestSide(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= PreparedOverlay::longestSide)
        return std::nullopt;
    // For 4000x3000 the scale is 0.45, which gives 1800x1350. For 6000x1 the short side rounds to
    // 0, and the max lifts it to 1 so that the size isn't empty.
    const double scale = double(PreparedOverlay::longestSide) / longer;
    return QSize(std::max(1, int(std::lround(size.width() * scale))), std::max(1, int(std::lround(size.height() * scale))));
}

// Image 0, upright, decoded straight to at most `longestSide` on its longer side.
std::optional<QImage> decodeThumbnail(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(PreparedOverlay::allocationLimitMB);
    const QSize stored = reader.size(); // before orientation; the longer side is the same
    if (!stored.isValid() || stored.isEmpty())
        return std::nullopt;
    // Multiplied in 64 bits: 50000x50000 is 2,500,000,000, more than a 32-bit int holds.
    // 10000x10000 is exactly at the cap and passes.
    if (static_cast<std::int64_t>(stored.width()) * stored.height() > PreparedOverlay::maximumSourcePixels)
        return std::nullopt;
    // Straight to the cap only where the format decodes at a smaller size. Elsewhere the
    // reader would stretch the decoded picture to a size from its header, which need not
    // be the picture's (a GIF's frame can be wider than the size its reader reports): the
    // picture is decoded whole and brought within the cap by its own size.
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        if (const auto smaller = withinLongestSide(stored))
            reader.setScaledSize(*smaller);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    // Does nothing when the reader already scaled. The aspect ratio can be ignored because the
    // target size was computed from this image's own sides.
    if (const auto smaller = withinLongestSide(image.size()))
        image = image.scaled(*smaller, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QByteArray> encoded(const QImage& image, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // PNG passes -1, the writer's default; for JPEG this is the usual 0 to 100 scale.
    writer.setQuality(quality);
    if (!writer.write(image) || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// All or nothing: a PNG over its limit or a missing preview gives no overlay. The name must
// already be cleaned, as it is stored as given.
std::optional<PreparedOverlay> encode(const QImage& picture, QString name)
{
    if (picture.isNull())
        return std::nullopt;
    auto png = encoded(picture, "png", -1);
    if (!png || png->size() > PreparedOverlay::maximumPNGBytes)
        return std::nullopt;
    auto preview = PreparedOverlay::previewJPEG(picture);
    if (!preview)
        return std::nullopt;
    return PreparedOverlay{std::move(name), std::move(*png), picture.width(), picture.height(), std::move(*preview)};
}

} // namespace

QString PreparedOverlay::cleanName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QCoreApplication::translate("PreparedOverlay", "Overlay");
    if (trimmed.size() <= maximumNameUnits)
        return trimmed;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype kept = 0;
    // Steps from one character boundary to the next and remembers the last one within the limit.
    // With 199 letters and then an emoji of two units, the boundaries are 199 and 201, so 199
    // units are kept and the surrogate pair isn't split. The finder returns -1 past the end, which
    // also stops the loop.
    for (qsizetype next = graphemes.toNextBoundary(); next > 0 && next <= maximumNameUnits;
         next = graphemes.toNextBoundary())
        kept = next;
    return trimmed.left(kept);
}

std::optional<QByteArray> PreparedOverlay::previewJPEG(const QImage& picture)
{
    if (picture.isNull())
        return std::nullopt;
    // The cap of 1.0 prevents enlarging: 1536x1024 gives 0.5 and 768x512, while 400x300 stays as
    // it is.
    const double scale = std::min(double(previewLongestSide) / std::max(picture.width(), picture.height()), 1.0);
    const QSize target(std::max(1, int(std::lround(picture.width() * scale))),
                       std::max(1, int(std::lround(picture.height() * scale))));
    // A shallow copy; converting it detaches it, so the caller's picture keeps its colours. A
    // picture without a colour space is drawn with its values unchanged.
    QImage source = picture;
    if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb))
        source.convertToColorSpace(QColorSpace::SRgb);
    QImage canvas(target, QImage::Format_RGB32);
    if (canvas.isNull())
        return std::nullopt;
    canvas.setColorSpace(QColorSpace::SRgb);
    canvas.fill(Qt::white); // transparent parts come out white
    {
        // The painter lives in its own block so that painting has ended before the canvas is
        // encoded.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), target), source);
    }
    auto jpeg = encoded(canvas, "jpeg", 80);
    if (!jpeg || jpeg->size() > maximumPreviewBytes)
        return std::nullopt;
    return jpeg;
}

std::optional<QImage> PreparedOverlay::thumbnail(const QUrl& url)
{
    const auto bytes = fileBytes(url);
    return bytes ? decodeThumbnail(*bytes) : std::nullopt;
}

std::optional<PreparedOverlay> PreparedOverlay::read(const QUrl& url, const QString& fileName)
{
    const auto bytes = fileBytes(url);
    return bytes ? read(*bytes, fileName) : std::nullopt;
}

std::optional<PreparedOverlay> PreparedOverlay::read(const QByteArray& data, const QString& fileName)
{
    const auto picture = decodeThumbnail(data);
    if (!picture)
        return std::nullopt;
    // The path extension goes: everything from the last "." of the last component.
    QString base = fileName.section(QLatin1Char('/'), -1);
    // Requires a dot after the first character, so ".png" stays whole. "trip/Holiday snap.png"
    // becomes "Holiday snap", and "a.tar.gz" becomes "a.tar".
    if (const auto dot = base.lastIndexOf(QLatin1Char('.')); dot > 0)
        base.truncate(dot);
    return encode(*picture, cleanName(base));
}

// Takes both arguments by value, so the coroutine owns them across the move to the thread pool.
runtime::Task<std::optional<PreparedOverlay>> PreparedOverlay::make(QImage image, std::optional<QString> name)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    co_return encode(image, cleanName(name.value_or(QCoreApplication::translate("PreparedOverlay", "Photo"))));
}

} // namespace PelloraCore
