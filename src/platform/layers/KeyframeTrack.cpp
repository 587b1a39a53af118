/*
 * Places an animation on an absolute time line and samples it by turning a time into a progress
 * from 0 to 1, then looking that up among the key times.
 */
#include "platform/layers/KeyframeTrack.h"

#include <algorithm>

namespace layers {

KeyframeTrack KeyframeTrack::from(const KeyframeAnimation& animation, double base)
{
    const double begin = animation.beginTime > kZeroTime ? animation.beginTime : 0;
    return {animation.values, animation.keyTimes, animation.discrete, base + begin, animation.duration};
}

double KeyframeTrack::value(double time) const
{
    // A track without length counts as finished and gives its end value at any time.
    double progress = 1;
    if (length > 0) {
        progress = (time - start) / length;
        // The negated test also sends NaN to 0.
        if (!(progress > 0))
            progress = 0;
        progress = std::min(progress, 1.0);
    }
    if (values.empty())
        return 1;
    if (discrete) {
        double value = values.front();
        for (std::size_t i = 0; i < keyTimes.size(); ++i)
            if (i < values.size() && progress >= keyTimes[i])
                value = values[i];
        return value;
    }
    for (std::size_t i = 0; i + 1 < keyTimes.size(); ++i) {
        if (i + 1 < values.size() && progress <= keyTimes[i + 1]) {
            const double span = keyTimes[i + 1] - keyTimes[i];
            // With key times 0 and 0.5 and values 0 and 10, progress 0.25 gives u = 0.5 and the
            // result 5.
            const double u = span > 0 ? (progress - keyTimes[i]) / span : 1;
            return values[i] + std::max(u, 0.0) * (values[i + 1] - values[i]);
        }
    }
    return values.back();
}

} // namespace layers
