#pragma once
// The playhead as a screen-reader element: adjustable, so swiping up or down moves the
// playhead by a second. It is not a node; the timeline serves it first in its reading
// order and keeps its value and frame current. Main thread only.

#include "platform/ui/Accessibility.h"

#include <functional>

namespace YDVideoEditor {

class TimelinePlayheadElement : public ui::AccessibilityElement {
public:
    TimelinePlayheadElement();

    // Called with +1 or −1 (seconds); nothing happens while unset.
    std::function<void(double step)> onAdjust;
    void adjust(double step)
    {
        if (onAdjust)
            onAdjust(step);
    }
};

} // namespace YDVideoEditor
