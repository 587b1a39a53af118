#pragma once
// The checkered backdrop behind cut-out pictures, so their transparent parts show:
// 12-point squares from the view's origin, the top-left one dark, the last row and
// column cut by the view's edges. It redraws whole whenever its size changes. Main
// thread.
//
//   auto* checkers = new CheckerboardView(style.colors.checkerLight, style.colors.checkerDark);
//   checkers->darkSquares(QSizeF(25, 12)); // (0,0) 12 wide, (24,0) 1 wide

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <vector>

namespace YDCreateOverlay {

class CheckerboardView : public ui::View {
public:
    static constexpr double square = 12;

    CheckerboardView(ui::Color light, ui::Color dark, QWidget* parent = nullptr);

    const ui::Color& light() const { return light_; }
    const ui::Color& dark() const { return dark_; }

    // The dark squares of a board of `size`, cut to it, row by row.
    static std::vector<QRectF> darkSquares(const QSizeF& size);

protected:
    void draw(QPainter& painter) override;

private:
    ui::Color light_;
    ui::Color dark_;
};

} // namespace YDCreateOverlay
