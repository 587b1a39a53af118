#pragma once
// The "edit_project" domain: a queued save of an edit's project document (a row of
// `editProjectSave` with a pending mark) goes to the service with the document version
// it was based on, one save per request. The answer comes back onto the same row: a
// plain acceptance removes it, an acceptance that replaced a newer document keeps it
// marked so, a refusal keeps it with the reason ("edit_not_found" removes it). An
// acceptance also makes the saved document the edit's kept project and rewrites its
// timeline origin.

#include "YDSync/SyncDomain.h"

#include <memory>

namespace AppSync {

class PelloraSyncAnswers;

class PelloraEditProjectSyncDomain final : public YDSync::SyncDomain {
public:
    explicit PelloraEditProjectSyncDomain(std::shared_ptr<PelloraSyncAnswers> answers);

    QString name() const override;
    std::int64_t readerVersion() const override { return 1; }
    std::int64_t maximumChangesPerRequest() const override { return 1; }
    std::vector<YDSync::SyncChange> pendingChanges(sql::Connection& db, std::int64_t limit) const override;
    void apply(const YDSync::SyncDomainResult& result, sql::Connection& db) const override;
    // A save that cannot be sent is kept as refused with the reason "unsendable".
    void setAside(const YDSync::SyncChange& change, sql::Connection& db) const override;
    std::vector<QString> serverRowsToForget(const QString& horizon, sql::Connection& db) const override;
    // Saves survive a reset.
    void reset(sql::Connection&) const override {}

    // Records the refusal of the save carrying `mutationId`, if a row still carries it.
    void refuse(const QUuid& mutationId, const QString& reason, sql::Connection& db) const;

    const std::shared_ptr<PelloraSyncAnswers> answers;
};

} // namespace AppSync
