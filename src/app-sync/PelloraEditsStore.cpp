/*
 * Turns edit rows into the service's Edit values and records local changes on those rows. Reads
 * pass through editOfRow, which needs the settled clip ids looked up beforehand in the same
 * transaction. Rename and delete leave the row in place and give it a new pendingMutationId, which
 * marks the change as not yet acknowledged. Names are checked before a transaction starts, and a
 * bad one comes back as a failed task, not as an exception from the call itself.
 */
#include "app-sync/PelloraEditsStore.h"

#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraEditCopyRecord.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "app-sync/PelloraVideoEditRecord.h"
#include "app-sync/StoreTasks.h"
#include "app-sync/SyncedTextLimits.h"
#include "platform/sql/ValueObservation.h"
#include "platform/json/Graphemes.h"

namespace AppSync {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using Edit = PelloraEditsStore::Edit;

namespace {

// A missing text and one that matches no known failure both give none. The edit is still listed
// then, whereas an unknown cut state makes editOfRow drop it.
std::optional<Schemas::EditFailure> failureOfText(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return SchemaCoding::caseFor<Schemas::EditFailure>(*text);
}

std::vector<sql::Value> lowercasedValues(const std::vector<QString>& ids)
{
    std::vector<sql::Value> values;
    values.reserve(ids.size());
    for (const auto& id : ids)
        values.emplace_back(id.toLower());
    return values;
}

// An edit name: at most 3200 UTF-16 units and 200 user-perceived characters.
QString checkedEditName(const QString& name)
{
    const QString checked = PelloraLibraryStore::checkedName(name, SyncedTextLimits::editName);
    // Counted on the text checkedName returned, which is also the text that gets stored. Graphemes
    // are counted because one visible character can take several UTF-16 units: 200 pass, 201
    // throw.
    if (json::graphemeCount(checked) > 200)
        throw PelloraSyncStoreError(PelloraSyncStoreError::Code::invalidName);
    return checked;
}

} // namespace

QSet<QString> PelloraEditsStore::settledClipIds(const std::vector<QString>& clipIds, sql::Connection& db)
{
    // Returns early, so the query below is not built with an empty id list.
    if (clipIds.empty())
        return {};
    std::vector<sql::Value> values(clipIds.begin(), clipIds.end());
    const auto condition = sql::Column(QStringLiteral("id")).in(values);
    // Clips with 'none' count as settled too, so a clip without words does not hold an edit's
    // progress below its total.
    const auto ids = db.fetchValues<QString>(
        QStringLiteral("SELECT id FROM %1 WHERE %2 AND wordsState IN ('ready', 'none')")
            .arg(sql::quotedIdentifier(LibraryTable::clip), condition.sql),
        condition.arguments);
    return QSet<QString>(ids.begin(), ids.end());
}

// Works on the row and the given set alone, without touching the database. `settled` matters only
// for an edit that is transcribing; for other states an empty set will do.
std::optional<Edit> PelloraEditsStore::editOfRow(const PelloraVideoEditRecord& row, const QSet<QString>& settled)
{
    const auto state = SchemaCoding::caseFor<Schemas::EditState>(row.cutState);
    if (!state)
        return std::nullopt;
    Edit edit;
    edit.id = row.id;
    edit.name = row.name;
    edit.state = *state;
    edit.failure = failureOfText(row.cutFailure);
    edit.clipIds = row.clipIds;
    edit.projectId = row.projectId;
    edit.referenceId = row.referenceId;
    edit.referenceParts = row.referenceParts;
    edit.options = row.options;
    edit.durationSeconds = row.durationSeconds;
    edit.summary = row.summary;
    edit.progress.clipsTotal = static_cast<std::int64_t>(row.clipIds.size());
    // With three clips of which two are settled, progress is 2 of 3. A clip listed twice counts
    // twice in both numbers. In the other states progress is reported as complete, 3 of 3.
    if (*state == Schemas::EditState::transcribing) {
        edit.progress.clipsReady = 0;
        for (const auto& clipId : row.clipIds)
            if (settled.contains(clipId))
                ++edit.progress.clipsReady;
    } else {
        edit.progress.clipsReady = edit.progress.clipsTotal;
    }
    edit.createdAt = row.createdAt;
    edit.updatedAt = row.updatedAt;
    edit.version = 0;
    edit.alternateHookCount = row.alternateHookCount;
    edit.documentVersion = row.documentVersion;
    return edit;
}

std::vector<Edit> PelloraEditsStore::readEdits(sql::Connection& db)
{
    // The id breaks ties between edits with the same updatedAt, which keeps their order fixed from
    // one read to the next.
    const auto rows = sql::fetchAll(db, sql::Query<PelloraVideoEditRecord>()
                                            .filter(sql::Column(QStringLiteral("isDeleted")) == false)
                                            .order(sql::Column(QStringLiteral("updatedAt")).desc(),
                                                   sql::Column(QStringLiteral("id")).desc()));
    // Clips of all transcribing edits are gathered first so that one query serves the whole list.
    // Repeated ids do no harm, since the result is a set.
    std::vector<QString> transcribingClips;
    for (const auto& row : rows)
        if (row.cutState == QStringLiteral("transcribing"))
            transcribingClips.insert(transcribingClips.end(), row.clipIds.begin(), row.clipIds.end());
    const auto settled = settledClipIds(transcribingClips, db);
    std::vector<Edit> edits;
    edits.reserve(rows.size());
    // Rows whose cut state is unknown are left out, so the list can be shorter than the rows
    // fetched.
    for (const auto& row : rows)
        if (auto edit = editOfRow(row, settled))
            edits.push_back(std::move(*edit));
    return edits;
}

// Lowercases the id itself, which is why `edit` can pass on its argument as given.
std::optional<Edit> PelloraEditsStore::readEdit(const QString& id, sql::Connection& db)
{
    const auto row = PelloraLibraryStore::fetchRow<PelloraVideoEditRecord>(db, id.toLower());
    if (!row || row->isDeleted)
        return std::nullopt;
    // The clip lookup is skipped unless the edit is transcribing, because editOfRow ignores the
    // set otherwise.
    const auto settled =
        row->cutState == QStringLiteral("transcribing") ? settledClipIds(row->clipIds, db) : QSet<QString>();
    return editOfRow(*row, settled);
}

runtime::Publisher<std::vector<Edit>> PelloraEditsStore::observe(std::function<void(std::exception_ptr)> onError) const
{
    return sql::ValueObservation<std::vector<Edit>>::tracking(&readEdits).publisher(database, std::move(onError));
}

runtime::Task<std::optional<Edit>> PelloraEditsStore::edit(QString id) const
{
    return database->read([id](sql::Connection& db) { return readEdit(id, db); });
}

runtime::Task<void> PelloraEditsStore::rename(QString id, QString name) const
{
    QString checked;
    try {
        // The check can throw, and the catch turns that into a failed task, so the caller meets a
        // bad name in the same place as notFound.
        checked = checkedEditName(name);
    } catch (...) {
        return detail::failedTask<void>(std::current_exception());
    }
    return database->write([id = id.toLower(), checked](sql::Connection& db) {
        auto row = PelloraLibraryStore::fetchRow<PelloraVideoEditRecord>(db, id);
        if (!row || row->isDeleted)
            throw PelloraSyncStoreError(PelloraSyncStoreError::Code::notFound);
        row->name = checked;
        // Each rename sets a fresh id, even when the name is the same as before.
        row->pendingMutationId = QUuid::createUuid();
        PelloraLibraryStore::updateRow(db, *row);
    });
}

runtime::Task<void> PelloraEditsStore::delete_(std::vector<QString> ids) const
{
    return database->write([ids](sql::Connection& db) {
        // All ids are handled in one transaction.
        for (const auto& id : ids) {
            auto row = PelloraLibraryStore::fetchRow<PelloraVideoEditRecord>(db, id.toLower());
            // Skipping an edit that is already deleted also leaves its pendingMutationId alone, so
            // deleting twice does not queue the deletion again or bring back an acknowledged one.
            if (!row || row->isDeleted)
                continue;
            // The row has to stay: the flag hides it from the reads, and hasPendingDeletion needs
            // it to find the deletion.
            row->isDeleted = true;
            row->pendingMutationId = QUuid::createUuid();
            PelloraLibraryStore::updateRow(db, *row);
        }
    });
}

runtime::Task<bool> PelloraEditsStore::hasPendingDeletion(std::vector<QString> ids) const
{
    return database->read([values = lowercasedValues(ids)](sql::Connection& db) {
        // Both filters are needed. A rename also sets pendingMutationId, but on a live row, and a
        // deleted row without the id is no longer pending.
        return sql::fetchCount(db, sql::Query<PelloraVideoEditRecord>()
                                       .filter(sql::Column(QStringLiteral("id")).in(values))
                                       .filter(sql::Column(QStringLiteral("isDeleted")) == true)
                                       .filter(sql::Column(QStringLiteral("pendingMutationId")).isNotNull())) > 0;
    });
}

runtime::Task<PelloraEditCopy> PelloraEditsStore::makeCopy(QString sourceId, QString copyId, QString name,
                                                           QByteArray project, QString createdAt) const
{
    QString checked;
    try {
        // Runs before the source is looked at, so a bad name fails even when the source is missing
        // or busy.
        checked = checkedEditName(name);
    } catch (...) {
        return detail::failedTask<PelloraEditCopy>(std::current_exception());
    }
    return database->write([sourceId = sourceId.toLower(), copyId = copyId.toLower(), checked, project,
                            createdAt](sql::Connection& db) {
        return makeEditCopy(sourceId, copyId, checked, project, createdAt, db);
    });
}

runtime::Task<bool> PelloraEditsStore::hasCopy(QString editId) const
{
    // The presence of the row is the whole answer; its contents do not matter.
    return database->read([editId = editId.toLower()](sql::Connection& db) {
        return sql::fetchByKey<PelloraEditCopyRecord>(db, {editId}).has_value();
    });
}

} // namespace AppSync
