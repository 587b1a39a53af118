#pragma once
// Tags sync both ways under the wire domain "tag". A tag whose name the service finds
// taken ("tag_name_taken") leaves this Mac with every link that used it, and the
// "tag_name_taken" notice is counted; other refusals take the generic rule.

#include "app-sync/PelloraRowDomain.h"
#include "app-sync/PelloraTagRecord.h"

namespace AppSync {

class PelloraTagSyncDomain final : public PelloraRowDomain<PelloraTagRecord> {
public:
    QString name() const override { return QStringLiteral("tag"); }
    YDSync::SyncChange change(const PelloraTagRecord& row, const QUuid& mutationId) const override;
    bool storeRow(const YDSync::SyncRow& row, RowWrite& write) const override;
    void rejected(const YDSync::SyncRejection& rejection, const PelloraTagRecord& row,
                  sql::Connection& db) const override;

    static inline const QString nameTakenReason = QStringLiteral("tag_name_taken");

protected:
    qsizetype textLimit(std::string_view column) const override;
};

} // namespace AppSync
