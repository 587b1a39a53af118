#include "Pellora/earnings/EarningsDashboardView.h"

#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/rows/PelloraCardView.h"

#include <cmath>

namespace Pellora {

using PelloraUI::PelloraButton;
using PelloraUI::PelloraRow;

namespace {

// What a row view would show the same for both rows. A row that carries something to run
// (a tap, a switch, a menu, a picture still to load) is never taken for the last one:
// callbacks cannot be compared, so such a row is applied again.
bool carriesBehaviour(const PelloraRow& row)
{
    const PelloraRow::Trailing& trailing = row.trailing;
    return row.action || row.leading.loadImage || trailing.changed || trailing.stepper || trailing.action
           || !trailing.menu.empty() || trailing.perform;
}

bool showsTheSame(const PelloraRow& a, const PelloraRow& b)
{
    if (carriesBehaviour(a) || carriesBehaviour(b))
        return false;
    const PelloraRow::Leading& la = a.leading;
    const PelloraRow::Leading& lb = b.leading;
    const PelloraRow::Trailing& ta = a.trailing;
    const PelloraRow::Trailing& tb = b.trailing;
    return a.title == b.title && a.titleColor == b.titleColor && a.titleStyle == b.titleStyle
           && a.subtitle == b.subtitle && a.subtitleLook == b.subtitleLook && a.status == b.status
           && a.accessibilityIdentifier == b.accessibilityIdentifier && a.accessibilityHint == b.accessibilityHint
           && a.progress == b.progress && la.kind == lb.kind && la.symbol == lb.symbol && la.image == lb.image
           && la.tone == lb.tone && la.size == lb.size && ta.kind == tb.kind && ta.text == tb.text
           && ta.isOn == tb.isOn && ta.symbol == tb.symbol && ta.label == tb.label && a.isDimmed == b.isDimmed
           && a.isToggleEnabled == b.isToggleEnabled && a.isChosen == b.isChosen && a.depth == b.depth;
}

} // namespace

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
    PelloraUI::followTextSize(this, [this] { fitted_.reset(); });
}

void EarningsDashboardView::showStats(const std::vector<PelloraUI::PelloraStatsView::Stat>& stats)
{
    const auto& columns = stats_->columns();
    bool sameNames = columns.size() == stats.size();
    bool sameFigures = sameNames;
    for (std::size_t i = 0; sameNames && i < stats.size(); ++i) {
        sameNames = columns[i]->name()->text() == stats[i].name;
        sameFigures = sameFigures && columns[i]->figure()->text() == stats[i].figure;
    }
    if (sameNames && sameFigures)
        return;
    stats_->setStats(stats);
    // A figure is one line that shrinks to fit: new figures under the same names keep the
    // stats' height, and the rows below keep their places.
    if (sameNames)
        return;
    fitted_.reset();
    stack_->setNeedsLayout();
    updateGeometry();
}

void EarningsDashboardView::showLatest(const std::vector<PelloraRow>& rows)
{
    // Rows are kept across redraws: a new count builds the group again, otherwise only the
    // rows that show something else are applied (a redraw of the same activity touches none).
    const std::vector<PelloraRow>& shown = latest_->rows();
    bool changed = rows.size() != shown.size();
    if (changed) {
        latest_->setRows(rows);
    } else {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (showsTheSame(shown[i], rows[i]))
                continue;
            latest_->setRow(i, rows[i]);
            changed = true;
        }
    }
    latest_->setHidden(rows.empty());
    latestHeader_->setHidden(rows.empty());
    if (!changed)
        return;
    fitted_.reset();
    stack_->setNeedsLayout();
    updateGeometry();
}

QSizeF EarningsDashboardView::sizeThatFits(const QSizeF& size) const
{
    // Fifty rows take about a millisecond to measure, and the screen asks on every layout.
    if (fitted_ && fitted_->first == size.width())
        return fitted_->second;
    const QSizeF fitted = stack_->sizeThatFits(QSizeF(size.width(), -1));
    const QSizeF answer(size.width() > 0 ? size.width() : fitted.width(), std::ceil(fitted.height()));
    fitted_ = std::pair(size.width(), answer);
    return answer;
}

void EarningsDashboardView::layoutSubviews() { ui::setFrame(stack_, QRectF(0, 0, width(), height())); }

} // namespace Pellora
