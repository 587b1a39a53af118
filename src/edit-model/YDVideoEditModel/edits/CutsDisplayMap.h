#pragma once
// The two time axes of the timeline in show-cuts mode: edit time (what plays) and
// display time (edit time with a gap opened for every piece of cut footage, drawn
// between the clips although it does not play). Without footage both conversions are
// the identity.

#include <vector>

#include <QUuid>

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/CutFootage.h"

namespace YDVideoEditModel {

struct CutsDisplayMap {
    // The gap of one cut line's footage.
    struct Gap {
        QUuid lineID;
        double time = 0;   // edit time where it opens: the start of the clip of its slot
        double start = 0;  // display time where it begins
        double length = 0; // display seconds: the footage's length at its speed

        bool operator==(const Gap&) const = default;
    };

    // Which edge of an item a time is: a start on a gap's edit time is drawn after the
    // gap, an end before it.
    enum class Side { start, end };

    std::vector<Gap> gaps; // in footage order, so display starts ascend
    double duration = 0;   // the timeline's duration and every gap

    CutsDisplayMap() = default;
    // `footage` in slot order, as the cut footage lists it; empty when cuts are not shown.
    CutsDisplayMap(const std::vector<ClipPlacement>& placements, const std::vector<CutFootage>& footage,
                   double timelineDuration);

    // `editTime` plus the length of every gap before it (for the side).
    double displayTime(double editTime, Side side) const;
    // `displayTime` less the gaps before it; inside a gap, the edit time of its cut.
    double editTime(double displayTime) const;

    bool operator==(const CutsDisplayMap&) const = default;
};

} // namespace YDVideoEditModel
