/*
 * Turns a set's lineages into the deck's cards and finds a script's parent within its card;
 * `canUndo` and the model's undo rest on that lookup.
 */
#include "YDScripts/deck/ScriptSetCard.h"

namespace YDScripts {

std::optional<int> ScriptSetCard::parentIndex(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= lineage.size())
        return std::nullopt;
    const auto& parent = lineage[static_cast<std::size_t>(index)].parentId;
    if (!parent)
        return std::nullopt;
    for (std::size_t other = 0; other < lineage.size(); ++other)
        if (lineage[other].id == *parent)
            return static_cast<int>(other);
    return std::nullopt;
}

std::vector<ScriptSetCard> buildCards(const ScriptSet& set, const QSet<QUuid>& keep)
{
    std::vector<ScriptSetCard> cards;
    for (auto& lineage : set.lineages()) {
        ScriptSetCard card;
        for (auto& script : lineage)
            if (script.state == ScriptState::ready)
                card.lineage.push_back(std::move(script));
        // A lineage whose scripts are all still being written or failed gets no card, which keeps
        // `shownScript()` and `lineage.front()` valid for every built card.
        if (card.lineage.empty())
            continue;
        card.shownIndex = static_cast<int>(card.lineage.size()) - 1;
        // Scanned from the newest down, so with kept ids at 0 and 2 of four scripts the card shows
        // 2.
        for (int index = card.shownIndex; index >= 0; --index) {
            if (keep.contains(card.lineage[static_cast<std::size_t>(index)].id)) {
                card.shownIndex = index;
                break;
            }
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

} // namespace YDScripts
