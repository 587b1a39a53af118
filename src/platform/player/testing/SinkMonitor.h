#pragma once
// What the sound server's default sink plays, as it plays it: a record stream on the
// sink's monitor (through PulseAudio's asynchronous API), its first channel kept, and
// each frame dated on the steady clock. Made after the server (PrivateSoundServer)
// starts; it records until it goes.
//
//   player::testing::SinkMonitor monitor;
//   if (!monitor.reason().empty()) skip(monitor.reason());
//   const auto heard = monitor.recording();
//   heard.secondsAt(heard.firstAbove(0.1, 0));     // when sound was first heard
//
// Any thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace player::testing {

class SinkMonitor {
public:
    struct Recording {
        int sampleRate = 48000;
        // The first channel of every frame the sink played since recording began.
        std::vector<float> samples;
        // When the sink played the first of them, in steady seconds
        // (std::chrono::steady_clock).
        double startSeconds = 0;

        // When frame `index` was played, in steady seconds.
        double secondsAt(std::int64_t index) const { return startSeconds + double(index) / sampleRate; }
        // The frame played at a steady time (clamped to the recording).
        std::int64_t indexAt(double seconds) const;
        // The first frame from `from` whose magnitude exceeds `level`, and the last one.
        std::optional<std::int64_t> firstAbove(float level, std::int64_t from) const;
        std::optional<std::int64_t> lastAbove(float level) const;
        // Quiet runs at least `shortest` seconds long between frames `from` and `to`, in
        // seconds each (a gap in a tone).
        std::vector<double> quietRuns(float level, double shortest, std::int64_t from, std::int64_t to) const;
    };

    explicit SinkMonitor(std::chrono::milliseconds startLimit = std::chrono::seconds(5));
    ~SinkMonitor();
    SinkMonitor(const SinkMonitor&) = delete;
    SinkMonitor& operator=(const SinkMonitor&) = delete;

    // Why nothing is recorded; empty when recording.
    const std::string& reason() const { return reason_; }
    Recording recording() const;

    struct Connection;

private:
    std::unique_ptr<Connection> connection_;
    std::string reason_;
};

// Steady seconds now, on the clock the recording dates its frames with.
double steadySeconds();

} // namespace player::testing
