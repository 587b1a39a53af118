#pragma once
// The body of the export and new-hook sheets: a column that scrolls vertically (8 points
// from the top, 16 at the sides and below) over a button pinned 8 points above the
// bottom, 16 points in from both sides; an optional overlay (a state view) is centred
// vertically, 16 points in from both sides.
//
//   auto* body = new SheetColumnView(button);
//   body->column()->addArrangedSubview(lede);
//
// Main thread only.

#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"

#include <QPointer>

namespace Pellora {

struct SheetColumnStyle {
    double top = 8;
    double side = 16;
    double columnBottom = 16;
    double buttonGap = 8;
    double buttonBottom = 8;
};

class SheetColumnView final : public ui::View {
public:
    explicit SheetColumnView(QWidget* button, SheetColumnStyle style = {});

    ui::ScrollView* scroll() const { return scroll_; }
    ui::StackView* column() const { return column_; }
    // A view centred over the column (a state view), or none.
    void setOverlay(QWidget* overlay);

protected:
    void layoutSubviews() override;

private:
    SheetColumnStyle style_;
    ui::ScrollView* scroll_;
    ui::StackView* column_;
    QPointer<QWidget> button_;
    QPointer<QWidget> overlay_;
};

} // namespace Pellora
