#pragma once
// A small button whose touch area is at least 44 by 44 points around its centre, however
// small it is drawn, and never smaller than its bounds: Select All of a batch run and the
// result's crop pill. Main thread.
//
//   auto* selectAll = new RoomyButton;
//   selectAll->pointInside(QPointF(-5, 10)); // true for a 20 x 20 button

#include "YDCreateOverlay/style/SheetButton.h"

namespace YDCreateOverlay {

class RoomyButton : public SheetButton {
public:
    static constexpr double minimumTouch = 44;

    using SheetButton::SheetButton;

    bool pointInside(const QPointF& point) const override;
};

} // namespace YDCreateOverlay
