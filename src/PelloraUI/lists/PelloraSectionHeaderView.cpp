#include "PelloraUI/lists/PelloraSectionHeaderView.h"

namespace PelloraUI {

PelloraSectionHeaderView::PelloraSectionHeaderView(QWidget* parent) : View(parent) {}

void PelloraSectionHeaderView::setHeader(PelloraSectionHeader* header)
{
    if (header_ && header_ != header) {
        header_->hide();
        header_->setParent(nullptr);
        header_->deleteLater();
    }
    header_ = header;
    if (header) {
        header->setParent(this);
        header->show();
    }
    setNeedsLayout();
}

QSizeF PelloraSectionHeaderView::sizeThatFits(const QSizeF& size) const
{
    if (!header_)
        return QSizeF(size.width(), 0);
    return QSizeF(size.width(), header_->sizeThatFits(size).height() + 2 * verticalInset);
}

void PelloraSectionHeaderView::layoutSubviews()
{
    if (header_)
        ui::setFrame(header_, QRectF(0, verticalInset, width(), std::max(0.0, height() - 2 * verticalInset)));
}

} // namespace PelloraUI
