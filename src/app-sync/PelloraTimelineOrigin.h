#pragma once
// Where a kept project document came from: the service document version and the cut it
// was read at, and the reference video's overlay outcomes that came with it. Kept as the
// JSON object {"baseDocumentVersion", "cutNumber", "referenceOverlays", "ownSavesFrom",
// "ownSavesTo"} (the last three left out when there are none) in the kept document
// "edit_timeline_origin" of the edit.

#include "service-contract/PelloraAPIContract/EditSchemas.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace AppSync {

struct PelloraTimelineOrigin : SchemaCoding::Value<PelloraTimelineOrigin> {
    std::int64_t baseDocumentVersion = 0;
    std::int64_t cutNumber = 0;
    std::optional<std::vector<PelloraAPIContract::Components::Schemas::ReferenceOverlayOutcome>> referenceOverlays;
    // Set when every version from `ownSavesFrom` up to `ownSavesTo` was made by this Mac's
    // own saves, each taken plainly (over nothing newer) while the next one waited: work
    // built on any of them was built on this Mac's own work, as the editor that made those
    // saves named the first of them while the service moved on under it.
    std::optional<std::int64_t> ownSavesFrom;
    std::optional<std::int64_t> ownSavesTo;

    // Whether `version` is one of this Mac's own versions up to `to` (`to` itself always is).
    bool ownUpTo(std::int64_t to, std::int64_t version) const
    {
        if (version == to)
            return true;
        return ownSavesFrom && ownSavesTo == to && *ownSavesFrom <= version && version <= to;
    }

    static constexpr auto coding()
    {
        using T = PelloraTimelineOrigin;
        namespace S = SchemaCoding;
        return S::openObject(S::field("baseDocumentVersion", &T::baseDocumentVersion),
                             S::field("cutNumber", &T::cutNumber),
                             S::field("referenceOverlays", &T::referenceOverlays),
                             S::field("ownSavesFrom", &T::ownSavesFrom), S::field("ownSavesTo", &T::ownSavesTo));
    }

    QByteArray encoded() const;
    // None when the payload is not an origin (or too long to be one).
    static std::optional<PelloraTimelineOrigin> read(const QByteArray& payload);
};

} // namespace AppSync
