// The library store's local writes on tags, clips and the tags on clips, and the keeping
// of clips the library learns of outside sync (imported or taken-back uploads).

#include "YDSync/SyncStores.h"
#include "app-sync/PelloraClipRecord.h"
#include "app-sync/PelloraClipTagRecord.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/PelloraSyncStoreError.h"
#include "app-sync/StoreTasks.h"
#include "app-sync/SyncedTextLimits.h"

namespace AppSync {

using Tag = PelloraLibraryStore::Tag;
using Clip = PelloraLibraryStore::Clip;

namespace {

constexpr qsizetype kMaximumTagNameLength = SyncedTextLimits::tagName;
constexpr qsizetype kMaximumClipNameLength = SyncedTextLimits::clipName;
constexpr std::size_t kMaximumLiveTags = 1000;
constexpr std::size_t kMaximumTagsPerClip = 20;

// Finds the row by its lower-case id and treats a deleted row like an absent one: both throw
// notFound. The methods that edit clips go through here; removeClips, which tolerates such ids,
// does not.
PelloraClipRecord liveClip(const QString& id, sql::Connection& db)
{
    auto clip = PelloraLibraryStore::fetchRow<PelloraClipRecord>(db, id.toLower());
    if (!clip || clip->isDeleted)
        throw PelloraSyncStoreError(PelloraSyncStoreError::Code::notFound);
    return std::move(*clip);
}

} // namespace

// The name is checked before the write, and a bad one comes back as a failed task, not as a throw
// from the call. Callers must go on with the id in the returned Tag, which can differ from the one
// they passed.
runtime::Task<Tag> PelloraLibraryStore::createTag(QUuid id, QString name, QString createdAt) const
{
    QString checked;
    try {
        checked = checkedName(name, kMaximumTagNameLength);
    } catch (...) {
        return detail::failedTask<Tag>(std::current_exception());
    }
    return database_->write([id = id.toString(QUuid::WithoutBraces).toLower(), checked, createdAt](sql::Connection& db) {
        const auto live = liveTags(db);
        const QString lowered = checked.toLower();
        // Names are compared without regard to case. If "Work" is live, creating "work" inserts
        // nothing and returns the existing tag with its own id and spelling.
        for (const auto& tag : live)
            if (tag.name.toLower() == lowered)
                return Tag{{}, tag.id, tag.name};
        // Tested after the search for an equal name, so with 1000 live tags an existing name still
        // yields its tag and only a new one fails.
        if (live.size() >= kMaximumLiveTags)
            throw PelloraSyncStoreError(PelloraSyncStoreError::Code::limitReached);
        PelloraTagRecord tag;
        tag.id = id;
        tag.name = checked;
        tag.createdAt = createdAt;
        tag.pendingMutationId = QUuid::createUuid();
        sql::insert(db, tag);
        return Tag{{}, id, checked};
    });
}

runtime::Task<void> PelloraLibraryStore::deleteTag(QString id) const
{
    return database_->write([id](sql::Connection& db) { markRowDeleted<PelloraTagRecord>(db, id); });
}

runtime::Task<void> PelloraLibraryStore::renameClip(QString id, QString name) const
{
    QString checked;
    try {
        checked = checkedName(name, kMaximumClipNameLength);
    } catch (...) {
        return detail::failedTask<void>(std::current_exception());
    }
    return database_->write([id, checked](sql::Connection& db) {
        auto clip = liveClip(id, db);
        clip.name = checked;
        // The pending id marks the row as changed here, while this flag says which field was
        // changed.
        clip.nameEdited = true;
        clip.pendingMutationId = QUuid::createUuid();
        updateRow(db, clip);
    });
}

// Moves the clips into one project, or out of any project when projectId is empty. The project is
// looked up once, before the first clip, so a deleted target fails before a row is touched. A clip
// that is absent or deleted throws and ends the loop.
runtime::Task<void> PelloraLibraryStore::moveClips(std::vector<QString> ids, std::optional<QString> projectId) const
{
    return database_->write([ids, projectId](sql::Connection& db) {
        std::optional<QString> target;
        if (projectId) {
            const auto project = fetchRow<PelloraProjectRecord>(db, projectId->toLower());
            if (!project || project->isDeleted)
                throw PelloraSyncStoreError(PelloraSyncStoreError::Code::notFound);
            target = project->id;
        }
        for (const auto& id : ids) {
            auto clip = liveClip(id, db);
            clip.projectId = target;
            // restampNewProject selects clips by this flag together with the pending id; without
            // it, a clip moved into a new project would not be stamped again after that project.
            clip.projectEdited = true;
            clip.pendingMutationId = QUuid::createUuid();
            updateRow(db, clip);
        }
    });
}

// For each clip the additions run first, then the removals, then the limit check. A tag named in
// both lists therefore ends up removed. An absent or deleted clip fails the whole call, even if
// clips before it were already handled.
runtime::Task<void> PelloraLibraryStore::retagClips(Retagging retagging) const
{
    return database_->write([clipIds = std::move(retagging.clipIds), addTagIds = std::move(retagging.addTagIds),
                             removeTagIds = std::move(retagging.removeTagIds)](sql::Connection& db) {
        const auto adding = resolveTagIds(addTagIds, db);
        QSet<QString> liveTagIds;
        for (const auto& tag : liveTags(db))
            liveTagIds.insert(tag.id);
        for (const auto& given : clipIds) {
            const auto clip = liveClip(given, db);
            for (const auto& tagId : adding) {
                const QString linkId = PelloraClipTagRecord::linkID(clip.id, tagId);
                const auto existing = fetchRow<PelloraClipTagRecord>(db, linkId);
                // A live link is left as it is, so adding a tag twice creates no second change.
                if (existing && !existing->isDeleted)
                    continue;
                PelloraClipTagRecord link;
                link.id = linkId;
                link.clipId = clip.id;
                link.tagId = tagId;
                link.isDeleted = false;
                // A deleted link is revived under the same id and keeps its version. Version 0
                // stands for a row the service has not seen, which would be untrue for a link it
                // already knows.
                link.version = existing ? existing->version : 0;
                link.pendingMutationId = QUuid::createUuid();
                sql::save(db, link);
            }
            for (const auto& removed : removeTagIds) {
                const QString tagId = removed.toLower();
                auto link = fetchRow<PelloraClipTagRecord>(db, PelloraClipTagRecord::linkID(clip.id, tagId));
                // Removing a tag that the clip does not carry is no error; the ids to remove are
                // only lower-cased, not resolved like those to add.
                if (!link || link->isDeleted)
                    continue;
                link->tagId = tagId;
                link->isDeleted = true;
                link->pendingMutationId = QUuid::createUuid();
                sql::save(db, *link);
            }
            // Counting after both loops lets a full clip swap tags: 20 tags plus one added make 21
            // for a moment, and one removed brings it back to 20, which passes. The rows are
            // already saved here, so the limit relies on the throw undoing the write.
            const auto tags = liveTagIdsByClip({clip.id}, liveTagIds, db);
            if (const auto found = tags.find(clip.id); found != tags.end() && found->second.size() > kMaximumTagsPerClip)
                throw PelloraSyncStoreError(PelloraSyncStoreError::Code::limitReached);
        }
    });
}

// Absent and already deleted clips are skipped, so the call can be repeated, and an id listed
// twice is stamped once. The row stays in the table with its deleted mark, because the pending
// deletion is carried by the row itself.
runtime::Task<void> PelloraLibraryStore::removeClips(std::vector<QString> clipIds) const
{
    return database_->write([clipIds](sql::Connection& db) {
        for (const auto& id : clipIds) {
            auto clip = fetchRow<PelloraClipRecord>(db, id.toLower());
            if (!clip || clip->isDeleted)
                continue;
            clip->isDeleted = true;
            clip->pendingMutationId = QUuid::createUuid();
            updateRow(db, *clip);
        }
    });
}

runtime::Task<void> PelloraLibraryStore::deleteTakenBackClip(QString clipId) const
{
    return database_->write([id = clipId.toLower()](sql::Connection& db) {
        if (fetchRow<PelloraClipRecord>(db, id)) {
            markRowDeleted<PelloraClipRecord>(db, id);
            return;
        }
        // A placeholder born deleted, so that the deletion of the upload reaches the
        // service although the library never held the clip.
        PelloraClipRecord placeholder;
        placeholder.id = id;
        placeholder.uploadState = QStringLiteral("uploading");
        placeholder.wordsState = QStringLiteral("pending");
        placeholder.isDeleted = true;
        placeholder.pendingMutationId = QUuid::createUuid();
        // A plain insert is enough, since the lookup above found no row under this id, deleted or
        // not.
        sql::insert(db, placeholder);
    });
}

runtime::Task<void> PelloraLibraryStore::keepImportedClip(Clip clip) const
{
    return database_->write([clip](sql::Connection& db) { keepImportedClipRow(clip, db); });
}

// Works on the caller's connection, so it can be part of a larger write; keepImportedClip is the
// variant with a write of its own. It sets no pending id on the clip or its links, so an import is
// not marked as a local edit.
void PelloraLibraryStore::keepImportedClipRow(const Clip& clip, sql::Connection& db)
{
    const QString id = clip.id.toLower();
    const auto existing = fetchRow<PelloraClipRecord>(db, id);
    // A version other than 0 means the service knows the clip, and a pending id means a local
    // change is waiting. Replacing the row would lose either, so the import yields.
    if (existing && (existing->version != 0 || existing->pendingMutationId))
        return;
    if (YDSync::SyncServerRows::row(QStringLiteral("clip"), id, db))
        return;
    PelloraClipRecord row;
    row.id = id;
    row.name = clip.name;
    row.projectId = clip.projectId ? std::optional<QString>(clip.projectId->toLower()) : std::nullopt;
    row.contentType = clip.contentType;
    row.size = clip.size;
    row.durationSeconds = clip.durationSeconds;
    // Any state other than ready is stored as "uploading".
    row.uploadState = clip.state == Clip::StatePayload::ready ? QStringLiteral("ready") : QStringLiteral("uploading");
    row.hasAudio = clip.hasAudio;
    row.hasPoster = clip.hasPoster;
    row.wordsState = SchemaCoding::rawText(clip.wordsState);
    row.createdAt = clip.createdAt;
    row.setOriginal(clip.original);
    // A provisional row of an earlier import is replaced; otherwise the row is new.
    if (existing)
        updateRow(db, row);
    else
        sql::insert(db, row);
    for (const auto& given : clip.tagIds) {
        const QString tagId = given.toLower();
        const QString linkId = PelloraClipTagRecord::linkID(id, tagId);
        // Even a deleted link counts as existing, so importing again does not bring back a tag
        // that was taken off the clip.
        if (fetchRow<PelloraClipTagRecord>(db, linkId))
            continue;
        PelloraClipTagRecord link;
        link.id = linkId;
        link.clipId = id;
        link.tagId = tagId;
        sql::insert(db, link);
    }
}

} // namespace AppSync
