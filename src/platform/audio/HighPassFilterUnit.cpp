/*
 * Runs each channel through one second-order section. The coefficients are redone when the cut-off
 * or rate is set, and prepare also clears the state and fixes how many channels process handles;
 * before it, process changes nothing.
 */
#include "platform/audio/HighPassFilterUnit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audio {

HighPassFilterUnit::HighPassFilterUnit(double frequency) : frequency_(frequency) { design(); }

void HighPassFilterUnit::prepare(int channels, double sampleRate, int /*maximumFrames*/)
{
    sampleRate_ = sampleRate;
    state_.assign(std::size_t(std::max(channels, 1)), {0.0, 0.0});
    design();
}

bool HighPassFilterUnit::setParameter(std::uint32_t id, float value)
{
    switch (id) {
    case 0:
        if (std::isfinite(value))
            frequency_ = value;
        design();
        return true;
    case 1:
        bypass_ = value > 0.5f;
        return true;
    default:
        return false;
    }
}

void HighPassFilterUnit::design()
{
    // The clamp leaves frequency_ as requested: 30000 Hz at a 48000 Hz rate runs at 21600, but a
    // later prepare at 96000 uses the full 30000.
    const double frequency = std::clamp(frequency_, 10.0, 0.45 * sampleRate_);
    // The analogue prototype s² / (s² + √2 s + 1), warped so the cut-off stays put.
    const double k = std::tan(std::numbers::pi * frequency / sampleRate_);
    const double norm = 1.0 / (1.0 + std::numbers::sqrt2 * k + k * k);
    // The three b weights add up to zero, which is what blocks a constant offset.
    b0_ = norm;
    b1_ = -2.0 * norm;
    b2_ = norm;
    a1_ = 2.0 * (k * k - 1.0) * norm;
    a2_ = (1.0 - std::numbers::sqrt2 * k + k * k) * norm;
}

void HighPassFilterUnit::process(float* const* channels, int frames)
{
    if (bypass_)
        return;
    for (std::size_t c = 0; c < state_.size(); ++c) {
        float* samples = channels[c];
        double s1 = state_[c][0];
        double s2 = state_[c][1];
        for (int i = 0; i < frames; ++i) {
            const double x = samples[i];
            const double y = b0_ * x + s1;
            s1 = b1_ * x - a1_ * y + s2;
            s2 = b2_ * x - a2_ * y;
            samples[i] = float(y);
        }
        // Kept for the next call, so consecutive blocks filter as one unbroken signal.
        state_[c] = {s1, s2};
    }
}

} // namespace audio
