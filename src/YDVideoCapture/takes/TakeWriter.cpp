/*
 * Turns camera frames and sound buffers into one movie file and reports how that went. The first
 * accepted frame opens the writer's session; until then sound is only held, and afterwards each
 * written frame lets held sound follow it. A take closes through finishAt or ends early through
 * writingFailed and fail, and these paths meet in report. Once isOver_ is set, frames, sound and
 * stop calls that still arrive do nothing, even while the file is closing. The wait timer and the
 * writer's completion come back through the output queue with weak references, so neither touches
 * the state from another thread or keeps the writer alive.
 */
#include "YDVideoCapture/takes/TakeWriter.h"

#include "platform/mediaexport/MovieFileWriter.h"
#include "platform/mediaexport/values/ExportError.h"

#include <QFile>

#include <algorithm>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace YDVideoCapture {

namespace {

using media::MediaTime;

// One tick is a nanosecond, the unit of the capture times, so they convert without rounding:
// 1'500'000'000 is 1.5 s.
constexpr std::int32_t kTakeTimescale = 1'000'000'000;
// Sound never runs further ahead of the newest written picture.
const MediaTime kSoundLead(1, 2);
// Frame times of the last 2 s are kept.
const MediaTime kRecent(2, 1);

MediaTime timeOf(std::int64_t nanoseconds) { return MediaTime(nanoseconds, kTakeTimescale); }

int pixelFormatOf(capture::PixelFormat format)
{
    // No default case, so a compiler can warn when a format is added; the return after the switch
    // serves values outside the enumeration.
    switch (format) {
    case capture::PixelFormat::nv12:
        return AV_PIX_FMT_NV12;
    case capture::PixelFormat::yuyv:
        return AV_PIX_FMT_YUYV422;
    case capture::PixelFormat::mjpeg:
        return AV_PIX_FMT_YUVJ422P;
    }
    return AV_PIX_FMT_NV12;
}

// The buffer's sound with `channels` channels: mono spread to both sides, stereo mixed down.
std::vector<float> soundFor(const capture::AudioBuffer& buffer, int channels)
{
    // Samples are interleaved: channel c of frame f stands at f * channels + c.
    const auto& samples = *buffer.samples;
    if (buffer.channels == channels)
        return samples;
    const int frames = buffer.frames();
    std::vector<float> converted(static_cast<std::size_t>(frames * channels));
    for (int frame = 0; frame < frames; ++frame) {
        // The average keeps the level in range: stereo 0.2 and 0.6 become mono 0.4, and mono 0.3
        // becomes 0.3 on both sides.
        float sum = 0;
        for (int channel = 0; channel < buffer.channels; ++channel)
            sum += samples[static_cast<std::size_t>(frame * buffer.channels + channel)];
        const float value = sum / static_cast<float>(buffer.channels);
        for (int channel = 0; channel < channels; ++channel)
            converted[static_cast<std::size_t>(frame * channels + channel)] = value;
    }
    return converted;
}

} // namespace

TakeWriter::TakeWriter(QUrl url, const TakeRecipe& recipe, std::shared_ptr<runtime::Executor> queue,
                       std::shared_ptr<runtime::Clock> clock)
    : url_(std::move(url)),
      turn_(recipe.angle),
      videoSettings_(recipe.videoSettings),
      audioSettings_(recipe.audioSettings),
      transform_(recipe.transform),
      queue_(std::move(queue)),
      clock_(std::move(clock))
{
}

// Dropping the writer in mid-take cancels the wait and reports nothing: onFinish isn't called from
// here.
TakeWriter::~TakeWriter()
{
    if (endWait_)
        endWait_->cancel();
}

void TakeWriter::checkQueue() const
{
    // Checked only in builds with Qt's assertions on.
    Q_ASSERT_X(queue_->isCurrent(), "TakeWriter", "called off the session's output queue");
}

QString TakeWriter::writerFailure(const QString& otherwise) const
{
    // An exception_ptr can't be read directly, so it is rethrown to get its text; without an
    // error, or with one that isn't a std::exception, `otherwise` is used.
    if (writer_)
        if (const std::exception_ptr error = writer_->error()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& failure) {
                return QString::fromUtf8(failure.what());
            } catch (...) {
            }
        }
    return otherwise;
}

void TakeWriter::start(const MediaTime& from)
{
    checkQueue();
    if (writer_ || isOver_)
        throw CaptureError(CaptureError::Code::alreadyRecording);
    // A file already at this path is removed first, so the take starts from nothing.
    QFile::remove(url_.toLocalFile());
    mediaexport::MovieFileWriter::Settings settings;
    settings.path = url_.toLocalFile();
    settings.size = QSize(videoSettings_.width, videoSettings_.height);
    settings.fileType = mediaexport::OutputFileType::quickTimeMovie;
    const bool hevc = videoSettings_.codec == CaptureCodec::hevc;
    settings.preset = hevc ? mediaexport::ExportPreset::hevcHighestQuality : mediaexport::ExportPreset::highestQuality;
    // The fastest presets that hold real time on a laptop (x264 veryfast about one core
    // per second of 1080 x 1920, x265 ultrafast about two and a half).
    settings.encoderPreset = hevc ? "ultrafast" : "veryfast";
    settings.crf = hevc ? 24 : 20;
    // Rounded to a whole rate of at least 1: 29.97 gives 30, and 0.2 gives 1 instead of 0.
    settings.nominalFrameRate = std::max(1, static_cast<int>(std::lround(videoSettings_.frameRate)));
    settings.queueLength = framesAtOnce;
    if (audioSettings_)
        settings.audio = mediaexport::MovieFileWriter::Settings::Audio{audioSettings_->sampleRate, audioSettings_->channels};
    settings.transform = transform_;
    settings.fragmentSeconds = fragmentSeconds;
    settings.keyFrameSeconds = 1;
    settings.pictureFormat = pixelFormatOf(videoSettings_.pixelFormat);
    settings.ownerOnly = true;
    writer_ = std::make_unique<mediaexport::MovieFileWriter>(std::move(settings));
    // On failure the writer is dropped and isOver_ stays false, so start may be called again. The
    // text is fetched before the reset, which destroys the error with the writer.
    if (!writer_->startWriting()) {
        const QString text = writerFailure(QStringLiteral("the take's file couldn't be opened"));
        writer_.reset();
        QFile::remove(url_.toLocalFile());
        throw CaptureError::recordingFailed(text);
    }
    from_ = from;
}

bool TakeWriter::takesPictures() const
{
    checkQueue();
    return writer_ && !isOver_ && writer_->isReadyForMoreMediaData();
}

void TakeWriter::appendVideo(const capture::CameraFrame& frame)
{
    checkQueue();
    if (isOver_ || !writer_)
        return;
    // A writer that failed since the last frame is noticed here, so the take ends with the next
    // frame the camera sends.
    if (writer_->status() == mediaexport::MovieFileWriter::Status::failed) {
        writingFailed(QStringLiteral("the take's file couldn't be written"));
        return;
    }
    const MediaTime time = timeOf(frame.time);
    // The frame that reaches the stop isn't written; its time closes the take, so the last picture
    // lasts until then. If it comes more than a frame length late, the stop itself is the end.
    // With a stop at 10.00 s and frames of 1/30 s, a frame at 10.02 ends the take at 10.02, one at
    // 10.50 ends it at 10.00. This stands before the picture checks, so a frame without a picture
    // ends the take too.
    if (until_ && time >= *until_) {
        finishAt(time > *until_ + frameLength_ ? *until_ : time);
        return;
    }
    if (!first_ && time < from_)
        return;
    // Without a picture the size is empty and differs from filmedSize_, so one comparison drops
    // both pictureless frames and frames of another size. Times must also rise strictly from one
    // written frame to the next.
    const std::optional<QSize> size = frame.picture ? std::optional(frame.size()) : std::nullopt;
    if (first_ && ((!recent_.empty() && time <= recent_.back()) || size != filmedSize_))
        return;
    // Until a frame passes this, first_ stays unset and the next frame may become the first.
    if (!size || !writer_->isReadyForMoreMediaData())
        return;
    const bool isFirst = !first_;
    if (isFirst) {
        // The session must start before the first append, at that frame's own time. Held sound
        // that ended by then is dropped, but a buffer that spans the moment stays whole: with a
        // first frame at 5.00 s, sound from 4.97 to 4.99 goes and sound from 4.99 to 5.01 stays.
        writer_->startSession(time);
        first_ = time;
        std::erase_if(heldAudio_, [&](const capture::AudioBuffer& buffer) {
            return timeOf(buffer.time + buffer.duration()) <= time;
        });
        filmedSize_ = size;
        // The size as shown after the transform: 1920 x 1080 with a quarter turn gives 1080 x
        // 1920.
        size_ = transform_.mapRect(QRectF(0, 0, size->width(), size->height())).size();
    }
    if (!writer_->appendFrame(frame.picture, time)) {
        writingFailed(QStringLiteral("the take's file couldn't be written"));
        return;
    }
    // Reached only after a successful append, so recent_ holds times of written frames alone.
    learn(time, timeOf(frame.duration));
    if (isFirst && onFirstVideoFrame) {
        auto told = std::move(onFirstVideoFrame);
        onFirstVideoFrame = nullptr;
        told(frame);
    }
    writeHeldAudio(time + kSoundLead);
}

void TakeWriter::learn(const MediaTime& time, const MediaTime& duration)
{
    // The camera's own duration wins; without one the gap to the previous frame counts, so times
    // 1.00 and 1.04 give 0.04 s. If neither is usable the last length stays, at first 1/30 s.
    if (duration.isNumeric() && duration > MediaTime::zero())
        frameLength_ = duration;
    else if (!recent_.empty() && time > recent_.back())
        frameLength_ = time - recent_.back();
    recent_.push_back(time);
    const MediaTime oldest = time - kRecent;
    // The time just added is never older than the limit, so recent_ is never empty once a frame
    // was written.
    while (!recent_.empty() && recent_.front() < oldest)
        recent_.pop_front();
}

void TakeWriter::appendAudio(const capture::AudioBuffer& buffer)
{
    checkQueue();
    if (isOver_ || !writer_ || !audioSettings_ || !buffer.samples || buffer.frames() == 0)
        return;
    const MediaTime end = timeOf(buffer.time + buffer.duration());
    // Sound that ends by the first picture, or by `from` while there is none, can't be part of the
    // take.
    if (!(end > (first_ ? *first_ : from_)))
        return;
    heldAudio_.push_back(buffer);
    if (first_ && !recent_.empty())
        writeHeldAudio(recent_.back() + kSoundLead);
}

void TakeWriter::writeHeldAudio(const MediaTime& upTo)
{
    if (!first_ || !audioSettings_)
        return;
    // Buffers leave oldest first and stop at the limit or when the writer is full; the rest wait
    // for a later call. With the newest picture at 4.0 s the limit is 4.5 s: a buffer starting at
    // 4.49 goes, one at 4.50 stays.
    while (!heldAudio_.empty() && timeOf(heldAudio_.front().time) < upTo && writer_->isReadyForMoreAudio()) {
        // Taken out of the queue before the append, because a failure clears heldAudio_.
        const capture::AudioBuffer buffer = std::move(heldAudio_.front());
        heldAudio_.pop_front();
        if (!writer_->appendAudio(soundFor(buffer, audioSettings_->channels), timeOf(buffer.time))) {
            writingFailed(QStringLiteral("the take's file couldn't be written"));
            return;
        }
    }
}

void TakeWriter::end(const MediaTime& at)
{
    checkQueue();
    if (isOver_ || !writer_ || until_)
        return;
    until_ = at;
    // The stop may lie before frames already written. The scan runs from the oldest kept time, so
    // written frames at 9.97, 10.00 and 10.03 with a stop at 9.99 end the take at 10.00.
    for (const MediaTime& written : recent_)
        if (written >= at) {
            finishAt(written);
            return;
        }
    // No picture at or after the stop yet: wait for one, at most 2.0 s.
    std::weak_ptr<TakeWriter> weak = weak_from_this();
    auto queue = queue_;
    const auto deadline = clock_->now() + std::chrono::duration_cast<runtime::Clock::Duration>(
                                              std::chrono::duration<double>(endWaitSeconds));
    // The timer's callback only enqueues, using its own copy of the queue; the decision is made on
    // the queue, where isOver_ tells whether a frame ended the take meanwhile.
    endWait_ = clock_->schedule(deadline, [weak, queue] {
        queue->enqueue([weak] {
            const auto self = weak.lock();
            if (!self || self->isOver_)
                return;
            self->endWait_.reset();
            // With no later frame the last picture gets one frame length: written at 7.00 with
            // 0.04 s frames, the take ends at 7.04.
            if (!self->first_ || self->recent_.empty())
                self->fail(QStringLiteral("the camera sent no picture"));
            else
                self->finishAt(self->recent_.back() + self->frameLength_);
        });
    });
}

void TakeWriter::finishAt(MediaTime end)
{
    // A take needs a positive length: a stop at or before the first frame's time fails.
    if (!writer_ || !first_ || end <= *first_) {
        fail(QStringLiteral("the camera sent no picture"));
        return;
    }
    if (endWait_) {
        endWait_->cancel();
        endWait_.reset();
    }
    // Sound that starts before the end must go in while the writer still accepts it. This write
    // can itself fail and report, hence the check after it.
    writeHeldAudio(end);
    if (isOver_)
        return;
    isOver_ = true;
    heldAudio_.clear();
    writer_->markAsFinished();
    writer_->endSession(end);
    const CaptureTakeResult result{.url = url_, .duration = (end - *first_).seconds(), .size = size_};
    std::weak_ptr<TakeWriter> weak = weak_from_this();
    auto queue = queue_;
    // The result is copied into the callback and reported only if the writer completed. If the
    // last owner lets go while the file closes, nobody is told.
    writer_->finishWriting([weak, queue, result] {
        queue->enqueue([weak, result] {
            const auto self = weak.lock();
            if (!self)
                return;
            if (self->writer_->status() == mediaexport::MovieFileWriter::Status::completed) {
                self->report(result);
                return;
            }
            // A failure to close takes the same path as a failed write, so a disk that fills up
            // here can still leave a kept take.
            self->writingFailed(QStringLiteral("the take's file couldn't be closed"));
        });
    });
}

void TakeWriter::writingFailed(const QString& otherwise)
{
    // Any cause other than a full disk loses the take: fail deletes the file.
    if (!writer_ || !mediaexport::isOutOfSpace(writer_->error())) {
        fail(writerFailure(otherwise));
        return;
    }
    // The disk has no room for more: the whole fragments written so far are the take,
    // and the session says why it ended.
    ranOutOfRoom_ = true;
    const std::optional<double> kept = writer_->keptSeconds();
    if (!kept || !first_) {
        fail(CaptureError::diskFullText());
        return;
    }
    isOver_ = true;
    if (endWait_) {
        endWait_->cancel();
        endWait_.reset();
    }
    heldAudio_.clear();
    // The file stays in place, unlike in fail, and the duration is what the writer kept, not the
    // time filmed.
    report(CaptureTakeResult{.url = url_, .duration = *kept, .size = size_});
}

void TakeWriter::fail(const QString& text)
{
    isOver_ = true;
    if (endWait_) {
        endWait_->cancel();
        endWait_.reset();
    }
    heldAudio_.clear();
    // Only a writer still writing is cancelled. The file is deleted before the report, so the
    // listener never learns of a failure while the partial file is still awaiting removal.
    if (writer_ && writer_->status() == mediaexport::MovieFileWriter::Status::writing)
        writer_->cancelWriting();
    QFile::remove(url_.toLocalFile());
    report(CaptureError::recordingFailed(text));
}

void TakeWriter::report(TakeOutcome outcome)
{
    // Both handlers are cleared before the call, so a second report finds nothing to run, and the
    // local copy keeps the callable alive while it runs.
    onFirstVideoFrame = nullptr;
    auto finish = std::move(onFinish);
    onFinish = nullptr;
    if (finish)
        finish(std::move(outcome));
}

} // namespace YDVideoCapture
