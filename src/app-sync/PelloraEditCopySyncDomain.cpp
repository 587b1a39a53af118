/*
 * Sends waiting edit copies to the service and settles each by its answer. The mutation id ties
 * the two halves together: pendingChanges puts it on the change, and apply and setAside use it to
 * find the row again. Acceptance deletes only the waiting row, while the other outcomes run
 * through discardCopy. The SQL expressions let other queries test an id against the waiting
 * copies, as the edit_project domain does to hold back saves of a copy that still waits.
 */
#include "app-sync/PelloraEditCopySyncDomain.h"

#include "app-sync/KeptDocument.h"
#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraEditProjectSaveRecord.h"
#include "app-sync/PelloraKeptPayloads.h"
#include "app-sync/PelloraVideoEditRecord.h"
#include "app-sync/SyncNotice.h"
#include "platform/runtime/Logger.h"

namespace AppSync {

using YDSync::SyncChange;
using YDSync::SyncJSON;

namespace {

const runtime::Logger& editCopyLog()
{
    static const runtime::Logger log("com.yarrowdune.vovuzu", "sync.editCopy");
    return log;
}

// Empty when no row carries the id, for instance because discarding another copy already took this
// one along; callers then do nothing.
std::optional<PelloraEditCopyRecord> copyCarrying(const QUuid& mutationId, sql::Connection& db)
{
    return sql::fetchFirst(db, sql::Query<PelloraEditCopyRecord>().filter(
                                   sql::Column(QStringLiteral("pendingMutationId")) == mutationId));
}

SyncChange copyChange(const PelloraEditCopyRecord& record, sql::Connection& db)
{
    // Name, cut number and project are read when the change is built, not when the copy was made,
    // so a rename in between goes out with the copy. A missing row or document becomes a null
    // field.
    const auto edit = sql::fetchByKey<PelloraVideoEditRecord>(db, {record.editId});
    const auto project = sql::fetchByKey<PelloraKeptDocument>(db, {toRaw(PelloraKeptDocumentKind::editProject),
                                                                   record.editId});
    SyncChange change;
    change.domain = QStringLiteral("edit_copy");
    change.id = record.editId;
    change.mutationId = record.pendingMutationId;
    change.operation = YDSync::SyncOperation::upsert;
    change.fields = SyncJSON::object({
        {QStringLiteral("copyOf"), SyncJSON::string(record.copyOf)},
        {QStringLiteral("cutNumber"), edit ? SyncJSON::integer(edit->cutNumber) : SyncJSON::null()},
        {QStringLiteral("name"), edit ? SyncJSON::string(edit->name) : SyncJSON::null()},
        {QStringLiteral("project"), project ? keptPayloadJSON(project->payload) : SyncJSON::null()},
    });
    return change;
}

// How many local changes of the copy go with it: the copy request itself, a pending
// rename or deletion of its edit row, and a queued save of its document.
std::int64_t pendingChangesOfCopy(const PelloraEditCopyRecord& record, sql::Connection& db)
{
    // A copy renamed and saved while it waits counts 3; a save row without a pending mark adds
    // nothing.
    std::int64_t count = 1;
    const auto edit = sql::fetchByKey<PelloraVideoEditRecord>(db, {record.editId});
    if (edit && edit->pendingMutationId)
        ++count;
    const auto save = sql::fetchByKey<PelloraEditProjectSaveRecord>(db, {record.editId});
    if (save && save->pendingMutationId)
        ++count;
    return count;
}

} // namespace

// The expression appears once, so its arguments carry over unchanged. Both places are filled by
// one arg call, so a "%2" inside the expression's own SQL is left alone.
sql::Expression PelloraEditCopyRecord::editIdContains(const sql::Expression& expression)
{
    return sql::Expression{QStringLiteral("%1 IN (SELECT editId FROM %2)")
                               .arg(expression.sql, sql::quotedIdentifier(LibraryTable::editCopy)),
                           expression.arguments};
}

sql::Expression PelloraEditCopyRecord::copyOfContains(const sql::Expression& expression)
{
    return sql::Expression{QStringLiteral("%1 IN (SELECT copyOf FROM %2)")
                               .arg(expression.sql, sql::quotedIdentifier(LibraryTable::editCopy)),
                           expression.arguments};
}

QString PelloraEditCopySyncDomain::name() const
{
    return QStringLiteral("edit_copy");
}

std::vector<SyncChange> PelloraEditCopySyncDomain::pendingChanges(sql::Connection& db, std::int64_t limit) const
{
    if (YDSync::SyncEditOrder::holdsNoPendingRow(sql::tableName<PelloraEditCopyRecord>(), db))
        return {};
    // No filter on the pending mark is needed, since every row of this table is waiting. The row
    // id settles equal positions.
    const auto rows = sql::fetchAll(
        db, sql::Query<PelloraEditCopyRecord>()
                .order(sql::Ordering::literal(YDSync::SyncEditOrder::positionSQL() + QStringLiteral(" ASC")),
                       sql::Column::rowID().asc())
                .limit(limit));
    std::vector<SyncChange> changes;
    changes.reserve(rows.size());
    for (const auto& row : rows)
        changes.push_back(copyChange(row, db));
    return changes;
}

void PelloraEditCopySyncDomain::apply(const YDSync::SyncDomainResult& result, sql::Connection& db) const
{
    for (const auto& acknowledgement : result.accepted) {
        const auto record = copyCarrying(acknowledgement.mutationId, db);
        if (!record)
            continue;
        sql::deleteRecord(db, *record);
        // Both documents were stored at version 0 when the copy was made. If the service
        // acknowledges 7 and later reports 7, a project still marked 0 would count as outdated and
        // be wanted again.
        if (acknowledgement.version) {
            db.execute(QStringLiteral("UPDATE %1\nSET readAtVersion = ?\nWHERE key = ? AND kind IN (?, ?)")
                           .arg(sql::quotedIdentifier(LibraryTable::keptDocument)),
                       {*acknowledgement.version, record->editId, toRaw(PelloraKeptDocumentKind::editProject),
                        toRaw(PelloraKeptDocumentKind::editTimelineOrigin)});
        }
    }
    for (const auto& rejection : result.rejected) {
        // Looked up afresh for each rejection, because discarding one copy can remove the row that
        // a later rejection names.
        if (const auto record = copyCarrying(rejection.mutationId, db))
            discardCopy(*record, db);
    }
}

void PelloraEditCopySyncDomain::setAside(const SyncChange& change, sql::Connection& db) const
{
    if (const auto record = copyCarrying(change.mutationId, db))
        discardCopy(*record, db);
}

std::vector<QString> PelloraEditCopySyncDomain::serverRowsToForget(const QString&, sql::Connection&) const
{
    return {};
}

std::int64_t PelloraEditCopySyncDomain::discardCopy(const PelloraEditCopyRecord& record, sql::Connection& db)
{
    // Counted before the deletions below remove the rows it reads; the number is only logged.
    const std::int64_t discardedChanges = pendingChangesOfCopy(record, db);
    sql::deleteRecord(db, record);
    sql::deleteByKey<PelloraVideoEditRecord>(db, {record.editId});
    deleteKeptDocument(db, PelloraKeptDocumentKind::editProject, record.editId);
    deleteKeptDocument(db, PelloraKeptDocumentKind::editTimelineOrigin, record.editId);
    sql::deleteByKey<PelloraEditProjectSaveRecord>(db, {record.editId});
    recordSyncNotice(db, PelloraSyncNotice::editCopyRefused);
    editCopyLog().info("Discarded the copy {} of {} with {} unsent local changes", runtime::pub(record.editId),
                       runtime::pub(record.copyOf), discardedChanges);

    std::int64_t discarded = 1;
    // Finds only copies still waiting: one the service has accepted has no row here and stays. If
    // B was copied from A and C from B, discarding A returns 1 + (1 + 1) = 3. Each call deletes
    // its own row before this search, so the recursion ends even if rows name each other as
    // source.
    const auto copiesOfCopy = sql::fetchAll(
        db, sql::Query<PelloraEditCopyRecord>().filter(sql::Column(QStringLiteral("copyOf")) == record.editId));
    for (const auto& copy : copiesOfCopy)
        discarded += discardCopy(copy, db);
    return discarded;
}

} // namespace AppSync
