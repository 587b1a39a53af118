#pragma once
// A second-order Butterworth high-pass filter (12 dB per octave, Q = 1/√2), the
// low-cut band of the clean-up's equaliser, made by the bilinear transform at the
// stream's rate. No latency; the state runs in double precision, since a pole this
// close to z = 1 loses accuracy in float. Parameter 0 is the cut-off in hertz
// (clamped to 10 Hz ... 0.45 × rate); parameter 1 bypasses the filter when above 0.5.

#include "platform/audio/AudioUnit.h"

#include <array>
#include <vector>

namespace audio {

class HighPassFilterUnit final : public AudioUnit {
public:
    explicit HighPassFilterUnit(double frequency = 80.0);

    void prepare(int channels, double sampleRate, int maximumFrames) override;
    void process(float* const* channels, int frames) override;
    double latency() const override { return 0; }
    bool setParameter(std::uint32_t id, float value) override;

private:
    void design();

    double frequency_;
    double sampleRate_ = 48000;
    bool bypass_ = false;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    std::vector<std::array<double, 2>> state_; // transposed direct form II, per channel
};

} // namespace audio
