/*
 * Translates the settings row between its stored record and the sync messages, outgoing in
 * `change` and incoming in `storeRow`.
 */
#include "app-sync/PelloraAccountSettingsSyncDomain.h"

#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;

YDSync::SyncChange PelloraAccountSettingsSyncDomain::change(const PelloraAccountSettingsRecord& row,
                                                            const QUuid& mutationId) const
{
    Schemas::AccountSettingsSyncChangeFields fields;
    // Copied without asking whether it was edited, as the row has no edit flags.
    fields.defaultCaptionLook = row.defaultCaptionLook;
    return upsert(row, mutationId, fields);
}

bool PelloraAccountSettingsSyncDomain::storeRow(const YDSync::SyncRow& row, RowWrite& write) const
{
    return applyServerRow<Schemas::AccountSettingsSyncRowFields>(
        row, write, [](const QString& id, const Schemas::AccountSettingsSyncRowFields& fields) {
            // Sets only the id and the look; `version` and `pendingMutationId` keep their defaults
            // of 0 and none in the record handed back.
            PelloraAccountSettingsRecord record;
            record.id = id;
            record.defaultCaptionLook = fields.defaultCaptionLook;
            return record;
        });
}

} // namespace AppSync
