/*
 * Lays out a Cancel button and a title centred on the full width. Measuring and layout both take
 * the title's width from titleWidth, so the height reported is the one the wrapped title needs
 * when placed.
 */
#include "YDScripts/views/SheetHeaderView.h"

#include "YDScripts/ScriptsWords.h"
#include "platform/ui/parts/StackView.h"

#include <algorithm>

namespace YDScripts {

SheetHeaderView::SheetHeaderView(const ScriptsStyle& style)
    : cancel_(style.plainButton(style.fonts.body)), title_(new ui::Label)
{
    setHeightFollowsWidth();
    cancel_->setTitle(ScriptsWords::cancel());
    title_->setFont(style.fonts.headline);
    title_->setTextColor(style.colors.text);
    title_->setNumberOfLines(0);
    title_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::headline);
    title_->setAlignment(Qt::AlignCenter);
    title_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    ui::addSubview(this, cancel_);
    ui::addSubview(this, title_);
}

double SheetHeaderView::titleWidth(double width) const
{
    const double cancelWidth = ui::fittingSize(cancel_, -1).width();
    // Room for the button is taken from both sides to keep the title centred: at width 320 with a
    // button 60 wide, 320 - 2 * (60 + 8) = 184, placed from 68 to 252. A header too narrow gives
    // 0.
    return std::max(0.0, width - 2 * (cancelWidth + titleGap));
}

QSizeF SheetHeaderView::sizeThatFits(const QSizeF& size) const
{
    const double title = title_->textSize(titleWidth(size.width())).height();
    const double cancel = ui::fittingSize(cancel_, -1).height();
    // The tallest of the three wins, and the height offered in size is ignored.
    return QSizeF(size.width(), std::max({minimumHeight, title, cancel}));
}

void SheetHeaderView::layoutSubviews()
{
    const QSizeF cancel = ui::fittingSize(cancel_, -1);
    ui::setFrame(cancel_, QRectF(0, (height() - cancel.height()) / 2, cancel.width(), cancel.height()));
    const double width = titleWidth(this->width());
    ui::setFrame(title_, QRectF((this->width() - width) / 2, 0, width, height()));
}

} // namespace YDScripts
