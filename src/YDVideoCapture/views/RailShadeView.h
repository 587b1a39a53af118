#pragma once
// The shade behind the open rail: black from alpha 0 at its leading edge to alpha 0.32
// at its trailing edge, so the rail's names stay readable over a bright picture. It
// takes no touches.
//
//   auto* shade = new RailShadeView(column);
//
// Main thread.

#include "platform/ui/View.h"

#include <QLinearGradient>

namespace YDVideoCapture {

class RailShadeView : public ui::View {
public:
    explicit RailShadeView(QWidget* parent = nullptr);

    // The gradient for the current bounds.
    QLinearGradient gradient() const;

protected:
    void draw(QPainter& painter) override;
};

} // namespace YDVideoCapture
