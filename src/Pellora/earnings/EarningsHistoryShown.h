#pragma once
// EarningsHistoryShown: what the history list shows for one tab, rebuilt as a whole on
// every render: the note line with the tab's total (from the summary the screen opened
// with), the rows in the service's order with each id shown once (the first row of an id
// wins), and the state under them (loading, the tab's empty state, or the failure with
// "Try Again"). A payout row is titled by its paid-out day (else its creation day), says
// "Sending" until it is paid out, and carries the bank label.
//
//   const auto shown = EarningsHistoryShown::make(tab, state.pages, summary, clock, retry, &kept);
//
// Pure functions over values; main thread (where the screen calls them).

#include "Pellora/earnings/EarningsHistoryRows.h"
#include "Pellora/earnings/EarningsHistoryViewModel.h"
#include "Pellora/earnings/EarningsRow.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/rows/PelloraRow.h"

#include <QHash>

#include <functional>
#include <optional>
#include <vector>

namespace Pellora {

struct EarningsHistoryShown {
    using Tab = EarningsHistoryViewModel::Tab;
    using Summary = PelloraAPIContract::Components::Schemas::AffiliateSummary;

    std::optional<QString> note;
    std::vector<QString> rowIds;
    QHash<QString, PelloraUI::PelloraRow> rows;
    std::optional<PelloraUI::PelloraStateView::State> state;

    // With `kept`, unchanged items take the rows kept from the last render, and new rows
    // are kept for the next.
    static EarningsHistoryShown make(Tab tab, const std::map<Tab, EarningsHistoryViewModel::Page>& pages,
                                     const Summary& summary, const EarningsRow::Clock& clock,
                                     const std::function<void()>& retry, EarningsHistoryRows* kept = nullptr);

    // "Chase ••1234", "••1234", "Chase", or none, whatever the bank's state.
    static std::optional<QString> bankLabel(const Summary& summary);
    static QString noteText(Tab tab, const Summary& summary, const EarningsRow::Clock& clock);
    static PelloraUI::PelloraStateView::State emptyState(Tab tab);
    static PelloraUI::PelloraRow payoutRow(const EarningsHistoryViewModel::Payout& payout,
                                           const std::optional<QString>& bankLabel, const EarningsRow::Clock& clock);
    // The service's id of a row, a payout's or an earning's.
    static QString idOf(const EarningsHistoryViewModel::Item& item);
};

} // namespace Pellora
