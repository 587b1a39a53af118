#pragma once
// Still pictures of a video asset at chosen times, made off the calling thread:
// the first video track decoded near the time (within the tolerances), scaled to fit
// the maximum size, and turned upright when asked.
//
//   auto generator = media::ImageGenerator::make(asset);
//   generator->setAppliesPreferredTrackTransform(true);
//   generator->setMaximumSize({160, 160});
//   generator->setRequestedTimeTolerance(MediaTime(150, 600), MediaTime(150, 600));
//   generator->generateImage(MediaTime(750, 600), [](QImage image, MediaTime actual, std::exception_ptr error) {...});
//
// Settings are made before the first request. Requests run one at a time on the
// generator's own serial executor (on the thread pool, or at the lowest priority on
// runtime::backgroundExecutor when asked; in the order made, so requests in time order decode
// forward without seeking) and share one decoder while more of them wait; it is closed
// when the last waiting request is answered. The completion runs
// on a pool thread with the picture, or a null picture and the failure (MediaError for
// an asset without video, a time that shows no frame, or a track transform that is not
// a right-angle turn: a picture is never null without a failure). The picture always
// fits the maximum size; only the turn of the track's transform is applied, never a
// scale. Outside data: read through
// VideoTrackReader (regular local files only). Destroying the generator cancels the
// decoding of requests still waiting; their completions still run, with a failure.
// cancelWaiting() does the same without destroying it. A caller that asks one picture at
// a time through a whole file (sampling a take) keeps the decoder open between its
// requests instead (setKeepsDecoderOpen): it closes once the generator is gone and its
// requests are answered.

#include "platform/media/Asset.h"
#include "platform/media/MediaTime.h"
#include "platform/runtime/Executor.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include <QImage>
#include <QSizeF>

namespace media {

class ImageGenerator {
    struct Private {};

public:
    using Completion = std::function<void(QImage image, MediaTime actualTime, std::exception_ptr error)>;

    static std::shared_ptr<ImageGenerator> make(std::shared_ptr<Asset> asset);
    ImageGenerator(Private, std::shared_ptr<Asset> asset);
    ~ImageGenerator();

    // Turn pictures upright with the track's preferred transform (default off).
    void setAppliesPreferredTrackTransform(bool applies) { appliesTransform_ = applies; }
    // The picture fits inside this size, keeping its aspect; never enlarged. An empty
    // size keeps the stored size.
    void setMaximumSize(QSizeF size) { maximumSize_ = size; }
    // How far before and after the asked time the picture may be; zero (the default)
    // asks for the exact frame shown at the time.
    void setRequestedTimeTolerance(MediaTime before, MediaTime after);
    // Decode at the lowest priority (runtime::backgroundExecutor), yielding the cores
    // to everything else (a playing preview) and taking what they leave; off by default.
    void setDecodesInBackground(bool background);
    // Keep the decoder open from one request to the next, however far apart they come,
    // until the generator is destroyed; off by default. Requests in time order get the
    // pictures a decoder opened for each would give; one back in time within a tolerance
    // may get another picture inside it (decoding stands past the key frame there).
    void setKeepsDecoderOpen(bool keeps);

    // Returns the request's number, for cancel().
    std::uint64_t generateImage(MediaTime time, Completion completion);

    // Requests made so far and not yet begun are answered with a failure
    // (runtime::CancellationError) instead of being decoded; one being decoded finishes,
    // and later requests decode as usual. Any thread.
    void cancelWaiting();
    // The one request, when it has not begun: answered as cancelWaiting() answers it.
    // Nothing happens to one begun or answered already. Any thread.
    void cancel(std::uint64_t request);

    // Decoders opened so far: what a test checks to know the file was not opened again.
    std::int64_t decoderOpenCount() const;

    struct Decoder;

private:
    std::shared_ptr<Asset> asset_;
    std::shared_ptr<runtime::SerialExecutor> executor_;
    std::shared_ptr<Decoder> decoder_;
    bool appliesTransform_ = false;
    QSizeF maximumSize_;
    MediaTime toleranceBefore_ = MediaTime::zero();
    MediaTime toleranceAfter_ = MediaTime::zero();
};

} // namespace media
