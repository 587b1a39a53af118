#pragma once
// The editor's door to the library: an edit's timeline (its open save, else its kept
// project document with the origin it was read at), keeping a document fetched from the
// service, saving the user's work as a save row that sync sends, reading and dismissing
// the service's answer to it, the documents the library still wants fetched, and the
// kept words of clips.
//
// Every operation lowercases the ids it is given and runs in one transaction of the
// account's database writer. The value is immutable and may be used from any thread.

#include "app-sync/KeptDocument.h"
#include "app-sync/PelloraEditProjectSaveRecord.h"
#include "app-sync/PelloraEditorTimeline.h"
#include "app-sync/PelloraTimelineOrigin.h"
#include "app-sync/PelloraVideoEditRecord.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"
#include "platform/sql/DatabasePool.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace AppSync {

class PelloraEditorStore {
public:
    using Word = PelloraAPIContract::Components::Schemas::Word;
    using ReferenceOverlays = std::vector<PelloraAPIContract::Components::Schemas::ReferenceOverlayOutcome>;
    using ClipWordMap = std::map<QString, std::vector<Word>>;

    explicit PelloraEditorStore(std::shared_ptr<sql::DatabasePool> database) : database(std::move(database)) {}

    // MARK: Timelines

    // None when the library has no live row of the edit or its cut state is unknown.
    runtime::Task<std::optional<PelloraEditorTimeline>> timeline(QString editId) const;
    // Keeps a document fetched after a read with `stamp`; a document read at a newer
    // version is never replaced, and nothing is written for a deleted edit.
    runtime::Task<void> keepTimeline(QString editId, QByteArray project, std::optional<ReferenceOverlays> referenceOverlays,
                                     PelloraTimelineStamp stamp) const;

    // MARK: Saves and answers

    // notFound for an edit the library does not have (or has deleted). `previous` is the
    // digest of the document the caller last saved on `baseDocumentVersion` (as the save or
    // the timeline read handed it out): once the service has taken exactly it, the library
    // keeps it at the version the service gave it, and the new save builds on that version,
    // since it was made from that very document.
    runtime::Task<PelloraTimelineSave> saveTimeline(QString editId, QByteArray project, std::int64_t baseDocumentVersion,
                                                    std::int64_t cutNumber,
                                                    std::optional<QByteArray> previous = std::nullopt) const;
    runtime::Task<std::optional<PelloraAnsweredSave>> answeredSave(QString editId) const;
    // Deletes the answered save only while it still equals `answer`.
    runtime::Task<void> dismissAnswer(QString editId, PelloraAnsweredSave answer) const;
    // Whether an answered save of the edit waits, on the main thread at once and after
    // every change of it. A database error ends the stream and goes to `onError` first.
    runtime::Publisher<bool> observeAnswerWaiting(QString editId,
                                                  std::function<void(std::exception_ptr)> onError = {}) const;

    // MARK: Wanted documents and clip words

    runtime::Task<std::vector<PelloraWantedDocument>> wantedDocuments() const;
    // Kept words of the clips: the current ones, then the stale ones, by lowercased id.
    runtime::Task<std::pair<ClipWordMap, ClipWordMap>> clipWords(std::vector<QString> clipIds) const;
    // Keeps words of clips whose words are ready; others are dropped without an error.
    runtime::Task<void> keepClipWords(ClipWordMap words) const;
    runtime::Task<std::optional<QString>> wordsState(QString clipId) const;

    // What names a document to a later save: its SHA-256. A caller keeps this of each edit
    // it opened for a whole session, where a long transcript's document is megabytes.
    static QByteArray documentDigest(const QByteArray& document);

    // MARK: Shared reads inside a caller's transaction (ids already lowercased)

    static std::optional<PelloraVideoEditRecord> liveEditRow(const QString& id, sql::Connection& db);
    static std::optional<PelloraEditProjectSaveRecord> openSave(const QString& id, sql::Connection& db);
    static std::optional<PelloraKeptDocument> keptDocument(PelloraKeptDocumentKind kind, const QString& key,
                                                           sql::Connection& db);
    static std::optional<PelloraTimelineOrigin> timelineOrigin(const QString& key, sql::Connection& db);
    static std::optional<PelloraAnsweredSave> readAnswer(const QString& id, sql::Connection& db);
    // The version a new save made from `previous` builds on (see saveTimeline).
    static std::int64_t savedOnVersion(const QString& id, std::int64_t baseDocumentVersion,
                                       const std::optional<QByteArray>& previous, sql::Connection& db);

    const std::shared_ptr<sql::DatabasePool> database;
};

} // namespace AppSync
