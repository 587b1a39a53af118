/*
 * Reads the overlay table as service values and writes local renames and deletions back to it.
 * Both changes first pass through recordOverlay in the same transaction, so an overlay known only
 * as a service value has a row to change. They then give that row a fresh pending mark, which
 * queues it for sync.
 */
#include "app-sync/PelloraOverlaysStore.h"

#include "YDSync/SyncStores.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraOverlayRecord.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "app-sync/StoreTasks.h"
#include "app-sync/SyncedTextLimits.h"
#include "platform/sql/ValueObservation.h"

namespace AppSync {

using Overlay = PelloraOverlaysStore::Overlay;

namespace {

// Maps a row to the service's value, or to none when its content type is neither PNG nor JPEG.
// Such a row stays in the table but is left out of the list. An upload state other than "ready"
// reads as uploading.
std::optional<Overlay> overlayOfRow(const PelloraOverlayRecord& row)
{
    Overlay overlay;
    if (row.contentType == QStringLiteral("image/png"))
        overlay.contentType = Overlay::ContentTypePayload::imagePng;
    else if (row.contentType == QStringLiteral("image/jpeg"))
        overlay.contentType = Overlay::ContentTypePayload::imageJpeg;
    else
        return std::nullopt;
    overlay.id = row.id;
    overlay.name = row.name;
    overlay.description = row.description;
    overlay.width = row.width;
    overlay.height = row.height;
    overlay.state = row.uploadState == QStringLiteral("ready") ? Overlay::StatePayload::ready
                                                              : Overlay::StatePayload::uploading;
    overlay.hasPreview = row.hasPreview;
    overlay.createdAt = row.createdAt;
    return overlay;
}

PelloraOverlayRecord rowOfOverlay(const Overlay& overlay)
{
    PelloraOverlayRecord row;
    // Ids are stored in lower case because fetchRow compares them exactly as given.
    row.id = overlay.id.toLower();
    row.name = overlay.name;
    row.description = overlay.description;
    row.contentType = overlay.contentType == Overlay::ContentTypePayload::imagePng ? QStringLiteral("image/png")
                                                                                   : QStringLiteral("image/jpeg");
    row.width = overlay.width;
    row.height = overlay.height;
    row.uploadState = overlay.state == Overlay::StatePayload::ready ? QStringLiteral("ready")
                                                                    : QStringLiteral("uploading");
    row.hasPreview = overlay.hasPreview;
    row.createdAt = overlay.createdAt;
    row.isDeleted = false;
    // Version 0 with no pending mark means the row is not queued for sending, and the service's
    // row may replace it whole when it arrives.
    row.version = 0;
    row.pendingMutationId.reset();
    return row;
}

} // namespace

std::vector<Overlay> PelloraOverlaysStore::readOverlays(sql::Connection& db)
{
    // Tombstones are filtered out here, so an overlay leaves the list as soon as it is deleted
    // locally, before the service acknowledges it. The id breaks ties between equal creation
    // times, which keeps the order stable from one read to the next.
    const auto rows = sql::fetchAll(db, sql::Query<PelloraOverlayRecord>()
                                            .filter(sql::Column(QStringLiteral("isDeleted")) == false)
                                            .order(sql::Column(QStringLiteral("createdAt")).desc(),
                                                   sql::Column(QStringLiteral("id")).desc()));
    std::vector<Overlay> overlays;
    overlays.reserve(rows.size());
    for (const auto& row : rows)
        if (auto overlay = overlayOfRow(row))
            overlays.push_back(std::move(*overlay));
    return overlays;
}

// Inserts the overlay if the library lacks it, or moves an existing row forward to ready. The
// answer is whether a live row exists afterwards. It must run inside a write transaction.
bool PelloraOverlaysStore::recordOverlay(const Overlay& overlay, sql::Connection& db)
{
    const QString id = overlay.id.toLower();
    auto row = PelloraLibraryStore::fetchRow<PelloraOverlayRecord>(db, id);
    if (!row) {
        // The table has no row, yet the sync engine holds a service row for this id. Nothing is
        // inserted then, so a rename that follows ends in notFound and a deletion does nothing.
        if (YDSync::SyncServerRows::row(QStringLiteral("overlay"), id, db))
            return false;
        sql::insert(db, rowOfOverlay(overlay));
        return true;
    }
    // The state only moves towards ready. A row "uploading" given a ready value becomes "ready"
    // and takes its hasPreview, while a row already "ready" given an uploading value is left as it
    // is. Name, version and pending mark are untouched, so a local rename still waiting to be sent
    // survives.
    if (overlay.state == Overlay::StatePayload::ready && !row->isDeleted &&
        (row->uploadState != QStringLiteral("ready") || !row->hasPreview)) {
        row->uploadState = QStringLiteral("ready");
        row->hasPreview = overlay.hasPreview;
        PelloraLibraryStore::updateRow(db, *row);
        return true;
    }
    // A tombstone is never revived; it answers false.
    return !row->isDeleted;
}

runtime::Publisher<std::vector<Overlay>>
PelloraOverlaysStore::observe(std::function<void(std::exception_ptr)> onError) const
{
    return sql::ValueObservation<std::vector<Overlay>>::tracking(&readOverlays).publisher(database, std::move(onError));
}

runtime::Task<std::vector<Overlay>> PelloraOverlaysStore::overlays() const
{
    return database->read([](sql::Connection& db) { return readOverlays(db); });
}

runtime::Task<void> PelloraOverlaysStore::rename(Overlay overlay, QString name) const
{
    QString checked;
    // The name is checked before a write is opened, and a bad one comes back as a failed task, so
    // callers meet invalidName in the same place as database errors.
    try {
        checked = PelloraLibraryStore::checkedName(name, SyncedTextLimits::overlayName);
    } catch (...) {
        return detail::failedTask<void>(std::current_exception());
    }
    return database->write([overlay, checked](sql::Connection& db) {
        recordOverlay(overlay, db);
        auto row = PelloraLibraryStore::fetchRow<PelloraOverlayRecord>(db, overlay.id.toLower());
        // Throwing here rolls back the whole write, including whatever recordOverlay did.
        if (!row || row->isDeleted)
            throw PelloraSyncStoreError(PelloraSyncStoreError::Code::notFound);
        row->name = checked;
        // A new mark also replaces that of an earlier rename still under way, so the
        // acknowledgement of the older change does not settle this one.
        row->pendingMutationId = QUuid::createUuid();
        PelloraLibraryStore::updateRow(db, *row);
    });
}

runtime::Task<void> PelloraOverlaysStore::delete_(Overlay overlay) const
{
    return database->write([overlay](sql::Connection& db) {
        // Without this step an overlay not yet pulled would have no row to mark, and the deletion
        // would never be sent.
        recordOverlay(overlay, db);
        PelloraLibraryStore::markRowDeleted<PelloraOverlayRecord>(db, overlay.id);
    });
}

runtime::Task<bool> PelloraOverlaysStore::record(Overlay overlay) const
{
    return database->write([overlay](sql::Connection& db) { return recordOverlay(overlay, db); });
}

} // namespace AppSync
