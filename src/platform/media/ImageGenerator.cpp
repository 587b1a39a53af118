#include "platform/media/ImageGenerator.h"

#include "platform/media/MediaError.h"
#include "platform/runtime/BackgroundExecutor.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/media/VideoTrackReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include <QTransform>

namespace media {

// What the requests share; touched only on the generator's serial executor, but for
// the stop flag.
struct ImageGenerator::Decoder {
    std::shared_ptr<Asset> asset;
    std::unique_ptr<VideoTrackReader> reader;
    AssetTrackPtr track;
    std::atomic<bool> stopped{false};
    // Requests made and not yet answered: the decoder closes when none is left, unless
    // it is kept open (set before the first request).
    std::atomic<int> outstanding{0};
    bool keepsOpen = false;
    std::atomic<std::int64_t> opens{0};
    // Requests are numbered as made; those up to `cancelledThrough` are not decoded.
    std::atomic<std::uint64_t> made{0};
    std::atomic<std::uint64_t> cancelledThrough{0};
    // Single requests cancelled before they began. Requests begin in the order made, so
    // one numbered up to `begun` is never waited for again and is not kept here.
    runtime::Mutex mutex;
    std::uint64_t begun TOVO_GUARDED_BY(mutex) = 0;
    std::unordered_set<std::uint64_t> cancelled TOVO_GUARDED_BY(mutex);

    // Whether request `number`, beginning now, was cancelled on its own.
    bool beginCancelled(std::uint64_t number)
    {
        runtime::MutexLock lock(mutex);
        begun = std::max(begun, number);
        return cancelled.erase(number) > 0;
    }
};

namespace {

[[noreturn]] void failToTurn()
{
    throw MediaError(MediaError::Code::cannotDecode, "The video's transform is not a right-angle turn");
}

// The stored size whose upright picture fits `maximum`, keeping the aspect.
QSize fittedStoredSize(const AssetTrack& track, bool upright, QSizeF maximum)
{
    const QSizeF stored = track.naturalSize;
    if (maximum.isEmpty() || stored.isEmpty())
        return stored.toSize();
    if (upright && !track.preferredTransform.isRightAngleTurn())
        failToTurn();
    // A right-angle turn swaps the sides or keeps them; it never scales.
    const bool swaps = upright && track.preferredTransform.a == 0;
    const QSizeF shown = swaps ? stored.transposed() : stored;
    const double scale = std::min({maximum.width() / shown.width(), maximum.height() / shown.height(), 1.0});
    const QSizeF target(stored.width() * scale, stored.height() * scale);
    return QSize(std::max(1, static_cast<int>(std::lround(target.width()))),
                 std::max(1, static_cast<int>(std::lround(target.height()))));
}

QImage uprightImage(const QImage& stored, const AffineTransform& transform)
{
    if (!transform.isRightAngleTurn())
        failToTurn();
    if (transform.a == 1 && transform.b == 0 && transform.c == 0 && transform.d == 1)
        return stored;
    // Only the turn and mirror of the transform: the translation places the picture.
    const QTransform turn(transform.a, transform.b, transform.c, transform.d, 0, 0);
    QImage turned = stored.transformed(turn, Qt::FastTransformation);
    if (turned.isNull())
        throw MediaError(MediaError::Code::cannotDecode, "Cannot turn the picture upright");
    return turned;
}

// `image`, made smaller when it does not fit `maximum` (an empty maximum fits all).
QImage fitted(QImage image, QSizeF maximum)
{
    if (maximum.isEmpty())
        return image;
    const QSize bound(std::max(1, static_cast<int>(std::floor(maximum.width()))),
                      std::max(1, static_cast<int>(std::floor(maximum.height()))));
    if (image.width() <= bound.width() && image.height() <= bound.height())
        return image;
    QImage smaller = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (smaller.isNull())
        throw MediaError(MediaError::Code::cannotDecode, "Cannot scale the picture down");
    return smaller;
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
    // A decoder kept open closes after them, on the thread that used it.
    if (decoder_->keepsOpen)
        runtime::spawn(executor_, [decoder = decoder_]() -> runtime::Task<void> {
            decoder->reader.reset();
            co_return;
        });
}

void ImageGenerator::cancel(std::uint64_t request)
{
    runtime::MutexLock lock(decoder_->mutex);
    if (request > decoder_->begun && request <= decoder_->made.load())
        decoder_->cancelled.insert(request);
}

void ImageGenerator::setKeepsDecoderOpen(bool keeps) { decoder_->keepsOpen = keeps; }

std::int64_t ImageGenerator::decoderOpenCount() const { return decoder_->opens.load(); }

void ImageGenerator::cancelWaiting()
{
    decoder_->cancelledThrough.store(decoder_->made.load());
}

void ImageGenerator::setRequestedTimeTolerance(MediaTime before, MediaTime after)
{
    toleranceBefore_ = before;
    toleranceAfter_ = after;
}

void ImageGenerator::setDecodesInBackground(bool background)
{
    executor_ = runtime::SerialExecutor::create("media.ImageGenerator",
                                                background ? runtime::backgroundExecutor() : nullptr);
}

std::uint64_t ImageGenerator::generateImage(MediaTime time, Completion completion)
{
    auto decoder = decoder_;
    const bool upright = appliesTransform_;
    const QSizeF maximum = maximumSize_;
    const MediaTime before = toleranceBefore_;
    const MediaTime after = toleranceAfter_;
    ++decoder->outstanding;
    const std::uint64_t number = ++decoder->made;
    runtime::spawn(executor_, [decoder, number, time, completion, upright, maximum, before,
                               after]() -> runtime::Task<void> {
        QImage image;
        MediaTime actual = MediaTime::invalid();
        std::exception_ptr failure;
        try {
            const bool cancelled = decoder->beginCancelled(number);
            if (cancelled || decoder->stopped.load() || number <= decoder->cancelledThrough.load())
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
                options.answersOnPictureStart = true;
                options.outputSize = fittedStoredSize(*decoder->track, upright, maximum);
                decoder->reader = std::make_unique<VideoTrackReader>(*decoder->track, options);
                ++decoder->opens;
            }
            const bool exact = before == MediaTime::zero() && after == MediaTime::zero();
            const auto frame = exact ? decoder->reader->frameAt(time) : decoder->reader->frameNear(time, before, after);
            if (!frame || frame->isNull())
                throw MediaError(MediaError::Code::cannotDecode, "No frame is shown at that time");
            image = fitted(upright ? uprightImage(frame->image, decoder->track->preferredTransform) : frame->image,
                           maximum);
            // The picture outlives the decoder's own buffers.
            image.detach();
            actual = frame->presentationTime;
        } catch (...) {
            image = QImage();
            failure = std::current_exception();
        }
        // A burst of requests shares one open decoder; between bursts nothing is held
        // open (an editor asks about many sources).
        if (--decoder->outstanding == 0 && !decoder->keepsOpen)
            decoder->reader.reset();
        completion(std::move(image), actual, failure);
    });
    return number;
}

} // namespace media
