#pragma once
// Where a kept project document came from: the service document version and the cut it
// was read at, and the reference video's overlay outcomes that came with it. Kept as the
// JSON object {"baseDocumentVersion", "cutNumber", "referenceOverlays"} (the last left
// out when there are none) in the kept document "edit_timeline_origin" of the edit.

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

    static constexpr auto coding()
    {
        using T = PelloraTimelineOrigin;
        namespace S = SchemaCoding;
        return S::openObject(S::field("baseDocumentVersion", &T::baseDocumentVersion),
                             S::field("cutNumber", &T::cutNumber),
                             S::field("referenceOverlays", &T::referenceOverlays));
    }

    QByteArray encoded() const;
    // None when the payload is not an origin (or too long to be one).
    static std::optional<PelloraTimelineOrigin> read(const QByteArray& payload);
};

} // namespace AppSync
