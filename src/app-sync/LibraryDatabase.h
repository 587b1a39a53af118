#pragma once
// The account's library database: the application's tables beside the sync engine's
// bookkeeping, the migrations that create them, and the count of local edits that wait
// to be sent.
//
// The session opens "library.sqlite" for the signed-in account and runs
// `libraryMigrator()` on every opening, before anything reads the file. Migrations are
// only ever added: none drops a table or a column, and none is ever changed once it
// shipped. Every id column holds lower-case text (a CHECK refuses anything else); a
// pending mark is a UUID as a 16-byte blob; nested values are JSON text.
//
//   auto migrator = AppSync::libraryMigrator();
//   migrator.migrate(*pool);
//   const auto unsent = AppSync::pendingEditCount(db);   // inside any access

#include "platform/sql/Connection.h"
#include "platform/sql/Migrator.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace AppSync {

// The application's table names: the only names ever spliced into the library's SQL.
namespace LibraryTable {
inline const QString project = QStringLiteral("project");
inline const QString videoFolder = QStringLiteral("videoFolder");
inline const QString tag = QStringLiteral("tag");
inline const QString clipTag = QStringLiteral("clipTag");
inline const QString clip = QStringLiteral("clip");
inline const QString videoEdit = QStringLiteral("videoEdit");
inline const QString editCopy = QStringLiteral("editCopy");
inline const QString editProjectSave = QStringLiteral("editProjectSave");
inline const QString overlay = QStringLiteral("overlay");
inline const QString accountSettings = QStringLiteral("accountSettings");
inline const QString keptDocument = QStringLiteral("keptDocument");
inline const QString syncNotice = QStringLiteral("syncNotice");
inline const QString folderMoveRefusal = QStringLiteral("folderMoveRefusal");

// The ten tables whose rows sync, in the order their pending edits are counted.
const std::array<QString, 10>& synced();
} // namespace LibraryTable

// The library's migration names, in the order they apply (after the engine's own).
namespace LibraryMigration {
inline const QString v1 = QStringLiteral("v1-library");
inline const QString v2 = QStringLiteral("v2-edit-reference-parts");
inline const QString v3 = QStringLiteral("v3-edit-copies");
inline const QString v4 = QStringLiteral("v4-video-folders");
inline const QString v5 = QStringLiteral("v5-clip-original-file");
} // namespace LibraryMigration

// The engine's migrations, then the library's five. A fresh migrator each call.
sql::Migrator libraryMigrator();

// Migrates a library database (libraryMigrator) and makes the indexes its first screen
// reads through when they are missing: the newest clips ("clip_on_createdAt_id") and each
// video's live clips in the library's order ("clip_live_on_projectId", live clips only:
// a video's page, its first clip); and each video's count of live clips
// ("clipCountOfVideo"), kept by triggers on the clip table. They change nothing the
// library holds, only how fast a large library answers, so a library is given them when
// it opens rather than by a migration, once per file. Throws what migrating throws.
void openLibraryDatabase(const sql::DatabasePool& database);

// For a write that brings most of the clip table, inside its transaction: drops the
// triggers that keep each video's live clip count (a run of them on every row of a first
// sync's big page costs more than counting the table once) and gives what counts every
// video again and makes the triggers again from their own SQL once the rows are in. The
// transaction's rollback brings them back if the write fails. Empty when the library
// keeps no counts.
std::function<void()> setAsideLiveClipCounts(sql::Connection& db);

// Rows of the ten synced tables that carry a pending mark (tombstones included).
// Database errors are thrown; the first failing table ends the count.
std::int64_t pendingEditCount(sql::Connection& db);

} // namespace AppSync
