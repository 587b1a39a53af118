#pragma once
// The "edit" domain: the service's auto edits arrive as rows of `videoEdit`; a local
// rename or deletion leaves as a change. An edit that is a copy still waiting for the
// service sends nothing, and the deletion of an edit a waiting copy is made from waits
// too. Whenever an edit leaves the table its kept documents and answered saves go with
// it.

#include "app-sync/PelloraRowDomain.h"
#include "app-sync/PelloraVideoEditRecord.h"

namespace AppSync {

class PelloraVideoEditSyncDomain final : public PelloraRowDomain<PelloraVideoEditRecord> {
public:
    QString name() const override;
    std::vector<YDSync::SyncChange> pendingChanges(sql::Connection& db, std::int64_t limit) const override;
    void reset(sql::Connection& db) const override;

    YDSync::SyncChange change(const PelloraVideoEditRecord& row, const QUuid& mutationId) const override;
    bool storeRow(const YDSync::SyncRow& row, RowWrite& write) const override;
    void rejected(const YDSync::SyncRejection& rejection, const PelloraVideoEditRecord& row,
                  sql::Connection& db) const override;

    // Removes the edit's kept project and timeline origin and its answered saves; a save
    // still waiting to be sent stays.
    static void forgetEditDocuments(const QString& editId, sql::Connection& db);

protected:
    qsizetype textLimit(std::string_view column) const override;
    void dropRowDocuments(const QString& id, sql::Connection& db) const override { forgetEditDocuments(id, db); }
};

} // namespace AppSync
