#pragma once
// Audio in, a level in dB every millisecond out: the mean square of each 1 ms block
// over all channels, averaged over the last 10 blocks (10 ms).
//
//   LevelDetector detector(2, 48000);
//   for (double level : detector.feed(chunk)) ...;     // one per completed 48-sample block
//   std::optional<double> last = detector.flush();    // the incomplete last block
//
// A value: used by one task at a time. Chunks need at least the detector's channels;
// further channels are ignored. Silence measures -200 dB.

#include "YDVideoEditorCore/audio/AudioChunks.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

class LevelDetector {
public:
    LevelDetector(int channels, double sampleRate);

    // Samples per level block: 1 ms rounded, at least 1.
    int tick() const { return tick_; }
    std::vector<double> feed(const AudioChunk& chunk);
    std::optional<double> flush();

private:
    // Measures samples [from, to) of every pending channel as one block.
    double measure(std::size_t from, std::size_t to);

    int tick_;
    std::vector<std::vector<float>> pending_;
    std::array<double, 10> powers_{};
    std::int64_t ticks_ = 0;
};

} // namespace YDVideoEditorCore
