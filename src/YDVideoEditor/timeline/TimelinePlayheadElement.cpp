/*
 * Sets the label, hint and adjustable trait, and turns the increment and decrement actions into
 * adjust calls of one second either way.
 */
#include "YDVideoEditor/timeline/TimelinePlayheadElement.h"

namespace YDVideoEditor {

TimelinePlayheadElement::TimelinePlayheadElement()
{
    setAccessibilityLabel(QStringLiteral("Playhead"));
    setAccessibilityHint(QStringLiteral("Swipe up or down to move by one second"));
    setAccessibilityTraits(ui::AccessibilityTrait::adjustable);
    onIncrement = [this] { adjust(1); };
    onDecrement = [this] { adjust(-1); };
}

} // namespace YDVideoEditor
