/*
 * Wraps one widget in fixed insets: measuring takes them off the offered width, asks the content
 * for its size and adds them back, and layout uses the same insets.
 */
#include "Pellora/earnings/EarningsInsetView.h"

#include "platform/ui/parts/StackView.h"

#include <cmath>

namespace Pellora {

EarningsInsetView::EarningsInsetView(QWidget* content, ui::EdgeInsets insets) : content_(content), insets_(insets)
{
    content_->setParent(this);
}

QSizeF EarningsInsetView::sizeThatFits(const QSizeF& size) const
{
    // With side insets of 16, a width of 320 leaves 288. Zero or less means no width is given, so
    // the content's own width counts.
    const double inner = size.width() > 0 ? std::max(0.0, size.width() - insets_.left - insets_.right) : -1;
    const QSizeF fitted = ui::fittingSize(content_, inner);
    return QSizeF(size.width() > 0 ? size.width() : fitted.width() + insets_.left + insets_.right,
                  std::ceil(fitted.height()) + insets_.top + insets_.bottom);
}

QSize EarningsInsetView::sizeHint() const { return sizeThatFits(QSizeF(-1, -1)).toSize(); }

int EarningsInsetView::heightForWidth(int width) const { return int(sizeThatFits(QSizeF(width, -1)).height()); }

void EarningsInsetView::layoutSubviews() { ui::setFrame(content_, insets_.inset(QRectF(0, 0, width(), height()))); }

} // namespace Pellora
