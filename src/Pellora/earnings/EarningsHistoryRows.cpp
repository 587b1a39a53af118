#include "Pellora/earnings/EarningsHistoryRows.h"

namespace Pellora {

void EarningsHistoryRows::begin(Tab tab, const EarningsRow::Clock& clock, const std::optional<QString>& bankLabel)
{
    Words words{.zone = clock.timeZone.id(), .locale = clock.locale, .current = QLocale(), .bankLabel = bankLabel};
    TabRows& rows = tabs_[tab];
    if (!(rows.words == words)) {
        rows.rows.clear();
        rows.words = std::move(words);
    }
    open_ = &rows;
    ++render_;
    used_ = 0;
}

const PelloraUI::PelloraRow* EarningsHistoryRows::find(const QString& id, const Item& item)
{
    if (!open_)
        return nullptr;
    const auto found = open_->rows.find(id);
    if (found == open_->rows.end() || !(found->item == item))
        return nullptr;
    found->render = render_;
    ++used_;
    return &found->row;
}

void EarningsHistoryRows::keep(const QString& id, const Item& item, const PelloraUI::PelloraRow& row)
{
    if (!open_)
        return;
    open_->rows.insert(id, Kept{item, row, render_});
    ++used_;
}

void EarningsHistoryRows::end()
{
    if (!open_)
        return;
    // Only a reload that dropped items leaves rows behind; most renders skip the sweep.
    if (open_->rows.size() > used_)
        open_->rows.removeIf([render = render_](const auto& entry) { return entry.value().render != render; });
    open_ = nullptr;
}

qsizetype EarningsHistoryRows::size(Tab tab) const
{
    const auto found = tabs_.find(tab);
    return found == tabs_.end() ? 0 : found->second.rows.size();
}

} // namespace Pellora
