#pragma once
// Writes a composition to a movie file: its video drawn frame by frame by the video
// composition (a custom compositor's requests, or the standard layer instructions),
// an optional overlay pass drawn over every composed frame, its audio mixed by the
// audio mix, encoded (H.264 with libx264, or HEVC with libx265; AAC) and muxed with
// libavformat into a QuickTime movie or an MPEG-4 file.
//
//   auto session = mediaexport::ExportSession::make(composition, mediaexport::ExportPreset::highestQuality);
//   session->setVideoComposition(videoComposition);
//   session->setAudioMix(mix);
//   session->setShouldOptimizeForNetworkUse(true);
//   co_await session->exportTo(url, mediaexport::ExportSession::fileTypeFor(url)); // throws
//
// The file is written under a temporary name in the destination's folder and renamed
// to the destination only once complete, so a failed or cancelled export never leaves
// a broken file under the final name (an earlier file there stays until the rename
// replaces it). Optimised for network use, the movie's index is moved before its media.
//
// A session exports once. Its status, progress and error may be read from any thread
// while it runs; `cancelExport` may be called from any thread. Reading, composing and
// encoding run on threads of the session's own, never on the caller's executor.
// Destroying the session cancels a running export and waits for its threads (the
// completion still runs first); a session held by its own completion is let go on the
// export's thread once the completion returns.
//
// Before the first frame, partial files of this naming that no running export holds
// (left by exports that crashed) are removed from the destination's folder, and when
// the export ends, those of a crashed export to the same destination at any age (one it
// took up again left a file too young for the first sweep); a destination that is a
// folder fails at once.

#include "platform/mediaexport/values/ExportError.h"
#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"
#include "platform/media/VideoComposition.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/ThreadSafety.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QImage>
#include <QRect>
#include <QUrl>

namespace mediaexport {

// What the session encodes with; every preset keeps the video composition's render
// size (or the first video track's upright size without one).
enum class ExportPreset {
    // H.264 (libx264), AAC.
    highestQuality,
    // HEVC (libx265), AAC.
    hevcHighestQuality,
};

enum class OutputFileType {
    // QuickTime movie (".mov").
    quickTimeMovie,
    // MPEG-4 (".mp4", ".m4v").
    mpeg4,
};

class ExportSession : public std::enable_shared_from_this<ExportSession> {
protected:
    struct Private {};

public:
    enum class Status { unknown, waiting, exporting, completed, failed, cancelled };

    // Draws over a composed frame (render size, kDecodedPixelFormat) at composition time
    // `time`; called once per frame on a thread of the session. What it throws fails the
    // export with ExportError::overlayFailed.
    using OverlayPass = std::function<void(QImage& frame, const media::MediaTime& time)>;
    // Whether the overlay pass draws anything at composition time `time`; called on a
    // thread of the session, ahead of the frame.
    using OverlayTimes = std::function<bool(const media::MediaTime& time)>;
    // Where in the frame the overlay pass may draw at composition time `time` (it
    // draws nothing outside it); called on a thread of the session just before the
    // pass. A frame nothing else draws on then goes through BGRA around it alone.
    using OverlayReach = std::function<QRect(const media::MediaTime& time)>;

    // The frames an export wrote: `undrawn` went from the decoder to the encoder in
    // YUV, scaled at most (nothing drawn on them); `drawn` went through the compositor
    // (or the standard layers) and the overlay pass in BGRA.
    struct FramePaths {
        std::int64_t undrawn = 0;
        std::int64_t drawn = 0;
    };

    // Null when the preset's encoders are not available.
    static std::shared_ptr<ExportSession> make(std::shared_ptr<const media::Composition> composition,
                                               ExportPreset preset);
    ExportSession(Private, std::shared_ptr<const media::Composition> composition, ExportPreset preset);
    virtual ~ExportSession();
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    // The container the URL's extension names: "mov" (any case) a QuickTime movie,
    // anything else (none included) MPEG-4.
    static OutputFileType fileTypeFor(const QUrl& url);

    const std::shared_ptr<const media::Composition>& composition() const { return composition_; }
    ExportPreset preset() const { return preset_; }

    // Settings; set before the export starts.
    void setVideoComposition(std::shared_ptr<const media::VideoComposition> composition);
    void setAudioMix(std::shared_ptr<const media::AudioMix> mix);
    // Default: from zero over the composition's duration.
    void setTimeRange(const media::MediaTimeRange& range);
    // Default: spectral.
    void setAudioTimePitchAlgorithm(media::AudioTimePitchAlgorithm algorithm);
    void setShouldOptimizeForNetworkUse(bool optimize);
    // Without `drawsAt` the pass is taken to draw over every frame; with it, frames at
    // the times it answers false for are not handed to the pass.
    // Without `reach` it may draw anywhere.
    void setOverlayPass(OverlayPass pass, OverlayTimes drawsAt = nullptr, OverlayReach reach = nullptr);
    void setOutputURL(const QUrl& url);
    void setOutputFileType(OutputFileType type);

    const std::shared_ptr<const media::VideoComposition>& videoComposition() const { return videoComposition_; }
    const std::shared_ptr<const media::AudioMix>& audioMix() const { return audioMix_; }
    media::MediaTimeRange timeRange() const;
    media::AudioTimePitchAlgorithm audioTimePitchAlgorithm() const { return algorithm_; }
    bool shouldOptimizeForNetworkUse() const { return optimizeForNetwork_; }
    QUrl outputURL() const;
    OutputFileType outputFileType() const { return fileType_; }

    // Exports to `url` as `type` and returns when the file is in place. Throws
    // ExportError, or runtime::CancellationError when the awaiting task is cancelled
    // (the export is then cancelled and its temporary file removed) or the session was.
    virtual runtime::Task<void> exportTo(QUrl url, OutputFileType type);

    // The same, to the output URL and type set before, calling `completion` on a thread
    // of the session once the status is final.
    virtual void exportAsynchronously(std::function<void()> completion);

    // Stops a running export (its status becomes `cancelled`, its temporary file is
    // removed); before the start it makes the export end cancelled at once.
    virtual void cancelExport();

    virtual Status status() const;
    // The fraction done, from 0 to 1: frames written over frames to write, the last
    // hundredth kept for finishing the file.
    virtual double progress() const;
    // The failure of a `failed` export (an ExportError); null otherwise.
    virtual std::exception_ptr error() const;
    // So far; any thread.
    FramePaths framePaths() const;

    struct Run;

private:
    void perform(Run& run);
    void finishRun(Status status, std::exception_ptr error);

    std::shared_ptr<const media::Composition> composition_;
    ExportPreset preset_;
    std::shared_ptr<const media::VideoComposition> videoComposition_;
    std::shared_ptr<const media::AudioMix> audioMix_;
    std::optional<media::MediaTimeRange> timeRange_;
    media::AudioTimePitchAlgorithm algorithm_ = media::AudioTimePitchAlgorithm::spectral;
    bool optimizeForNetwork_ = false;
    OverlayPass overlayPass_;
    OverlayTimes overlayTimes_;
    OverlayReach overlayReach_;
    OutputFileType fileType_ = OutputFileType::mpeg4;

    mutable runtime::Mutex mutex_;
    QUrl outputURL_ TOVO_GUARDED_BY(mutex_);
    Status status_ TOVO_GUARDED_BY(mutex_) = Status::unknown;
    std::exception_ptr error_ TOVO_GUARDED_BY(mutex_);
    std::atomic<bool> cancelRequested_{false};
    std::atomic<double> progress_{0};
    std::atomic<std::int64_t> undrawnFrames_{0};
    std::atomic<std::int64_t> drawnFrames_{0};
    std::shared_ptr<Run> run_ TOVO_GUARDED_BY(mutex_);
    // Runs the export; joined by the destructor.
    std::thread worker_ TOVO_GUARDED_BY(mutex_);
};

} // namespace mediaexport
