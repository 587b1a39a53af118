#pragma once
// A bar button: an editor button whose touch area grows towards 44 points, by at most
// 4 points on each side horizontally and without limit vertically, and never shrinks
// below its bounds. The top bar's feedback, re-cut and Export controls and the save chip
// are bar buttons. Main thread.
//
//     auto* feedback = new BarButton(bar);   // 36 × 36: taps 4 points beyond each edge count

#include "YDVideoEditor/host/EditorButton.h"

namespace YDVideoEditor {

class BarButton : public EditorButton {
public:
    using EditorButton::EditorButton;

    // The bounds grown towards 44 × 44 (horizontally by at most 4 points a side).
    QRectF touchArea() const;
    bool pointInside(const QPointF& point) const override;
};

} // namespace YDVideoEditor
