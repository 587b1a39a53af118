// The editor store's wanted documents and the kept words of clips.

#include "YDSync/SyncStores.h"
#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraClipRecord.h"
#include "app-sync/PelloraEditorStore.h"
#include "app-sync/PelloraKeptPayloads.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/StoreTasks.h"

#include <QSet>

namespace AppSync {

namespace {

// The ten most recently updated edits that are ready are the ones whose documents the
// library keeps at hand.
constexpr std::int64_t kWantedEditCount = 10;

// A kept document at version 5 is current while 5 is reported and outdated once 6 is. With nothing
// reported, any version from 0 up will do, so a negative one marks the document as outdated even
// then.
bool isCurrent(const PelloraKeptDocument& kept, const std::optional<std::int64_t>& reported)
{
    return reported ? kept.readAtVersion >= *reported : kept.readAtVersion >= 0;
}

} // namespace

// Whether a version is present is hashed beside its value, so that no version and version 0 give
// different input.
std::size_t qHash(const PelloraWantedDocument& document, std::size_t seed)
{
    return qHashMulti(seed, static_cast<int>(document.kind), document.key, document.version.has_value(),
                      document.version.value_or(0));
}

// Lists timelines first, newest edit first, then clip words by clip id. Each entry carries the
// reported version, which is empty if none is known.
runtime::Task<std::vector<PelloraWantedDocument>> PelloraEditorStore::wantedDocuments() const
{
    return database->read([](sql::Connection& db) {
        // The id settles equal update times, so the choice of edits at the limit does not vary
        // between reads.
        const auto edits = sql::fetchAll(db, sql::Query<PelloraVideoEditRecord>()
                                                 .filter(sql::Column(QStringLiteral("isDeleted")) == false)
                                                 .filter(sql::Column(QStringLiteral("cutState")) == QStringLiteral("ready"))
                                                 .order(sql::Column(QStringLiteral("updatedAt")).desc(),
                                                        sql::Column(QStringLiteral("id")).desc())
                                                 .limit(kWantedEditCount));
        const QString projectKind = toRaw(PelloraKeptDocumentKind::editProject);
        std::vector<PelloraWantedDocument> wanted;
        std::vector<sql::Value> clipIds;
        QSet<QString> seenClips;
        for (const auto& edit : edits) {
            // Clips are gathered before the checks below, so an edit whose timeline is skipped
            // still has its clips' words considered. A clip shared by several edits is listed
            // once.
            for (const auto& clipId : edit.clipIds)
                if (!seenClips.contains(clipId)) {
                    seenClips.insert(clipId);
                    clipIds.emplace_back(clipId);
                }
            if (openSave(edit.id, db))
                continue;
            const auto kept = keptDocument(PelloraKeptDocumentKind::editProject, edit.id, db);
            const auto reported = YDSync::SyncDocumentStore::version(projectKind, edit.id, db);
            if (kept && isCurrent(*kept, reported))
                continue;
            wanted.push_back({PelloraWantedDocument::Kind::timeline, edit.id, reported});
        }
        const QString wordsKind = toRaw(PelloraKeptDocumentKind::clipWords);
        // The clip rows are read again because an edit can still list a clip that is deleted or
        // whose words are not ready.
        const auto clips = sql::fetchAll(db, sql::Query<PelloraClipRecord>()
                                                 .filter(sql::Column(QStringLiteral("id")).in(clipIds))
                                                 .filter(sql::Column(QStringLiteral("isDeleted")) == false)
                                                 .filter(sql::Column(QStringLiteral("wordsState")) == QStringLiteral("ready"))
                                                 .order(sql::Column(QStringLiteral("id")).asc()));
        for (const auto& clip : clips) {
            const auto kept = keptDocument(PelloraKeptDocumentKind::clipWords, clip.id, db);
            const auto reported = YDSync::SyncDocumentStore::version(wordsKind, clip.id, db);
            if (!kept || !isCurrent(*kept, reported))
                wanted.push_back({PelloraWantedDocument::Kind::words, clip.id, reported});
        }
        return wanted;
    });
}

// The first map holds current words, the second outdated ones that can still be read. A clip with
// nothing kept, or with a payload that cannot be decoded, is in neither. Keys are lowercased
// whatever the caller passed.
runtime::Task<std::pair<PelloraEditorStore::ClipWordMap, PelloraEditorStore::ClipWordMap>>
PelloraEditorStore::clipWords(std::vector<QString> clipIds) const
{
    return database->read([clipIds](sql::Connection& db) {
        const QString wordsKind = toRaw(PelloraKeptDocumentKind::clipWords);
        std::pair<ClipWordMap, ClipWordMap> result;
        QSet<QString> seen;
        for (const auto& given : clipIds) {
            // Lowercased before the check for repeats, so "AB1" and "ab1" are read once.
            const QString id = given.toLower();
            if (seen.contains(id))
                continue;
            seen.insert(id);
            const auto kept = keptDocument(PelloraKeptDocumentKind::clipWords, id, db);
            if (!kept)
                continue;
            auto words = readKeptPayload<std::vector<Word>>(kept->payload);
            if (!words)
                continue;
            const auto reported = YDSync::SyncDocumentStore::version(wordsKind, id, db);
            (isCurrent(*kept, reported) ? result.first : result.second)[id] = std::move(*words);
        }
        return result;
    });
}

runtime::Task<void> PelloraEditorStore::keepClipWords(ClipWordMap words) const
{
    // Encoded before the database is touched: an encoding error changes nothing.
    std::vector<std::pair<QString, QByteArray>> encoded;
    try {
        for (const auto& [clipId, list] : words)
            encoded.emplace_back(clipId.toLower(), YDSync::encodeJSON(list));
    } catch (...) {
        // The error travels in the returned task, so callers meet encoding errors where they take
        // the task's result and not at the call itself.
        return detail::failedTask<void>(std::current_exception());
    }
    return database->write([encoded](sql::Connection& db) {
        const QString wordsKind = toRaw(PelloraKeptDocumentKind::clipWords);
        for (const auto& [id, payload] : encoded) {
            // Words are dropped without an error when the clip is unknown, deleted or not ready;
            // the rest of the batch is still kept.
            const auto clip = PelloraLibraryStore::fetchRow<PelloraClipRecord>(db, id);
            if (!clip || clip->isDeleted || clip->wordsState != QStringLiteral("ready"))
                continue;
            // The words are stamped with the version reported at this moment, which makes them
            // current under isCurrent. With 4 reported they stay so until 5 is; with none reported
            // they get 0, which holds until a version above 0 is reported.
            const auto reported = YDSync::SyncDocumentStore::version(wordsKind, id, db);
            sql::save(db, PelloraKeptDocument{wordsKind, id, payload, reported.value_or(0)});
        }
    });
}

// An unknown clip and a deleted one both give an empty answer, so callers cannot tell them apart.
runtime::Task<std::optional<QString>> PelloraEditorStore::wordsState(QString clipId) const
{
    return database->read([id = clipId.toLower()](sql::Connection& db) -> std::optional<QString> {
        const auto clip = PelloraLibraryStore::fetchRow<PelloraClipRecord>(db, id);
        if (!clip || clip->isDeleted)
            return std::nullopt;
        return clip->wordsState;
    });
}

} // namespace AppSync
