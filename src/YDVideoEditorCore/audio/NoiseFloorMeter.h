#pragma once
// Keeps the 1 ms levels of a whole file, binned to 0.5 dB, and estimates the level of
// the background between words once the file's loudness is known.
//
//   NoiseFloorMeter meter(1, 48000);
//   meter.add(chunk);                               // every chunk written
//   std::optional<double> floor = meter.floor(-23.0); // none: no speech found
//
// A value: used by one task at a time. The samples of an incomplete last block are
// not counted.

#include "YDVideoEditorCore/audio/AudioChunks.h"
#include "YDVideoEditorCore/audio/LevelDetector.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace YDVideoEditorCore {

class NoiseFloorMeter {
public:
    // 200 bins of 0.5 dB from -100 dB to 0 dB; below -100 dB (or NaN) is `silent`.
    static constexpr std::uint8_t silent = 255;
    static std::uint8_t bin(double level);
    static double binCentre(int bin) { return (bin + 0.5) * 0.5 - 100.0; }

    NoiseFloorMeter(int channels, double sampleRate);

    void add(const AudioChunk& chunk);
    // The floor in dB given the file's integrated loudness in LUFS; none when no block
    // reaches 20 dB under the loudness.
    std::optional<double> floor(double loudness) const;

    const std::vector<std::uint8_t>& levels() const { return levels_; }

private:
    LevelDetector detector_;
    std::vector<std::uint8_t> levels_;
};

} // namespace YDVideoEditorCore
