#pragma once
// Tags on clips sync both ways under the wire domain "clip_tag". The link's id names it
// whole, so its changes never carry fields.

#include "app-sync/PelloraClipTagRecord.h"
#include "app-sync/PelloraRowDomain.h"

namespace AppSync {

class PelloraClipTagSyncDomain final : public PelloraRowDomain<PelloraClipTagRecord> {
public:
    QString name() const override { return QStringLiteral("clip_tag"); }
    YDSync::SyncChange change(const PelloraClipTagRecord& row, const QUuid& mutationId) const override;
    bool storeRow(const YDSync::SyncRow& row, RowWrite& write) const override;
};

} // namespace AppSync
