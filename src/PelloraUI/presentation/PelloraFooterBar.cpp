#include "PelloraUI/presentation/PelloraFooterBar.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/parts/StackView.h"

#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraFooterBar::PelloraFooterBar(const ComponentTheme& theme, QWidget* content)
    : PelloraFooterBar(theme, content, Metrics{})
{
}

PelloraFooterBar::PelloraFooterBar(const ComponentTheme& theme, QWidget* content, Metrics metrics)
    : content_(content), metrics_(metrics), colors_(theme.state().colors)
{
    setHeightFollowsWidth();
    content_->setParent(this);
    content_->show();
    followTheme(this, theme, colors_, [this] {
        setBackgroundColor(colors_.background);
        YDDesignSystem::applyShadow(*this, PelloraElevation::cardUpward(colors_), traitCollection());
        update();
    });
}

void PelloraFooterBar::setBottomSafeAreaInset(double inset)
{
    safeBottom_ = inset;
    updateGeometry();
    setNeedsLayout();
}

double PelloraFooterBar::contentHeight(double width) const
{
    const double column = std::min(width, metrics_.readableWidth);
    return ui::fittingSize(content_, std::max(0.0, column - 2 * metrics_.side)).height();
}

double PelloraFooterBar::bottomGap() const
{
    // The bar hugs its content (4 points) where the safe area and the screen's bottom
    // allow; a bar pinned to the bottom of its superview keeps its actions 40 above it.
    double gap = std::max(metrics_.preferredBottom, safeBottom_ + metrics_.aboveSafeArea);
    if (parentWidget())
        gap = std::max(gap, metrics_.aboveScreenBottom);
    return gap;
}

QRectF PelloraFooterBar::contentFrame(double width) const
{
    const double column = std::min(width, metrics_.readableWidth);
    const double left = (width - column) / 2 + metrics_.side;
    return QRectF(left, metrics_.top, std::max(0.0, column - 2 * metrics_.side), contentHeight(width));
}

QSizeF PelloraFooterBar::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 375;
    return QSizeF(width, std::ceil(metrics_.top + contentHeight(width) + bottomGap()));
}

QSize PelloraFooterBar::sizeHint() const { return sizeThatFits(QSizeF(375, -1)).toSize(); }

void PelloraFooterBar::layoutSubviews() { ui::setFrame(content_, contentFrame(width())); }

void PelloraFooterBar::draw(QPainter& painter)
{
    painter.fillRect(QRectF(0, 0, width(), metrics_.hairline), colors_.border.qColor(traitCollection()));
}

} // namespace PelloraUI
