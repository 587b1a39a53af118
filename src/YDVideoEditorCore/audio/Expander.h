#pragma once
// Lowers the background between words: passages whose level falls toward the noise
// floor are attenuated, with a 10 ms look-ahead, a 30 ms hold, closing over the full
// range in 100 ms and opening in 5 ms (1 ms blocks at 48 000 Hz).
//
//   Expander expander(1, {.open = -40, .closed = -52, .range = 9}, 48000);
//   AudioChunk out = expander.process(chunk);   // 10 blocks behind its input
//   AudioChunk rest = expander.flush();         // the rest: output frames = input frames
//
// A value: serves one stream from start to end, used by one task at a time. Chunks need
// at least the expander's channels; further channels are ignored.

#include "YDVideoEditorCore/audio/AudioChunks.h"
#include "YDVideoEditorCore/audio/LevelDetector.h"

#include <array>
#include <cstdint>
#include <vector>

namespace YDVideoEditorCore {

class Expander {
public:
    struct Curve {
        double open = 0;   // dB: at and above, nothing is attenuated
        double closed = 0; // dB: at and below, the full range applies
        double range = 0;  // dB: the largest attenuation
        bool operator==(const Curve&) const = default;
    };

    Expander(int channels, Curve curve, double sampleRate);

    AudioChunk process(const AudioChunk& chunk);
    AudioChunk flush();

    const Curve& curve() const { return curve_; }

private:
    double wanted(double level) const;
    void store(double level);
    void emit(std::vector<float>& gains);
    AudioChunk apply(const std::vector<float>& gains);

    Curve curve_;
    LevelDetector detector_;
    // Block k at k % 41 and k % 41 + 41, so any run of up to 41 blocks lies contiguous.
    std::array<double, 82> wanted_{};
    std::int64_t measured_ = 0;
    std::int64_t emitted_ = 0;
    double attenuation_ = 0;
    float gain_ = 1.0f;
    std::vector<std::vector<float>> waiting_;
};

} // namespace YDVideoEditorCore
