#include "platform/player/testing/RecordingAudioOutput.h"

namespace player::testing {

std::vector<float> RecordingAudioOutput::samples() const
{
    runtime::MutexLock lock(mutex_);
    return samples_;
}

std::size_t RecordingAudioOutput::frameCount() const
{
    runtime::MutexLock lock(mutex_);
    return samples_.size() / 2;
}

void RecordingAudioOutput::received(const float* samples, std::int64_t frames, int channels)
{
    runtime::MutexLock lock(mutex_);
    samples_.insert(samples_.end(), samples, samples + frames * channels);
}

} // namespace player::testing
