/*
 * Lays out a sheet page in one pass: the bottom column is measured first, because its height
 * decides where the scroll view ends, then the scrolled column is sized to its content.
 */
#include "Pellora/autoedit/AutoEditPageView.h"

#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace Pellora {

AutoEditPageView::AutoEditPageView()
    : scroll_(new ui::ScrollView(this)), column_(new ui::StackView)
{
    scroll_->setAlwaysBounceVertical(true);
    column_->setParent(scroll_->contentView());
    column_->setAxis(ui::StackView::Axis::vertical);
}

void AutoEditPageView::setBottom(ui::StackView* bottom)
{
    bottom_ = bottom;
    bottom->setParent(this);
    setNeedsLayout();
}

void AutoEditPageView::layoutSubviews()
{
    const double w = width();
    const double h = height();
    const double inner = std::max(0.0, w - 2 * side);
    double scrollBottom = h;
    if (bottom_ && !bottom_->isHidden()) {
        const double bottomHeight = std::ceil(bottom_->sizeThatFits(QSizeF(inner, 0)).height());
        // Worked case: in a view 600 high with a bottom column of 92, `bottomTop` is 500 and the
        // scroll view ends at 492; with no visible bottom column it takes all 600.
        const double bottomTop = h - bottomGap - bottomHeight;
        ui::setFrame(bottom_, QRectF(side, bottomTop, inner, bottomHeight));
        scrollBottom = bottomTop - bottomGap;
    }
    ui::setFrame(scroll_, QRectF(0, 0, w, std::max(0.0, scrollBottom)));
    const double columnHeight = std::ceil(column_->sizeThatFits(QSizeF(inner, 0)).height());
    ui::setFrame(column_, QRectF(side, top, inner, columnHeight));
    scroll_->setContentSize(QSizeF(w, top + columnHeight + contentBottom));
}

} // namespace Pellora
