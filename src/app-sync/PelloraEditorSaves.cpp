// The editor store's saves: queueing a save of an edit's document, reading the service's
// answer to it, watching for one, and dismissing it.

#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraEditorStore.h"
#include "app-sync/PelloraEditsStore.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "platform/crypto/Crypto.h"
#include "platform/sql/ValueObservation.h"

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;

// A save row counts as answered once its pendingMutationId is empty. While the id is set the save
// still waits, and the result is none, just as when there is no row. A refused save is an answer
// too, with its refusal filled in.
std::optional<PelloraAnsweredSave> PelloraEditorStore::readAnswer(const QString& id, sql::Connection& db)
{
    const auto save = sql::fetchByKey<PelloraEditProjectSaveRecord>(db, {id});
    if (!save || save->pendingMutationId)
        return std::nullopt;
    return PelloraAnsweredSave{save->project, save->baseDocumentVersion, save->replacedNewer, save->refusal};
}

QByteArray PelloraEditorStore::documentDigest(const QByteArray& document)
{
    return crypto::sha256(document);
}

// Compares digests to find out whether the new work was made from the document the library holds
// now. Each doubtful case falls back to the given base, and no path returns less than it.
std::int64_t PelloraEditorStore::savedOnVersion(const QString& id, std::int64_t baseDocumentVersion,
                                               const std::optional<QByteArray>& previous, sql::Connection& db)
{
    if (!previous)
        return baseDocumentVersion;
    // While the previous save waits, or was refused, the service has not moved past its
    // base; a waiting one may have been moved onto the version a save before it became.
    if (const auto save = sql::fetchByKey<PelloraEditProjectSaveRecord>(db, {id}); save && !save->acknowledgedVersion) {
        // A matching digest shows that the waiting save holds the very document the caller saved
        // last, so its base may be taken over. With a given base of 4 and a waiting save on 6 the
        // result is 6; with another digest it stays 4.
        if (save->pendingMutationId && documentDigest(save->project) == *previous)
            return std::max(baseDocumentVersion, save->baseDocumentVersion);
        return baseDocumentVersion;
    }
    const auto kept = keptDocument(PelloraKeptDocumentKind::editProject, id, db);
    if (!kept || documentDigest(kept->payload) != *previous)
        return baseDocumentVersion;
    const auto origin = timelineOrigin(id, db);
    // The matching digest alone does not raise the base: the origin must also exist and ownUpTo
    // must accept the stretch from its own base to the given one.
    if (!origin || !origin->ownUpTo(origin->baseDocumentVersion, baseDocumentVersion))
        return baseDocumentVersion;
    // A document kept at version 7 lifts a given base of 4 to 7, while a given base of 8 stays 8.
    return std::max(baseDocumentVersion, kept->readAtVersion);
}

runtime::Task<PelloraTimelineSave> PelloraEditorStore::saveTimeline(QString editId, QByteArray project,
                                                                    std::int64_t baseDocumentVersion,
                                                                    std::int64_t cutNumber,
                                                                    std::optional<QByteArray> previous) const
{
    return database->write([id = editId.toLower(), project, baseDocumentVersion, cutNumber,
                            previous = std::move(previous)](sql::Connection& db) {
        auto edit = PelloraEditsStore::readEdit(id, db);
        if (!edit)
            throw PelloraSyncStoreError(PelloraSyncStoreError::Code::notFound);
        if (edit->state != Schemas::EditState::ready)
            return PelloraTimelineSave{PelloraTimelineSave::Case::busy, std::move(*edit), baseDocumentVersion, {}};
        PelloraEditProjectSaveRecord save;
        save.editId = id;
        save.project = project;
        // Must run before the row is saved, because savedOnVersion looks up the earlier save under
        // the same edit id.
        save.baseDocumentVersion = savedOnVersion(id, baseDocumentVersion, previous, db);
        save.cutNumber = cutNumber;
        // The new id marks the row as waiting, which hides it from readAnswer and
        // observeAnswerWaiting until the id is cleared.
        save.pendingMutationId = QUuid::createUuid();
        sql::save(db, save);
        // The base handed back can be higher than the one passed in. The digest is what the caller
        // gives as `previous` with its next save.
        return PelloraTimelineSave{PelloraTimelineSave::Case::kept, std::move(*edit), save.baseDocumentVersion,
                                   documentDigest(project)};
    });
}

runtime::Task<std::optional<PelloraAnsweredSave>> PelloraEditorStore::answeredSave(QString editId) const
{
    return database->read([id = editId.toLower()](sql::Connection& db) { return readAnswer(id, db); });
}

runtime::Task<void> PelloraEditorStore::dismissAnswer(QString editId, PelloraAnsweredSave answer) const
{
    return database->write([id = editId.toLower(), answer](sql::Connection& db) {
        // Read again inside the write transaction, since the row may have changed after the caller
        // got its answer. If a new save was queued meanwhile, readAnswer yields none and that save
        // is kept.
        const auto current = readAnswer(id, db);
        if (current && *current == answer)
            sql::deleteByKey<PelloraEditProjectSaveRecord>(db, {id});
    });
}

runtime::Publisher<bool> PelloraEditorStore::observeAnswerWaiting(QString editId,
                                                                  std::function<void(std::exception_ptr)> onError) const
{
    // Uses the same test as readAnswer, an empty pendingMutationId, so refused saves count as
    // well.
    return sql::ValueObservation<bool>::tracking([id = editId.toLower()](sql::Connection& db) {
               return db.fetchValue<std::int64_t>(
                          QStringLiteral("SELECT COUNT(*) FROM %1 WHERE editId = ? AND pendingMutationId IS NULL")
                              .arg(sql::quotedIdentifier(LibraryTable::editProjectSave)),
                          {id})
                          .value_or(0) > 0;
           })
        .publisher(database, std::move(onError));
}

} // namespace AppSync
