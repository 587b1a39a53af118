/*
 * Sends local renames and deletions of edits and stores the service's rows, leaving the shared row
 * handling to PelloraRowDomain. pendingChanges() selects the rows that may go out and passes each
 * to change(). storeRow() rebuilds a record from the service's fields. Kept documents live apart
 * from the edit rows, so reset() prunes them after deleting rows, and forgetEditDocuments()
 * removes them for a single edit.
 */
#include "app-sync/PelloraVideoEditSyncDomain.h"

#include "YDSync/SyncStores.h"
#include "app-sync/KeptDocument.h"
#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraEditCopyRecord.h"
#include "app-sync/PelloraEditProjectSaveRecord.h"
#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"


namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using YDSync::SyncChange;
using YDSync::SyncJSON;
using YDSync::SyncOperation;
using YDSync::SyncRow;

namespace {

std::vector<QString> lowercasedIds(const std::vector<QString>& ids)
{
    std::vector<QString> lowered;
    lowered.reserve(ids.size());
    for (const auto& id : ids)
        lowered.push_back(id.toLower());
    return lowered;
}

std::optional<QString> lowercasedId(const std::optional<QString>& id)
{
    // A missing id stays missing; it does not turn into an empty text.
    return id ? std::optional<QString>(id->toLower()) : std::nullopt;
}

} // namespace

QString PelloraVideoEditSyncDomain::name() const
{
    return QStringLiteral("edit");
}

std::vector<SyncChange> PelloraVideoEditSyncDomain::pendingChanges(sql::Connection& db, std::int64_t limit) const
{
    // Returns before the larger query is built when nothing in the table is waiting.
    if (YDSync::SyncEditOrder::holdsNoPendingRow(sql::tableName<PelloraVideoEditRecord>(), db))
        return {};
    // The id column as an SQL expression rather than a bound value, so the copy conditions below
    // are tested against each edit row's own id.
    const auto id = sql::Expression::literal(sql::Column(QStringLiteral("id")).sql());
    // The copy conditions are part of the query, so rows held back do not use up the limit. With
    // limit 2 and waiting rows A, B and C in that order, A held back, the result is B and C.
    // Filtering after the fetch would return B alone, and enough held rows at the front could
    // block everything behind them. Rows with equal positions go by row id.
    const auto rows = sql::fetchAll(
        db, sql::Query<PelloraVideoEditRecord>()
                .filter(sql::Column(QStringLiteral("pendingMutationId")).isNotNull())
                .filter(!PelloraEditCopyRecord::editIdContains(id))
                .filter(!(sql::Column(QStringLiteral("isDeleted")) == true && PelloraEditCopyRecord::copyOfContains(id)))
                .order(sql::Ordering::literal(YDSync::SyncEditOrder::positionSQL() + QStringLiteral(" ASC")),
                       sql::Column::rowID().asc())
                .limit(limit));
    std::vector<SyncChange> changes;
    changes.reserve(rows.size());
    // The isNotNull filter above is what allows the pending mark to be dereferenced here.
    for (const auto& row : rows)
        changes.push_back(change(row, *row.pendingMutationId));
    return changes;
}

SyncChange PelloraVideoEditSyncDomain::change(const PelloraVideoEditRecord& row, const QUuid& mutationId) const
{
    if (row.isDeleted)
        return deletion(row, mutationId);
    // The name is the one field that travels; the rest of the record belongs to the service and is
    // not sent back.
    Schemas::EditSyncChangeFields fields;
    fields.name = row.name;
    return upsert(row, mutationId, fields);
}

bool PelloraVideoEditSyncDomain::storeRow(const SyncRow& row, RowWrite& write) const
{
    return applyServerRow<Schemas::EditSyncRowFields>(row, write, [](const QString& id, const Schemas::EditSyncRowFields& fields) {
        PelloraVideoEditRecord record;
        record.id = id;
        record.name = fields.name;
        // Ids are lower-cased on the way in, because SQL text comparison is case-sensitive by
        // default and the library's ids are lower-case.
        record.projectId = lowercasedId(fields.projectId);
        record.clipIds = lowercasedIds(fields.clipIds);
        record.referenceId = lowercasedId(fields.referenceId);
        record.referenceParts = fields.referenceParts;
        record.cutState = fields.cutState;
        record.cutFailure = fields.cutFailure;
        record.options = fields.options;
        record.durationSeconds = fields.durationSeconds;
        record.summary = fields.summary;
        record.cutNumber = fields.cutNumber;
        record.alternateHookCount = fields.alternateHookCount;
        record.documentVersion = fields.documentVersion;
        record.createdAt = fields.createdAt;
        record.updatedAt = fields.updatedAt;
        record.isDeleted = false;
        return record;
    });
}

void PelloraVideoEditSyncDomain::rejected(const YDSync::SyncRejection& rejection, const PelloraVideoEditRecord& row,
                                          sql::Connection& db) const
{
    rejectCleaningUp(rejection, row, db);
}

void PelloraVideoEditSyncDomain::reset(sql::Connection& db) const
{
    // Two kinds of row survive: those with a local change waiting and those named as `editId` in
    // the copy table. If A is pending, B is such a copy and C is neither, only C is deleted.
    db.execute(QStringLiteral("DELETE FROM %1 WHERE pendingMutationId IS NULL AND id NOT IN (SELECT editId FROM %2)")
                   .arg(sql::quotedIdentifier(LibraryTable::videoEdit), sql::quotedIdentifier(LibraryTable::editCopy)));
    // Runs after the delete, when the table holds just the surviving edits.
    pruneKeptDocuments(db, LibraryTable::videoEdit, PelloraKeptDocumentKind::editProject);
    pruneKeptDocuments(db, LibraryTable::videoEdit, PelloraKeptDocumentKind::editTimelineOrigin);
}

// Static, so it can be called without a domain object; dropRowDocuments() forwards to it for a
// single row.
void PelloraVideoEditSyncDomain::forgetEditDocuments(const QString& editId, sql::Connection& db)
{
    deleteKeptDocument(db, PelloraKeptDocumentKind::editProject, editId.toLower());
    deleteKeptDocument(db, PelloraKeptDocumentKind::editTimelineOrigin, editId.toLower());
    // The null test picks the answered saves; dropping it would also discard work that has not
    // reached the service.
    db.execute(QStringLiteral("DELETE FROM %1 WHERE editId = ? AND pendingMutationId IS NULL")
                   .arg(sql::quotedIdentifier(LibraryTable::editProjectSave)),
               {editId});
}

qsizetype PelloraVideoEditSyncDomain::textLimit(std::string_view column) const
{
    // Only the name has a limit of its own here; other columns get the base's answer.
    if (column == "name")
        return SyncedTextLimits::editName;
    return PelloraRowDomain::textLimit(column);
}

} // namespace AppSync
