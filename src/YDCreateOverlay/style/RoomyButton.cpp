/*
 * Enlarges the area that takes touches without changing how the button is drawn or laid out.
 */
#include "YDCreateOverlay/style/RoomyButton.h"

#include <algorithm>

namespace YDCreateOverlay {

bool RoomyButton::pointInside(const QPointF& point) const
{
    const QRectF area = bounds();
    // A 20 point width gives dx = -12, so each side gains 12; from 44 up dx is 0.
    const double dx = std::min((area.width() - minimumTouch) / 2, 0.0);
    const double dy = std::min((area.height() - minimumTouch) / 2, 0.0);
    return area.adjusted(dx, dy, -dx, -dy).contains(point);
}

} // namespace YDCreateOverlay
