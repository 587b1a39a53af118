#pragma once
// The player's sound on the system's sound server, through PulseAudio's asynchronous API
// on a threaded main loop of its own: one playback stream of float frames that the
// player's audio thread writes straight into the server's buffer, so nothing of it waits
// on the main thread. The stream is connected when the output is made and kept while it
// lives, corked and emptied between plays: a sink with no stream falls asleep for a long
// block (a null sink for two seconds), and a stream that stays keeps it awake, so sound
// starts as soon as a play has written its first buffer.
//
// The played position is the server's: the moment it started playing the stream, plus
// the sink's latency, carried on by the steady clock; never past what was written (an
// underrun holds it where the sound stopped) and corrected by the server's timing reports.
// A server that goes away hands over to a device-less clock where the sound stopped.
//
//   auto output = player::SinkAudioOutput::make();      // null without a sound server
//   player::Player player({.audioOutput = output});
//
// Any thread. The server is found as every PulseAudio client finds it (PULSE_SERVER, the
// user's runtime folder); none is started.

#include "platform/player/AudioOutput.h"

#include <memory>

namespace player {

class SinkAudioOutput : public AudioOutput {
public:
    // How much sound the server holds ahead of the speaker (its stream buffer and the
    // sink's latency together): room for the audio thread to fall behind for a moment (a
    // loaded machine, a clip's decoder opening) without a gap, and a start soon after play.
    static constexpr double defaultBufferSeconds = 0.2;

    // The default sink of the sound server, or null when no server answers or it refuses
    // the stream.
    static std::shared_ptr<SinkAudioOutput> make(double bufferSeconds = defaultBufferSeconds);
    ~SinkAudioOutput() override;

    bool start(int sampleRate, int channels) override;
    void stop() override;
    std::int64_t framesFree() override;
    std::int64_t write(const float* samples, std::int64_t frames) override;
    std::int64_t playedFrames() override;

    struct Connection;

private:
    explicit SinkAudioOutput(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

} // namespace player
