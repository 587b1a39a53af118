#pragma once
// The stripes over the part of the clip window the material does not fill: a faint
// white wash with 45° lines 10 pt apart.
//
// Main thread.

#include "platform/ui/View.h"

namespace YDVideoCapture {

class HatchView : public ui::View {
public:
    explicit HatchView(QWidget* parent = nullptr);

protected:
    void draw(QPainter& painter) override;
};

} // namespace YDVideoCapture
