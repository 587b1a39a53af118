#pragma once
// Applies a fixed gain to a stream and holds its true (inter-sample) peaks at or below
// -1.5 dBFS. The audio is delayed by `delay` (276) samples; the gain falls over up to
// 240 samples before a peak (a moving average of window minima) and recovers with an
// 80 ms release. Peaks are estimated by 8x oversampling with a 64-tap Kaiser-windowed
// sinc, flat to about 21 kHz, and held a little (`margin`) under the ceiling so that a
// finer measurement of the result stays within a tenth of a dB of it; the estimate is
// computed only where a cheap bound says the ceiling could be reached.
//
//   PeakLimiter limiter(2, 1.5f);
//   AudioChunk out = limiter.process(chunk);  // `delay` frames fewer than fed, once primed
//   AudioChunk rest = limiter.flush();        // the rest: output frames = input frames
//
// A value: serves one stream, used by one task at a time. Chunks need at least the
// limiter's channels; further channels are ignored. The interpolator's tables are
// built once per process, behind a one-time initialisation.

#include "YDVideoEditorCore/audio/AudioChunks.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

class PeakLimiter {
public:
    static constexpr int span = 240;
    // The interpolator's length, and the input samples kept from one chunk to the next.
    static constexpr int taps = 64;
    static constexpr int history = taps - 1;
    // Interpolated points per sample (the sample itself and seven between it and the next).
    static constexpr int oversampling = 8;
    // Peak estimates are spread over this many neighbours before gains are derived.
    static constexpr int stretch = 12;
    // Estimates dropped at the start of a stream: they cover the zero history, and the
    // gain of sample t then covers the peaks from 6 samples before t to 244 after it.
    static constexpr int dropped = stretch - 1 + (taps / 2) - 6;
    static constexpr int delay = dropped + span - 1;
    // How far under the ceiling the estimated peaks are held, in dB.
    static constexpr double margin = 0.15;

    PeakLimiter(int channels, float gain);

    AudioChunk process(const AudioChunk& chunk);
    AudioChunk flush();

    float gain() const { return gain_; }
    float ceiling() const { return ceiling_; }
    // The largest 64-sample input peak that cannot reach the ceiling.
    float safe() const { return safe_; }

    // The interpolator: seven phases of 64 taps (the points 1/8 ... 7/8 of the way from
    // sample 31 of a window to sample 32), and its worst-case gain.
    struct Interpolator {
        std::array<std::array<float, taps>, oversampling - 1> phases;
        float worstCaseGain;
        // The same taps by position, the eighth lane passing sample 31 through, so that
        // one pass over a window gives all eight points.
        std::array<std::array<float, oversampling>, taps> lanes;
    };
    static const Interpolator& interpolator();

private:
    struct Entry {
        std::int64_t index;
        float value;
    };
    static constexpr int queueCapacity = span + 2;

    // Feeds one needed gain to the sliding minimum; appends the gain it releases.
    void push(float needed, std::vector<float>& gains);
    AudioChunk apply(const std::vector<float>& gains);

    int channels_;
    float gain_;
    float ceiling_;
    float held_; // the ceiling less the margin: what the estimates are held to
    float release_;
    float safe_;
    std::vector<std::vector<float>> recent_;
    std::vector<float> recentStretches_;
    std::vector<std::vector<float>> waiting_;
    std::array<Entry, queueCapacity> queue_;
    int head_ = 0;
    int tail_ = 0;
    std::array<float, span> minimums_;
    double sum_ = span;
    float current_ = 1.0f;
    std::int64_t received_ = 0;
    std::int64_t index_ = 0;
    std::optional<std::int64_t> length_;
};

} // namespace YDVideoEditorCore
