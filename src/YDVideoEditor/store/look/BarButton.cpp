#include "YDVideoEditor/store/look/BarButton.h"

#include <algorithm>

namespace YDVideoEditor {

QRectF BarButton::touchArea() const
{
    const QRectF bounds = this->bounds();
    const double dx = std::clamp((44 - bounds.width()) / 2, 0.0, 4.0);
    const double dy = std::max(0.0, (44 - bounds.height()) / 2);
    return bounds.adjusted(-dx, -dy, dx, dy);
}

bool BarButton::pointInside(const QPointF& point) const
{
    const QRectF area = touchArea();
    // Half open, as rectangles contain points: in the 8-point gap between two bar
    // buttons a point exactly 4 points from each belongs to the later one.
    return point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top()
        && point.y() < area.bottom();
}

} // namespace YDVideoEditor
