#pragma once
// Video folders sync both ways under the wire domain "video_folder", like projects: a
// change sends what was changed here (a move to the top level as the empty text) with
// its base version, and a refused move is recorded.

#include "app-sync/PelloraRowDomain.h"
#include "app-sync/PelloraVideoFolderRecord.h"

namespace AppSync {

class PelloraVideoFolderSyncDomain final : public PelloraRowDomain<PelloraVideoFolderRecord> {
public:
    QString name() const override { return QStringLiteral("video_folder"); }
    YDSync::SyncChange change(const PelloraVideoFolderRecord& row, const QUuid& mutationId) const override;
    bool storeRow(const YDSync::SyncRow& row, RowWrite& write) const override;
    void rejected(const YDSync::SyncRejection& rejection, const PelloraVideoFolderRecord& row,
                  sql::Connection& db) const override;

protected:
    qsizetype textLimit(std::string_view column) const override;
    void clearEditFlags(PelloraVideoFolderRecord& row) const override;
};

} // namespace AppSync
