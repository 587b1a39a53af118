#pragma once
// The source of an offline render: chunks of deinterleaved float scheduled one after
// another and played back to back once `play` is called. Where nothing is scheduled (or
// before `play`) it gives silence, as a player that has run dry does.
//
//   auto player = std::make_shared<audio::AudioPlayerNode>(2);
//   player->scheduleChunk({left, right});
//   player->play();
//
// Used by one engine on one thread.

#include <cstdint>
#include <deque>
#include <vector>

namespace audio {

class AudioPlayerNode {
public:
    explicit AudioPlayerNode(int channels);

    int channels() const { return channels_; }
    // Queues a chunk of as many equally long channels as the player has; throws
    // AudioEngineError otherwise, or when it has no frames.
    void scheduleChunk(std::vector<std::vector<float>> chunk);
    // Frames scheduled since the start, played or not.
    std::int64_t scheduledFrames() const { return scheduled_; }

    void play() { playing_ = true; }
    void stop();
    bool isPlaying() const { return playing_; }

    // Fills `frames` frames of each output channel: the next scheduled audio, silence
    // past it. Called by the engine.
    void render(float* const* channels, int frames);

private:
    int channels_;
    bool playing_ = false;
    std::int64_t scheduled_ = 0;
    std::deque<std::vector<std::vector<float>>> queue_;
    std::size_t offset_ = 0; // frames of the front chunk already played
};

} // namespace audio
