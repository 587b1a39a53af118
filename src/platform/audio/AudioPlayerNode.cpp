/*
 * Keeps a queue of chunks and a position inside the front one. Chunks are checked for shape when
 * they are queued, and rendering relies on that when it copies the same count from each channel.
 */
#include "platform/audio/AudioPlayerNode.h"

#include "platform/audio/OfflineAudioEngine.h"

#include <algorithm>

namespace audio {

// At least one channel, so a chunk that passes the size check in scheduleChunk has a front().
AudioPlayerNode::AudioPlayerNode(int channels) : channels_(std::max(channels, 1)) {}

void AudioPlayerNode::scheduleChunk(std::vector<std::vector<float>> chunk)
{
    if (int(chunk.size()) != channels_ || chunk.front().empty())
        throw AudioEngineError("A scheduled chunk needs the player's channels and at least one frame");
    const std::size_t frames = chunk.front().size();
    if (std::any_of(chunk.begin(), chunk.end(), [&](const auto& channel) { return channel.size() != frames; }))
        throw AudioEngineError("A scheduled chunk's channels differ in length");
    scheduled_ += std::int64_t(frames);
    queue_.push_back(std::move(chunk));
}

// The total of scheduled frames is kept; only the queue and the position in it are dropped.
void AudioPlayerNode::stop()
{
    playing_ = false;
    queue_.clear();
    offset_ = 0;
}

void AudioPlayerNode::render(float* const* channels, int frames)
{
    int done = 0;
    // With 40 frames left in the front chunk and 64 wanted, the first turn copies 40 and the
    // second takes 24 from the next chunk.
    while (playing_ && done < frames && !queue_.empty()) {
        const auto& chunk = queue_.front();
        const std::size_t available = chunk.front().size() - offset_;
        const std::size_t count = std::min(available, std::size_t(frames - done));
        for (int c = 0; c < channels_; ++c)
            std::copy_n(chunk[std::size_t(c)].begin() + std::ptrdiff_t(offset_), count, channels[c] + done);
        done += int(count);
        offset_ += count;
        if (offset_ == chunk.front().size()) {
            queue_.pop_front();
            offset_ = 0;
        }
    }
    for (int c = 0; c < channels_; ++c)
        std::fill(channels[c] + done, channels[c] + frames, 0.0f);
}

} // namespace audio
