#pragma once
// Applies a fixed gain to a stream and holds its true (inter-sample) peaks at or below
// -1.5 dBFS. The audio is delayed by 250 samples; the gain falls over up to 240 samples
// before a peak (a moving average of window minima) and recovers with an 80 ms release.
// Peaks are estimated by 4× oversampling with a 12-tap windowed-sinc interpolator, only
// where a cheap bound says the ceiling could be reached.
//
//   PeakLimiter limiter(2, 1.5f);
//   AudioChunk out = limiter.process(chunk);  // 250 frames fewer than fed, once primed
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
    static constexpr int history = 11;

    PeakLimiter(int channels, float gain);

    AudioChunk process(const AudioChunk& chunk);
    AudioChunk flush();

    float gain() const { return gain_; }
    float ceiling() const { return ceiling_; }
    // The largest 12-sample input peak that cannot reach the ceiling.
    float safe() const { return safe_; }

    // The interpolator: three phases of 12 taps, and its worst-case gain.
    struct Interpolator {
        std::array<std::array<float, 12>, 3> phases;
        float worstCaseGain;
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
