/*
 * Shows a number in a square tile at the left and a title above a line of detail at the right. The
 * constructor sets the fixed wording and binds the backgrounds to the theme, while the number
 * itself is left for the caller to write. Measuring and layout share one helper for the height of
 * the words, so both have to pass it the same width.
 */
#include "Pellora/earnings/EarningsWaitlistCard.h"

#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/parts/StackView.h"

#include <cmath>

namespace Pellora {

using PelloraUI::ColorTokens;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

EarningsWaitlistCard::EarningsWaitlistCard(const PelloraUI::ComponentTheme& theme)
    : tile_(new ui::View(this)),
      count_(new PelloraLabel(theme, PelloraType::Style::title, &ColorTokens::textOnDark)),
      title_(new PelloraLabel(theme, PelloraType::Style::name, &ColorTokens::textPrimary)),
      detail_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary))
{
    setAccessibilityIdentifier(QStringLiteral("earnings.waitlist"));
    count_->setParent(tile_);
    count_->setNumberOfLines(1);
    count_->setTextAlignment(Qt::AlignHCenter);
    // A number wider than the 48 points inside the tile (56 less 4 at each side) shrinks, down to
    // half its size at most.
    count_->setMinimumScaleFactor(0.5);
    // The 56-point tile holds a four-digit count whole only at the default size: the
    // number stays there while the words beside it grow.
    count_->setMaximumContentSizeCategory(ui::ContentSizeCategory::large);
    title_->setParent(this);
    title_->setText(EarningsWording::waitlistTitle());
    detail_->setParent(this);
    detail_->setText(EarningsWording::waitlistDetail());
    setCornerRadius(metrics_.cornerRadius);
    setContinuousCorners(true);
    tile_->setCornerRadius(metrics_.tileCornerRadius);
    tile_->setContinuousCorners(true);
    // One binding paints both the card and its tile, so their colours come from the same theme
    // state.
    subscriptions().add(theme.bindToView<ui::View>(this, [tile = tile_](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.domainColor(QStringLiteral("pellora.midnight")));
        tile->setBackgroundColor(state.colors.domainColor(QStringLiteral("pellora.skyStart")));
    }));
}

// Each label's height is rounded up before the sum, as in layout: 20.3 and 15.6 give 21 + 4 + 16 =
// 41.
QSizeF EarningsWaitlistCard::wordsSize(double width) const
{
    const QSizeF title = title_->sizeThatFits(QSizeF(width, -1));
    const QSizeF detail = detail_->sizeThatFits(QSizeF(width, -1));
    return QSizeF(width, std::ceil(title.height()) + metrics_.textGap + std::ceil(detail.height()));
}

QSizeF EarningsWaitlistCard::sizeThatFits(const QSizeF& size) const
{
    // Without a positive width the card measures itself for 343, which leaves 343 - 32 - 56 - 16 =
    // 239 for the words.
    const double width = size.width() > 0 ? size.width() : 343;
    const double words = std::max(0.0, width - 2 * metrics_.inset - metrics_.tileSide - metrics_.gap);
    // The tile sets the least height: short words give 56 + 32 = 88, and words 70 high give 102.
    const double inner = std::max(metrics_.tileSide, wordsSize(words).height());
    return QSizeF(width, inner + 2 * metrics_.inset);
}

void EarningsWaitlistCard::layoutSubviews()
{
    const double inner = height() - 2 * metrics_.inset;
    // The tile is centred beside taller words: in a card 102 high, inner is 70 and the tile starts
    // at 16 + 7 = 23.
    ui::setFrame(tile_, QRectF(metrics_.inset, metrics_.inset + (inner - metrics_.tileSide) / 2, metrics_.tileSide,
                               metrics_.tileSide));
    const double countHeight = std::ceil(count_->sizeThatFits(QSizeF(metrics_.tileSide - 2 * metrics_.countInset, -1)).height());
    ui::setFrame(count_, QRectF(metrics_.countInset, (metrics_.tileSide - countHeight) / 2,
                                metrics_.tileSide - 2 * metrics_.countInset, countHeight));
    const double left = metrics_.inset + metrics_.tileSide + metrics_.gap;
    // This has to come to the width used in sizeThatFits, or the words could wrap to another
    // height than the card was measured for. At 343 it is 343 - 88 - 16 = 239 again.
    const double words = std::max(0.0, width() - left - metrics_.inset);
    const QSizeF size = wordsSize(words);
    const double top = metrics_.inset + (inner - size.height()) / 2;
    const double titleHeight = std::ceil(title_->sizeThatFits(QSizeF(words, -1)).height());
    ui::setFrame(title_, QRectF(left, top, words, titleHeight));
    // Taking the title and the gap from the whole leaves the detail's own rounded height.
    ui::setFrame(detail_, QRectF(left, top + titleHeight + metrics_.textGap, words,
                                 size.height() - titleHeight - metrics_.textGap));
}

} // namespace Pellora
