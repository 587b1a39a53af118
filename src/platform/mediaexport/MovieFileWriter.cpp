#include "platform/mediaexport/MovieFileWriter.h"

#include "platform/mediaexport/ExportError.h"

#include <algorithm>
#include <new>

extern "C" {
#include <libavutil/frame.h>
}

namespace mediaexport {

QSize PlanarPicture::size() const { return frame_ ? QSize(frame_->width, frame_->height) : QSize(); }

std::uint8_t* PlanarPicture::plane(int index) { return frame_->data[index]; }

int PlanarPicture::bytesPerLine(int index) const { return frame_->linesize[index]; }

int PlanarPicture::planeWidth(int index) const { return index == 0 ? frame_->width : (frame_->width + 1) / 2; }

int PlanarPicture::planeHeight(int index) const { return index == 0 ? frame_->height : (frame_->height + 1) / 2; }

MovieFileWriter::MovieFileWriter(Settings settings)
    : settings_(std::move(settings)), stop_(std::make_shared<std::atomic<bool>>(false))
{
}

MovieFileWriter::~MovieFileWriter() { stopThread(); }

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
        movie.frameDurationTimescale = std::max(settings_.nominalFrameRate, 1);
        movie.audio = false;
        movie.stop = stop_.get();
        movie.timescale = settings_.timescale;
        movie.fullRange = settings_.fullRange;
        movie.encoderPreset = settings_.encoderPreset;
        movie.crf = settings_.crf;
        movie.inShowingOrder = true;
        if (settings_.size.width() < 2 || settings_.size.height() < 2 || settings_.size.width() % 2 ||
            settings_.size.height() % 2)
            throw ExportError(ExportError::Code::invalidSettings, "A movie needs an even size of at least 2 x 2");
        movie_ = std::make_unique<detail::MovieWriter>(movie);
    } catch (...) {
        runtime::MutexLock lock(mutex_);
        status_ = Status::failed;
        error_ = std::current_exception();
        return false;
    }
    {
        runtime::MutexLock lock(mutex_);
        status_ = Status::writing;
    }
    thread_ = std::thread([this] { encodeLoop(); });
    return true;
}

void MovieFileWriter::startSession(const media::MediaTime& start)
{
    sessionStart_ = start.convertScale(settings_.timescale).value();
}

bool MovieFileWriter::isReadyForMoreMediaData() const
{
    runtime::MutexLock lock(mutex_);
    return status_ == Status::writing && !finishRequested_ &&
           queue_.size() < static_cast<std::size_t>(std::max(settings_.queueLength, 1));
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
    if (av_frame_get_buffer(picture.frame_.get(), 0) < 0)
        throw std::bad_alloc();
    picture.frame_->color_range = settings_.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    return picture;
}

bool MovieFileWriter::append(PlanarPicture picture, const media::MediaTime& time)
{
    if (picture.isNull() || picture.size() != settings_.size || finishing_ || !time.isNumeric())
        return false;
    const std::int64_t ticks = time.convertScale(settings_.timescale).value() - sessionStart_;
    if (lastTime_ && ticks <= *lastTime_)
        return false;
    {
        runtime::MutexLock lock(mutex_);
        if (status_ != Status::writing || finishRequested_)
            return false;
        queue_.push_back(Queued{std::move(picture.frame_), ticks});
    }
    lastTime_ = ticks;
    wake_.notify_all();
    return true;
}

void MovieFileWriter::markAsFinished() { finishing_ = true; }

void MovieFileWriter::endSession(const media::MediaTime& end)
{
    runtime::MutexLock lock(mutex_);
    end_ = end.convertScale(settings_.timescale).value() - sessionStart_;
}

void MovieFileWriter::finishWriting(std::function<void()> completion)
{
    finishing_ = true;
    {
        runtime::MutexLock lock(mutex_);
        if (status_ == Status::writing && !finishRequested_) {
            finishRequested_ = true;
            completion_ = std::move(completion);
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

void MovieFileWriter::stopThread()
{
    {
        runtime::MutexLock lock(mutex_);
        quit_ = true;
    }
    stop_->store(true);
    wake_.notify_all();
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach(); // the completion handler let the last reference go
        else
            thread_.join();
    }
    movie_.reset();
}

void MovieFileWriter::encodeLoop()
{
    // The picture before the newest one is encoded only when the next one arrives, so
    // that its duration is known; the last one lasts until the session's end.
    std::optional<Queued> held;
    auto encodeHeld = [&](std::int64_t until) {
        const std::int64_t duration = std::max<std::int64_t>(until - held->time, 0);
        movie_->writeVideo(std::move(held->frame), held->time, duration);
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
            if (quit_ || status_ != Status::writing)
                return;
            if (!queue_.empty()) {
                next = std::move(queue_.front());
                queue_.pop_front();
            } else {
                finish = true;
                end = end_;
            }
        }
        wake_.notify_all();
        try {
            if (next) {
                if (held)
                    encodeHeld(next->time);
                held = std::move(next);
                continue;
            }
            if (held)
                encodeHeld(end ? *end : held->time);
            movie_->finish();
        } catch (...) {
            std::function<void()> completion;
            {
                runtime::MutexLock lock(mutex_);
                if (status_ == Status::writing) {
                    status_ = Status::failed;
                    error_ = std::current_exception();
                }
                queue_.clear();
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
                if (status_ == Status::writing)
                    status_ = Status::completed;
                completion = std::move(completion_);
            }
            if (completion)
                completion();
            return;
        }
    }
}

} // namespace mediaexport
