// The editor store's timelines: reading an edit's timeline and keeping a document
// fetched from the service, with the shared reads of the store.

#include "YDSync/SyncStores.h"
#include "app-sync/PelloraEditorStore.h"
#include "app-sync/PelloraEditsStore.h"
#include "app-sync/PelloraLibraryStore.h"

namespace AppSync {

// Deleting an edit only flags its row, so a flagged row has to be treated here like a missing one.
std::optional<PelloraVideoEditRecord> PelloraEditorStore::liveEditRow(const QString& id, sql::Connection& db)
{
    auto row = PelloraLibraryStore::fetchRow<PelloraVideoEditRecord>(db, id);
    if (!row || row->isDeleted)
        return std::nullopt;
    return row;
}

// Only a refusal closes a save. One that was answered without a refusal still counts as open,
// because pendingMutationId is not looked at, and timeline goes on showing its document.
std::optional<PelloraEditProjectSaveRecord> PelloraEditorStore::openSave(const QString& id, sql::Connection& db)
{
    auto save = sql::fetchByKey<PelloraEditProjectSaveRecord>(db, {id});
    if (!save || save->refusal)
        return std::nullopt;
    return save;
}

std::optional<PelloraKeptDocument> PelloraEditorStore::keptDocument(PelloraKeptDocumentKind kind, const QString& key,
                                                                   sql::Connection& db)
{
    return sql::fetchByKey<PelloraKeptDocument>(db, {toRaw(kind), key});
}

// The origin is stored as a kept document of its own kind, under the same key as the project it
// belongs to.
std::optional<PelloraTimelineOrigin> PelloraEditorStore::timelineOrigin(const QString& key, sql::Connection& db)
{
    const auto kept = keptDocument(PelloraKeptDocumentKind::editTimelineOrigin, key, db);
    if (!kept)
        return std::nullopt;
    return PelloraTimelineOrigin::read(kept->payload);
}

runtime::Task<std::optional<PelloraEditorTimeline>> PelloraEditorStore::timeline(QString editId) const
{
    return database->read([id = editId.toLower()](sql::Connection& db) -> std::optional<PelloraEditorTimeline> {
        const auto row = liveEditRow(id, db);
        if (!row)
            return std::nullopt;
        auto edit = PelloraEditsStore::readEdit(id, db);
        if (!edit)
            return std::nullopt;
        const auto origin = timelineOrigin(id, db);
        const auto reported = YDSync::SyncDocumentStore::version(toRaw(PelloraKeptDocumentKind::editProject), id, db);
        const std::int64_t documentVersion = row->documentVersion.value_or(0);

        PelloraEditorTimeline timeline;
        timeline.edit = std::move(*edit);
        // Taken in the same transaction as the document, so that keepTimeline can later tell what
        // was known before a fetch. A reported version of 0 means there was none.
        timeline.readStamp = {documentVersion, row->cutNumber, reported.value_or(0)};
        const auto overlays = origin ? origin->referenceOverlays : std::nullopt;

        // The open save is tried before the kept document, so a fetched document does not hide the
        // user's own work. It counts as current whatever version the service reports, and the
        // versions come from the save, not from the edit row.
        if (const auto save = openSave(id, db)) {
            timeline.project = save->project;
            timeline.projectDigest = documentDigest(save->project);
            timeline.isCurrent = true;
            timeline.referenceOverlays = overlays;
            timeline.baseDocumentVersion = save->baseDocumentVersion;
            timeline.cutNumber = save->cutNumber;
            // The run of own saves must end exactly at this save's base. With a run from 3 to 5
            // and a save on 5, acceptedSaveBase is 5 and ownSavesSince is 3; with a save on 6 both
            // stay unset.
            if (origin && origin->ownSavesFrom && origin->ownSavesTo == save->baseDocumentVersion) {
                timeline.acceptedSaveBase = save->baseDocumentVersion;
                timeline.ownSavesSince = origin->ownSavesFrom;
            }
            return timeline;
        }
        const auto kept = keptDocument(PelloraKeptDocumentKind::editProject, id, db);
        // The caller still gets the edit, the stamp and the row's versions, but `project` stays
        // unset and isCurrent stays false.
        if (!kept || !origin) {
            // A kept project without its origin is not used: the caller fetches it again.
            timeline.baseDocumentVersion = documentVersion;
            timeline.cutNumber = row->cutNumber;
            return timeline;
        }
        // A document read at 7 is current while the service reports 7 and stale once it reports 8.
        // Without a report, a document kept with a stamp's 0 still passes.
        const bool current = reported ? kept->readAtVersion >= *reported : kept->readAtVersion >= 0;
        timeline.project = kept->payload;
        timeline.projectDigest = documentDigest(kept->payload);
        timeline.isCurrent = current;
        timeline.referenceOverlays = overlays;
        // A document current against a reported version takes the edit row's versions. A stale
        // one, or one without a report, takes those recorded in its origin, so that a later save
        // names what the document was really read with.
        if (current && reported) {
            timeline.baseDocumentVersion = documentVersion;
            timeline.cutNumber = row->cutNumber;
            // An accepted save keeps its own base in the origin, below the version it became.
            if (origin->baseDocumentVersion < kept->readAtVersion && documentVersion == kept->readAtVersion) {
                // With an origin base of 4 and both the kept document and the row at 5, work made
                // on 4 builds on 5. If own saves ran from 2 to 4, ownSavesSince becomes 2 and work
                // made on 2 to 4 does so too.
                timeline.acceptedSaveBase = origin->baseDocumentVersion;
                if (origin->ownSavesFrom && origin->ownSavesTo == origin->baseDocumentVersion)
                    timeline.ownSavesSince = origin->ownSavesFrom;
            }
        } else {
            timeline.baseDocumentVersion = origin->baseDocumentVersion;
            timeline.cutNumber = origin->cutNumber;
        }
        return timeline;
    });
}

runtime::Task<void> PelloraEditorStore::keepTimeline(QString editId, QByteArray project,
                                                     std::optional<ReferenceOverlays> referenceOverlays,
                                                     PelloraTimelineStamp stamp) const
{
    PelloraTimelineOrigin origin;
    // These are the versions from the read before the fetch, not those the row may have reached by
    // the time of the write.
    origin.baseDocumentVersion = stamp.baseDocumentVersion;
    origin.cutNumber = stamp.cutNumber;
    origin.referenceOverlays = std::move(referenceOverlays);
    return database->write([id = editId.toLower(), project, origin, stamp](sql::Connection& db) {
        if (!liveEditRow(id, db))
            return;
        const auto kept = keptDocument(PelloraKeptDocumentKind::editProject, id, db);
        // Only a strictly newer document blocks the write. With one kept at 7, a stamp of 7
        // replaces it and a stamp of 6 is dropped.
        if (kept && kept->readAtVersion > stamp.reportedVersion)
            return;
        // Project and origin are written in one transaction and at the same version, because
        // timeline does not use a project without its origin.
        sql::save(db, PelloraKeptDocument{toRaw(PelloraKeptDocumentKind::editProject), id, project,
                                          stamp.reportedVersion});
        sql::save(db, PelloraKeptDocument{toRaw(PelloraKeptDocumentKind::editTimelineOrigin), id, origin.encoded(),
                                          stamp.reportedVersion});
    });
}

} // namespace AppSync
