#include "app-sync/PelloraEditProjectSyncDomain.h"

#include "app-sync/KeptDocument.h"
#include "app-sync/PelloraEditCopyRecord.h"
#include "app-sync/PelloraEditProjectSaveRecord.h"
#include "app-sync/PelloraKeptPayloads.h"
#include "app-sync/PelloraSyncAnswers.h"
#include "app-sync/PelloraTimelineOrigin.h"

namespace AppSync {

using YDSync::SyncChange;
using YDSync::SyncJSON;

namespace {

std::optional<PelloraEditProjectSaveRecord> saveCarrying(const QUuid& mutationId, sql::Connection& db)
{
    return sql::fetchFirst(db, sql::Query<PelloraEditProjectSaveRecord>().filter(
                                   sql::Column(QStringLiteral("pendingMutationId")) == mutationId));
}

// Keeps the accepted save as the edit's project document and rewrites its origin, both
// read at the acknowledged version.
void keepAcceptedSave(const PelloraEditProjectSaveRecord& save, std::int64_t readAtVersion, sql::Connection& db)
{
    sql::save(db, PelloraKeptDocument{toRaw(PelloraKeptDocumentKind::editProject), save.editId, save.project,
                                      readAtVersion});
    const QString originKind = toRaw(PelloraKeptDocumentKind::editTimelineOrigin);
    std::optional<PelloraTimelineOrigin> old;
    if (const auto kept = sql::fetchByKey<PelloraKeptDocument>(db, {originKind, save.editId}))
        old = PelloraTimelineOrigin::read(kept->payload);
    PelloraTimelineOrigin origin;
    origin.baseDocumentVersion = save.baseDocumentVersion;
    origin.cutNumber = save.cutNumber;
    if (old)
        origin.referenceOverlays = old->referenceOverlays;
    // A save taken plainly on a version this Mac's earlier saves made keeps that run: work
    // begun on its first version is work on this save.
    if (old && !save.replacedNewer && old->ownSavesFrom && old->ownSavesTo == save.baseDocumentVersion) {
        origin.ownSavesFrom = old->ownSavesFrom;
        origin.ownSavesTo = old->ownSavesTo;
    }
    sql::save(db, PelloraKeptDocument{originKind, save.editId, origin.encoded(), readAtVersion});
}

// The waiting save moved from `from` onto `to`, the version this Mac's save before it
// became: both, and every version of the run that led to `from`, are this Mac's own.
void noteOwnVersions(const QString& editId, std::int64_t from, std::int64_t to, sql::Connection& db)
{
    const QString originKind = toRaw(PelloraKeptDocumentKind::editTimelineOrigin);
    auto kept = sql::fetchByKey<PelloraKeptDocument>(db, {originKind, editId});
    if (!kept)
        return;
    auto origin = PelloraTimelineOrigin::read(kept->payload);
    if (!origin)
        return;
    const std::int64_t first = origin->ownSavesFrom && origin->ownSavesTo == from ? *origin->ownSavesFrom : from;
    origin->ownSavesFrom = first;
    origin->ownSavesTo = to;
    kept->payload = origin->encoded();
    sql::save(db, *kept);
}

// The acknowledgement of a save that a newer save of the same edit replaced while it was
// on its way: the waiting save was made from the taken one, so it builds on the version
// the service gave it. A save taken over a newer document leaves the base as it was, so
// that the waiting one tells of that change when it lands.
void rebaseWaitingSave(const YDSync::SyncAcknowledgement& acknowledgement, bool replacedNewer, sql::Connection& db)
{
    if (replacedNewer || !acknowledgement.version)
        return;
    auto waiting = sql::fetchByKey<PelloraEditProjectSaveRecord>(db, {acknowledgement.id.toLower()});
    if (!waiting || !waiting->pendingMutationId || *acknowledgement.version <= waiting->baseDocumentVersion)
        return;
    noteOwnVersions(waiting->editId, waiting->baseDocumentVersion, *acknowledgement.version, db);
    waiting->baseDocumentVersion = *acknowledgement.version;
    sql::save(db, *waiting);
}

} // namespace

PelloraEditProjectSyncDomain::PelloraEditProjectSyncDomain(std::shared_ptr<PelloraSyncAnswers> answers)
    : answers(std::move(answers))
{
}

QString PelloraEditProjectSyncDomain::name() const
{
    return QStringLiteral("edit_project");
}

std::vector<SyncChange> PelloraEditProjectSyncDomain::pendingChanges(sql::Connection& db, std::int64_t limit) const
{
    if (YDSync::SyncEditOrder::holdsNoPendingRow(sql::tableName<PelloraEditProjectSaveRecord>(), db))
        return {};
    const auto rows = sql::fetchAll(
        db, sql::Query<PelloraEditProjectSaveRecord>()
                .filter(sql::Column(QStringLiteral("pendingMutationId")).isNotNull())
                .filter(!PelloraEditCopyRecord::editIdContains(
                    sql::Expression::literal(sql::Column(QStringLiteral("editId")).sql())))
                .order(sql::Ordering::literal(YDSync::SyncEditOrder::positionSQL() + QStringLiteral(" ASC")),
                       sql::Column::rowID().asc())
                .limit(limit));
    std::vector<SyncChange> changes;
    changes.reserve(rows.size());
    for (const auto& row : rows) {
        SyncChange change;
        change.domain = name();
        change.id = row.editId;
        change.mutationId = *row.pendingMutationId;
        change.operation = YDSync::SyncOperation::upsert;
        change.fields = SyncJSON::object({
            {QStringLiteral("baseDocumentVersion"), SyncJSON::integer(row.baseDocumentVersion)},
            {QStringLiteral("cutNumber"), SyncJSON::integer(row.cutNumber)},
            {QStringLiteral("project"), keptPayloadJSON(row.project)},
        });
        changes.push_back(std::move(change));
    }
    return changes;
}

void PelloraEditProjectSyncDomain::apply(const YDSync::SyncDomainResult& result, sql::Connection& db) const
{
    for (const auto& acknowledgement : result.accepted) {
        auto save = saveCarrying(acknowledgement.mutationId, db);
        if (!save) {
            rebaseWaitingSave(acknowledgement, answers && answers->takeReplacedNewer(acknowledgement.mutationId), db);
            continue;
        }
        save->pendingMutationId.reset();
        save->acknowledgedVersion = acknowledgement.version;
        save->replacedNewer = answers && answers->takeReplacedNewer(acknowledgement.mutationId);
        save->refusal.reset();
        if (save->replacedNewer)
            sql::save(db, *save);
        else
            sql::deleteRecord(db, *save);
        keepAcceptedSave(*save, acknowledgement.version.value_or(0), db);
    }
    for (const auto& rejection : result.rejected)
        refuse(rejection.mutationId, rejection.reason, db);
}

void PelloraEditProjectSyncDomain::setAside(const SyncChange& change, sql::Connection& db) const
{
    refuse(change.mutationId, QStringLiteral("unsendable"), db);
}

std::vector<QString> PelloraEditProjectSyncDomain::serverRowsToForget(const QString&, sql::Connection&) const
{
    return {};
}

void PelloraEditProjectSyncDomain::refuse(const QUuid& mutationId, const QString& reason, sql::Connection& db) const
{
    auto save = saveCarrying(mutationId, db);
    if (!save)
        return;
    if (reason == QStringLiteral("edit_not_found")) {
        sql::deleteRecord(db, *save);
        return;
    }
    save->pendingMutationId.reset();
    save->refusal = reason;
    sql::save(db, *save);
}

} // namespace AppSync
