/*
 * Turns a marked overlay row into the change sent to the service, and a service row into the
 * record stored here. Both directions lean on the base class, which handles deletions, text
 * bounds, the pending check and the version.
 */
#include "app-sync/PelloraOverlaySyncDomain.h"

#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;

YDSync::SyncChange PelloraOverlaySyncDomain::change(const PelloraOverlayRecord& row, const QUuid& mutationId) const
{
    if (row.isDeleted)
        return deletion(row, mutationId);
    Schemas::OverlaySyncChangeFields fields;
    // Overlays keep no edit flags, so the name goes with every upsert, and no base version is
    // given.
    fields.name = row.name;
    return upsert(row, mutationId, fields);
}

bool PelloraOverlaySyncDomain::storeRow(const YDSync::SyncRow& row, RowWrite& write) const
{
    return applyServerRow<Schemas::OverlaySyncRowFields>(
        row, write, [](const QString& id, const Schemas::OverlaySyncRowFields& fields) {
            // Version and pending mark stay at their defaults here, because applyServerRow sets
            // both before storing.
            PelloraOverlayRecord record;
            record.id = id;
            record.name = fields.name;
            record.description = fields.description;
            record.contentType = fields.contentType;
            record.width = fields.width;
            record.height = fields.height;
            record.uploadState = fields.uploadState;
            record.hasPreview = fields.hasPreview;
            record.createdAt = fields.createdAt;
            return record;
        });
}

qsizetype PelloraOverlaySyncDomain::textLimit(std::string_view column) const
{
    if (column == "name")
        return SyncedTextLimits::overlayName;
    return PelloraRowDomain::textLimit(column);
}

} // namespace AppSync
