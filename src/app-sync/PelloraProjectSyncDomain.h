#pragma once
// Projects sync both ways under the wire domain "project". A change sends only what was
// changed here (and, for a project the service never acknowledged, its name and folder),
// with the version it was based on; a refused move into a folder is recorded.

#include "app-sync/PelloraProjectRecord.h"
#include "app-sync/PelloraRowDomain.h"

namespace AppSync {

class PelloraProjectSyncDomain final : public PelloraRowDomain<PelloraProjectRecord> {
public:
    QString name() const override { return QStringLiteral("project"); }
    YDSync::SyncChange change(const PelloraProjectRecord& row, const QUuid& mutationId) const override;
    bool storeRow(const YDSync::SyncRow& row, RowWrite& write) const override;
    void rejected(const YDSync::SyncRejection& rejection, const PelloraProjectRecord& row,
                  sql::Connection& db) const override;

protected:
    qsizetype textLimit(std::string_view column) const override;
    void clearEditFlags(PelloraProjectRecord& row) const override;
};

} // namespace AppSync
