#include "platform/media/ImageGenerator.h"

#include "platform/media/MediaError.h"
#include "platform/media/VideoTrackReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <QTransform>

namespace media {

// What the requests share; touched only on the generator's serial executor, but for
// the stop flag.
struct ImageGenerator::Decoder {
    std::shared_ptr<Asset> asset;
    std::unique_ptr<VideoTrackReader> reader;
    AssetTrackPtr track;
    std::atomic<bool> stopped{false};
    // Requests made and not yet answered: the decoder closes when none is left.
    std::atomic<int> outstanding{0};
};

namespace {

// The stored size whose upright picture fits `maximum`, keeping the aspect.
QSize fittedStoredSize(const AssetTrack& track, bool upright, QSizeF maximum)
{
    const QSizeF stored = track.naturalSize;
    if (maximum.isEmpty() || stored.isEmpty())
        return stored.toSize();
    QSizeF shown = stored;
    if (upright) {
        const QRectF turned = track.preferredTransform.mapRect(QRectF(QPointF(0, 0), stored));
        shown = QSizeF(std::abs(turned.width()), std::abs(turned.height()));
    }
    const double scale = std::min({maximum.width() / shown.width(), maximum.height() / shown.height(), 1.0});
    const QSizeF target(stored.width() * scale, stored.height() * scale);
    return QSize(std::max(1, static_cast<int>(std::lround(target.width()))),
                 std::max(1, static_cast<int>(std::lround(target.height()))));
}

QImage uprightImage(const QImage& stored, const AffineTransform& transform)
{
    if (transform == AffineTransform())
        return stored;
    // Only the turn and mirror of the transform: the translation places the picture.
    QTransform turn(transform.a, transform.b, transform.c, transform.d, 0, 0);
    return stored.transformed(turn, Qt::SmoothTransformation);
}

} // namespace

std::shared_ptr<ImageGenerator> ImageGenerator::make(std::shared_ptr<Asset> asset)
{
    return std::make_shared<ImageGenerator>(Private{}, std::move(asset));
}

ImageGenerator::ImageGenerator(Private, std::shared_ptr<Asset> asset)
    : asset_(std::move(asset)),
      executor_(runtime::SerialExecutor::create("media.ImageGenerator")),
      decoder_(std::make_shared<Decoder>())
{
    decoder_->asset = asset_;
}

ImageGenerator::~ImageGenerator()
{
    // Requests still waiting are answered with a failure; one being decoded finishes.
    decoder_->stopped.store(true);
}

void ImageGenerator::setRequestedTimeTolerance(MediaTime before, MediaTime after)
{
    toleranceBefore_ = before;
    toleranceAfter_ = after;
}

void ImageGenerator::generateImage(MediaTime time, Completion completion)
{
    auto decoder = decoder_;
    const bool upright = appliesTransform_;
    const QSizeF maximum = maximumSize_;
    const MediaTime before = toleranceBefore_;
    const MediaTime after = toleranceAfter_;
    ++decoder->outstanding;
    runtime::spawn(executor_, [decoder, time, completion, upright, maximum, before, after]() -> runtime::Task<void> {
        QImage image;
        MediaTime actual = MediaTime::invalid();
        std::exception_ptr failure;
        try {
            if (decoder->stopped.load())
                throw runtime::CancellationError();
            if (!decoder->track) {
                const auto tracks = co_await decoder->asset->loadTracks(MediaType::video);
                if (tracks.empty())
                    throw MediaError(MediaError::Code::cannotOpen, "The asset has no video");
                decoder->track = tracks.front();
            }
            if (!decoder->reader) {
                VideoTrackReader::Options options;
                options.cachedFrames = 2;
                options.outputSize = fittedStoredSize(*decoder->track, upright, maximum);
                decoder->reader = std::make_unique<VideoTrackReader>(*decoder->track, options);
            }
            const bool exact = before == MediaTime::zero() && after == MediaTime::zero();
            const auto frame = exact ? decoder->reader->frameAt(time) : decoder->reader->frameNear(time, before, after);
            if (!frame || frame->isNull())
                throw MediaError(MediaError::Code::cannotDecode, "No frame is shown at that time");
            image = upright ? uprightImage(frame->image, decoder->track->preferredTransform) : frame->image;
            // The picture outlives the decoder's own buffers.
            image.detach();
            actual = frame->presentationTime;
        } catch (...) {
            image = QImage();
            failure = std::current_exception();
        }
        // A burst of requests shares one open decoder; between bursts nothing is held
        // open (an editor asks about many sources).
        if (--decoder->outstanding == 0)
            decoder->reader.reset();
        completion(std::move(image), actual, failure);
    });
}

} // namespace media
