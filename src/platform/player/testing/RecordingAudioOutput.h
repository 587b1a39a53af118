#pragma once
// A device-less audio output for tests that keeps every frame written to it
// (interleaved), playing in real time on its clock as NullAudioOutput does.
//
//   auto output = std::make_shared<player::testing::RecordingAudioOutput>();
//   player::Player player(player::Player::Options{.audioOutput = output});
//   ... play ...; output->samples();
//
// Any thread: the player's audio thread writes, a test reads.

#include "platform/player/AudioOutput.h"
#include "platform/runtime/ThreadSafety.h"

#include <cstdint>
#include <vector>

namespace player::testing {

class RecordingAudioOutput final : public NullAudioOutput {
public:
    using NullAudioOutput::NullAudioOutput;

    std::vector<float> samples() const;
    std::size_t frameCount() const;

protected:
    void received(const float* samples, std::int64_t frames, int channels) override;

private:
    mutable runtime::Mutex mutex_;
    std::vector<float> samples_ TOVO_GUARDED_BY(mutex_);
};

} // namespace player::testing
