/*
 * Gives the empty starting value and answers count and lookup questions from the overlays vector
 * and the phase.
 */
#include "PelloraCore/footage/OverlaysState.h"

#include <algorithm>

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

OverlaysState OverlaysState::initial()
{
    static const OverlaysState initial;
    return initial;
}

std::optional<std::int64_t> OverlaysState::knownCount() const
{
    // An empty list counts as 0 only once loaded; while loading or after a failure the answer is
    // nullopt.
    if (overlays.empty() && phase.kind != Phase::Kind::loaded)
        return std::nullopt;
    return static_cast<std::int64_t>(overlays.size());
}

std::optional<Schemas::Overlay> OverlaysState::overlay(const QString& id) const
{
    const auto found = std::find_if(overlays.begin(), overlays.end(), [&](const auto& overlay) { return overlay.id == id; });
    return found == overlays.end() ? std::nullopt : std::optional(*found);
}

} // namespace PelloraCore
