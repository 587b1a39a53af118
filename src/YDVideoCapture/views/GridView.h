#pragma once
// The preview's rule-of-thirds grid: two vertical and two horizontal lines, white at
// alpha 0.4, 1 pt wide. It takes no touches.
//
//   auto* grid = new GridView(preview);
//   grid->configure();
//
// Main thread.

#include "platform/ui/View.h"

#include <QPainterPath>

namespace YDVideoCapture {

class GridView : public ui::View {
public:
    explicit GridView(QWidget* parent = nullptr);

    void configure();
    // The lines for the current bounds.
    QPainterPath lines() const;

protected:
    void draw(QPainter& painter) override;
};

} // namespace YDVideoCapture
