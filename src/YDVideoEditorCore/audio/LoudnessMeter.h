#pragma once
// The integrated loudness of a whole file in LUFS after ITU-R BS.1770: K-weighting,
// 400 ms gating blocks every 100 ms, an absolute gate at -70 LUFS and a relative gate
// 10 LU under the mean of the blocks that pass it.
//
//   auto meter = LoudnessMeter::make(2, 48000);     // none for 0 channels or no rate
//   meter->add(chunk);                              // every chunk of the file
//   std::optional<double> lufs = meter->integrated(); // none: nothing passes the gates
//
// A value: used by one task at a time. The meter keeps one double per channel and
// 100 ms part, not the audio. `integrated` may measure the pending samples of a channel
// that has no complete part yet, so take it once, at the end. A single channel counts
// twice (weight 2), so mono and stereo of the same sound read alike. With more channels
// each is weighted by its place in the layout: left, right and centre 1.0, surround
// channels 1.41 (+1.5 dB), the low-frequency channel not at all. A count alone implies
// the usual layout for it (see `layout`); a caller that knows better passes its own.

#include "YDVideoEditorCore/audio/AudioChunks.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

class LoudnessMeter {
public:
    enum class Channel { mono, left, right, centre, lowFrequency, surround };

    static std::optional<LoudnessMeter> make(int channels, double sampleRate);
    // None for an empty layout or no rate.
    static std::optional<LoudnessMeter> make(std::vector<Channel> layout, double sampleRate);
    // The layout a channel count implies, in the order files carry it: 1 mono; 2 L R;
    // 3 L R C; 4 L R Ls Rs; 5 L R C Ls Rs; 6 and more L R C LFE and then surrounds.
    static std::vector<Channel> layout(int channels);

    void add(const AudioChunk& chunk);
    std::optional<double> integrated();

    std::int64_t frames() const { return frames_; }

private:
    // Two biquad sections in cascade, run in float with their state carried over.
    struct Section {
        float b0, b1, b2, a1, a2;
        float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    struct Filter {
        std::array<Section, 2> sections;
        // Filters the samples in place.
        void run(float* samples, std::size_t count);
    };

    LoudnessMeter(const std::vector<Channel>& layout, double sampleRate);
    // The mean square of the samples after filtering them with channel c's filter.
    double part(std::size_t channel, float* samples, std::size_t count);

    int step_;
    std::vector<double> weights_; // per channel
    std::vector<Filter> filters_;
    std::vector<std::vector<float>> pending_;
    std::vector<std::vector<double>> parts_;
    std::int64_t frames_ = 0;
};

} // namespace YDVideoEditorCore
