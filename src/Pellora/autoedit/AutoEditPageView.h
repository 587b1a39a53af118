#pragma once
// The root view of the auto-edit sheet's pages: a vertical scroll view that always
// bounces, holding a column of views 8 points below its top, 16 points above the end of
// its content and 16 points in from each side, and optionally a bottom column 16 points
// in from each side and 8 points above the view's bottom, with the scroll view ending 8
// points above it. Main thread.
//
//   auto* page = new AutoEditPageView;
//   page->column()->addArrangedSubview(header);
//   page->setBottom(buttons);

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/StackView.h"

#include <QPointer>

namespace Pellora {

class AutoEditPageView : public ui::View {
public:
    static constexpr double side = 16;
    static constexpr double top = 8;
    static constexpr double contentBottom = 16;
    static constexpr double bottomGap = 8;

    AutoEditPageView();

    ui::ScrollView* scroll() const { return scroll_; }
    ui::StackView* column() const { return column_; }
    ui::StackView* bottom() const { return bottom_; }
    void setBottom(ui::StackView* bottom);

protected:
    void layoutSubviews() override;

private:
    ui::ScrollView* scroll_;
    ui::StackView* column_;
    QPointer<ui::StackView> bottom_;
};

} // namespace Pellora
