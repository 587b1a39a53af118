#pragma once
// Values that change over media time: set at a time, or ramped linearly over a range.
// Volumes of an audio mix and the opacity and transform of a video layer follow it.
//
// Before the first entry a value has its default; at or after an entry's start it
// follows that entry: within a ramp's range it moves from the start value to the end
// value, after the range it holds the end value, until the next entry starts. Entries
// with the same start keep the order they were set in; the later one wins.

#include "platform/media/MediaTime.h"

#include <algorithm>
#include <vector>

namespace media {

// Linear blend of two numbers, for ramps of them.
inline float blendLinearly(float from, float to, double fraction)
{
    return static_cast<float>(from + (to - from) * fraction);
}

template <typename Value>
struct Ramp {
    Value startValue;
    Value endValue;
    // Empty for a value set at a time.
    MediaTimeRange timeRange;
    friend bool operator==(const Ramp&, const Ramp&) = default;
};

template <typename Value>
class RampList {
public:
    void set(const Value& value, const MediaTime& time) { add({value, value, {time, MediaTime::zero()}}); }
    void setRamp(const Value& start, const Value& end, const MediaTimeRange& range) { add({start, end, range}); }

    // In time order.
    const std::vector<Ramp<Value>>& ramps() const { return ramps_; }

    // The value at `time`; `interpolate(start, end, fraction)` blends within a ramp.
    template <typename Interpolate>
    Value valueAt(const MediaTime& time, const Value& defaultValue, Interpolate interpolate) const
    {
        const auto after = std::upper_bound(ramps_.begin(), ramps_.end(), time,
                                            [](const MediaTime& t, const Ramp<Value>& r) { return t < r.timeRange.start; });
        if (after == ramps_.begin())
            return defaultValue;
        const Ramp<Value>& ramp = *std::prev(after);
        if (time >= ramp.timeRange.end())
            return ramp.endValue;
        const double fraction = (time - ramp.timeRange.start).seconds() / ramp.timeRange.duration.seconds();
        return interpolate(ramp.startValue, ramp.endValue, fraction);
    }

private:
    // Ranges that are not valid set nothing.
    void add(Ramp<Value> ramp)
    {
        if (!ramp.timeRange.isValid())
            return;
        const auto at = std::upper_bound(ramps_.begin(), ramps_.end(), ramp.timeRange.start,
                                         [](const MediaTime& t, const Ramp<Value>& r) { return t < r.timeRange.start; });
        ramps_.insert(at, std::move(ramp));
    }

    std::vector<Ramp<Value>> ramps_;
};

} // namespace media
