#pragma once
// Offline block rendering: a player followed by a chain of effect units, pulled block by
// block by the caller (manual rendering) instead of by a sound card. Each call renders
// up to the maximum block size into a buffer and advances the sample time.
//
//   audio::OfflineAudioEngine engine(player);
//   engine.appendUnit(highPass);                       // chain order
//   engine.enableManualRenderingMode({.channels = 1, .sampleRate = 48000}, 4096);
//   engine.start();
//   audio::PCMBuffer out(1, 4096);
//   if (engine.renderOffline(4096, out) != audio::OfflineAudioEngine::RenderStatus::success) ...
//   engine.stop();
//
// Everything runs on the calling thread; no render thread is involved. One owner.

#include "platform/audio/AudioPlayerNode.h"
#include "platform/audio/AudioUnit.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace audio {

class AudioEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Deinterleaved 32-bit float at a rate.
struct AudioFormat {
    int channels = 1;
    double sampleRate = 48000;
    bool operator==(const AudioFormat&) const = default;
};

// A block of deinterleaved float: `capacity` frames per channel, `frameLength` in use.
struct PCMBuffer {
    PCMBuffer(int channels, int frameCapacity);
    int frameCapacity;
    int frameLength = 0;
    std::vector<std::vector<float>> channels;
};

class OfflineAudioEngine {
public:
    enum class RenderStatus { success, error };

    explicit OfflineAudioEngine(std::shared_ptr<AudioPlayerNode> player);
    ~OfflineAudioEngine();
    OfflineAudioEngine(const OfflineAudioEngine&) = delete;
    OfflineAudioEngine& operator=(const OfflineAudioEngine&) = delete;

    // Adds a unit at the end of the chain; only before `start`.
    void appendUnit(std::shared_ptr<AudioUnit> unit);
    // The format the chain runs in and the largest block; throws AudioEngineError for a
    // format without channels or rate, a block size below 1, or while running.
    void enableManualRenderingMode(const AudioFormat& format, int maximumFrameCount);
    const AudioFormat& manualRenderingFormat() const { return format_; }
    int manualRenderingMaximumFrameCount() const { return maximumFrames_; }

    // Prepares the units; throws AudioEngineError when manual rendering is not enabled
    // or the player's channels differ from the format's.
    void start();
    void stop();
    bool isRunning() const { return running_; }

    // Renders `frames` frames into `buffer` and advances the sample time by them. `error`
    // when not running, when frames is outside 1...maximum or the buffer is too small.
    RenderStatus renderOffline(int frames, PCMBuffer& buffer);
    // Frames rendered since the start.
    std::int64_t manualRenderingSampleTime() const { return sampleTime_; }

private:
    std::shared_ptr<AudioPlayerNode> player_;
    std::vector<std::shared_ptr<AudioUnit>> units_;
    AudioFormat format_;
    int maximumFrames_ = 0;
    bool manual_ = false;
    bool running_ = false;
    std::int64_t sampleTime_ = 0;
    std::vector<float*> pointers_;
};

} // namespace audio
