/*
 * Encodes pictures and sound handed in by a caller into a movie file on a thread of its own.
 * startWriting opens the detail::MovieWriter and starts encodeLoop; the append calls turn times
 * into ticks counted from the session's start and put the data on one queue, which encodeLoop
 * takes in order. A mutex guards the queue, its counts, the status and the requests to finish or
 * quit, and wake_ rouses the loop for each of those requests and for new data. startSession
 * belongs before the first append, and endSession before finishWriting, because ticks are fixed on
 * arrival and the loop reads the end as it works.
 */
#include "platform/mediaexport/MovieFileWriter.h"

#include "platform/mediaexport/values/ExportError.h"

#include <algorithm>
#include <new>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace mediaexport {

QSize PlanarPicture::size() const { return frame_ ? QSize(frame_->width, frame_->height) : QSize(); }

// Needs a picture that holds a frame, as do the accessors below; only size() answers for a null
// one.
std::uint8_t* PlanarPicture::plane(int index) { return frame_->data[index]; }

// Rows may be padded, so step from row to row by this value and not by planeWidth.
int PlanarPicture::bytesPerLine(int index) const { return frame_->linesize[index]; }

// Planes 1 and 2 carry colour at half the width, rounded up: 1920 gives 960, and 5 would give 3.
int PlanarPicture::planeWidth(int index) const { return index == 0 ? frame_->width : (frame_->width + 1) / 2; }

int PlanarPicture::planeHeight(int index) const { return index == 0 ? frame_->height : (frame_->height + 1) / 2; }

MovieFileWriter::MovieFileWriter(Settings settings)
    : settings_(std::move(settings)), stop_(std::make_shared<std::atomic<bool>>(false))
{
}

MovieFileWriter::~MovieFileWriter() { stopThread(); }

// Works only once per writer: any status but unknown is refused, so a failed start cannot be
// repeated. Problems with the settings or the file do not throw to the caller; they become the
// failed status, a false result and the exception kept for error().
bool MovieFileWriter::startWriting()
{
    {
        runtime::MutexLock lock(mutex_);
        if (status_ != Status::unknown)
            return false;
    }
    try {
        detail::MovieSettings movie;
        movie.path = settings_.path.toStdString();
        movie.fileType = settings_.fileType;
        movie.preset = settings_.preset;
        movie.size = settings_.size;
        movie.frameDurationValue = 1;
        // One frame lasts 1/rate of a second, 1/30 for a rate of 30; a rate of zero or less counts
        // as 1, which keeps the divisor valid.
        movie.frameDurationTimescale = std::max(settings_.nominalFrameRate, 1);
        movie.audio = settings_.audio.has_value();
        if (settings_.audio) {
            movie.sampleRate = settings_.audio->sampleRate;
            movie.channels = settings_.audio->channels;
        }
        movie.transform = settings_.transform;
        movie.fragmentSeconds = settings_.fragmentSeconds;
        movie.keyFrameSeconds = settings_.keyFrameSeconds;
        movie.pixelFormat = settings_.pictureFormat;
        // A raw pointer into stop_, so the flag has to outlive movie_; stopThread sets it to
        // interrupt work in progress.
        movie.stop = stop_.get();
        movie.timescale = settings_.timescale;
        movie.fullRange = settings_.fullRange;
        movie.encoderPreset = settings_.encoderPreset;
        movie.crf = settings_.crf;
        movie.inShowingOrder = true;
        movie.ownerOnly = settings_.ownerOnly;
        // 1920 x 1080 passes, 1919 x 1080 does not. The throw lands in the catch below.
        if (settings_.size.width() < 2 || settings_.size.height() < 2 || settings_.size.width() % 2 ||
            settings_.size.height() % 2)
            throw ExportError(ExportError::Code::invalidSettings, "A movie needs an even size of at least 2 x 2");
        if (settings_.audio && (settings_.audio->sampleRate <= 0 || settings_.audio->channels < 1 ||
                                settings_.audio->channels > 2))
            throw ExportError(ExportError::Code::invalidSettings, "A movie's sound needs a rate and one or two channels");
        movie_ = std::make_unique<detail::MovieWriter>(movie);
    } catch (...) {
        runtime::MutexLock lock(mutex_);
        status_ = Status::failed;
        error_ = std::current_exception();
        return false;
    }
    {
        runtime::MutexLock lock(mutex_);
        // Has to be set before the thread starts, since encodeLoop returns at once when it finds
        // another status.
        status_ = Status::writing;
    }
    thread_ = std::thread([this] { encodeLoop(); });
    return true;
}

void MovieFileWriter::startSession(const media::MediaTime& start)
{
    // With a timescale of 60000, a start at 2 s is 120000 ticks, and a picture at 2.5 s is then
    // queued at 150000 - 120000 = 30000.
    sessionStart_ = start.convertScale(settings_.timescale).value();
}

// Advice for pacing only: enqueue does not check the queue's length, so a caller that ignores this
// makes the queue grow.
bool MovieFileWriter::isReadyForMoreMediaData() const
{
    runtime::MutexLock lock(mutex_);
    return status_ == Status::writing && !finishRequested_ &&
           queuedPictures_ < static_cast<std::size_t>(std::max(settings_.queueLength, 1));
}

bool MovieFileWriter::isReadyForMoreAudio() const
{
    if (!settings_.audio)
        return false;
    // Counted in frames, one sample for each channel: 0.5 s at 48000 allows 24000 frames. The
    // minimum of 1 below lets sound in even when the limit comes out as zero.
    const auto limit = static_cast<std::int64_t>(settings_.audioQueueSeconds * settings_.audio->sampleRate);
    runtime::MutexLock lock(mutex_);
    return status_ == Status::writing && !finishRequested_ && queuedSoundFrames_ < std::max<std::int64_t>(limit, 1);
}

PlanarPicture MovieFileWriter::makePicture() const
{
    PlanarPicture picture;
    picture.frame_.reset(av_frame_alloc());
    if (!picture.frame_)
        throw std::bad_alloc();
    picture.frame_->format = AV_PIX_FMT_YUV420P;
    picture.frame_->width = settings_.size.width();
    picture.frame_->height = settings_.size.height();
    // Only reserves the planes; their contents are undefined until the caller fills them.
    if (av_frame_get_buffer(picture.frame_.get(), 0) < 0)
        throw std::bad_alloc();
    picture.frame_->color_range = settings_.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    return picture;
}

// The picture is taken by value, so its pixels are given up even when the result is false. A time
// that is not numeric is refused before it is turned into ticks.
bool MovieFileWriter::append(PlanarPicture picture, const media::MediaTime& time)
{
    if (picture.isNull() || picture.size() != settings_.size || finishing_ || !time.isNumeric())
        return false;
    Queued queued;
    queued.frame = std::move(picture.frame_);
    queued.time = time.convertScale(settings_.timescale).value() - sessionStart_;
    return enqueue(std::move(queued));
}

bool MovieFileWriter::appendFrame(std::shared_ptr<const AVFrame> picture, const media::MediaTime& time)
{
    if (!picture || QSize(picture->width, picture->height) != settings_.size || finishing_ || !time.isNumeric())
        return false;
    Queued queued;
    // A new reference to the same pixels.
    queued.frame.reset(av_frame_clone(picture.get()));
    if (!queued.frame)
        throw std::bad_alloc();
    queued.time = time.convertScale(settings_.timescale).value() - sessionStart_;
    return enqueue(std::move(queued));
}

// Samples are interleaved, so 960 floats in stereo are 480 frames. An empty buffer is refused.
bool MovieFileWriter::appendAudio(std::vector<float> samples, const media::MediaTime& time)
{
    if (!settings_.audio || finishing_ || !time.isNumeric() || samples.empty())
        return false;
    Queued queued;
    queued.isSound = true;
    queued.sound = std::move(samples);
    queued.time = time.convertScale(settings_.timescale).value() - sessionStart_;
    return enqueue(std::move(queued));
}

bool MovieFileWriter::enqueue(Queued queued)
{
    // Pictures must come in strictly rising time, which gives each a positive duration up to the
    // next. Sound is exempt because SoundLine sorts out its overlaps and gaps. lastTime_ is used
    // outside the mutex, so pictures are to be appended from one thread at a time.
    if (!queued.isSound && lastTime_ && queued.time <= *lastTime_)
        return false;
    // Copied now because the item is moved into the queue before these are needed again.
    const std::int64_t pictureTime = queued.time;
    const bool isSound = queued.isSound;
    {
        runtime::MutexLock lock(mutex_);
        if (status_ != Status::writing || finishRequested_)
            return false;
        if (isSound)
            queuedSoundFrames_ += static_cast<std::int64_t>(queued.sound.size()) / settings_.audio->channels;
        else
            ++queuedPictures_;
        queue_.push_back(std::move(queued));
    }
    // Moved on only after the picture was accepted, so a refused one does not block a later
    // picture with the same time.
    if (!isSound)
        lastTime_ = pictureTime;
    wake_.notify_all();
    return true;
}

// Only closes the door to further appends; what is queued is still encoded, and the file is
// completed by finishWriting.
void MovieFileWriter::markAsFinished() { finishing_ = true; }

void MovieFileWriter::endSession(const media::MediaTime& end)
{
    runtime::MutexLock lock(mutex_);
    // Relative to the session's start, like the queued times it is compared with.
    end_ = end.convertScale(settings_.timescale).value() - sessionStart_;
}

// While writing, the first call leaves its completion to the encoding thread, which runs it after
// the queue is drained or encoding fails. In any other case the completion runs here, before the
// call returns.
void MovieFileWriter::finishWriting(std::function<void()> completion)
{
    finishing_ = true;
    {
        runtime::MutexLock lock(mutex_);
        if (status_ == Status::writing && !finishRequested_) {
            finishRequested_ = true;
            completion_ = std::move(completion);
            // A moved-from std::function may still hold its target; clearing it keeps the handler
            // from also running below.
            completion = nullptr;
        }
    }
    wake_.notify_all();
    if (completion)
        completion();
}

void MovieFileWriter::cancelWriting()
{
    {
        runtime::MutexLock lock(mutex_);
        // A movie already completed or failed keeps that status.
        if (status_ == Status::writing)
            status_ = Status::cancelled;
    }
    stopThread();
}

MovieFileWriter::Status MovieFileWriter::status() const
{
    runtime::MutexLock lock(mutex_);
    return status_;
}

std::exception_ptr MovieFileWriter::error() const
{
    runtime::MutexLock lock(mutex_);
    return error_;
}

std::optional<double> MovieFileWriter::keptSeconds() const
{
    runtime::MutexLock lock(mutex_);
    return keptSeconds_;
}

void MovieFileWriter::stopThread()
{
    {
        runtime::MutexLock lock(mutex_);
        // Set under the mutex so that the loop cannot check it, miss the change and then sleep
        // through the wake-up.
        quit_ = true;
    }
    stop_->store(true);
    wake_.notify_all();
    // False once the thread was joined or never started, which lets the destructor follow
    // cancelWriting.
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach(); // the completion handler let the last reference go
        else
            thread_.join();
    }
    // Comes after the join, as the loop uses movie_ without a lock.
    movie_.reset();
}

// The sound's place in the movie: frames handed to the encoder, and those waiting,
// which go once the pictures have come as far.
struct MovieFileWriter::SoundLine {
    int rate = encoder::audioSampleRate;
    int channels = 2;
    std::int32_t timescale = 60000;
    std::int64_t written = 0;
    std::vector<float> pending;

    // A gap longer than this is a clock jump, not lost sound: the sound goes on where it was.
    static constexpr int kLongestGapSeconds = 5;

    std::int64_t framesAt(std::int64_t ticks) const
    {
        // Rounds to the nearest frame: at a timescale of 60000, 30000 ticks are 24000 frames at
        // 48000 Hz, and 1001 ticks are 736 (from 735.735) at 44100 Hz.
        return static_cast<std::int64_t>(std::llround(static_cast<double>(ticks) * rate / timescale));
    }

    // Joins a buffer to the line by its time. If 48000 frames are expected and it starts at 48480,
    // 480 frames of silence go in first; if it starts at 47900, its first 100 frames are dropped
    // as already present. Beyond the longest gap (240000 frames at 48000 Hz) no silence is added.
    void add(const std::vector<float>& samples, std::int64_t ticks)
    {
        const std::int64_t start = framesAt(ticks);
        const std::int64_t expected = written + static_cast<std::int64_t>(pending.size()) / channels;
        std::int64_t skip = 0;
        if (start > expected) {
            const std::int64_t gap = start - expected;
            if (gap <= static_cast<std::int64_t>(kLongestGapSeconds) * rate)
                pending.insert(pending.end(), static_cast<std::size_t>(gap * channels), 0.0f);
        } else {
            // Also trims sound from before the session's start: a buffer at frame -480 with
            // nothing yet written loses 480 frames.
            skip = expected - start;
        }
        const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / channels;
        // A buffer that lies wholly in the past adds nothing.
        if (skip < frames)
            pending.insert(pending.end(), samples.begin() + static_cast<std::ptrdiff_t>(skip * channels),
                           samples.begin() + static_cast<std::ptrdiff_t>(frames * channels));
    }

    void writeUpTo(std::int64_t ticks, detail::MovieWriter& movie)
    {
        const std::int64_t ready = static_cast<std::int64_t>(pending.size()) / channels;
        // Up to tick 2000 of 60000 at 48000 Hz the movie should hold 1600 frames; with 1024
        // written, at most 576 more go now.
        const std::int64_t count = std::min(ready, framesAt(ticks) - written);
        if (count <= 0)
            return;
        movie.writeAudio(pending.data(), static_cast<int>(count));
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count * channels));
        // Grows by what pending lost, so the position add expects next stays the same.
        written += count;
    }
};

// Runs on thread_ and takes one item per pass, holding the mutex only for the taking, so appends
// are not held up by encoding. The held picture, the converter and the sound line belong to this
// thread alone and need no lock.
void MovieFileWriter::encodeLoop()
{
    // The picture before the newest one is encoded only when the next one arrives, so
    // that its duration is known; the last one lasts until the session's end.
    std::optional<Queued> held;
    SwsContext* converter = nullptr;
    const auto freeConverter = [&converter] { sws_freeContext(converter); };
    // Frees the converter on every way out. It is captured by reference because the pointer is
    // null at first and may be replaced with each conversion.
    struct Release {
        std::function<void()> run;
        ~Release() { run(); }
    } release{freeConverter};
    const int encoderFormat = movie_->pixelFormat();
    // A picture the encoder cannot take as it is, brought to its format.
    auto encoderPicture = [&](detail::FramePtr frame) -> detail::FramePtr {
        if (frame->format == encoderFormat)
            return frame;
        // Reuses the context while size and formats stay the same.
        converter = sws_getCachedContext(converter, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                         frame->width, frame->height, static_cast<AVPixelFormat>(encoderFormat),
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
        detail::FramePtr converted(av_frame_alloc());
        if (!converter || !converted)
            throw ExportError(ExportError::Code::cannotEncode, "Cannot convert the pictures");
        converted->format = encoderFormat;
        converted->width = frame->width;
        converted->height = frame->height;
        if (av_frame_get_buffer(converted.get(), 0) < 0)
            throw std::bad_alloc();
        if (sws_scale_frame(converter, converted.get(), frame.get()) < 0)
            throw ExportError(ExportError::Code::cannotEncode, "Cannot convert the pictures");
        // A new frame has no range set, so the source's is carried over.
        converted->color_range = frame->color_range;
        return converted;
    };
    SoundLine sound;
    if (settings_.audio) {
        sound.rate = settings_.audio->sampleRate;
        sound.channels = settings_.audio->channels;
        sound.timescale = settings_.timescale;
    }
    auto encodeHeld = [&](std::int64_t until) {
        // A picture at tick 1000 followed by one at 2000 lasts 1000 ticks; the floor of zero
        // covers an end that lies before the picture.
        const std::int64_t duration = std::max<std::int64_t>(until - held->time, 0);
        movie_->writeVideo(encoderPicture(std::move(held->frame)), held->time, duration);
        held.reset();
    };
    for (;;) {
        std::optional<Queued> next;
        bool finish = false;
        std::optional<std::int64_t> end;
        {
            runtime::UniqueLock lock(mutex_);
            while (!quit_ && queue_.empty() && !finishRequested_)
                lock.wait(wake_);
            // Quitting leaves whatever is still queued unencoded.
            if (quit_ || status_ != Status::writing)
                return;
            // Checked before finishing, so a request to finish takes effect only once the queue is
            // empty.
            if (!queue_.empty()) {
                next = std::move(queue_.front());
                queue_.pop_front();
                if (next->isSound)
                    queuedSoundFrames_ -= static_cast<std::int64_t>(next->sound.size()) / std::max(sound.channels, 1);
                else
                    --queuedPictures_;
                // A picture at or past the session's end is not in the movie.
                if (!next->isSound && end_ && next->time >= *end_)
                    next.reset();
            } else {
                finish = true;
                end = end_;
            }
        }
        wake_.notify_all();
        if (!next && !finish)
            continue;
        try {
            if (next && next->isSound) {
                // Without a picture yet, sound just gathers in pending; afterwards it may go as
                // far as the held picture's time.
                sound.add(next->sound, next->time);
                if (held)
                    sound.writeUpTo(held->time, *movie_);
                continue;
            }
            if (next) {
                // The newcomer's time closes the held picture, and only then does sound advance to
                // that time, which keeps the two streams close together in the file.
                if (held)
                    encodeHeld(next->time);
                held = std::move(next);
                sound.writeUpTo(held->time, *movie_);
                continue;
            }
            // Read before encodeHeld empties held, because the sound below may need it.
            const std::int64_t last = held ? held->time : 0;
            // The end may have been set after this picture left the queue, so it is checked again
            // here.
            if (held && end && held->time >= *end)
                held.reset();
            // Without a session end the last picture gets a duration of zero, and sound stops at
            // that picture's time.
            if (held)
                encodeHeld(end ? *end : held->time);
            if (settings_.audio)
                sound.writeUpTo(end ? *end : last, *movie_);
            movie_->finish();
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            // A fragmented movie keeps its whole fragments when the disk has no room for
            // more; it is cut back to them before anyone sees the failure.
            std::optional<double> kept;
            if (isOutOfSpace(failure))
                kept = movie_->keepWholeFragments();
            std::function<void()> completion;
            {
                runtime::MutexLock lock(mutex_);
                // A cancellation that came first keeps its status. Status, error and kept seconds
                // change under one lock, so a reader who sees the failure finds its details too.
                if (status_ == Status::writing) {
                    status_ = Status::failed;
                    error_ = failure;
                    keptSeconds_ = kept;
                }
                queue_.clear();
                queuedPictures_ = 0;
                queuedSoundFrames_ = 0;
                // Empty if finishWriting has not been called; a later call then finds the failed
                // status and runs its completion itself.
                completion = std::move(completion_);
            }
            if (completion)
                completion();
            return;
        }
        if (finish) {
            std::function<void()> completion;
            {
                runtime::MutexLock lock(mutex_);
                // Set before the completion runs, so the handler already sees the outcome.
                if (status_ == Status::writing)
                    status_ = Status::completed;
                completion = std::move(completion_);
            }
            // Called outside the mutex so the handler can use status() or error(). It may release
            // the writer, so nothing of this object may be touched afterwards.
            if (completion)
                completion();
            return;
        }
    }
}

} // namespace mediaexport
