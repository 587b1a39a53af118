/*
 * Maps a key press to a step, page or end adjustment by its key, modifiers and layout direction,
 * and reports a control's changed value to assistive technology.
 */
#include "platform/ui/controls/AdjustmentKeys.h"

#include "platform/ui/View.h"

#include <QAccessible>

namespace ui {

std::optional<Adjustment> adjustmentForKey(const QKeyEvent* event, Qt::LayoutDirection direction)
{
    // Keys on the numeric pad carry KeypadModifier, so it is masked out; Shift or Control with an
    // arrow yields nothing.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return std::nullopt;
    // Right to left, Right gives step -1 and Left gives step 1; the other keys ignore the
    // direction.
    const int forward = direction == Qt::RightToLeft ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Up:
        return Adjustment{Adjustment::Kind::step, 1};
    case Qt::Key_Down:
        return Adjustment{Adjustment::Kind::step, -1};
    case Qt::Key_Right:
        return Adjustment{Adjustment::Kind::step, forward};
    case Qt::Key_Left:
        return Adjustment{Adjustment::Kind::step, -forward};
    case Qt::Key_PageUp:
        return Adjustment{Adjustment::Kind::page, 1};
    case Qt::Key_PageDown:
        return Adjustment{Adjustment::Kind::page, -1};
    case Qt::Key_Home:
        return Adjustment{Adjustment::Kind::toEnd, -1};
    case Qt::Key_End:
        return Adjustment{Adjustment::Kind::toEnd, 1};
    default:
        return std::nullopt;
    }
}

void postAccessibilityValueChange(QWidget* widget)
{
    auto* view = dynamic_cast<View*>(widget);
    if (!view)
        return;
    QAccessibleValueChangeEvent change(widget, view->accessibilityValue());
    QAccessible::updateAccessibility(&change);
}

} // namespace ui
