#pragma once
// The voice-isolation unit of this platform: a classic single-channel noise suppressor
// (libspeexdsp's preprocessor: spectral noise estimation and suppression in 10 ms
// frames), one per channel. It is not a neural voice isolator. On a voice-like test mix
// at 5 dB SNR it lifted the SNR by about 6.9 dB and lowered the noise between words by
// about 11 dB, where FFmpeg's afftdn gained about 3 dB at best and needed the noise level
// told in advance; hence this one.
//
// Parameters: 0 is the wet/dry mix in percent (0 passes the input through, delayed;
// 100, the default, is fully suppressed); 1 turns dereverberation on (any value above
// 0.5) or off (the default). Latency: two frames (20 ms at 48 kHz), for the dry signal
// too, so the mix lines up. The suppressor works on 16-bit samples inside; the dry part
// of the mix keeps full float precision.

#include "platform/audio/AudioUnit.h"

#include <memory>
#include <vector>

namespace audio {

class NoiseSuppressorUnit final : public AudioUnit {
public:
    NoiseSuppressorUnit();
    ~NoiseSuppressorUnit() override;

    void prepare(int channels, double sampleRate, int maximumFrames) override;
    void process(float* const* channels, int frames) override;
    double latency() const override;
    bool setParameter(std::uint32_t id, float value) override;

private:
    struct Channel;
    void applyDereverb();

    double sampleRate_ = 48000;
    int frameSize_ = 480;
    float mix_ = 100;
    bool dereverb_ = false;
    std::vector<std::unique_ptr<Channel>> channels_;
};

} // namespace audio
