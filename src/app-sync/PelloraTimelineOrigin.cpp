/*
 * Writes a timeline origin as JSON bytes and reads one back, both through the fields that its
 * coding() lists.
 */
#include "app-sync/PelloraTimelineOrigin.h"

#include "YDSync/SyncCoding.h"
#include "app-sync/PelloraKeptPayloads.h"

namespace AppSync {

QByteArray PelloraTimelineOrigin::encoded() const
{
    return YDSync::encodeJSON(*this);
}

std::optional<PelloraTimelineOrigin> PelloraTimelineOrigin::read(const QByteArray& payload)
{
    return readKeptPayload<PelloraTimelineOrigin>(payload);
}

} // namespace AppSync
