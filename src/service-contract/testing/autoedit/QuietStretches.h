#pragma once
// Where a take's sound is quiet, as the stand-in's cut reads it: the sound in 10 ms
// frames at 16 kHz mono, each frame judged against the quietest frame within five
// seconds either side (the room's floor). A frame is quiet when it is no more than 9 dB
// above that floor, or below -60 dBFS; runs of quiet frames 50 ms long or more are the
// stretches (a shorter dip counts as sound). What comes after the sound's end is quiet
// too: a file's last stretch reaches `maximumSeconds`.
//
//   const auto quiet = quietStretches(file, cancelled);  // throws QuietUnknown
//   for (const auto& stretch : quiet) ... stretch.start, stretch.end ...
//
// The file is outside data: it is read through the audio layer's reader (regular local
// files only), at most four hours of it. Any thread; no state.

#include <QString>

#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace PelloraAPIContract::Testing {

struct QuietStretch {
    double start = 0; // seconds from the take's start
    double end = 0;

    bool operator==(const QuietStretch&) const = default;
};

// The file has no sound the audio layer can read, or its reading was cancelled.
class QuietUnknown : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class QuietStretches {
public:
    static constexpr int sampleRate = 16000;
    static constexpr double frameSeconds = 0.01;
    static constexpr double maximumSeconds = 4 * 60 * 60;

    // The first sound track of a media file; `cancelled` is asked between buffers.
    static std::vector<QuietStretch> of(const QString& file, const std::function<bool()>& cancelled = {});
    // The RMS of each frame (full scale 1), in order.
    static std::vector<QuietStretch> ofLevels(std::span<const float> frameLevels);
};

} // namespace PelloraAPIContract::Testing
