#pragma once
// Moving a text's or image's keyframes (seconds from its start) from its span on one
// timeline axis to its span on the other, shared by folding and unfolding.

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "edit-model/YDVideoEditModel/FoldMap.h"
#include "edit-model/YDVideoEditModel/KeyframedItem.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel::fold {

inline constexpr double tolerance = EditLimits::timeTolerance;

using Anchor = FoldMap::Anchor;
using TimeMap = std::function<double(double, Anchor)>;

// Stored keyframe time by the absolute folded time of the same keyframe.
using ExactTimes = std::vector<std::pair<double, double>>;

// Moves a text's or image's keyframes (seconds from its start) from the span
// oldStart ... oldEnd on one axis to the item's new span on the other.
template <typename Overlay>
Overlay retimedKeyframes(const Overlay& item, double oldStart, double oldEnd, const TimeMap& map,
                         const ExactTimes& exact = {})
{
    if (item.keyframes.empty())
        return item;
    const ClosedRange<double> range{0, item.end - item.start};
    std::vector<EditKeyframe> moved = item.keyframes.vector();
    for (auto& keyframe : moved) {
        const double absolute = oldStart + keyframe.time;
        const auto match = std::find_if(exact.begin(), exact.end(),
                                        [&](const auto& entry) { return entry.first == absolute; });
        if (match != exact.end()) {
            keyframe.time = range.clamp(match->second);
        } else {
            const Anchor anchor = std::abs(absolute - oldEnd) <= tolerance ? Anchor::end : Anchor::start;
            keyframe.time = range.clamp(map(absolute, anchor) - item.start);
        }
    }
    // Of keyframes that land on one time, the last survives.
    std::vector<EditKeyframe> collapsed;
    collapsed.reserve(moved.size());
    for (std::size_t i = 0; i < moved.size(); ++i) {
        if (i + 1 < moved.size() && moved[i + 1].time - moved[i].time <= tolerance)
            continue;
        collapsed.push_back(std::move(moved[i]));
    }
    Overlay result = item;
    if (collapsed.size() == moved.size()) {
        result.keyframes = std::move(moved);
        return result;
    }
    return result.withKeyframes(std::move(collapsed));
}

} // namespace YDVideoEditModel::fold
