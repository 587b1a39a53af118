#include "YDVideoEditorCore/cutout/MaskWriter.h"

#include "YDVideoEditorCore/cutout/CutoutRequest.h"

#include "platform/runtime/Sleep.h"

#include <QFile>

#include <chrono>
#include <cstring>

namespace YDVideoEditorCore {

namespace {

[[noreturn]] void throwWriterError(const mediaexport::MovieFileWriter& writer)
{
    if (const auto error = writer.error())
        std::rethrow_exception(error);
    throw CutoutFailure(CutoutFailure::Code::other);
}

struct Turn {
    int quarters; // counter-clockwise
    bool mirrored;
};

Turn turnOf(int orientation)
{
    switch (orientation) {
    case 2:
        return {0, true};
    case 3:
        return {2, false};
    case 4:
        return {2, true};
    case 5:
        return {3, true};
    case 6:
        return {1, false};
    case 7:
        return {1, true};
    case 8:
        return {3, false};
    default:
        return {0, false};
    }
}

} // namespace

MaskWriter::MaskWriter(QUrl partial, int orientation, media::MediaTime start, int width, int height)
    : size_(width, height), partial_(std::move(partial)), orientation_(orientation)
{
    QFile::remove(partial_.toLocalFile());
    mediaexport::MovieFileWriter::Settings settings;
    settings.path = partial_.toLocalFile();
    settings.size = QSize(width, height);
    settings.fileType = mediaexport::OutputFileType::quickTimeMovie;
    settings.preset = mediaexport::ExportPreset::hevcHighestQuality;
    settings.timescale = media::kTimescale;
    settings.fullRange = true;
    // Flat grey pictures: the fastest preset at a low rate factor loses nothing
    // visible and keeps up with the segmenter (3x "veryfast" at 1080p).
    settings.encoderPreset = "ultrafast";
    settings.crf = crf;
    writer_ = std::make_shared<mediaexport::MovieFileWriter>(settings);
    if (!writer_->startWriting())
        throwWriterError(*writer_);
    writer_->startSession(start.convertScale(media::kTimescale));
}

MaskWriter::~MaskWriter() = default;

runtime::Task<void> MaskWriter::append(QImage mask, media::MediaTime time)
{
    while (!writer_->isReadyForMoreMediaData()) {
        if (writer_->status() != mediaexport::MovieFileWriter::Status::writing)
            throwWriterError(*writer_);
        co_await runtime::sleepFor(std::chrono::milliseconds(2));
    }
    mediaexport::PlanarPicture picture;
    try {
        picture = writer_->makePicture();
    } catch (const std::bad_alloc&) {
        throw CutoutFailure(CutoutFailure::Code::other);
    }
    try {
        copy(mask, orientation_, turned_, picture, scaler_);
    } catch (...) {
        throw CutoutFailure(CutoutFailure::Code::other);
    }
    if (lastTime_) {
        const media::MediaTime next = *lastTime_ + media::MediaTime(1, 600);
        if (time < next)
            time = next;
    }
    if (!writer_->append(std::move(picture), time))
        throwWriterError(*writer_);
    lastTime_ = time;
}

void MaskWriter::cancel()
{
    if (writer_)
        writer_->cancelWriting();
    QFile::remove(partial_.toLocalFile());
}

void MaskWriter::copy(const QImage& mask, int orientation, std::vector<std::uint8_t>& turned,
                      mediaexport::PlanarPicture& picture, mediaexport::PlaneScaler& scaler)
{
    if (mask.isNull() || mask.format() != QImage::Format_Grayscale8 || picture.isNull())
        throw CutoutFailure(CutoutFailure::Code::other);
    const int width = mask.width();
    const int height = mask.height();
    const std::uint8_t* source = mask.constBits();
    int sourceStride = static_cast<int>(mask.bytesPerLine());
    QSize sourceSize(width, height);
    const Turn turn = turnOf(orientation);
    if (turn.quarters != 0 || turn.mirrored) {
        const bool swapped = turn.quarters % 2 == 1;
        const int turnedWidth = swapped ? height : width;
        const int turnedHeight = swapped ? width : height;
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        if (turned.size() != count)
            turned.assign(count, 0);
        for (int y = 0; y < turnedHeight; ++y) {
            std::uint8_t* row = turned.data() + static_cast<std::ptrdiff_t>(y) * turnedWidth;
            for (int x = 0; x < turnedWidth; ++x) {
                // The pixel of the turned plane before the mirror.
                const int unmirrored = turn.mirrored ? turnedWidth - 1 - x : x;
                int sx = 0, sy = 0;
                switch (turn.quarters) {
                case 0:
                    sx = unmirrored, sy = y;
                    break;
                case 1: // a quarter counter-clockwise
                    sx = width - 1 - y, sy = unmirrored;
                    break;
                case 2:
                    sx = width - 1 - unmirrored, sy = height - 1 - y;
                    break;
                default: // three quarters counter-clockwise
                    sx = y, sy = height - 1 - unmirrored;
                    break;
                }
                row[x] = source[static_cast<std::ptrdiff_t>(sy) * sourceStride + sx];
            }
        }
        source = turned.data();
        sourceStride = turnedWidth;
        sourceSize = QSize(turnedWidth, turnedHeight);
    }
    scaler.scale(source, sourceStride, sourceSize, picture.plane(0), picture.bytesPerLine(0), picture.size());
    for (int plane = 1; plane <= 2; ++plane) {
        for (int row = 0; row < picture.planeHeight(plane); ++row)
            std::memset(picture.plane(plane) + static_cast<std::ptrdiff_t>(row) * picture.bytesPerLine(plane), 128,
                        static_cast<std::size_t>(picture.bytesPerLine(plane)));
    }
}

} // namespace YDVideoEditorCore
