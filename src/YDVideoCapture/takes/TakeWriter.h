#pragma once
// Writes one take: a QuickTime movie, readable by its owner only (0600), of the camera's
// frames (libx264 or libx265, in 10 s fragments, a key frame a second, the take's turn
// as the track's display matrix) and the microphone's sound (AAC 48 kHz), from the first
// frame at or after `from` to the stop time, and reports the file's length and upright
// size or a failure text.
//
//   auto writer = std::make_shared<TakeWriter>(url, recipe, outputQueue, clock);
//   writer->onFinish = [](TakeOutcome outcome) { ... };
//   writer->start(from);                          // throws CaptureError
//   writer->appendVideo(frame);  writer->appendAudio(buffer);   // for every buffer
//   writer->end(stopTime);       // finishes at the first frame at or after it, or 2.0 s later
//
// Threads: every call on `queue` (checked); `onFinish` and `onFirstVideoFrame` run there
// too, each at most once. Nothing waits: frames the encoder cannot take yet are dropped,
// sound is held and written once the picture caught up (never more than 0.5 s ahead of
// it). Failures delete the partial file and report `recordingFailed` with a text; but a
// disk with no room for more ends the take with what its whole fragments hold (a
// success, `ranOutOfRoom()` set), and only a take with no whole fragment yet fails, with
// `CaptureError::diskFullText()`.

#include "YDVideoCapture/session/CaptureError.h"
#include "YDVideoCapture/session/CaptureSessionControlling.h"
#include "YDVideoCapture/takes/TakeRecipe.h"
#include "platform/capture/CameraFrame.h"
#include "platform/media/MediaTime.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Executor.h"

#include <QSizeF>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace mediaexport {
class MovieFileWriter;
}

namespace YDVideoCapture {

// A take's end: its result, or the failure.
using TakeOutcome = std::variant<CaptureTakeResult, CaptureError>;

class TakeWriter : public std::enable_shared_from_this<TakeWriter> {
public:
    // Waits this long for a frame at or after the stop time.
    static constexpr double endWaitSeconds = 2.0;
    // Frames the encoder takes before it has room again: more given at once are dropped.
    static constexpr int framesAtOnce = 6;
    // Movie fragments of this many seconds: a crash keeps the take up to the last one.
    static constexpr double fragmentSeconds = 10;

    TakeWriter(QUrl url, const TakeRecipe& recipe, std::shared_ptr<runtime::Executor> queue,
               std::shared_ptr<runtime::Clock> clock);
    ~TakeWriter();
    TakeWriter(const TakeWriter&) = delete;
    TakeWriter& operator=(const TakeWriter&) = delete;

    std::function<void(TakeOutcome)> onFinish;
    std::function<void(const capture::CameraFrame&)> onFirstVideoFrame;

    const QUrl& url() const { return url_; }
    // The recipe's angle.
    double turn() const { return turn_; }
    // The first frame's rectangle after the transform; empty until then.
    QSizeF size() const { return size_; }
    bool isOver() const { return isOver_; }
    // The take ended because its disk had no room for more (kept or failed).
    bool ranOutOfRoom() const { return ranOutOfRoom_; }
    // Whether a frame given now would reach the encoder: started, not over, and the
    // encoder has room (a frame given while it has none is dropped).
    bool takesPictures() const;

    // Opens the file; frames earlier than `from` never become the first. Throws
    // CaptureError: `alreadyRecording` when started before or over, else
    // `recordingFailed`.
    void start(const media::MediaTime& from);
    void appendVideo(const capture::CameraFrame& frame);
    void appendAudio(const capture::AudioBuffer& buffer);
    // The stop time; a second one is ignored.
    void end(const media::MediaTime& at);

private:
    void learn(const media::MediaTime& time, const media::MediaTime& duration);
    void writeHeldAudio(const media::MediaTime& upTo);
    void finishAt(media::MediaTime end);
    // The file could not be written on or closed: kept or failed, by why.
    void writingFailed(const QString& otherwise);
    void fail(const QString& text);
    void report(TakeOutcome outcome);
    void checkQueue() const;
    QString writerFailure(const QString& otherwise) const;

    const QUrl url_;
    const double turn_;
    const TakeVideoSettings videoSettings_;
    const std::optional<TakeAudioSettings> audioSettings_;
    const media::AffineTransform transform_;
    const std::shared_ptr<runtime::Executor> queue_;
    const std::shared_ptr<runtime::Clock> clock_;

    std::unique_ptr<mediaexport::MovieFileWriter> writer_;
    media::MediaTime from_ = media::MediaTime::invalid();
    std::optional<media::MediaTime> until_;
    std::optional<media::MediaTime> first_;
    std::deque<media::MediaTime> recent_;
    media::MediaTime frameLength_{1, 30};
    std::optional<QSize> filmedSize_;
    QSizeF size_;
    std::deque<capture::AudioBuffer> heldAudio_;
    std::shared_ptr<runtime::ClockTimer> endWait_;
    bool isOver_ = false;
    bool ranOutOfRoom_ = false;
};

} // namespace YDVideoCapture
