/*
 * Reads and replaces the caption look in the account's settings row, each within a single database
 * call whose closure holds copies of the id and look and so never refers back to the store.
 */
#include "app-sync/PelloraSettingsStore.h"

#include "app-sync/PelloraAccountSettingsRecord.h"
#include "app-sync/PelloraLibraryStore.h"

namespace AppSync {

runtime::Task<std::optional<PelloraSettingsStore::CaptionLook>> PelloraSettingsStore::defaultCaptionLook() const
{
    return database->read([id = accountID](sql::Connection& db) -> std::optional<CaptionLook> {
        const auto row = PelloraLibraryStore::fetchRow<PelloraAccountSettingsRecord>(db, id);
        if (!row)
            return std::nullopt;
        return row->defaultCaptionLook;
    });
}

runtime::Task<void> PelloraSettingsStore::setDefaultCaptionLook(std::optional<CaptionLook> look) const
{
    return database->write([id = accountID, look](sql::Connection& db) {
        const auto row = PelloraLibraryStore::fetchRow<PelloraAccountSettingsRecord>(db, id);
        PelloraAccountSettingsRecord record;
        record.id = id;
        record.defaultCaptionLook = look;
        // The record is built afresh, so the stored version has to be carried over: 7 is saved as
        // 7 again, and 0 marks an account without a row.
        record.version = row ? row->version : 0;
        record.pendingMutationId = QUuid::createUuid();
        sql::save(db, record);
    });
}

} // namespace AppSync
