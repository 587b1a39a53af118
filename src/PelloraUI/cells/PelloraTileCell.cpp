#include "PelloraUI/cells/PelloraTileCell.h"

#include <algorithm>
#include <cmath>

namespace PelloraUI {

PelloraTileView::PelloraTileView(const ComponentTheme& theme)
    : PelloraPressCard(theme, Metrics{}.cornerRadius), badge_(new ui::View(this)),
      symbol_(new PelloraSymbolView(theme, PelloraSymbol::allFootage, PelloraSymbolSize::small,
                                    ColorKey::kit(QStringLiteral("pellora.tint")))),
      title_(new PelloraLabel(theme, PelloraType::Style::nameSmall, &ColorTokens::textPrimary)),
      detail_(new PelloraLabel(theme, PelloraType::Style::caption, &ColorTokens::textSecondary)),
      badgeColors_(theme.state().colors)
{
    symbol_->setParent(badge_);
    title_->setParent(this);
    detail_->setParent(this);
    badge_->setCornerRadius(metrics_.cornerRadius);
    badge_->setContinuousCorners(true);
    for (QWidget* part : std::initializer_list<QWidget*>{badge_, symbol_, title_, detail_})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    followTheme(badge_, theme, badgeColors_, [this] { badge_->setBackgroundColor(badgeColors_.toolbarButtonBackground); });
    followTextSize(this, [this] { setNeedsLayout(); });
}

void PelloraTileView::configure(const PelloraTile& tile)
{
    symbol_->setSymbol(tile.symbol);
    title_->setText(tile.title);
    // A blank line keeps the detail's height.
    detail_->setText(tile.detail.value_or(QStringLiteral(" ")));
    updateGeometry();
    setNeedsLayout();
}

double PelloraTileView::badgeSide() const
{
    return std::max(metrics_.badgeSide, symbol_->sizeThatFits(QSizeF(-1, -1)).width() + metrics_.badgeGrowth);
}

QSizeF PelloraTileView::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 160;
    const double text = std::max(1.0, width - 2 * metrics_.inset);
    const double height = 2 * metrics_.inset + badgeSide() + metrics_.spacing +
                          title_->sizeThatFits(QSizeF(text, -1)).height() + metrics_.spacing +
                          detail_->sizeThatFits(QSizeF(text, -1)).height();
    return QSizeF(width, std::ceil(height));
}

void PelloraTileView::layoutSubviews()
{
    PelloraPressCard::layoutSubviews();
    const double text = std::max(1.0, width() - 2 * metrics_.inset);
    const double side = badgeSide();
    ui::setFrame(badge_, QRectF(metrics_.inset, metrics_.inset, side, side));
    const QSizeF symbol = symbol_->sizeThatFits(QSizeF(-1, -1));
    ui::setFrame(symbol_, QRectF((side - symbol.width()) / 2, (side - symbol.height()) / 2, symbol.width(),
                                 symbol.height()));
    double y = metrics_.inset + side + metrics_.spacing;
    const double titleHeight = title_->sizeThatFits(QSizeF(text, -1)).height();
    ui::setFrame(title_, QRectF(metrics_.inset, y, text, titleHeight));
    y += titleHeight + metrics_.spacing;
    ui::setFrame(detail_, QRectF(metrics_.inset, y, text, detail_->sizeThatFits(QSizeF(text, -1)).height()));
}

void PelloraTileCell::configure(const PelloraTile& tile, const ComponentTheme& theme)
{
    if (!content_) {
        content_ = new PelloraTileView(theme);
        content_->setParent(this);
        content_->show();
    }
    content_->configure(tile);
    setIsAccessibilityElement(true);
    setAccessibilityLabel(tile.title);
    setAccessibilityValue(tile.detail.value_or(QString()));
    setNeedsLayout();
}

void PelloraTileCell::updateConfiguration()
{
    if (content_)
        content_->setPressed(isHighlighted());
}

QSizeF PelloraTileCell::sizeThatFits(const QSizeF& size) const
{
    return content_ ? content_->sizeThatFits(size) : QSizeF(size.width(), 0);
}

void PelloraTileCell::layoutSubviews()
{
    if (content_)
        ui::setFrame(content_, bounds());
}

} // namespace PelloraUI
