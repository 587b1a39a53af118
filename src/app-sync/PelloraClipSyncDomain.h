#pragma once
// Clips sync both ways under the wire domain "clip". Here a clip is only renamed, moved
// between videos or deleted; everything else is the service's. A clip that leaves the
// library for good takes its kept words with it.

#include "app-sync/PelloraClipRecord.h"
#include "app-sync/PelloraRowDomain.h"

namespace AppSync {

class PelloraClipSyncDomain final : public PelloraRowDomain<PelloraClipRecord> {
public:
    QString name() const override { return QStringLiteral("clip"); }
    YDSync::SyncChange change(const PelloraClipRecord& row, const QUuid& mutationId) const override;
    bool storeRow(const YDSync::SyncRow& row, RowWrite& write) const override;
    void rejected(const YDSync::SyncRejection& rejection, const PelloraClipRecord& row,
                  sql::Connection& db) const override;

    // Deletes the clip's "clip_words" kept document, if any. Inside a write.
    static void dropWordsDocument(const QString& clipId, sql::Connection& db);

protected:
    qsizetype textLimit(std::string_view column) const override;
    void clearEditFlags(PelloraClipRecord& row) const override;
    void dropRowDocuments(const QString& id, sql::Connection& db) const override { dropWordsDocument(id, db); }
    void afterReset(sql::Connection& db) const override;
    std::function<void()> setAsideUpkeep(sql::Connection& db) const override;
};

} // namespace AppSync
