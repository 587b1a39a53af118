#pragma once
// A movie file written picture by picture, as a camera or a segmenter produces them:
// the caller fills 8-bit 4:2:0 pictures (or hands camera pictures in any 8-bit YUV
// format) and appends each at its presentation time, and may append sound with its
// time; an encoding thread of the writer's own encodes them (libx265 or libx264 and
// AAC, see MovieWriter.h) into a QuickTime movie or an MPEG-4 file, and finishing
// reports back through a completion handler once the file is complete.
//
//   mediaexport::MovieFileWriter writer({.path = partial, .size = {1920, 1080}, .fullRange = true});
//   if (!writer.startWriting()) throw ...writer.error()...;
//   writer.startSession(start);
//   while (!writer.isReadyForMoreMediaData()) wait a little;   // the queue is bounded
//   auto picture = writer.makePicture();  fill picture.plane(0) ...;  writer.append(std::move(picture), t);
//   writer.markAsFinished();  writer.endSession(end);
//   writer.finishWriting([] { ... });     // runs on the encoding thread when done
//
// Timing: presentation times strictly increase; movie time zero is the session start,
// and the last picture lasts until the session end. Sound is placed by its time: what
// lies before the session start or after its end is cut, a gap is filled with silence
// and an overlap dropped; it is encoded only as far as the pictures have come (so it
// never ends past the last picture's end). The video track carries `transform` as its
// display matrix; with `fragmentSeconds` the movie is written in fragments, so a
// process that dies keeps what was written up to the last fragment, and a disk that
// fills keeps it too: the write that finds no room fails the writer, and the file is
// first cut back to its whole fragments (`keptSeconds`).
// Threads: one owner calls everything but the status and error reads, which any thread
// may make; the completion runs on the encoding thread. Cancelling (or destroying the
// writer) stops the encoding thread and interrupts file writes; the file is left as it
// is for the caller to remove. Failures: `status()` becomes failed and `error()` holds
// an ExportError (or std::bad_alloc).

#include "platform/media/AffineTransform.h"
#include "platform/media/MediaTime.h"
#include "platform/mediaexport/ExportSession.h"
#include "platform/mediaexport/MovieWriter.h"
#include "platform/mediaexport/values/EncoderSettings.h"
#include "platform/runtime/ThreadSafety.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QSize>
#include <QString>

namespace mediaexport {

// One 8-bit 4:2:0 picture: plane 0 is luma at full size, planes 1 and 2 the chroma at
// half size (rounded up). Rows may be longer than the picture (bytesPerLine).
class PlanarPicture {
public:
    PlanarPicture() = default;
    bool isNull() const { return !frame_; }
    QSize size() const;
    std::uint8_t* plane(int index);
    int bytesPerLine(int index) const;
    int planeWidth(int index) const;
    int planeHeight(int index) const;

private:
    friend class MovieFileWriter;
    detail::FramePtr frame_;
};

class MovieFileWriter {
public:
    enum class Status { unknown, writing, completed, failed, cancelled };

    struct Settings {
        QString path;
        QSize size;
        OutputFileType fileType = OutputFileType::quickTimeMovie;
        ExportPreset preset = ExportPreset::hevcHighestQuality;
        // Presentation times are kept at this timescale.
        std::int32_t timescale = 60000;
        // The rate the stream is described with (and key frames spaced by).
        int nominalFrameRate = 30;
        // Pictures whose luma is data (0...255), such as masks.
        bool fullRange = false;
        // See MovieSettings: empty and -1 keep the export's own.
        std::string encoderPreset;
        int crf = -1;
        // Pictures waiting for the encoder before the writer stops being ready.
        int queueLength = 4;
        // Sound, appended with appendAudio and encoded as AAC.
        struct Audio {
            int sampleRate = encoder::audioSampleRate;
            int channels = 2;
        };
        std::optional<Audio> audio;
        // The video track's display matrix.
        media::AffineTransform transform;
        // See MovieSettings: fragments and the key frame spacing; 0 keeps the export's own.
        double fragmentSeconds = 0;
        double keyFrameSeconds = 0;
        // The format (an AVPixelFormat) of pictures given to appendFrame, which the
        // encoder takes as it is when it can; others are converted on the encoding thread.
        int pictureFormat = -1;
        // Seconds of sound waiting for the encoder before it stops being ready for more.
        double audioQueueSeconds = 2;
        // See MovieSettings: the file is made 0600 rather than under the umask.
        bool ownerOnly = false;
    };

    explicit MovieFileWriter(Settings settings);
    ~MovieFileWriter();
    MovieFileWriter(const MovieFileWriter&) = delete;
    MovieFileWriter& operator=(const MovieFileWriter&) = delete;

    // Opens the encoder and the file and starts the encoding thread. False (status
    // failed, error set) when it cannot.
    bool startWriting();
    // Movie time zero; before the first append.
    void startSession(const media::MediaTime& start);
    // Writing, and fewer pictures wait than the queue holds.
    bool isReadyForMoreMediaData() const;
    // A new picture of the movie's size; throws std::bad_alloc.
    PlanarPicture makePicture() const;
    // Queues a picture; false when the writer is not writing (failed, cancelled,
    // finishing) or the time is not after the last one.
    bool append(PlanarPicture picture, const media::MediaTime& time);
    // The same for a picture of the movie's size in any 8-bit YUV format, shared rather
    // than copied; it is converted on the encoding thread when the encoder cannot take it.
    bool appendFrame(std::shared_ptr<const AVFrame> picture, const media::MediaTime& time);
    // Writing with sound, and less than the sound queue holds is waiting.
    bool isReadyForMoreAudio() const;
    // Queues interleaved sound whose first frame plays at `time`; false when the writer
    // has no sound or is not writing.
    bool appendAudio(std::vector<float> samples, const media::MediaTime& time);
    // No more pictures will come.
    void markAsFinished();
    // Where the movie ends: the last picture lasts until then.
    void endSession(const media::MediaTime& end);
    // Encodes what is queued, writes the index and closes the file, then calls
    // `completion` on the encoding thread (at once on the caller's thread when the
    // writer is not writing). Look at status() afterwards.
    void finishWriting(std::function<void()> completion);
    // Stops writing; the file stays as far as it was written.
    void cancelWriting();

    Status status() const;
    std::exception_ptr error() const;
    // A fragmented movie that failed for want of room (isOutOfSpace of `error()`): the
    // length of the whole fragments the file was cut back to, seconds. None otherwise,
    // and when no whole fragment had been written.
    std::optional<double> keptSeconds() const;

private:
    struct Queued {
        detail::FramePtr frame;
        std::int64_t time = 0;
        // Sound instead of a picture: interleaved, starting at `time`.
        std::vector<float> sound;
        bool isSound = false;
    };
    struct SoundLine;

    void encodeLoop();
    void stopThread();
    bool enqueue(Queued queued);

    Settings settings_;
    std::unique_ptr<detail::MovieWriter> movie_; // the encoding thread's once started
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::int64_t sessionStart_ = 0;
    std::optional<std::int64_t> lastTime_;
    bool finishing_ = false;

    mutable runtime::Mutex mutex_;
    std::condition_variable wake_;
    std::deque<Queued> queue_ TOVO_GUARDED_BY(mutex_);
    std::size_t queuedPictures_ TOVO_GUARDED_BY(mutex_) = 0;
    std::int64_t queuedSoundFrames_ TOVO_GUARDED_BY(mutex_) = 0;
    std::optional<std::int64_t> end_ TOVO_GUARDED_BY(mutex_);
    std::function<void()> completion_ TOVO_GUARDED_BY(mutex_);
    bool finishRequested_ TOVO_GUARDED_BY(mutex_) = false;
    bool quit_ TOVO_GUARDED_BY(mutex_) = false;
    Status status_ TOVO_GUARDED_BY(mutex_) = Status::unknown;
    std::exception_ptr error_ TOVO_GUARDED_BY(mutex_);
    std::optional<double> keptSeconds_ TOVO_GUARDED_BY(mutex_);
};

} // namespace mediaexport
