#pragma once
// Where the player's sound goes: a stream of interleaved 32-bit float frames that a
// device plays in real time, and how far it has played, which is the player's clock
// while sound plays.
//
//   output->start(48000, 2);                        // a new stream, nothing buffered
//   auto taken = output->write(samples, frames);    // never blocks: takes what fits
//   auto played = output->playedFrames();           // frames heard since start()
//
// start() and stop() come from the player's thread (the main thread); write() and
// framesFree() from its audio thread; playedFrames() from either. Implementations are
// safe for that.

#include "platform/runtime/Clock.h"
#include "platform/runtime/ThreadSafety.h"

#include <cstdint>
#include <memory>

namespace player {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Begins a new stream; what an earlier one left buffered is dropped. False when the
    // device refused it (the player then keeps time on its clock, without sound).
    virtual bool start(int sampleRate, int channels) = 0;
    // Ends the stream and drops what is buffered; playedFrames() then stays.
    virtual void stop() = 0;
    // Frames write() takes now.
    virtual std::int64_t framesFree() = 0;
    // Takes up to `frames` frames (interleaved); returns how many it took.
    virtual std::int64_t write(const float* samples, std::int64_t frames) = 0;
    // Frames of this stream played so far.
    virtual std::int64_t playedFrames() = 0;
};

// No device: plays in real time on a clock, as a device would, without sound. Its
// position moves with the clock only while it holds frames (an empty buffer is an
// underrun and the position waits), so a player's clock on it behaves as on a device.
class NullAudioOutput : public AudioOutput {
public:
    // `clock` null: the suspending clock. `bufferSeconds`: what a device would hold.
    explicit NullAudioOutput(std::shared_ptr<runtime::Clock> clock = nullptr, double bufferSeconds = 0.1);

    bool start(int sampleRate, int channels) override;
    void stop() override;
    std::int64_t framesFree() override;
    std::int64_t write(const float* samples, std::int64_t frames) override;
    std::int64_t playedFrames() override;

protected:
    // Every frame written, in order (for outputs that keep what they are given).
    virtual void received(const float* samples, std::int64_t frames, int channels);

private:
    void advance() TOVO_REQUIRES(mutex_);

    std::shared_ptr<runtime::Clock> clock_;
    double bufferSeconds_;
    runtime::Mutex mutex_;
    bool running_ TOVO_GUARDED_BY(mutex_) = false;
    int sampleRate_ TOVO_GUARDED_BY(mutex_) = 48000;
    int channels_ TOVO_GUARDED_BY(mutex_) = 2;
    std::int64_t written_ TOVO_GUARDED_BY(mutex_) = 0;
    std::int64_t played_ TOVO_GUARDED_BY(mutex_) = 0;
    // Clock time already turned into played frames.
    runtime::Clock::Instant lastAdvance_ TOVO_GUARDED_BY(mutex_){0};
    runtime::Clock::Duration remainder_ TOVO_GUARDED_BY(mutex_){0};
};

} // namespace player
