#pragma once
// A PulseAudio server of the caller's own, without a sound card (a null sink that does
// not rewind, so its monitor records what it plays), so the
// player's sound server output can be measured where no desktop sound runs: started in
// its own XDG_RUNTIME_DIR, and this process pointed at it (XDG_RUNTIME_DIR and
// PULSE_SERVER). Stopped when the object goes. Run as root, the server only warns.
// Asked for a microphone, it also has a default source fed through a pipe: silence in
// real time, and whatever a test speaks into it (espeak-ng's voice, say), which is held
// back, never lost, while a server a busy machine left behind has the pipe full.
//
//   player::testing::PrivateSoundServer server;
//   if (!server.reason().empty()) skip(server.reason());
//   auto output = player::SinkAudioOutput::make();
//
//   player::testing::PrivateSoundServer voiced(std::chrono::seconds(10), {{.channels = 1}});
//   voiced.speak(samples);        // 16-bit, at the microphone's rate, played in real time
//
// Main thread; make it before the first SinkAudioOutput.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <string>

#include <QProcess>
#include <QTemporaryDir>

namespace player::testing {

class PrivateSoundServer {
public:
    // A source fed through a pipe, made the server's default.
    struct Microphone {
        int channels = 1;
        int sampleRate = 48000;
    };

    explicit PrivateSoundServer(std::chrono::milliseconds startLimit = std::chrono::seconds(10),
                                std::optional<Microphone> microphone = std::nullopt);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Why no server runs; empty when it does.
    const std::string& reason() const { return reason_; }

    // Queues interleaved 16-bit samples for the microphone, played after what is queued.
    void speak(const std::vector<std::int16_t>& samples);
    // Samples queued and not played yet.
    std::size_t pendingSamples() const;
    // Ends the server at once, as a crash would: clients see their connection go.
    void kill();

private:
    void feed();

    QTemporaryDir runtimeDir_;
    QProcess server_;
    std::string reason_;
    std::optional<Microphone> microphone_;
    mutable std::mutex mutex_;
    std::deque<std::int16_t> queued_;
    std::atomic<bool> stopping_{false};
    std::thread feeder_;
};

} // namespace player::testing
