// Feeds arbitrary bytes to the media layer as a file from outside, under a movie's name
// and under a numbered image name: it is opened only as a single-file format, its
// display matrix gives only a right-angle turn, and a thumbnail either fails or fits
// its maximum size. The first 36 bytes are also read as a display matrix on their own,
// and the bytes as a movie's index (its time scales).
#include "platform/media/AffineTransform.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/media/MovieTimescales.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QFile>
#include <QImage>
#include <QUrl>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>

namespace {

constexpr QSizeF kStored(160, 90);
constexpr QSizeF kMaximum(48, 48);

void checkMatrix(const std::uint8_t* data)
{
    std::int32_t matrix[9];
    std::memcpy(matrix, data, sizeof matrix);
    const auto turn = media::AffineTransform::orientationOfDisplayMatrix(matrix, kStored);
    if (!turn)
        return;
    const QRectF upright = turn->mapRect(QRectF(QPointF(0, 0), kStored));
    if (!turn->isRightAngleTurn() || upright.topLeft() != QPointF(0, 0)
        || (upright.size() != kStored && upright.size() != kStored.transposed()))
        std::abort();
}

void checkThumbnail(const QString& path)
{
    auto generator = media::ImageGenerator::make(media::Asset::make(QUrl::fromLocalFile(path)));
    generator->setAppliesPreferredTrackTransform(true);
    generator->setMaximumSize(kMaximum);
    std::promise<std::pair<QImage, bool>> made;
    generator->generateImage(media::MediaTime::zero(), [&made](QImage image, media::MediaTime, std::exception_ptr error) {
        made.set_value({std::move(image), static_cast<bool>(error)});
    });
    const auto [image, failed] = made.get_future().get();
    // A failure and no picture, or a picture within the maximum size.
    if (failed != image.isNull())
        std::abort();
    if (!failed && (image.width() > kMaximum.width() || image.height() > kMaximum.height()))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size >= 36)
        checkMatrix(data);
    (void)media::movieTimescalesIn(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    static const QString names[] = {runtime::test::scratchPath(QStringLiteral("input.mp4")),
                                    runtime::test::scratchPath(QStringLiteral("shot%03d.png"))};
    // What a script or a playlist may name, beside the input.
    static const bool prepared = [] {
        for (const char* name : {"shot001.png", "clip.mp4"}) {
            QFile file(runtime::test::scratchPath(QString::fromLatin1(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("\x89PNG\r\n\x1a\n");
        }
        return true;
    }();
    (void)prepared;
    for (const QString& path : names) {
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return 0;
            file.write(reinterpret_cast<const char*>(data), qint64(size));
        }
        checkThumbnail(path);
        (void)media::readMovieTimescales(path);
    }
    return 0;
}
