#include "platform/player/AudioOutput.h"

#include <algorithm>

namespace player {

NullAudioOutput::NullAudioOutput(std::shared_ptr<runtime::Clock> clock, double bufferSeconds)
    : clock_(clock ? std::move(clock) : runtime::suspendingClock())
    , bufferSeconds_(std::max(bufferSeconds, 0.01))
{
}

bool NullAudioOutput::start(int sampleRate, int channels)
{
    runtime::MutexLock lock(mutex_);
    running_ = true;
    sampleRate_ = std::max(sampleRate, 1);
    channels_ = std::max(channels, 1);
    written_ = 0;
    played_ = 0;
    remainder_ = {};
    lastAdvance_ = clock_->now();
    return true;
}

void NullAudioOutput::stop()
{
    runtime::MutexLock lock(mutex_);
    advance();
    running_ = false;
    written_ = played_;
}

void NullAudioOutput::advance()
{
    if (!running_)
        return;
    const auto now = clock_->now();
    const auto elapsed = now - lastAdvance_ + remainder_;
    lastAdvance_ = now;
    const std::int64_t frames = elapsed.count() * sampleRate_ / 1'000'000'000;
    const std::int64_t available = written_ - played_;
    if (frames >= available) {
        // Underrun: the device plays silence and the stream's position waits.
        played_ = written_;
        remainder_ = {};
    } else {
        played_ += frames;
        remainder_ = elapsed - runtime::Clock::Duration(frames * 1'000'000'000 / sampleRate_);
    }
}

std::int64_t NullAudioOutput::framesFree()
{
    runtime::MutexLock lock(mutex_);
    if (!running_)
        return 0;
    advance();
    const auto capacity = static_cast<std::int64_t>(bufferSeconds_ * sampleRate_);
    return std::max<std::int64_t>(capacity - (written_ - played_), 0);
}

std::int64_t NullAudioOutput::write(const float* samples, std::int64_t frames)
{
    int channels = 0;
    std::int64_t taken = 0;
    {
        runtime::MutexLock lock(mutex_);
        if (!running_)
            return 0;
        advance();
        const auto capacity = static_cast<std::int64_t>(bufferSeconds_ * sampleRate_);
        taken = std::clamp<std::int64_t>(capacity - (written_ - played_), 0, std::max<std::int64_t>(frames, 0));
        written_ += taken;
        channels = channels_;
    }
    if (taken > 0)
        received(samples, taken, channels);
    return taken;
}

std::int64_t NullAudioOutput::playedFrames()
{
    runtime::MutexLock lock(mutex_);
    advance();
    return played_;
}

void NullAudioOutput::received(const float*, std::int64_t, int) {}

} // namespace player
