/*
 * Translates clip tag links between local rows and the wire: a live row goes out as an upsert
 * without fields, a deleted one as a deletion, and a row from the service is rebuilt as a record.
 */
#include "app-sync/PelloraClipTagSyncDomain.h"

#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;

YDSync::SyncChange PelloraClipTagSyncDomain::change(const PelloraClipTagRecord& row, const QUuid& mutationId) const
{
    if (row.isDeleted)
        return deletion(row, mutationId);
    YDSync::SyncChange change;
    change.domain = name();
    change.id = row.id;
    change.mutationId = mutationId;
    change.operation = YDSync::SyncOperation::upsert;
    return change;
}

bool PelloraClipTagSyncDomain::storeRow(const YDSync::SyncRow& row, RowWrite& write) const
{
    return applyServerRow<Schemas::ClipTagSyncRowFields>(
        row, write, [](const QString& id, const Schemas::ClipTagSyncRowFields& fields) {
            PelloraClipTagRecord record;
            record.id = id;
            // Lowercased because linkID builds the link's id from lowercased halves.
            record.clipId = fields.clipId.toLower();
            record.tagId = fields.tagId.toLower();
            return record;
        });
}

} // namespace AppSync
