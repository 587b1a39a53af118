/*
 * Tries its own bounds first, then asks the shown trim handles and chips in turn, so a child of
 * another kind can't widen the area that takes touches.
 */
#include "YDVideoEditor/timeline/TimelineContentView.h"

#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TrimHandleView.h"

namespace YDVideoEditor {

TimelineContentView::TimelineContentView()
{
    setIsAccessibilityElement(false);
    setDrawsOnlyChildren(true);
}

bool TimelineContentView::pointInside(const QPointF& point) const
{
    if (bounds().contains(point))
        return true;
    for (const auto& child : children()) {
        if (child->isHidden())
            continue;
        if (!dynamic_cast<const TrimHandleView*>(child.get()) && !dynamic_cast<const TimelineChipView*>(child.get()))
            continue;
        // The child judges the point in its own coordinates.
        if (child->pointInside(mapTo(child.get(), point)))
            return true;
    }
    return false;
}

} // namespace YDVideoEditor
