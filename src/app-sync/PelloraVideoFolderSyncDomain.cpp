#include "app-sync/PelloraVideoFolderSyncDomain.h"

#include "app-sync/PelloraFolderMoveRefusal.h"
#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;

YDSync::SyncChange PelloraVideoFolderSyncDomain::change(const PelloraVideoFolderRecord& row,
                                                        const QUuid& mutationId) const
{
    if (row.isDeleted)
        return deletion(row, mutationId);
    Schemas::VideoFolderSyncChangeFields fields;
    if (row.nameEdited || row.version == 0)
        fields.name = row.name;
    if (row.parentEdited)
        fields.parentFolderId = row.parentFolderId.value_or(QString());
    else if (row.version == 0)
        fields.parentFolderId = row.parentFolderId;
    return upsert(row, mutationId, fields, row.version >= 1 ? std::optional(row.version) : std::nullopt);
}

bool PelloraVideoFolderSyncDomain::storeRow(const YDSync::SyncRow& row, RowWrite& write) const
{
    return applyServerRow<Schemas::VideoFolderSyncRowFields>(
        row, write, [](const QString& id, const Schemas::VideoFolderSyncRowFields& fields) {
            PelloraVideoFolderRecord record;
            record.id = id;
            record.name = fields.name;
            if (fields.parentFolderId)
                record.parentFolderId = fields.parentFolderId->toLower();
            record.createdAt = fields.createdAt;
            return record;
        });
}

void PelloraVideoFolderSyncDomain::rejected(const YDSync::SyncRejection& rejection,
                                            const PelloraVideoFolderRecord& row, sql::Connection& db) const
{
    recordFolderMoveRefusal(db, rejection, row.parentEdited, row.parentFolderId);
    rejectGenerically(rejection, row, db);
}

void PelloraVideoFolderSyncDomain::clearEditFlags(PelloraVideoFolderRecord& row) const
{
    row.nameEdited = false;
    row.parentEdited = false;
}

qsizetype PelloraVideoFolderSyncDomain::textLimit(std::string_view column) const
{
    if (column == "name")
        return SyncedTextLimits::folderName;
    return PelloraRowDomain::textLimit(column);
}

} // namespace AppSync
