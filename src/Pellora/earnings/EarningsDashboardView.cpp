#include "Pellora/earnings/EarningsDashboardView.h"

#include "Pellora/earnings/EarningsWording.h"
#include "PelloraUI/cells/PelloraCardView.h"
#include "PelloraUI/controls/PelloraButton.h"

#include <cmath>

namespace Pellora {

using PelloraUI::PelloraButton;

EarningsDashboardView::EarningsDashboardView(const PelloraUI::ComponentTheme& theme, std::function<void()> onSeeAll)
    : stats_(new PelloraUI::PelloraStatsView(theme)), latest_(new PelloraUI::PelloraGroupView(theme, {})),
      stack_(new ui::StackView(this))
{
    setAccessibilityIdentifier(QStringLiteral("earnings.dashboard"));
    auto* seeAll = new PelloraButton(theme, EarningsWording::seeAllAction(), std::nullopt, PelloraButton::Treatment::text,
                                     PelloraButton::Size::small, std::move(onSeeAll));
    seeAll->setAccessibilityIdentifier(QStringLiteral("earnings.seeAll"));
    latestHeader_ = new PelloraUI::PelloraSectionHeader(theme, EarningsWording::latestTitle(), seeAll);
    auto* card = new PelloraUI::PelloraCardView(theme, PelloraUI::PelloraCardView::Style::plain, stats_, ui::EdgeInsets{});
    stack_->setAxis(ui::StackView::Axis::vertical);
    stack_->setSpacing(12);
    stack_->addArrangedSubview(card);
    stack_->addArrangedSubview(latestHeader_);
    stack_->addArrangedSubview(latest_);
    stack_->setCustomSpacing(8, latestHeader_);
}

void EarningsDashboardView::showLatest(const std::vector<PelloraUI::PelloraRow>& rows)
{
    latest_->setRows(rows);
    latest_->setHidden(rows.empty());
    latestHeader_->setHidden(rows.empty());
    stack_->setNeedsLayout();
    updateGeometry();
}

QSizeF EarningsDashboardView::sizeThatFits(const QSizeF& size) const
{
    const QSizeF fitted = stack_->sizeThatFits(QSizeF(size.width(), -1));
    return QSizeF(size.width() > 0 ? size.width() : fitted.width(), std::ceil(fitted.height()));
}

void EarningsDashboardView::layoutSubviews() { ui::setFrame(stack_, QRectF(0, 0, width(), height())); }

} // namespace Pellora
