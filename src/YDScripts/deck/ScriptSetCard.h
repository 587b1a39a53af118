#pragma once
// The cards of a script deck: one per lineage of a set (a written script with its
// rewrites and remixes), holding the lineage's ready scripts, oldest first, and which of
// them the card shows. `buildCards` makes them from a set; `ScriptSetViewModel` keeps
// them in its state.
//
//   const auto cards = buildCards(set, {});   // every card shows its newest version
//   const Script& shown = cards.front().shownScript();
//
// Pure values and functions; any thread.

#include "YDScripts/model/Script.h"
#include "YDScripts/model/ScriptSet.h"

#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

namespace YDScripts {

struct ScriptSetCard {
    // The ready scripts of one lineage, oldest first; never empty in a built card.
    std::vector<Script> lineage;
    // The version the card shows.
    int shownIndex = 0;

    const Script& shownScript() const { return lineage[static_cast<std::size_t>(shownIndex)]; }
    // The index of the script whose id is the `parentId` of the script at `index`; none
    // when it has no parent or the parent is not in the lineage (or `index` is outside).
    std::optional<int> parentIndex(int index) const;
    // The shown script's parent is in the lineage.
    bool canUndo() const { return parentIndex(shownIndex).has_value(); }

    bool operator==(const ScriptSetCard&) const = default;
};

// One card per lineage of the set (ScriptSet::lineages, in their order) that has a ready
// script, with its ready scripts in order. A card shows the newest of its scripts whose
// id is in `keep`, or its newest script when none is.
std::vector<ScriptSetCard> buildCards(const ScriptSet& set, const QSet<QUuid>& keep);

} // namespace YDScripts
