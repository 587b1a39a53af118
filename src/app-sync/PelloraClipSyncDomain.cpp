/*
 * Translates clips between their stored records and the sync messages, and looks after what hangs
 * on a clip: its kept words and the live clip counts. Outgoing changes carry only the fields
 * flagged as edited, while incoming rows fill a whole new record.
 */
#include "app-sync/PelloraClipSyncDomain.h"

#include "app-sync/KeptDocument.h"
#include "app-sync/LibraryDatabase.h"
#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;

YDSync::SyncChange PelloraClipSyncDomain::change(const PelloraClipRecord& row, const QUuid& mutationId) const
{
    // Deletion wins over edits: a clip renamed and then deleted sends no name.
    if (row.isDeleted)
        return deletion(row, mutationId);
    Schemas::ClipSyncChangeFields fields;
    if (row.nameEdited)
        fields.name = row.name;
    // A clip moved out of every video has no `projectId`. The field is still set, to empty text,
    // because leaving it unset would look like no move.
    if (row.projectEdited)
        fields.projectId = row.projectId.value_or(QString());
    return upsert(row, mutationId, fields);
}

bool PelloraClipSyncDomain::storeRow(const YDSync::SyncRow& row, RowWrite& write) const
{
    return applyServerRow<Schemas::ClipSyncRowFields>(
        row, write, [](const QString& id, const Schemas::ClipSyncRowFields& fields) {
            PelloraClipRecord record;
            record.id = id;
            record.name = fields.name;
            // The column's CHECK refuses upper-case letters, so "A1B2" has to be stored as "a1b2".
            if (fields.projectId)
                record.projectId = fields.projectId->toLower();
            record.contentType = fields.contentType;
            record.size = fields.size;
            record.durationSeconds = fields.durationSeconds;
            record.uploadState = fields.uploadState;
            record.hasAudio = fields.hasAudio;
            record.hasPoster = fields.hasPoster;
            record.wordsState = fields.wordsState;
            record.createdAt = fields.createdAt;
            record.setOriginal(fields.original);
            return record;
        });
}

void PelloraClipSyncDomain::rejected(const YDSync::SyncRejection& rejection, const PelloraClipRecord& row,
                                     sql::Connection& db) const
{
    rejectCleaningUp(rejection, row, db);
}

void PelloraClipSyncDomain::dropWordsDocument(const QString& clipId, sql::Connection& db)
{
    deleteKeptDocument(db, PelloraKeptDocumentKind::clipWords, clipId);
}

void PelloraClipSyncDomain::clearEditFlags(PelloraClipRecord& row) const
{
    // These are the same two flags that `change` reads; one left set would send its field again
    // with the next change.
    row.nameEdited = false;
    row.projectEdited = false;
}

void PelloraClipSyncDomain::afterReset(sql::Connection& db) const
{
    // Removes the words of clips that no longer have a row.
    pruneKeptDocuments(db, LibraryTable::clip, PelloraKeptDocumentKind::clipWords);
}

std::function<void()> PelloraClipSyncDomain::setAsideUpkeep(sql::Connection& db) const
{
    // The function is empty when the clip table has no count triggers.
    return setAsideLiveClipCounts(db);
}

qsizetype PelloraClipSyncDomain::textLimit(std::string_view column) const
{
    if (column == "name")
        return SyncedTextLimits::clipName;
    return PelloraRowDomain::textLimit(column);
}

} // namespace AppSync
