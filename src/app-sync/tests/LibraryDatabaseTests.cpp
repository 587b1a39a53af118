// The library database on real files: its migrations and the schema they leave, the
// constraints that keep ids lower-case, the count of unsent edits, kept documents and
// sync notices, and folder-move refusals.

#include "YDSync/SyncSchema.h"
#include "app-sync/KeptDocument.h"
#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraFolderMoveRefusal.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/SyncNotice.h"
#include "app-sync/testing/LibraryTesting.h"
#include "platform/sql/DatabaseError.h"

#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

using namespace AppSync;
using namespace AppSync::testing;

namespace {

class LibraryDatabaseTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("library.sqlite")); }

    template <class F>
    auto write(const std::shared_ptr<sql::DatabasePool>& pool, F work)
    {
        return pool->writeSync(work);
    }
};

std::vector<QString> columnNamesOf(sql::Connection& db, const QString& table)
{
    std::vector<QString> names;
    for (const auto& column : db.columns(table))
        names.push_back(column.name);
    return names;
}

std::vector<QString> engineMigrations()
{
    sql::Migrator migrator;
    YDSync::SyncSchema::migrate(migrator);
    return migrator.identifiers();
}

} // namespace

TEST_F(LibraryDatabaseTest, FirstOpeningAppliesEveryMigrationInOrderAndTheSecondNone)
{
    auto expected = engineMigrations();
    for (const char* name : {"v1-library", "v2-edit-reference-parts", "v3-edit-copies", "v4-video-folders",
                             "v5-clip-original-file"})
        expected.push_back(QString::fromLatin1(name));

    auto pool = openLibrary(path());
    const auto migrator = libraryMigrator();
    EXPECT_EQ(pool->readSync([&](sql::Connection& db) { return migrator.appliedIdentifiers(db); }), expected);
    migrator.migrate(*pool);
    EXPECT_EQ(pool->readSync([&](sql::Connection& db) { return migrator.appliedIdentifiers(db); }), expected);

    pool->readSync([](sql::Connection& db) {
        // Columns added later come after the ones before them.
        EXPECT_EQ(columnNamesOf(db, LibraryTable::project),
                  (std::vector<QString>{"id", "name", "script", "createdAt", "isDeleted", "nameEdited",
                                        "scriptEdited", "version", "pendingMutationId", "folderId", "folderEdited"}));
        EXPECT_EQ(columnNamesOf(db, LibraryTable::videoEdit).back(), "referenceParts");
        EXPECT_EQ(columnNamesOf(db, LibraryTable::clip).back(), "originalFingerprint");
        EXPECT_EQ(db.fetchValues<QString>("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                          "AND tbl_name NOT LIKE 'ydSync%' ORDER BY name"),
                  (std::vector<QString>{"clipTag_on_clipId", "clipTag_on_tagId", "clip_live_on_projectId",
                                        "clip_on_createdAt_id", "clip_on_projectId", "editCopy_on_copyOf",
                                        "project_on_folderId", "videoEdit_on_projectId",
                                        "videoFolder_on_parentFolderId"}));
        // Three edit-order triggers on each of the ten synced tables, and the clip table's
        // three that keep each video's count of live clips.
        for (const auto& table : LibraryTable::synced())
            EXPECT_EQ(*db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                                                   "AND tbl_name = ? AND name LIKE 'ydSync%'",
                                                   {table}),
                      3)
                << table.toStdString();
        EXPECT_EQ(db.fetchValues<QString>("SELECT name FROM sqlite_master WHERE type = 'trigger' "
                                          "AND name NOT LIKE 'ydSync%' ORDER BY name"),
                  (std::vector<QString>{"clipCountOfVideo_delete", "clipCountOfVideo_insert",
                                        "clipCountOfVideo_update"}));
    });
}

// What the first screen reads of a large library goes through indexes, also in a library
// its migrations made before they existed, which gets them when it opens: the newest clips
// without a pass over every clip, the live clips' count per video without the table.
TEST_F(LibraryDatabaseTest, TheFirstScreensReadsGoThroughIndexesAnOlderLibraryGetsAtItsOpening)
{
    {
        auto pool = sql::DatabasePool::open(path());
        libraryMigrator().migrate(*pool);
    }
    auto pool = openLibrary(path());
    const auto plan = [&](const QString& query, std::vector<sql::Value> values) {
        return pool->readSync([&](sql::Connection& db) {
            QStringList steps;
            auto statement = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + query);
            statement.bind(values);
            while (statement.step())
                steps << statement.column(3).textValue();
            return steps.join(QStringLiteral("; "));
        });
    };
    EXPECT_EQ(plan("SELECT * FROM clip WHERE isDeleted = ? ORDER BY createdAt DESC, id DESC LIMIT 200", {false}),
              "SCAN clip USING INDEX clip_on_createdAt_id");
    EXPECT_EQ(plan("SELECT projectId, COUNT(*) FROM clip WHERE isDeleted = 0 GROUP BY projectId", {}),
              "SCAN clip USING INDEX clip_live_on_projectId");
}

namespace {

void insertClip(sql::Connection& db, const QString& id, const sql::Value& projectId, bool deleted)
{
    db.execute("INSERT INTO clip (id, name, contentType, size, uploadState, hasAudio, hasPoster, wordsState, "
               "createdAt, isDeleted, nameEdited, projectEdited, version, projectId) "
               "VALUES (?, 'Take', 'video/mp4', 1, 'ready', 1, 1, 'ready', 'then', ?, 0, 0, 2, ?)",
               {id, deleted, projectId});
}

// Each live video's count as the video list reads it, against a count of the clips themselves.
void expectCountsOfTheClips(sql::Connection& db, const char* step)
{
    std::map<QString, std::int64_t> read;
    for (const auto& project : PelloraLibraryStore::projectsWithClipCounts(std::nullopt, db))
        read[project.id] = project.clipCount;
    std::map<QString, std::int64_t> counted;
    for (const auto& id : db.fetchValues<QString>("SELECT id FROM project WHERE isDeleted = 0"))
        counted[id] = *db.fetchValue<std::int64_t>(
            "SELECT COUNT(*) FROM clip WHERE isDeleted = 0 AND projectId = ? AND typeof(projectId) = 'text'", {id});
    EXPECT_EQ(read, counted) << step;
}

} // namespace

// Each video's count of live clips is kept as clips are written, whatever the write:
// new, deleted, brought back, moved between videos, out of any video, forgotten; and a
// library made before the count was kept gets it at its opening, counted from its clips.
TEST_F(LibraryDatabaseTest, EachVideosCountOfLiveClipsFollowsEveryWriteOfItsClips)
{
    {
        auto pool = sql::DatabasePool::open(path());
        libraryMigrator().migrate(*pool);
        write(pool, [](sql::Connection& db) {
            for (const char* id : {"p1", "p2", "p3"})
                db.execute("INSERT INTO project (id, name, createdAt, isDeleted, nameEdited, scriptEdited, version) "
                           "VALUES (?, 'Video', 'then', 0, 0, 0, 2)",
                           {QString::fromLatin1(id)});
            insertClip(db, "c1", QStringLiteral("p1"), false);
            insertClip(db, "c2", QStringLiteral("p1"), false);
            insertClip(db, "c3", QStringLiteral("p1"), true);
            insertClip(db, "c4", QStringLiteral("p2"), false);
        });
    }
    auto pool = openLibrary(path());
    pool->readSync([](sql::Connection& db) { expectCountsOfTheClips(db, "an older library at its opening"); });

    struct Step {
        const char* what;
        const char* sql;
    };
    const Step steps[] = {
        {"a new live clip", "INSERT INTO clip (id, name, contentType, size, uploadState, hasAudio, hasPoster, "
                            "wordsState, createdAt, isDeleted, nameEdited, projectEdited, version, projectId) "
                            "VALUES ('c5', 'Take', 'video/mp4', 1, 'ready', 1, 1, 'ready', 'then', 0, 0, 0, 2, 'p3')"},
        {"a clip deleted", "UPDATE clip SET isDeleted = 1 WHERE id = 'c1'"},
        {"a deleted clip brought back", "UPDATE clip SET isDeleted = 0 WHERE id = 'c3'"},
        {"a clip moved to another video", "UPDATE clip SET projectId = 'p2' WHERE id = 'c2'"},
        {"a deleted clip moved", "UPDATE clip SET projectId = 'p3' WHERE id = 'c1'"},
        {"a clip taken out of every video", "UPDATE clip SET projectId = NULL WHERE id = 'c4'"},
        {"a clip put back in a video", "UPDATE clip SET projectId = 'p1' WHERE id = 'c4'"},
        {"a row saved whole, unchanged", "UPDATE clip SET projectId = projectId, isDeleted = isDeleted, name = 'New'"},
        {"a clip forgotten", "DELETE FROM clip WHERE id = 'c5'"},
        {"a video's last clips forgotten", "DELETE FROM clip WHERE projectId = 'p2'"},
        {"every clip forgotten", "DELETE FROM clip"},
    };
    for (const auto& step : steps) {
        write(pool, [&](sql::Connection& db) { db.execute(QString::fromLatin1(step.sql)); });
        pool->readSync([&](sql::Connection& db) { expectCountsOfTheClips(db, step.what); });
    }
    // Nothing is kept for a video left with no live clip.
    EXPECT_EQ(pool->readSync([](sql::Connection& db) {
                  return *db.fetchValue<std::int64_t>("SELECT COUNT(*) FROM clipCountOfVideo");
              }),
              0);
}

TEST_F(LibraryDatabaseTest, ADatabaseStoppedAtEditCopiesGetsFoldersAndOriginalFilesLater)
{
    {
        // A table in the way makes "v4-video-folders" fail: the file stays at "v3-edit-copies".
        auto pool = sql::DatabasePool::open(path());
        pool->writeSync([](sql::Connection& db) { db.execute("CREATE TABLE videoFolder (x)"); });
        EXPECT_THROW(libraryMigrator().migrate(*pool), sql::DatabaseError);
        pool->writeSync([](sql::Connection& db) {
            EXPECT_EQ(libraryMigrator().appliedIdentifiers(db).back(), "v3-edit-copies");
            db.execute("INSERT INTO project (id, name, createdAt, isDeleted, nameEdited, scriptEdited, version) "
                       "VALUES ('p1', 'Old', 'then', 0, 0, 0, 2)");
            db.execute("INSERT INTO clip (id, name, contentType, size, uploadState, hasAudio, hasPoster, wordsState, "
                       "createdAt, isDeleted, nameEdited, projectEdited, version) "
                       "VALUES ('c1', 'Take', 'video/mp4', 1, 'ready', 1, 1, 'ready', 'then', 0, 0, 0, 2)");
            db.execute("DROP TABLE videoFolder");
        });
    }
    auto pool = openLibrary(path());
    pool->readSync([](sql::Connection& db) {
        EXPECT_EQ(libraryMigrator().appliedIdentifiers(db).back(), "v5-clip-original-file");
        const auto project = PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1");
        ASSERT_TRUE(project);
        EXPECT_EQ(project->folderId, std::nullopt);
        EXPECT_FALSE(project->folderEdited);
        const auto clip = PelloraLibraryStore::fetchRow<PelloraClipRecord>(db, "c1");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->originalName, std::nullopt);
        EXPECT_EQ(clip->originalSize, std::nullopt);
        EXPECT_EQ(clip->originalFingerprint, std::nullopt);
    });
}

TEST_F(LibraryDatabaseTest, ConstraintsRefuseUpperCaseIdsAndMissingMarks)
{
    auto pool = openLibrary(path());
    const QString upper = QStringLiteral("8F14E45F-CEEA-467A-9AF0-FD3B1A6C3E9D");
    const QString lower = upper.toLower();
    struct Case {
        const char* name;
        QString sql;
        sql::Arguments arguments;
        bool accepted;
    };
    const QString project = "INSERT INTO project (id, name, createdAt, isDeleted, nameEdited, scriptEdited, version, "
                            "folderId) VALUES (?, 'V', 'now', 0, 0, 0, 0, ?)";
    const std::vector<Case> cases{
        {"upper-case project id", project, {upper, sql::Value()}, false},
        {"upper-case folder id", project, {lower, upper}, false},
        {"lower-case ids", project, {lower, lower}, true},
        {"copy without a mark", "INSERT INTO editCopy (editId, copyOf) VALUES ('e2', 'e1')", {}, false},
        {"clip tag of an upper-case tag", "INSERT INTO clipTag (id, clipId, tagId, isDeleted, version) "
                                          "VALUES ('c/t', 'c', 'T', 0, 0)", {}, false},
        {"project without a name", "INSERT INTO project (id, createdAt, isDeleted, nameEdited, scriptEdited, version) "
                                   "VALUES ('p9', 'now', 0, 0, 0, 0)", {}, false},
    };
    for (const auto& c : cases) {
        bool accepted = true;
        try {
            pool->writeSync([&](sql::Connection& db) { db.execute(c.sql, c.arguments); });
        } catch (const sql::DatabaseError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.name;
    }
}

TEST_F(LibraryDatabaseTest, PendingEditCountCountsMarkedRowsOfTheSyncedTablesOnly)
{
    auto pool = openLibrary(path());
    pool->writeSync([](sql::Connection& db) {
        EXPECT_EQ(pendingEditCount(db), 0);
        sql::insert(db, syncedClip("c1"));
        sql::insert(db, syncedTag("t1"));
        auto clip = *PelloraLibraryStore::fetchRow<PelloraClipRecord>(db, "c1");
        clip.name = "Renamed";
        clip.nameEdited = true;
        clip.pendingMutationId = QUuid::createUuid();
        PelloraLibraryStore::updateRow(db, clip);
        PelloraLibraryStore::markRowDeleted<PelloraTagRecord>(db, "t1");
        recordSyncNotice(db, PelloraSyncNotice::tagNameTaken);
        sql::insert(db, PelloraKeptDocument{"clip_words", "c1", "[]", 0});
        sql::insert(db, PelloraFolderMoveRefusalRecord{std::nullopt, "folder_not_found", std::nullopt});
        EXPECT_EQ(pendingEditCount(db), 2);
    });
}

TEST_F(LibraryDatabaseTest, PruningKeepsDocumentsOfRowsStillInTheTable)
{
    auto pool = openLibrary(path());
    pool->writeSync([](sql::Connection& db) {
        auto deleted = syncedClip("c2");
        deleted.isDeleted = true;
        deleted.pendingMutationId = QUuid::createUuid();
        sql::insert(db, syncedClip("c1"));
        sql::insert(db, deleted);
        for (const char* key : {"c1", "c2", "gone"})
            sql::insert(db, PelloraKeptDocument{"clip_words", key, "[]", 1});
        sql::insert(db, PelloraKeptDocument{"edit_project", "gone", "{}", 1});

        pruneKeptDocuments(db, LibraryTable::clip, PelloraKeptDocumentKind::clipWords);
        EXPECT_EQ(db.fetchValues<QString>("SELECT kind || ':' || key FROM keptDocument ORDER BY kind, key"),
                  (std::vector<QString>{"clip_words:c1", "clip_words:c2", "edit_project:gone"}));

        db.execute("DELETE FROM clip");
        pruneKeptDocuments(db, LibraryTable::clip, PelloraKeptDocumentKind::clipWords);
        EXPECT_EQ(db.fetchValues<QString>("SELECT kind || ':' || key FROM keptDocument"),
                  (std::vector<QString>{"edit_project:gone"}));
    });
}

TEST_F(LibraryDatabaseTest, NoticesCountPerNotice)
{
    auto pool = openLibrary(path());
    pool->writeSync([](sql::Connection& db) {
        for (int i = 0; i < 3; ++i)
            recordSyncNotice(db, PelloraSyncNotice::tagNameTaken);
        recordSyncNotice(db, PelloraSyncNotice::editCopyRefused);
        EXPECT_EQ(db.fetchValues<QString>("SELECT notice || '=' || count FROM syncNotice ORDER BY notice"),
                  (std::vector<QString>{"edit_copy_refused=1", "tag_name_taken=3"}));
    });
}

TEST_F(LibraryDatabaseTest, RefusalIdsKeepGrowingAfterRowsAreForgotten)
{
    auto pool = openLibrary(path());
    const auto rejection = [](const char* reason) {
        YDSync::SyncRejection refused;
        refused.domain = "project";
        refused.id = "p1";
        refused.reason = reason;
        refused.row = serviceRow(R"({"domain":"project","id":"p1","version":4,"deleted":false})");
        return refused;
    };
    pool->writeSync([&](sql::Connection& db) {
        for (int i = 0; i < 5; ++i)
            recordFolderMoveRefusal(db, rejection("folder_not_found"), true, QStringLiteral("f%1").arg(i));
        // Unknown reasons, moves that were not moves and refusals without the service's
        // row are not recorded.
        recordFolderMoveRefusal(db, rejection("folder_gone"), true, QStringLiteral("f"));
        recordFolderMoveRefusal(db, rejection("folder_not_found"), false, QStringLiteral("f"));
        auto withoutRow = rejection("folder_inside_itself");
        withoutRow.row.reset();
        recordFolderMoveRefusal(db, withoutRow, true, QStringLiteral("f"));
        db.execute("DELETE FROM folderMoveRefusal WHERE id <= 4");
        recordFolderMoveRefusal(db, rejection("folder_inside_itself"), true, std::nullopt);

        const auto refusals = readFolderMoveRefusals(db);
        ASSERT_EQ(refusals.size(), 2u);
        EXPECT_EQ(refusals[0], (PelloraFolderMoveRefusal{5, PelloraFolderMoveRefusal::Reason::folderNotFound, "f4"}));
        EXPECT_EQ(refusals[1], (PelloraFolderMoveRefusal{6, PelloraFolderMoveRefusal::Reason::insideItself, std::nullopt}));
    });
}
