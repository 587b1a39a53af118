#pragma once
// The player's sound on the system's audio device, through QAudioSink: float frames at
// the stream's rate, pulled by the sink from a small buffer the player's audio thread
// fills. The played position is the sink's processed time.
//
//   auto output = player::SinkAudioOutput::make();      // null without a device
//   player::Player player({.audioOutput = output});
//
// Made, started, stopped and asked for its position on the main thread (the sink's
// thread); write() and framesFree() from any thread.

#include "platform/player/AudioOutput.h"

#include <memory>

namespace player {

class SinkAudioOutput : public AudioOutput {
public:
    // The default output device, or null when the system has none.
    static std::shared_ptr<SinkAudioOutput> make(double bufferSeconds = 0.1);
    ~SinkAudioOutput() override;

    bool start(int sampleRate, int channels) override;
    void stop() override;
    std::int64_t framesFree() override;
    std::int64_t write(const float* samples, std::int64_t frames) override;
    std::int64_t playedFrames() override;

    struct State;

private:
    explicit SinkAudioOutput(double bufferSeconds);
    std::unique_ptr<State> state_;
};

} // namespace player
