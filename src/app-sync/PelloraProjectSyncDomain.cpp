/*
 * Builds a project's outgoing change from its edit flags and version, and stores incoming project
 * rows through the base class. The flags last from the local edit until its acknowledgement, or
 * until a service row replaces the record.
 */
#include "app-sync/PelloraProjectSyncDomain.h"

#include "app-sync/PelloraFolderMoveRefusal.h"
#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;

YDSync::SyncChange PelloraProjectSyncDomain::change(const PelloraProjectRecord& row, const QUuid& mutationId) const
{
    if (row.isDeleted)
        return deletion(row, mutationId);
    Schemas::ProjectSyncChangeFields fields;
    // A row at version 0 sends its name even unedited. At version 7 with only folderEdited set,
    // the change carries just the folder and base version 7.
    if (row.nameEdited || row.version == 0)
        fields.name = row.name;
    if (row.scriptEdited)
        fields.script = row.script.value_or(QString());
    // Absent members are left out of the change, so a move to the top level is sent as an empty
    // string. A new project without a folder edit simply omits a missing folder.
    if (row.folderEdited)
        fields.folderId = row.folderId.value_or(QString());
    else if (row.version == 0)
        fields.folderId = row.folderId;
    return upsert(row, mutationId, fields, row.version >= 1 ? std::optional(row.version) : std::nullopt);
}

bool PelloraProjectSyncDomain::storeRow(const YDSync::SyncRow& row, RowWrite& write) const
{
    return applyServerRow<Schemas::ProjectSyncRowFields>(
        row, write, [](const QString& id, const Schemas::ProjectSyncRowFields& fields) {
            PelloraProjectRecord record;
            record.id = id;
            record.name = fields.name;
            record.script = fields.script;
            // Lowercased to match folder ids, which are stored that way.
            if (fields.folderId)
                record.folderId = fields.folderId->toLower();
            record.createdAt = fields.createdAt;
            return record;
        });
}

void PelloraProjectSyncDomain::rejected(const YDSync::SyncRejection& rejection, const PelloraProjectRecord& row,
                                        sql::Connection& db) const
{
    // Takes the refused folder from the row as it was, since the next step replaces or deletes the
    // local row.
    recordFolderMoveRefusal(db, rejection, row.folderEdited, row.folderId);
    rejectGenerically(rejection, row, db);
}

void PelloraProjectSyncDomain::clearEditFlags(PelloraProjectRecord& row) const
{
    row.nameEdited = false;
    row.scriptEdited = false;
    row.folderEdited = false;
}

qsizetype PelloraProjectSyncDomain::textLimit(std::string_view column) const
{
    if (column == "name")
        return SyncedTextLimits::projectName;
    if (column == "script")
        return SyncedTextLimits::script;
    return PelloraRowDomain::textLimit(column);
}

} // namespace AppSync
