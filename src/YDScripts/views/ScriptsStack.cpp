#include "YDScripts/views/ScriptsStack.h"

#include <QEvent>

namespace YDScripts {

ScriptsStack* ScriptsStack::vertical(double spacing)
{
    auto* stack = new ScriptsStack;
    stack->setAxis(Axis::vertical);
    stack->setSpacing(spacing);
    return stack;
}

ScriptsStack* ScriptsStack::horizontal(double spacing)
{
    auto* stack = new ScriptsStack;
    stack->setAxis(Axis::horizontal);
    stack->setSpacing(spacing);
    return stack;
}

bool ScriptsStack::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // Our own request, or a child's: arrange now, then let the view around us measure
        // us again (it ends at a view that does not listen).
        ui::StackView::event(event);
        layoutSubviews();
        updateGeometry();
        return true;
    }
    return ui::StackView::event(event);
}

} // namespace YDScripts
