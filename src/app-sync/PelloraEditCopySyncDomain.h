#pragma once
// The "edit_copy" domain: each waiting copy of an edit (a row of `editCopy`) goes to the
// service as one change carrying the copy's name, cut and project document, at most one
// per request. An acknowledgement ends the wait and keeps the copy; a refusal, or the
// engine setting the change aside, discards the copy with everything made for it,
// copies made from it included, and counts the notice "edit_copy_refused" per copy.

#include "YDSync/SyncDomain.h"
#include "app-sync/PelloraEditCopyRecord.h"

namespace AppSync {

class PelloraEditCopySyncDomain final : public YDSync::SyncDomain {
public:
    QString name() const override;
    std::int64_t readerVersion() const override { return 1; }
    std::int64_t maximumChangesPerRequest() const override { return 1; }
    std::vector<YDSync::SyncChange> pendingChanges(sql::Connection& db, std::int64_t limit) const override;
    void apply(const YDSync::SyncDomainResult& result, sql::Connection& db) const override;
    void setAside(const YDSync::SyncChange& change, sql::Connection& db) const override;
    std::vector<QString> serverRowsToForget(const QString& horizon, sql::Connection& db) const override;
    // Waiting copies survive a reset.
    void reset(sql::Connection&) const override {}

    // Removes the copy, its edit row, kept documents and save, counts the notice, and
    // does the same for every copy made from it. Returns how many copies went.
    static std::int64_t discardCopy(const PelloraEditCopyRecord& record, sql::Connection& db);
};

} // namespace AppSync
