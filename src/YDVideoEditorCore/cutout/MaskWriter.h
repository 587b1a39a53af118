#pragma once
// The writer of one piece's mask movie: upright 8-bit masks of any size in, turned back
// to the source's stored orientation, scaled (Lanczos) to the movie's size and encoded
// as the luma of full-range 4:2:0 pictures (chroma 128) with HEVC in a QuickTime movie
// at timescale 60000, at the partial file's path.
//
//   auto writer = std::make_unique<MaskWriter>(partial, 6, start, 1920, 1080);
//   co_await writer->append(mask, time);      // waits while the encoder is busy
//   ... the run finishes writer->writer() through finishThroughHandler, or:
//   writer->cancel();                          // stops and removes the partial file
//
// One piece's task uses it, one call at a time. Failures: the movie writer's error
// (mediaexport::ExportError), or CutoutFailure(other) when it has none; a cancelled
// task throws runtime::CancellationError from append's waits.

#include "platform/media/MediaTime.h"
#include "platform/mediaexport/MovieFileWriter.h"
#include "platform/mediaexport/PlaneScaler.h"
#include "platform/runtime/Task.h"

#include <QImage>
#include <QSizeF>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

class MaskWriter {
public:
    // Removes any file at `partial`, creates the movie and starts its session at
    // `start`. Throws the writer's error, or CutoutFailure(other).
    MaskWriter(QUrl partial, int orientation, media::MediaTime start, int width, int height);
    ~MaskWriter();
    MaskWriter(const MaskWriter&) = delete;
    MaskWriter& operator=(const MaskWriter&) = delete;

    // Encodes one mask (QImage::Format_Grayscale8, upright) at `time`, or 1/600 s after
    // the last mask when `time` is not later than that.
    runtime::Task<void> append(QImage mask, media::MediaTime time);
    // Never fails: stops writing and removes the partial file.
    void cancel();

    const std::shared_ptr<mediaexport::MovieFileWriter>& writer() const { return writer_; }
    const QUrl& partial() const { return partial_; }
    QSizeF size() const { return size_; }

    // Turns `mask` from upright to the stored orientation `orientation` (into
    // `turned`, kept between calls) and scales it into the picture's luma; chroma 128.
    static void copy(const QImage& mask, int orientation, std::vector<std::uint8_t>& turned,
                     mediaexport::PlanarPicture& picture, mediaexport::PlaneScaler& scaler);

    // The encoder settings of mask movies.
    static constexpr int crf = 10;

private:
    QSizeF size_;
    QUrl partial_;
    std::shared_ptr<mediaexport::MovieFileWriter> writer_;
    int orientation_ = 1;
    std::vector<std::uint8_t> turned_;
    mediaexport::PlaneScaler scaler_;
    std::optional<media::MediaTime> lastTime_;
};

} // namespace YDVideoEditorCore
