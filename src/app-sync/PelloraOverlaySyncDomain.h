#pragma once
// Overlays sync both ways under the wire domain "overlay"; a change sends the name.

#include "app-sync/PelloraOverlayRecord.h"
#include "app-sync/PelloraRowDomain.h"

namespace AppSync {

class PelloraOverlaySyncDomain final : public PelloraRowDomain<PelloraOverlayRecord> {
public:
    QString name() const override { return QStringLiteral("overlay"); }
    YDSync::SyncChange change(const PelloraOverlayRecord& row, const QUuid& mutationId) const override;
    bool storeRow(const YDSync::SyncRow& row, RowWrite& write) const override;

protected:
    qsizetype textLimit(std::string_view column) const override;
};

} // namespace AppSync
