#include "PelloraUI/controls/PelloraFootnote.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include <cmath>

namespace PelloraUI {

PelloraFootnote::PelloraFootnote(const ComponentTheme& theme, const QString& text)
    : label_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary))
{
    setHeightFollowsWidth();
    label_->setParent(this);
    label_->setText(text);
}

QSizeF PelloraFootnote::sizeThatFits(const QSizeF& size) const
{
    const double inset = YDDesignSystem::spacing().quarter;
    const double width = size.width() > 0 ? size.width() : 343;
    return QSizeF(width, label_->sizeThatFits(QSizeF(std::max(1.0, width - 2 * inset), -1)).height());
}

void PelloraFootnote::layoutSubviews()
{
    const double inset = YDDesignSystem::spacing().quarter;
    ui::setFrame(label_, QRectF(inset, 0, std::max(0.0, width() - 2 * inset), height()));
}

} // namespace PelloraUI
