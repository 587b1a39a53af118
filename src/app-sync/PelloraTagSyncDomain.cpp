/*
 * Turns tag records into sync changes and the service's rows into tag records, leaving the shared
 * row handling to PelloraRowDomain. change() sends a deletion or the name, and storeRow() supplies
 * the function that builds a record. rejected() deals with a taken name itself and hands other
 * reasons to the generic rule.
 */
#include "app-sync/PelloraTagSyncDomain.h"

#include "app-sync/LibraryDatabase.h"
#include "app-sync/SyncNotice.h"
#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;

YDSync::SyncChange PelloraTagSyncDomain::change(const PelloraTagRecord& row, const QUuid& mutationId) const
{
    // Tested first because a tombstone still has its name and would otherwise go out as an upsert.
    if (row.isDeleted)
        return deletion(row, mutationId);
    Schemas::TagSyncChangeFields fields;
    fields.name = row.name;
    return upsert(row, mutationId, fields);
}

bool PelloraTagSyncDomain::storeRow(const YDSync::SyncRow& row, RowWrite& write) const
{
    return applyServerRow<Schemas::TagSyncRowFields>(row, write,
                                                     [](const QString& id, const Schemas::TagSyncRowFields& fields) {
                                                         // Only the service's fields are filled in; the
                                                         // deletion flag, version and pending mark keep the
                                                         // record's defaults here.
                                                         PelloraTagRecord record;
                                                         record.id = id;
                                                         record.name = fields.name;
                                                         record.createdAt = fields.createdAt;
                                                         return record;
                                                     });
}

void PelloraTagSyncDomain::rejected(const YDSync::SyncRejection& rejection, const PelloraTagRecord& row,
                                    sql::Connection& db) const
{
    if (rejection.reason != nameTakenReason) {
        rejectGenerically(rejection, row, db);
        return;
    }
    // `row` is a record in memory, so its id still finds the links after the table row is gone.
    deleteLocalRow(row.id, db);
    db.execute(QStringLiteral("DELETE FROM %1 WHERE tagId = ?").arg(sql::quotedIdentifier(LibraryTable::clipTag)),
               {row.id});
    recordSyncNotice(db, PelloraSyncNotice::tagNameTaken);
}

qsizetype PelloraTagSyncDomain::textLimit(std::string_view column) const
{
    if (column == "name")
        return SyncedTextLimits::tagName;
    return PelloraRowDomain::textLimit(column);
}

} // namespace AppSync
