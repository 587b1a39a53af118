/*
 * Turns a hit on the stack itself into no hit, keeping hits on its controls.
 */
#include "Pellora/versions/PreviewPassThroughStack.h"

namespace Pellora {

QWidget* PreviewPassThroughStack::hitTest(const QPointF& point)
{
    QWidget* hit = ui::StackView::hitTest(point);
    return hit == this ? nullptr : hit;
}

} // namespace Pellora
