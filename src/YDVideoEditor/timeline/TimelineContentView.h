#pragma once
// TimelineContentView: the content of the timeline's scroll view. Every item view lives
// in it; its hit test lets the widened touch areas of trim handles and chips work even
// where they reach past its own bounds. Main thread only.

#include "platform/ui/nodes/Node.h"

namespace YDVideoEditor {

class TimelineContentView : public ui::Node {
public:
    TimelineContentView();
    // Inside the bounds, or inside the touch area of a shown trim handle or chip.
    bool pointInside(const QPointF& point) const override;
};

} // namespace YDVideoEditor
