#pragma once
// EarningsDashboardView: under the balance card once there are signups or earnings: the
// three figures on a plain card, then "Latest" with "See all" (the history) and a group
// of the latest activity. The earnings screen fills the figures and rows on each redraw
// and hides the header and group when there is no activity; rows and figures as shown are
// kept, so a redraw touches only what reads otherwise.
//
//   auto* dashboard = new EarningsDashboardView(theme, [weak] { if (weak) weak->showHistory(); });
//   dashboard->showStats(model->stats());
//   dashboard->showLatest(rows);
//
// Main thread only.

#include "PelloraUI/earnings/PelloraStatsView.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "platform/ui/parts/StackView.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Pellora {

class EarningsDashboardView final : public ui::View {
public:
    EarningsDashboardView(const PelloraUI::ComponentTheme& theme, std::function<void()> onSeeAll);

    // The rows of the latest activity; none hides the header and the group.
    void showLatest(const std::vector<PelloraUI::PelloraRow>& rows);
    // The three figures.
    void showStats(const std::vector<PelloraUI::PelloraStatsView::Stat>& stats);

    PelloraUI::PelloraStatsView* stats() const { return stats_; }
    PelloraUI::PelloraGroupView* latest() const { return latest_; }
    PelloraUI::PelloraSectionHeader* latestHeader() const { return latestHeader_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    PelloraUI::PelloraStatsView* stats_;
    PelloraUI::PelloraGroupView* latest_;
    PelloraUI::PelloraSectionHeader* latestHeader_;
    ui::StackView* stack_;
    // The fitted size for one width, kept until the rows, the figures or the text size change.
    mutable std::optional<std::pair<double, QSizeF>> fitted_;
};

} // namespace Pellora
