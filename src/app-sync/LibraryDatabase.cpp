/*
 * Builds the library's SQLite schema in two layers. Migrations create the lasting tables and
 * columns; opening the library then runs a second step that adds what can be worked out from them:
 * two clip indexes and a table of live clip counts. Triggers on the clip table keep those counts,
 * and a bulk write can drop the triggers and get back a function that recounts and restores them.
 * Table and column names are spelled out in the SQL text of all these steps, so they have to agree
 * with one another.
 */
#include "app-sync/LibraryDatabase.h"

#include "YDSync/SyncKeptDocuments.h"
#include "YDSync/SyncSchema.h"
#include "app-sync/KeptDocument.h"

#include <vector>

namespace AppSync {

namespace {

// "CREATE INDEX <table>_on_<column> ON <table>(<column>)": the library's one naming rule
// for plain indexes.
void createIndex(sql::Connection& db, const QString& table, const QString& column)
{
    // For clipTag and clipId this makes "clipTag_on_clipId". There is no IF NOT EXISTS, so a
    // second run for the same column fails; that suits migrations, which apply once per file.
    db.execute(QStringLiteral("CREATE INDEX %1 ON %2(%3)")
                   .arg(sql::quotedIdentifier(table + QStringLiteral("_on_") + column), sql::quotedIdentifier(table),
                        sql::quotedIdentifier(column)));
}

// The first migration. Later ones alter the tables made here, so a library's present shape is this
// text plus every later ALTER, not this text alone.
void migrateLibrary(sql::Connection& db)
{
    // The edit flags (`nameEdited`, `scriptEdited`) mark which fields a local change touched,
    // while `pendingMutationId` is NULL when nothing waits to be sent.
    db.execute(QStringLiteral(R"(CREATE TABLE "project" (
  "id" TEXT PRIMARY KEY NOT NULL CHECK (id = lower(id)),
  "name" TEXT NOT NULL,
  "script" TEXT,
  "createdAt" TEXT NOT NULL,
  "isDeleted" BOOLEAN NOT NULL,
  "nameEdited" BOOLEAN NOT NULL,
  "scriptEdited" BOOLEAN NOT NULL,
  "version" INTEGER NOT NULL,
  "pendingMutationId" BLOB
))"));
    db.execute(QStringLiteral(R"(CREATE TABLE "tag" (
  "id" TEXT PRIMARY KEY NOT NULL CHECK (id = lower(id)),
  "name" TEXT NOT NULL,
  "createdAt" TEXT NOT NULL,
  "isDeleted" BOOLEAN NOT NULL,
  "version" INTEGER NOT NULL,
  "pendingMutationId" BLOB
))"));
    db.execute(QStringLiteral(R"(CREATE TABLE "clipTag" (
  "id" TEXT PRIMARY KEY NOT NULL CHECK (id = lower(id)),
  "clipId" TEXT NOT NULL CHECK (clipId = lower(clipId)),
  "tagId" TEXT NOT NULL CHECK (tagId = lower(tagId)),
  "isDeleted" BOOLEAN NOT NULL,
  "version" INTEGER NOT NULL,
  "pendingMutationId" BLOB
))"));
    createIndex(db, LibraryTable::clipTag, QStringLiteral("clipId"));
    createIndex(db, LibraryTable::clipTag, QStringLiteral("tagId"));
    // A CHECK fails only on false, and `NULL = lower(NULL)` is NULL, so a clip outside every video
    // passes while a `projectId` with upper-case letters is refused.
    db.execute(QStringLiteral(R"(CREATE TABLE "clip" (
  "id" TEXT PRIMARY KEY NOT NULL CHECK (id = lower(id)),
  "name" TEXT NOT NULL,
  "projectId" TEXT CHECK (projectId = lower(projectId)),
  "contentType" TEXT NOT NULL,
  "size" INTEGER NOT NULL,
  "durationSeconds" DOUBLE,
  "uploadState" TEXT NOT NULL,
  "hasAudio" BOOLEAN NOT NULL,
  "hasPoster" BOOLEAN NOT NULL,
  "wordsState" TEXT NOT NULL,
  "createdAt" TEXT NOT NULL,
  "isDeleted" BOOLEAN NOT NULL,
  "nameEdited" BOOLEAN NOT NULL,
  "projectEdited" BOOLEAN NOT NULL,
  "version" INTEGER NOT NULL,
  "pendingMutationId" BLOB
))"));
    createIndex(db, LibraryTable::clip, QStringLiteral("projectId"));
    db.execute(QStringLiteral(R"(CREATE TABLE "overlay" (
  "id" TEXT PRIMARY KEY NOT NULL CHECK (id = lower(id)),
  "name" TEXT NOT NULL,
  "description" TEXT,
  "contentType" TEXT NOT NULL,
  "width" INTEGER NOT NULL,
  "height" INTEGER NOT NULL,
  "uploadState" TEXT NOT NULL,
  "hasPreview" BOOLEAN NOT NULL,
  "createdAt" TEXT NOT NULL,
  "isDeleted" BOOLEAN NOT NULL,
  "version" INTEGER NOT NULL,
  "pendingMutationId" BLOB
))"));
    db.execute(QStringLiteral(R"(CREATE TABLE "accountSettings" (
  "id" TEXT PRIMARY KEY NOT NULL CHECK (id = lower(id)),
  "defaultCaptionLook" TEXT,
  "version" INTEGER NOT NULL,
  "pendingMutationId" BLOB
))"));
    db.execute(QStringLiteral(R"(CREATE TABLE "videoEdit" (
  "id" TEXT PRIMARY KEY NOT NULL CHECK (id = lower(id)),
  "name" TEXT NOT NULL,
  "projectId" TEXT CHECK (projectId = lower(projectId)),
  "clipIds" TEXT NOT NULL,
  "referenceId" TEXT,
  "cutState" TEXT NOT NULL,
  "cutFailure" TEXT,
  "options" TEXT NOT NULL,
  "durationSeconds" DOUBLE,
  "summary" TEXT,
  "cutNumber" INTEGER NOT NULL,
  "alternateHookCount" INTEGER,
  "documentVersion" INTEGER,
  "createdAt" TEXT NOT NULL,
  "updatedAt" TEXT NOT NULL,
  "isDeleted" BOOLEAN NOT NULL,
  "version" INTEGER NOT NULL,
  "pendingMutationId" BLOB
))"));
    createIndex(db, LibraryTable::videoEdit, QStringLiteral("projectId"));
    // Keyed by the edit itself, so an edit has at most one save row here.
    db.execute(QStringLiteral(R"(CREATE TABLE "editProjectSave" (
  "editId" TEXT PRIMARY KEY NOT NULL CHECK (editId = lower(editId)),
  "project" BLOB NOT NULL,
  "baseDocumentVersion" INTEGER NOT NULL,
  "cutNumber" INTEGER NOT NULL,
  "pendingMutationId" BLOB,
  "acknowledgedVersion" INTEGER,
  "replacedNewer" BOOLEAN NOT NULL,
  "refusal" TEXT
))"));
    // The engine creates this table from the record type, so its columns are not spelled out here.
    YDSync::SyncKeptDocuments<PelloraKeptDocument>::createTable(db);
    db.execute(QStringLiteral(R"(CREATE TABLE "syncNotice" (
  "notice" TEXT PRIMARY KEY NOT NULL,
  "count" INTEGER NOT NULL
))"));
    // Runs last because a trigger can only be made on a table that exists. These are the synced
    // tables of the first version; `editCopy` and `videoFolder` get their triggers in the
    // migrations that create them.
    for (const auto* table : {&LibraryTable::project, &LibraryTable::tag, &LibraryTable::clipTag, &LibraryTable::clip,
                              &LibraryTable::videoEdit, &LibraryTable::editProjectSave, &LibraryTable::overlay,
                              &LibraryTable::accountSettings})
        YDSync::SyncEditOrder::installTriggers(*table, db);
}

void migrateEditReferenceParts(sql::Connection& db)
{
    // With no default, edits already stored read NULL here.
    db.execute(QStringLiteral(R"(ALTER TABLE "videoEdit" ADD COLUMN "referenceParts" TEXT)"));
}

void migrateEditCopies(sql::Connection& db)
{
    // The pending mark is NOT NULL here, unlike in the other synced tables: a copy has a row only
    // while it carries a mark, so `pendingEditCount` counts each row.
    db.execute(QStringLiteral(R"(CREATE TABLE "editCopy" (
  "editId" TEXT PRIMARY KEY NOT NULL CHECK (editId = lower(editId)),
  "copyOf" TEXT NOT NULL CHECK (copyOf = lower(copyOf)),
  "pendingMutationId" BLOB NOT NULL
))"));
    createIndex(db, LibraryTable::editCopy, QStringLiteral("copyOf"));
    YDSync::SyncEditOrder::installTriggers(LibraryTable::editCopy, db);
}

void migrateVideoFolders(sql::Connection& db)
{
    db.execute(QStringLiteral(R"(CREATE TABLE "videoFolder" (
  "id" TEXT PRIMARY KEY NOT NULL CHECK (id = lower(id)),
  "name" TEXT NOT NULL,
  "parentFolderId" TEXT CHECK (parentFolderId = lower(parentFolderId)),
  "createdAt" TEXT NOT NULL,
  "isDeleted" BOOLEAN NOT NULL,
  "nameEdited" BOOLEAN NOT NULL,
  "parentEdited" BOOLEAN NOT NULL,
  "version" INTEGER NOT NULL,
  "pendingMutationId" BLOB
))"));
    createIndex(db, LibraryTable::videoFolder, QStringLiteral("parentFolderId"));
    YDSync::SyncEditOrder::installTriggers(LibraryTable::videoFolder, db);
    db.execute(QStringLiteral(R"(ALTER TABLE "project" ADD COLUMN "folderId" TEXT CHECK (folderId = lower(folderId)))"));
    // SQLite refuses to add a NOT NULL column without a default that is not NULL. False also
    // leaves existing projects marked as not moved.
    db.execute(QStringLiteral(R"(ALTER TABLE "project" ADD COLUMN "folderEdited" BOOLEAN NOT NULL DEFAULT false)"));
    db.execute(QStringLiteral(R"(CREATE INDEX "project_on_folderId" ON "project"("folderId"))"));
    // AUTOINCREMENT never hands out an id again, even after rows are deleted, so a higher id is
    // always a later refusal.
    db.execute(QStringLiteral(R"(CREATE TABLE "folderMoveRefusal" (
  "id" INTEGER PRIMARY KEY AUTOINCREMENT,
  "reason" TEXT NOT NULL,
  "folderId" TEXT
))"));
}

void migrateClipOriginalFile(sql::Connection& db)
{
    // All five columns allow NULL, so clips stored before this migration read as having no
    // original file.
    db.execute(QStringLiteral(R"(ALTER TABLE "clip" ADD COLUMN "originalName" TEXT)"));
    db.execute(QStringLiteral(R"(ALTER TABLE "clip" ADD COLUMN "originalSize" INTEGER)"));
    db.execute(QStringLiteral(R"(ALTER TABLE "clip" ADD COLUMN "originalDurationSeconds" DOUBLE)"));
    db.execute(QStringLiteral(R"(ALTER TABLE "clip" ADD COLUMN "originalModifiedAt" TEXT)"));
    db.execute(QStringLiteral(R"(ALTER TABLE "clip" ADD COLUMN "originalFingerprint" TEXT)"));
}

} // namespace

const std::array<QString, 10>& LibraryTable::synced()
{
    // Built on the first call and kept for the life of the program, so the reference stays valid.
    // The size and the list have to agree: a shorter list still compiles and leaves an empty name
    // at the end, which `pendingEditCount` would put into its query.
    static const std::array<QString, 10> tables{project, videoFolder, tag,     clipTag, clip,
                                                videoEdit, editCopy, editProjectSave, overlay, accountSettings};
    return tables;
}

sql::Migrator libraryMigrator()
{
    sql::Migrator migrator;
    YDSync::SyncSchema::migrate(migrator);
    // Order matters: v2 alters `videoEdit`, v4 alters `project` and v5 alters `clip`, all of them
    // made by v1.
    migrator.registerMigration(LibraryMigration::v1, migrateLibrary);
    migrator.registerMigration(LibraryMigration::v2, migrateEditReferenceParts);
    migrator.registerMigration(LibraryMigration::v3, migrateEditCopies);
    migrator.registerMigration(LibraryMigration::v4, migrateVideoFolders);
    migrator.registerMigration(LibraryMigration::v5, migrateClipOriginalFile);
    return migrator;
}

namespace {

// Each video's live clips, counted as they are written rather than when a screen opens:
// counting them through the index still passes every clip, a tenth of a second at a
// million. Kept in the same transaction as the clip's own write by triggers, so nothing
// that writes the table (the sync, the screens, an older build) can leave it behind.
// Only text video ids count, compared as stored, as the video list compares them.
// Counts every video's live clips into the empty count table: what the triggers keep.
void countLiveClips(sql::Connection& db)
{
    // The target has to be empty, since a video already counted would break its primary key. With
    // three clips in video "a", one of them deleted, and one clip in no video, it writes the
    // single row ("a", 2). A video without live clips gets no row at all.
    db.execute(QStringLiteral(R"(INSERT INTO "clipCountOfVideo" ("projectId", "liveClips"))"
                              R"( SELECT "projectId", COUNT(*) FROM "clip")"
                              R"( WHERE "isDeleted" = 0 AND typeof("projectId") = 'text' GROUP BY "projectId")"));
}

void keepLiveClipCounts(sql::Connection& db)
{
    // The table stands for the whole set: table, first count and triggers are made together in the
    // caller's write, so finding it means that the rest was made too.
    if (db.tableExists(QStringLiteral("clipCountOfVideo")))
        return;
    db.execute(QStringLiteral(R"(CREATE TABLE "clipCountOfVideo" ()"
                              R"("projectId" TEXT PRIMARY KEY NOT NULL, "liveClips" INTEGER NOT NULL) WITHOUT ROWID)"));
    // Counts the clips already stored; the triggers made below carry on from these numbers.
    countLiveClips(db);
    // The first live clip of a video inserts 1 and later ones add 1. The WHERE also serves the
    // parser: without one, SQLite could read the ON after a SELECT as a join condition.
    const QString added = QStringLiteral(
        R"(INSERT INTO "clipCountOfVideo" ("projectId", "liveClips") SELECT NEW."projectId", 1)"
        R"( WHERE NEW."isDeleted" = 0 AND typeof(NEW."projectId") = 'text')"
        R"( ON CONFLICT ("projectId") DO UPDATE SET "liveClips" = "liveClips" + 1;)");
    // Takes one off, then deletes the row once it reaches zero, so a missing row means no live
    // clips, just as in the full count.
    const QString removed = QStringLiteral(
        R"(UPDATE "clipCountOfVideo" SET "liveClips" = "liveClips" - 1)"
        R"( WHERE OLD."isDeleted" = 0 AND typeof(OLD."projectId") = 'text' AND "projectId" = OLD."projectId";)"
        R"( DELETE FROM "clipCountOfVideo" WHERE "projectId" = OLD."projectId" AND "liveClips" <= 0;)");
    db.execute(QStringLiteral(R"(CREATE TRIGGER "clipCountOfVideo_insert" AFTER INSERT ON "clip" BEGIN %1 END)")
                   .arg(added));
    db.execute(QStringLiteral(R"(CREATE TRIGGER "clipCountOfVideo_delete" AFTER DELETE ON "clip" BEGIN %1 END)")
                   .arg(removed));
    // A row is saved whole, so most updates name both columns and change neither.
    db.execute(QStringLiteral(R"(CREATE TRIGGER "clipCountOfVideo_update" AFTER UPDATE OF "projectId", "isDeleted" ON "clip")"
                              R"( WHEN OLD."projectId" IS NOT NEW."projectId" OR OLD."isDeleted" IS NOT NEW."isDeleted")"
                              R"( BEGIN %1 %2 END)")
                   .arg(removed, added));
}

} // namespace

std::function<void()> setAsideLiveClipCounts(sql::Connection& db)
{
    struct Trigger {
        QString name;
        QString sql;
    };
    // Names and SQL are read in full before anything is dropped, because dropping a trigger erases
    // its text from the schema table.
    std::vector<Trigger> triggers;
    for (const sql::Row& found : db.fetchAll(QStringLiteral(
             R"(SELECT name, sql FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'clip')"
             R"( AND name IN ('clipCountOfVideo_insert', 'clipCountOfVideo_delete', 'clipCountOfVideo_update'))"
             R"( ORDER BY rowid)")))
        triggers.push_back({found.get<QString>(0), found.get<QString>(1)});
    if (triggers.empty())
        return {};
    for (const Trigger& trigger : triggers)
        db.execute(QStringLiteral("DROP TRIGGER %1").arg(sql::quotedIdentifier(trigger.name)));
    // Holds the connection by reference, so it has to run while that connection lives and in the
    // same transaction. The old counts are cleared first, since the recount needs an empty table,
    // and the triggers come back last.
    return [&db, triggers = std::move(triggers)] {
        db.execute(QStringLiteral(R"(DELETE FROM "clipCountOfVideo")"));
        countLiveClips(db);
        for (const Trigger& trigger : triggers)
            db.execute(trigger.sql);
    };
}

void openLibraryDatabase(const sql::DatabasePool& database)
{
    // Has to come first: the indexes and the counts below need the clip table.
    libraryMigrator().migrate(database);
    database.writeSync([](sql::Connection& db) {
        db.execute(QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "clip_on_createdAt_id" ON "clip"("createdAt", "id"))"));
        // Once it held the video alone: a library opened before then has it made again.
        const auto live = db.fetchValue<QString>(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'clip_live_on_projectId'"));
        // IF NOT EXISTS looks only at the name, so without this drop the older, narrower index
        // would stay in place for good.
        if (live && !live->contains(QStringLiteral("createdAt")))
            db.execute(QStringLiteral(R"(DROP INDEX "clip_live_on_projectId")"));
        db.execute(QStringLiteral(R"(CREATE INDEX IF NOT EXISTS "clip_live_on_projectId" ON "clip"("projectId", "createdAt", "id"))"
                                  R"( WHERE "isDeleted" = 0)"));
        keepLiveClipCounts(db);
    });
}

std::int64_t pendingEditCount(sql::Connection& db)
{
    // Counts rows, not changes: a clip both renamed and moved adds one. Each table is a query of
    // its own, so the total is a single moment's picture only inside one transaction.
    std::int64_t total = 0;
    for (const auto& table : LibraryTable::synced())
        total += db.fetchValue<std::int64_t>(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE pendingMutationId IS NOT NULL")
                                                 .arg(sql::quotedIdentifier(table)))
                     .value_or(0);
    return total;
}

} // namespace AppSync
