#pragma once
// One keyframe animation fixed in absolute time: its values, key times, mode, start and
// length. A track holds its first value before it starts and its last after it ends,
// and moves linearly (or jumps, when discrete) in between. Pure values; any thread.

#include "platform/layers/Layer.h"

#include <vector>

namespace layers {

struct KeyframeTrack {
    std::vector<double> values;
    std::vector<double> keyTimes;
    bool discrete = false;
    double start = 0;  // seconds
    double length = 0; // seconds

    // The track of `animation` on a parent time line whose zero lies at `base`. Begin
    // times of 1e-50 or less count as zero.
    static KeyframeTrack from(const KeyframeAnimation& animation, double base);

    double value(double time) const;
    bool operator==(const KeyframeTrack&) const = default;
};


} // namespace layers
