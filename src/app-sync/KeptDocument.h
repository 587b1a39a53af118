#pragma once
// Documents the library keeps beside its rows (an edit's project document, an edit's
// timeline origin, a clip's words), one per kind and key, with the service version at
// which each was read. The sync engine's session is specialised to this record.
//
// `pruneKeptDocuments` runs inside the caller's write: it removes the documents of one
// kind whose key no longer names a row of a table (tombstones still count as rows).
//
//   AppSync::pruneKeptDocuments(db, AppSync::LibraryTable::clip, AppSync::PelloraKeptDocumentKind::clipWords);

#include "platform/sql/Record.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace AppSync {

enum class PelloraKeptDocumentKind { editProject, clipWords, editTimelineOrigin };

// "edit_project", "clip_words", "edit_timeline_origin".
QString toRaw(PelloraKeptDocumentKind kind);
std::optional<PelloraKeptDocumentKind> keptDocumentKindFromRaw(const QString& raw);

struct PelloraKeptDocument {
    QString kind;
    QString key;
    QByteArray payload;
    std::int64_t readAtVersion = 0;

    static constexpr std::string_view databaseTableName = "keptDocument";
    static auto databaseColumns()
    {
        using T = PelloraKeptDocument;
        return std::tuple(sql::column("kind", &T::kind), sql::column("key", &T::key),
                          sql::column("payload", &T::payload), sql::column("readAtVersion", &T::readAtVersion));
    }
    friend bool operator==(const PelloraKeptDocument&, const PelloraKeptDocument&) = default;
};

// Deletes every kept document of `kind` whose key is not the id of a row of `table`.
// `table` is one of the library's own table names (LibraryTable), never outside text.
void pruneKeptDocuments(sql::Connection& db, const QString& table, PelloraKeptDocumentKind kind);

// Deletes the one kept document of `kind` under `key` (lowercased), if there is one.
void deleteKeptDocument(sql::Connection& db, PelloraKeptDocumentKind kind, const QString& key);

} // namespace AppSync
