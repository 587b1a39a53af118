// Making a copy of an edit on this computer: the copy's edit row, the request row that
// the edit-copy domain sends, and the copy's project document and timeline origin.

#include "app-sync/PelloraEditCopyRecord.h"
#include "app-sync/PelloraEditorStore.h"
#include "app-sync/PelloraEditsStore.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraSyncStoreError.h"

namespace AppSync {

namespace {

PelloraAPIContract::Components::Schemas::Edit readBackOrNotFound(const QString& id, sql::Connection& db)
{
    auto edit = PelloraEditsStore::readEdit(id, db);
    if (!edit)
        throw PelloraSyncStoreError(PelloraSyncStoreError::Code::notFound);
    return std::move(*edit);
}

} // namespace

PelloraEditCopy PelloraEditsStore::makeEditCopy(const QString& sourceId, const QString& copyId, const QString& name,
                                                const QByteArray& project, const QString& createdAt,
                                                sql::Connection& db)
{
    // A second call with the same copy id answers the copy made by the first.
    if (PelloraLibraryStore::fetchRow<PelloraVideoEditRecord>(db, copyId))
        return PelloraEditCopy::made(readBackOrNotFound(copyId, db));

    const auto source = PelloraLibraryStore::fetchRow<PelloraVideoEditRecord>(db, sourceId);
    if (!source || source->isDeleted)
        throw PelloraSyncStoreError(PelloraSyncStoreError::Code::notFound);
    if (source->cutState != QStringLiteral("ready"))
        return PelloraEditCopy::busy(readBackOrNotFound(sourceId, db));

    PelloraVideoEditRecord copy = *source;
    copy.id = copyId;
    copy.name = name;
    copy.cutFailure.reset();
    copy.documentVersion = 1;
    copy.createdAt = createdAt;
    copy.updatedAt = createdAt;
    copy.isDeleted = false;
    copy.version = 0;
    copy.pendingMutationId.reset();
    sql::insert(db, copy);

    sql::insert(db, PelloraEditCopyRecord{copyId, sourceId, QUuid::createUuid()});
    sql::save(db, PelloraKeptDocument{toRaw(PelloraKeptDocumentKind::editProject), copyId, project, 0});

    const auto sourceOrigin = PelloraEditorStore::timelineOrigin(sourceId, db);
    PelloraTimelineOrigin origin;
    origin.baseDocumentVersion = 1;
    origin.cutNumber = source->cutNumber;
    if (sourceOrigin)
        origin.referenceOverlays = sourceOrigin->referenceOverlays;
    sql::save(db, PelloraKeptDocument{toRaw(PelloraKeptDocumentKind::editTimelineOrigin), copyId, origin.encoded(), 0});

    return PelloraEditCopy::made(readBackOrNotFound(copyId, db));
}

} // namespace AppSync
