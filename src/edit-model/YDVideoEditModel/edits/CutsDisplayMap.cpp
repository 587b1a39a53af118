// Edit time and display time of the timeline in show-cuts mode.

#include "edit-model/YDVideoEditModel/edits/CutsDisplayMap.h"

#include <algorithm>

#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

CutsDisplayMap::CutsDisplayMap(const std::vector<ClipPlacement>& placements, const std::vector<CutFootage>& footage,
                               double timelineDuration)
{
    double shift = 0;
    gaps.reserve(footage.size());
    for (const CutFootage& item : footage) {
        // A slot equal to the clip count means after the last clip, so its gap opens at the
        // timeline's end.
        const bool placed = item.slot >= 0 && static_cast<std::size_t>(item.slot) < placements.size();
        const double time = placed ? placements[static_cast<std::size_t>(item.slot)].start : timelineDuration;
        double sourceLength = 0;
        for (const auto& piece : item.pieces)
            sourceLength += piece.upperBound - piece.lowerBound;
        const double length = sourceLength / item.speed;
        gaps.push_back({item.line.id, time, shift + time, length});
        // With clips starting at 0 and 5 and a duration of 8, gaps of 2 and 1 seconds at slot 1
        // both have time 5 but display starts 5 and 7; the total is 11.
        shift += length;
    }
    duration = timelineDuration + shift;
}

double CutsDisplayMap::displayTime(double editTime, Side side) const
{
    constexpr double tolerance = EditLimits::timeTolerance;
    // The gaps lie before the time in one unbroken run from the first: their edit times
    // ascend.
    const auto before = std::partition_point(gaps.begin(), gaps.end(), [&](const Gap& gap) {
        // With those gaps, a start at 5 is drawn at 8 and an end at 5 stays at 5. The tolerance
        // keeps rounding from switching sides.
        return side == Side::start ? gap.time <= editTime + tolerance : gap.time < editTime - tolerance;
    });
    if (before == gaps.begin())
        return editTime;
    const Gap& last = *(before - 1);
    // The last gap's display end less its edit time is the sum of all gap lengths so far.
    return last.start + last.length - last.time + editTime;
}

double CutsDisplayMap::editTime(double displayTime) const
{
    const auto after =
        std::partition_point(gaps.begin(), gaps.end(), [&](const Gap& gap) { return gap.start <= displayTime; });
    if (after == gaps.begin())
        return displayTime;
    const Gap& last = *(after - 1);
    const double gapEnd = last.start + last.length;
    // In the same example, display 9 gives 9 - (8 - 5) = 6, while display 6 lies inside a gap and
    // gives 5.
    if (displayTime >= gapEnd)
        return displayTime - (gapEnd - last.time);
    return last.time;
}

} // namespace YDVideoEditModel
