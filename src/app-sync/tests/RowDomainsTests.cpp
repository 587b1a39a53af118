// The row domains inside an answer's write transaction: service rows coming in,
// acknowledgements, refusals and resets, on a real library file.

#include "YDSync/SyncStores.h"
#include "app-sync/KeptDocument.h"
#include "app-sync/PelloraAccountSettingsSyncDomain.h"
#include "app-sync/PelloraClipSyncDomain.h"
#include "app-sync/PelloraClipTagSyncDomain.h"
#include "app-sync/PelloraFolderMoveRefusal.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/PelloraOverlaySyncDomain.h"
#include "app-sync/PelloraProjectSyncDomain.h"
#include "app-sync/PelloraTagSyncDomain.h"
#include "app-sync/PelloraVideoEditSyncDomain.h"
#include "app-sync/PelloraVideoFolderSyncDomain.h"
#include "app-sync/testing/LibraryTesting.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/LogCapture.h"

#include <QTemporaryDir>

#include <sqlite3.h>

#include <string_view>

#include <gtest/gtest.h>

using namespace AppSync;
using namespace AppSync::testing;

namespace {

class RowDomainsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::shared_ptr<sql::DatabasePool> pool = openLibrary(folder.filePath("library.sqlite"));

    template <class F>
    void write(F work)
    {
        pool->writeSync(work);
    }

    static std::int64_t count(sql::Connection& db, const char* sql) { return *db.fetchValue<std::int64_t>(sql); }
};

YDSync::SyncAcknowledgement acknowledgement(const QString& domain, const QString& id, const QUuid& mark,
                                            std::optional<std::int64_t> version)
{
    return {.domain = domain, .id = id, .mutationId = mark, .version = version};
}

YDSync::SyncRejection rejection(const QString& domain, const QString& id, const QUuid& mark, const QString& reason,
                                std::optional<YDSync::SyncRow> row = std::nullopt)
{
    return {.domain = domain, .id = id, .mutationId = mark, .reason = reason, .row = std::move(row)};
}

template <class Record>
Record pending(Record record)
{
    record.pendingMutationId = QUuid::createUuid();
    return record;
}

const char* const clipRowJSON = R"({"domain":"clip","id":"C1","version":9,"deleted":false,"fields":{
    "name":"From service","projectId":"P1","contentType":"video/mp4","size":42,"uploadState":"processing",
    "hasAudio":true,"hasPoster":false,"wordsState":"whatever","createdAt":"2025-02-02T00:00:00Z"}})";

// Whether the domain lets the engine keep its copy of `row` (as the domain leaves it).
bool keepsCopyOf(const YDSync::SyncDomain& domain, YDSync::SyncRow row)
{
    return domain.keepsServerCopy(row);
}

} // namespace

// MARK: Service rows

TEST_F(RowDomainsTest, ServiceRowsReplaceUnmarkedRowsUnderLowerCaseIds)
{
    const PelloraClipSyncDomain clips;
    write([&](sql::Connection& db) {
        auto local = syncedClip("c1");
        local.nameEdited = true;
        local.originalName = "take.mov";
        local.originalSize = 5;
        local.originalDurationSeconds = 1.5;
        local.originalModifiedAt = "then";
        local.originalFingerprint = "abc";
        sql::insert(db, local);

        EXPECT_TRUE(clips.applyRow(serviceRow(clipRowJSON), db));
        const auto clip = *PelloraLibraryStore::fetchRow<PelloraClipRecord>(db, "c1");
        EXPECT_EQ(clip.name, "From service");
        EXPECT_EQ(clip.projectId, "p1");
        EXPECT_EQ(clip.uploadState, "processing");
        EXPECT_EQ(clip.wordsState, "whatever");
        EXPECT_EQ(clip.version, 9);
        EXPECT_FALSE(clip.nameEdited);
        EXPECT_EQ(clip.originalName, std::nullopt);
        EXPECT_EQ(clip.originalFingerprint, std::nullopt);

        EXPECT_TRUE(clips.applyRow(serviceRow(R"({"domain":"clip","id":"C1","version":10,"deleted":true})"), db));
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM clip"), 0);
    });
}

// A row the engine screened for its copy is stored from what the screening read of it,
// not read again; a screened record of another domain's is not taken.
TEST_F(RowDomainsTest, AScreenedRowIsStoredFromWhatTheScreeningReadOfIt)
{
    const PelloraClipSyncDomain clips;
    const PelloraProjectSyncDomain projects;
    write([&](sql::Connection& db) {
        auto row = serviceRow(clipRowJSON);
        ASSERT_TRUE(clips.keepsServerCopy(row));
        // Fields that would not read: the screened record stands for them.
        auto screened = row;
        screened.fields = serviceRow(R"({"domain":"clip","id":"C1","version":9,"deleted":false,"fields":{"name":7}})").fields;
        clips.apply({.rows = {screened}}, db);
        const auto clip = PelloraLibraryStore::fetchRow<PelloraClipRecord>(db, "c1");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, "From service");
        EXPECT_EQ(clip->projectId, "p1");
        EXPECT_EQ(clip->version, 9);
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ydSyncUnreadableRow"), 0);

        auto project = serviceRow(R"({"domain":"project","id":"P9","version":3,"deleted":false,"fields":{)"
                                  R"("name":"Nine","script":null,"folderId":null,"createdAt":"2025-01-01T00:00:00Z"}})");
        project.screened = row.screened;
        projects.apply({.rows = {project}}, db);
        const auto stored = PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p9");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->name, "Nine");
    });
}

TEST_F(RowDomainsTest, RowsThatCannotBeReadAreRememberedAndLeaveTheTableAlone)
{
    const PelloraProjectSyncDomain projects;
    const PelloraVideoFolderSyncDomain folders;
    write([&](sql::Connection& db) {
        sql::insert(db, syncedProject("p1", "Mine"));
        for (const char* json :
             {R"({"domain":"project","id":"p1","version":4,"deleted":false})",
              R"({"domain":"project","id":"p1","version":5,"deleted":false,"fields":null})",
              R"({"domain":"project","id":"p1","version":6,"deleted":false,"fields":{"name":7,"createdAt":"x"}})",
              R"({"domain":"project","id":"p2","version":7,"deleted":false,"fields":{"createdAt":"x"}})"})
            EXPECT_FALSE(projects.applyRow(serviceRow(json), db)) << json;
        EXPECT_FALSE(folders.applyRow(
            serviceRow(R"({"domain":"video_folder","id":"f1","version":2,"deleted":false,"fields":{"name":"A"}})"), db));
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1"), syncedProject("p1", "Mine"));
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM project"), 1);
        EXPECT_EQ(db.fetchValues<QString>("SELECT domain || ':' || id || ':' || version FROM ydSyncUnreadableRow "
                                          "ORDER BY domain, id"),
                  (std::vector<QString>{"project:p1:4", "project:p2:7", "video_folder:f1:2"}));
    });
}

// A name longer than its column takes is only shown: the row is stored with the name cut
// to the bound (whole characters, one log line), and the engine's copy is cut the same.
TEST_F(RowDomainsTest, ServiceRowsWithANameLongerThanItsColumnTakesComeWithTheNameCut)
{
    const PelloraProjectSyncDomain projects;
    const PelloraVideoFolderSyncDomain folders;
    const PelloraTagSyncDomain tags;
    const PelloraClipSyncDomain clips;
    const PelloraOverlaySyncDomain overlays;
    const PelloraVideoEditSyncDomain edits;
    struct Case {
        const char* what;
        const YDSync::SyncDomain& domain;
        std::function<bool(const YDSync::SyncRow&, sql::Connection&)> apply;
        const char* wireName;
        const char* table;
        qsizetype limit;
        std::string rest; // the fields after "name"
    };
    const auto by = [](const auto& domain) {
        return [&domain](const YDSync::SyncRow& row, sql::Connection& db) { return domain.applyRow(row, db); };
    };
    const Case cases[] = {
        {"a project's", projects, by(projects), "project", "project", 200, R"("createdAt":"t")"},
        {"a folder's", folders, by(folders), "video_folder", "videoFolder", 200, R"("createdAt":"t")"},
        {"a tag's", tags, by(tags), "tag", "tag", 60, R"("createdAt":"t")"},
        {"a clip's", clips, by(clips), "clip", "clip", 255,
         R"("projectId":"p1","contentType":"video/mp4","size":1,"uploadState":"ready","hasAudio":true,"hasPoster":false,"wordsState":"none","createdAt":"t")"},
        {"an overlay's", overlays, by(overlays), "overlay", "overlay", 200,
         R"("contentType":"image/png","width":1,"height":1,"uploadState":"ready","hasPreview":false,"createdAt":"t")"},
        {"an edit's", edits, by(edits), "edit", "videoEdit", 3200,
         R"("clipIds":[],"cutState":"ready","cutNumber":1,"createdAt":"t","updatedAt":"t","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true})"},
    };
    // Past the bound by much, and by one character that a cut at the bound would split.
    const auto names = [](qsizetype limit) {
        return std::vector<std::pair<std::string, qsizetype>>{
            {std::string(std::size_t(limit) * 40, 'x'), limit},
            {std::string(std::size_t(limit) - 1, 'x') + "\\ud83d\\ude00", limit - 1},
        };
    };
    runtime::test::LogCapture log;
    write([&](sql::Connection& db) {
        int version = 1;
        for (const Case& c : cases) {
            for (const auto& named : names(c.limit)) {
                const std::string& name = named.first;
                const qsizetype kept = named.second;
                SCOPED_TRACE(std::string(c.what) + " name of " + std::to_string(name.size()) + " bytes");
                const std::string id = std::string("00000000-0000-4000-8000-") + std::to_string(100000000000 + version);
                const auto row = [&] {
                    return serviceRow(R"({"domain":")" + std::string(c.wireName) + R"(","id":")" + id + R"(","version":)"
                                      + std::to_string(++version) + R"(,"deleted":false,"fields":{"name":")" + name + "\","
                                      + c.rest + "}}");
                };
                const std::int64_t unreadable = count(db, "SELECT COUNT(*) FROM ydSyncUnreadableRow");
                const int lines = log.count("Cut the service's");

                auto copy = row();
                EXPECT_TRUE(c.domain.keepsServerCopy(copy));
                EXPECT_EQ(copy.fields->member("name")->stringValue().size(), kept);
                EXPECT_TRUE(c.apply(row(), db));
                const auto stored = db.fetchValue<QString>(
                    QStringLiteral("SELECT name FROM %1 WHERE id = ?").arg(c.table), {QString::fromStdString(id)});
                ASSERT_TRUE(stored);
                EXPECT_EQ(stored->size(), kept);
                EXPECT_EQ(*stored, copy.fields->member("name")->stringValue());
                EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ydSyncUnreadableRow"), unreadable);
                EXPECT_EQ(log.count("Cut the service's"), lines + 2) << "one line for the copy, one for the table";
            }
        }
    });
}

// Text longer than its column takes where cutting it would change what it means: the row
// is refused as unreadable (one log line) and the table keeps what it had, and the engine
// may keep no copy of it; text at the limit is stored.
TEST_F(RowDomainsTest, ServiceRowsWithTextLongerThanItsColumnTakesAreRefused)
{
    const PelloraProjectSyncDomain projects;
    const PelloraVideoFolderSyncDomain folders;
    const PelloraTagSyncDomain tags;
    const PelloraClipSyncDomain clips;
    const PelloraOverlaySyncDomain overlays;
    const PelloraVideoEditSyncDomain edits;
    const auto clipRow = [](const std::string& name, const std::string& type, const std::string& project) {
        return R"({"name":")" + name + R"(","projectId":")" + project + R"(","contentType":")" + type
               + R"(","size":1,"uploadState":"ready","hasAudio":true,"hasPoster":false,"wordsState":"none","createdAt":"t"})";
    };
    const auto editRow = [](const std::string& name) {
        return R"({"name":")" + name + R"(","clipIds":[],"cutState":"ready","cutNumber":1,"createdAt":"t","updatedAt":"t",)"
               R"("options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true}})";
    };
    struct Case {
        const char* what;
        const YDSync::SyncDomain& domain;
        std::function<bool(const YDSync::SyncRow&, sql::Connection&)> apply;
        const char* wireName;
        qsizetype limit;
        std::function<std::string(const std::string& text)> fields;
    };
    const auto by = [](const auto& domain) {
        return [&domain](const YDSync::SyncRow& row, sql::Connection& db) { return domain.applyRow(row, db); };
    };
    const Case cases[] = {
        {"a project's script", projects, by(projects), "project", 20000,
         [](const auto& t) { return R"({"name":"P","script":")" + t + R"(","createdAt":"t"})"; }},
        {"a project's date", projects, by(projects), "project", 64, [](const auto& t) { return R"({"name":"P","createdAt":")" + t + R"("})"; }},
        {"a project's folder id", projects, by(projects), "project", 128,
         [](const auto& t) { return R"({"name":"P","folderId":")" + t + R"(","createdAt":"t"})"; }},
        {"a folder's parent", folders, by(folders), "video_folder", 128,
         [](const auto& t) { return R"({"name":"F","parentFolderId":")" + t + R"(","createdAt":"t"})"; }},
        {"a tag's date", tags, by(tags), "tag", 64, [](const auto& t) { return R"({"name":"T","createdAt":")" + t + R"("})"; }},
        {"a clip's content type", clips, by(clips), "clip", 20000, [&](const auto& t) { return clipRow("C", t, "p1"); }},
        {"a clip's upload state", clips, by(clips), "clip", 64, [&](const auto& t) {
             return R"({"name":"C","projectId":"p1","contentType":"video/mp4","size":1,"uploadState":")" + t
                    + R"(","hasAudio":true,"hasPoster":false,"wordsState":"none","createdAt":"t"})";
         }},
        {"an overlay's description", overlays, by(overlays), "overlay", 20000, [](const auto& t) {
             return R"({"name":"O","description":")" + t + R"(","contentType":"image/png","width":1,"height":1,"uploadState":"ready","hasPreview":false,"createdAt":"t"})";
         }},
        {"an edit's cut state", edits, by(edits), "edit", 64, [&](const auto& t) {
             std::string fields = editRow("E");
             fields.replace(fields.find("\"cutState\":\"ready\""), 18, "\"cutState\":\"" + t + "\"");
             return fields;
         }},
    };
    runtime::test::LogCapture log;
    write([&](sql::Connection& db) {
        int version = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string id = std::string("00000000-0000-4000-8000-") + std::to_string(100000000000 + version);
            const auto row = [&](qsizetype length) {
                return serviceRow(R"({"domain":")" + std::string(c.wireName) + R"(","id":")" + id + R"(","version":)"
                                  + std::to_string(++version) + R"(,"deleted":false,"fields":)"
                                  + c.fields(std::string(std::size_t(length), 'x')) + "}");
            };
            const std::int64_t unreadable = count(db, "SELECT COUNT(*) FROM ydSyncUnreadableRow");
            const int lines = log.count("Refused the service's");
            EXPECT_TRUE(keepsCopyOf(c.domain, row(c.limit)));
            EXPECT_FALSE(keepsCopyOf(c.domain, row(c.limit + 1)));
            EXPECT_TRUE(c.apply(row(c.limit), db)) << "text at the limit is kept";
            EXPECT_FALSE(c.apply(row(c.limit + 1), db));
            EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ydSyncUnreadableRow"), unreadable + 1);
            EXPECT_EQ(log.count("Refused the service's"), lines + 1);
            const auto kept = db.fetchValue<std::int64_t>(
                QStringLiteral("SELECT version FROM %1 WHERE id = ?").arg(c.wireName == std::string("video_folder") ? "videoFolder"
                                                                          : c.wireName == std::string("edit") ? "videoEdit"
                                                                                                             : c.wireName),
                {QString::fromStdString(id)});
            EXPECT_EQ(kept, version - 1) << "the refused row replaced the kept one";
        }

        // A nested value kept as JSON text, and an id past its bound, which is not even
        // remembered (that would store it).
        std::string ids;
        for (int n = 0; n < 30000; ++n)
            ids += std::string(n ? "," : "") + "\"00000000-0000-4000-8000-000000000000\"";
        std::string longEdit = editRow("E");
        longEdit.replace(longEdit.find("\"clipIds\":[]"), 12, "\"clipIds\":[" + ids + "]");
        const auto longEditRow =
            serviceRow(R"({"domain":"edit","id":"e-long","version":1,"deleted":false,"fields":)" + longEdit + "}");
        EXPECT_FALSE(keepsCopyOf(edits, longEditRow));
        EXPECT_FALSE(edits.applyRow(longEditRow, db));
        const std::int64_t unreadable = count(db, "SELECT COUNT(*) FROM ydSyncUnreadableRow");
        const auto longIdRow = serviceRow(R"({"domain":"project","id":")" + std::string(129, 'a')
                                          + R"(","version":1,"deleted":false,"fields":{"name":"P","createdAt":"t"}})");
        EXPECT_FALSE(keepsCopyOf(projects, longIdRow));
        EXPECT_FALSE(projects.applyRow(longIdRow, db));
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ydSyncUnreadableRow"), unreadable);
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM videoEdit WHERE id = 'e-long'"), 0);

        // Tombstones and rows that do not read keep their copy: an acknowledgement or a
        // set-aside reads it again.
        EXPECT_TRUE(keepsCopyOf(projects, serviceRow(R"({"domain":"project","id":"p9","version":2,"deleted":true})")));
        EXPECT_TRUE(keepsCopyOf(projects,
            serviceRow(R"({"domain":"project","id":"p9","version":3,"deleted":false,"fields":{"name":7}})")));

        // A pending row's refused copy is remembered at once (the engine keeps no copy
        // to read at its acknowledgement); the pending row stays as it is.
        const auto mine = pending(syncedProject("p8", "Mine"));
        sql::insert(db, mine);
        YDSync::SyncDomainResult share;
        share.rows.push_back(serviceRow(R"({"domain":"project","id":"p8","version":5,"deleted":false,"fields":{"name":"P","script":")"
                                        + std::string(20001, 'x') + R"(","createdAt":"t"}})"));
        const int lines = log.count("Refused the service's");
        projects.apply(share, db);
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p8"), mine);
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM ydSyncUnreadableRow WHERE id = 'p8' AND version = 5"), 1);
        EXPECT_EQ(log.count("Refused the service's"), lines + 1);
    });
}

TEST_F(RowDomainsTest, ReferencedIdsAreLowercasedAndOtherTextKept)
{
    const PelloraVideoFolderSyncDomain folders;
    const PelloraClipTagSyncDomain links;
    const PelloraOverlaySyncDomain overlays;
    write([&](sql::Connection& db) {
        auto described = PelloraOverlayRecord{.id = "o1", .name = "Logo", .description = "Old", .contentType = "x"};
        sql::insert(db, described);
        EXPECT_TRUE(folders.applyRow(serviceRow(R"({"domain":"video_folder","id":"F1","version":2,"deleted":false,
            "fields":{"name":"Mixed Case","parentFolderId":"F0","createdAt":"t"}})"), db));
        EXPECT_TRUE(links.applyRow(serviceRow(R"({"domain":"clip_tag","id":"C1/T1","version":1,"deleted":false,
            "fields":{"clipId":"C1","tagId":"T1"}})"), db));
        EXPECT_TRUE(overlays.applyRow(serviceRow(R"({"domain":"overlay","id":"o1","version":4,"deleted":false,
            "fields":{"name":"Logo","contentType":"image/png","width":10,"height":20,"uploadState":"ready",
            "hasPreview":true,"createdAt":"t"}})"), db));

        const auto folder = *PelloraLibraryStore::fetchRow<PelloraVideoFolderRecord>(db, "f1");
        EXPECT_EQ(folder.name, "Mixed Case");
        EXPECT_EQ(folder.parentFolderId, "f0");
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraClipTagRecord>(db, "c1/t1"),
                  (PelloraClipTagRecord{.id = "c1/t1", .clipId = "c1", .tagId = "t1", .version = 1}));
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraOverlayRecord>(db, "o1")->description, std::nullopt);
    });
}

TEST_F(RowDomainsTest, ADeletedClipRowTakesItsWordsOnly)
{
    const PelloraClipSyncDomain clips;
    write([&](sql::Connection& db) {
        sql::insert(db, syncedClip("c1"));
        sql::insert(db, PelloraClipTagRecord{.id = "c1/t1", .clipId = "c1", .tagId = "t1", .version = 1});
        sql::insert(db, PelloraKeptDocument{"clip_words", "c1", "[]", 1});
        sql::insert(db, PelloraKeptDocument{"edit_project", "c1", "{}", 1});
        EXPECT_TRUE(clips.applyRow(serviceRow(R"({"domain":"clip","id":"c1","version":4,"deleted":true})"), db));
        EXPECT_TRUE(clips.applyRow(serviceRow(R"({"domain":"clip","id":"c404","version":4,"deleted":true})"), db));
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM clip"), 0);
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM clipTag"), 1);
        EXPECT_EQ(db.fetchValues<QString>("SELECT kind FROM keptDocument"), (std::vector<QString>{"edit_project"}));
    });
}

TEST_F(RowDomainsTest, SettingsComeAndGoWithTheirLook)
{
    const PelloraAccountSettingsSyncDomain settings;
    write([&](sql::Connection& db) {
        EXPECT_TRUE(settings.applyRow(
            serviceRow(R"({"domain":"account_settings","id":"A1","version":2,"deleted":false,"fields":{}})"), db));
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraAccountSettingsRecord>(db, "a1"),
                  (PelloraAccountSettingsRecord{.id = "a1", .version = 2}));
        EXPECT_TRUE(settings.applyRow(
            serviceRow(R"({"domain":"account_settings","id":"a1","version":3,"deleted":true})"), db));
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM accountSettings"), 0);
    });
}

// MARK: Answers

TEST_F(RowDomainsTest, AcknowledgementsClearFlagsAndRemoveTombstonesWithTheirWords)
{
    const PelloraProjectSyncDomain projects;
    const PelloraClipSyncDomain clips;
    write([&](sql::Connection& db) {
        auto project = pending(syncedProject("p1"));
        project.nameEdited = project.scriptEdited = project.folderEdited = true;
        auto tombstone = pending(syncedClip("c1"));
        tombstone.isDeleted = true;
        auto editedAgain = pending(syncedProject("p2"));
        editedAgain.nameEdited = true;
        const QUuid olderMark = QUuid::createUuid();
        sql::insert(db, project);
        sql::insert(db, tombstone);
        sql::insert(db, editedAgain);
        sql::insert(db, PelloraKeptDocument{"clip_words", "c1", "[]", 1});

        projects.apply({.accepted = {acknowledgement("project", "P1", *project.pendingMutationId, 8),
                                     acknowledgement("project", "p2", olderMark, 8)}},
                       db);
        const auto clipAck = acknowledgement("clip", "c1", *tombstone.pendingMutationId, 4);
        clips.apply({.accepted = {clipAck}}, db);
        clips.apply({.accepted = {clipAck}}, db);

        auto acknowledged = project;
        acknowledged.nameEdited = acknowledged.scriptEdited = acknowledged.folderEdited = false;
        acknowledged.pendingMutationId.reset();
        acknowledged.version = 8;
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1"), acknowledged);
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p2"), editedAgain);
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM clip"), 0);
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM keptDocument"), 0);
    });
}

TEST_F(RowDomainsTest, AServiceRowNeverOverwritesAPendingRow)
{
    const PelloraProjectSyncDomain projects;
    write([&](sql::Connection& db) {
        auto mine = pending(syncedProject("p1", "Mine"));
        mine.nameEdited = true;
        sql::insert(db, mine);
        const auto theirs = serviceRow(
            R"({"domain":"project","id":"p1","version":6,"deleted":false,"fields":{"name":"Theirs","createdAt":"t"}})");
        YDSync::SyncServerRows::store(theirs, db);
        projects.apply({.rows = {theirs}}, db);
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1"), mine);

        // Once the change is acknowledged at an older version, the newer service row lands.
        projects.apply({.accepted = {acknowledgement("project", "p1", *mine.pendingMutationId, 5)}}, db);
        const auto now = *PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1");
        EXPECT_EQ(now.name, "Theirs");
        EXPECT_EQ(now.version, 6);
        EXPECT_FALSE(now.pendingMutationId);
    });
}

TEST_F(RowDomainsTest, APageOfServiceRowsPassesOverEveryPendingClipWhateverItsCopy)
{
    const PelloraClipSyncDomain clips;
    const auto readable = [](const char* id, int version) {
        return serviceRow(QStringLiteral(R"({"domain":"clip","id":"%1","version":%2,"deleted":false,"fields":{
            "name":"Theirs","contentType":"video/mp4","size":42,"uploadState":"ready","hasAudio":true,
            "hasPoster":false,"wordsState":"ready","createdAt":"t"}})")
                              .arg(id)
                              .arg(version)
                              .toStdString());
    };
    const auto deleted = [](const char* id) {
        return serviceRow(
            QStringLiteral(R"({"domain":"clip","id":"%1","version":8,"deleted":true})").arg(id).toStdString());
    };
    const auto unreadable = [](const char* id) {
        return serviceRow(QStringLiteral(R"({"domain":"clip","id":"%1","version":8,"deleted":false,"fields":{"name":1}})")
                              .arg(id)
                              .toStdString());
    };
    write([&](sql::Connection& db) {
        std::vector<PelloraClipRecord> mine;
        for (const char* id : {"c1", "c2", "c3"}) {
            auto clip = pending(syncedClip(id, "Mine"));
            clip.nameEdited = true;
            sql::insert(db, clip);
            sql::insert(db, PelloraKeptDocument{"clip_words", id, "[]", 1});
            mine.push_back(clip);
        }
        auto edited = syncedClip("c4", "Old");
        edited.nameEdited = true;
        edited.originalName = "take.mov";
        edited.originalSize = 5;
        edited.originalDurationSeconds = 1.5;
        edited.originalModifiedAt = "then";
        edited.originalFingerprint = "abc";
        sql::insert(db, edited);
        sql::insert(db, syncedClip("c6"));
        sql::insert(db, PelloraKeptDocument{"clip_words", "c6", "[]", 1});

        clips.apply({.rows = {readable("C1", 8), deleted("c2"), unreadable("C3"), readable("C4", 8),
                              readable("c5", 3), deleted("C6"), unreadable("c7")}},
                    db);
        EXPECT_FALSE(clips.applyRowUnlessPending(readable("c1", 9), db));

        for (const auto& clip : mine)
            EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraClipRecord>(db, clip.id), clip) << clip.id.toStdString();
        auto replaced = syncedClip("c4", "Theirs");
        replaced.contentType = "video/mp4";
        replaced.size = 42;
        replaced.uploadState = "ready";
        replaced.hasAudio = true;
        replaced.hasPoster = false;
        replaced.wordsState = "ready";
        replaced.createdAt = "t";
        replaced.durationSeconds.reset();
        replaced.version = 8;
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraClipRecord>(db, "c4"), replaced);
        const auto inserted = PelloraLibraryStore::fetchRow<PelloraClipRecord>(db, "c5");
        ASSERT_TRUE(inserted);
        EXPECT_EQ(inserted->version, 3);
        EXPECT_FALSE(inserted->pendingMutationId);
        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM clip ORDER BY id"),
                  (std::vector<QString>{"c1", "c2", "c3", "c4", "c5"}));
        EXPECT_EQ(db.fetchValues<QString>("SELECT \"key\" FROM keptDocument ORDER BY \"key\""),
                  (std::vector<QString>{"c1", "c2", "c3"}));
        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM ydSyncUnreadableRow"), (std::vector<QString>{"c7"}));
    });
}

namespace {

// Clip `i` of a big page: ids spread out of key order over 37 videos and 23 days.
QString bigPageClipId(int i)
{
    return QStringLiteral("%1-c").arg((i * 7919) % 100'003, 6, 10, QChar('0'));
}

YDSync::SyncRow bigPageClip(int i, const QString& name)
{
    return serviceRow(QStringLiteral(R"({"domain":"clip","id":"%1","version":%2,"deleted":false,"fields":{
        "name":"%3","projectId":"P%4","contentType":"video/mp4","size":%5,"uploadState":"ready","hasAudio":true,
        "hasPoster":false,"wordsState":"ready","createdAt":"2025-01-%6T00:00:00Z"}})")
                          .arg(bigPageClipId(i).toUpper())
                          .arg(2 + i % 3)
                          .arg(name)
                          .arg((i * 13) % 37)
                          .arg(i)
                          .arg(1 + (i * 5) % 23, 2, 10, QChar('0'))
                          .toStdString());
}

// What a clip page left in the library: its rows, each index's reading of them, the
// counts and unreadable rows kept beside them, the file's own check and the indexes' texts.
std::vector<QString> libraryAfterPage(sql::Connection& db)
{
    std::vector<QString> seen;
    for (const char* query :
         {"SELECT group_concat(line, '|') FROM (SELECT id || ',' || name || ',' || ifnull(projectId, '-') || ',' || "
          "createdAt || ',' || version || ',' || isDeleted || ',' || (pendingMutationId IS NOT NULL) AS line "
          "FROM clip ORDER BY id)",
          "SELECT group_concat(id) FROM (SELECT id FROM clip INDEXED BY clip_on_projectId WHERE projectId > '' "
          "ORDER BY projectId, rowid)",
          "SELECT group_concat(id) FROM (SELECT id FROM clip INDEXED BY clip_on_createdAt_id ORDER BY createdAt, id)",
          "SELECT group_concat(id) FROM (SELECT id FROM clip INDEXED BY clip_live_on_projectId "
          "WHERE isDeleted = 0 AND projectId > '' ORDER BY projectId, createdAt, id)",
          "SELECT group_concat(projectId || ':' || liveClips) FROM (SELECT * FROM clipCountOfVideo ORDER BY projectId)",
          "SELECT group_concat(id) FROM (SELECT id FROM ydSyncUnreadableRow ORDER BY id)",
          "PRAGMA integrity_check",
          "SELECT group_concat(sql, '|') FROM (SELECT sql FROM sqlite_schema WHERE tbl_name = 'clip' "
          "AND sql IS NOT NULL ORDER BY name)"})
        seen.push_back(db.fetchValue<QString>(QString::fromLatin1(query)).value_or(QStringLiteral("(none)")));
    return seen;
}

// Counts the runs of the live clip count's triggers while `work` writes.
template <typename Work>
int liveClipCountTriggerRuns(sql::Connection& db, Work&& work)
{
    int runs = 0;
    sqlite3_trace_v2(
        db.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* context, void*, void* text) {
            if (std::string_view(static_cast<const char*>(text)).starts_with("-- TRIGGER clipCountOfVideo_"))
                ++*static_cast<int*>(context);
            return 0;
        },
        &runs);
    try {
        work();
    } catch (...) {
        sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    return runs;
}

} // namespace

// A page bringing most of the clip table builds the table's indexes and each video's
// live clip count after its rows; the library it leaves is the one the same rows leave in
// pages of 500, kept up row by row: a first page, and a reset's page over a library that
// held more rows than it brings. The page holds a row sent twice (the later wins),
// deletions of a row earlier in the page and of one the library held, a row that does
// not read and the service's copy of a row with a local change pending. A small page
// after it (a new clip, a deletion, a move to another video) is counted by the triggers
// made again.
TEST_F(RowDomainsTest, APageOfMostOfTheTableLeavesTheLibraryThatSmallPagesOfItsRowsLeave)
{
    const PelloraClipSyncDomain clips;
    std::vector<YDSync::SyncRow> page;
    for (int i = 0; i < 2400; ++i)
        page.push_back(bigPageClip(i, QStringLiteral("Take %1").arg(i)));
    page.push_back(bigPageClip(17, QStringLiteral("Sent again")));
    page.push_back(serviceRow(QStringLiteral(R"({"domain":"clip","id":"%1","version":9,"deleted":true})")
                                  .arg(bigPageClipId(40))
                                  .toStdString()));
    page.push_back(serviceRow(R"({"domain":"clip","id":"held","version":9,"deleted":true})"));
    page.push_back(serviceRow(R"({"domain":"clip","id":"unread","version":9,"deleted":false,"fields":{"name":1}})"));
    page.push_back(bigPageClip(0, QStringLiteral("Theirs")));
    page.back().id = QStringLiteral("mine");
    const std::vector<YDSync::SyncRow> after = {
        bigPageClip(2400, QStringLiteral("New")),
        serviceRow(QStringLiteral(R"({"domain":"clip","id":"%1","version":9,"deleted":true})")
                       .arg(bigPageClipId(3))
                       .toStdString()),
        serviceRow(QStringLiteral(R"({"domain":"clip","id":"%1","version":9,"deleted":false,"fields":{
            "name":"Moved","projectId":"P99","contentType":"video/mp4","size":1,"uploadState":"ready",
            "hasAudio":true,"hasPoster":false,"wordsState":"ready","createdAt":"2025-02-01T00:00:00Z"}})")
                       .arg(bigPageClipId(8))
                       .toStdString())};

    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "a reset's page" : "a first page");
        std::vector<std::vector<QString>> libraries;
        std::vector<std::vector<QString>> librariesAfter;
        std::vector<qint64> indexRowids;
        std::vector<int> triggerRuns;
        for (const std::size_t pageRows : {page.size(), std::size_t(500)}) {
            QTemporaryDir folder;
            auto library = openLibrary(folder.filePath("library.sqlite"));
            library->writeSync([&](sql::Connection& db) {
                sql::insert(db, syncedClip("held"));
                sql::insert(db, pending(syncedClip("mine", "Mine")));
                if (reset)
                    for (int i = 0; i < 3000; ++i)
                        sql::insert(db, syncedClip(QStringLiteral("old-%1").arg(i)));
            });
            const auto indexRowid = [&] {
                return library->readSync([](sql::Connection& db) {
                    return *db.fetchValue<qint64>(
                        "SELECT rowid FROM sqlite_schema WHERE name = 'clip_on_projectId'");
                });
            };
            const qint64 before = indexRowid();
            library->writeSync([&](sql::Connection& db) {
                if (reset)
                    clips.reset(db);
                triggerRuns.push_back(liveClipCountTriggerRuns(db, [&] {
                    for (std::size_t first = 0; first < page.size(); first += pageRows)
                        clips.apply({.rows = std::vector<YDSync::SyncRow>(
                                         page.begin() + std::ptrdiff_t(first),
                                         page.begin() + std::ptrdiff_t(std::min(page.size(), first + pageRows)))},
                                    db);
                }));
            });
            indexRowids.push_back(indexRowid() - before);
            libraries.push_back(library->readSync([](sql::Connection& db) { return libraryAfterPage(db); }));
            library->writeSync([&](sql::Connection& db) { clips.apply({.rows = after}, db); });
            librariesAfter.push_back(library->readSync([](sql::Connection& db) { return libraryAfterPage(db); }));
        }
        // The whole page counted its clips once, the pages of 500 row by row.
        EXPECT_EQ(triggerRuns[0], 0);
        EXPECT_GT(triggerRuns[1], 2000);
        ASSERT_EQ(librariesAfter[0].size(), librariesAfter[1].size());
        for (std::size_t i = 0; i < librariesAfter[0].size(); ++i)
            EXPECT_EQ(librariesAfter[0][i], librariesAfter[1][i]) << "check " << i << " after a small page";
        EXPECT_NE(librariesAfter[0][4], libraries[0][4]);
        // The whole page took the rebuilding path, the pages of 500 kept the index.
        EXPECT_NE(indexRowids[0], 0);
        EXPECT_EQ(indexRowids[1], 0);
        ASSERT_EQ(libraries[0].size(), libraries[1].size());
        for (std::size_t i = 0; i < libraries[0].size(); ++i)
            EXPECT_EQ(libraries[0][i], libraries[1][i]) << "check " << i;
        EXPECT_EQ(libraries[0][6], "ok");
        EXPECT_TRUE(libraries[0][0].contains(bigPageClipId(17) + ",Sent again,"));
        EXPECT_FALSE(libraries[0][0].contains(bigPageClipId(40) + ","));
        EXPECT_TRUE(libraries[0][0].contains("mine,Mine,"));
        EXPECT_FALSE(libraries[0][0].contains("held,"));
        EXPECT_FALSE(libraries[0][0].contains("old-"));
        EXPECT_EQ(libraries[0][5], "unread");
    }
}

// Such a page's rows go several to a statement, and each row still meets the rows before
// it in page order: rows sent twice side by side, a row deleted right after it comes, a
// deleted row sent back, a row that does not read and the copy of a pending row, each in
// the middle of a group, leave what the same rows leave in pages of 500.
TEST_F(RowDomainsTest, APageOfMostOfTheTableWritesItsRowsSeveralToAStatementInPageOrder)
{
    const PelloraClipSyncDomain clips;
    const auto deletion = [](int i) {
        return serviceRow(QStringLiteral(R"({"domain":"clip","id":"%1","version":9,"deleted":true})")
                              .arg(bigPageClipId(i))
                              .toStdString());
    };
    std::vector<YDSync::SyncRow> page;
    for (int i = 0; i < 2400; ++i) {
        page.push_back(bigPageClip(i, QStringLiteral("Take %1").arg(i)));
        if (i == 101 || i == 106) {
            page.push_back(bigPageClip(i, QStringLiteral("Again")));
        } else if (i == 203) {
            page.push_back(deletion(i));
        } else if (i == 305) {
            page.push_back(deletion(300));
            page.push_back(bigPageClip(300, QStringLiteral("Back")));
        } else if (i == 402) {
            page.push_back(
                serviceRow(R"({"domain":"clip","id":"unread","version":9,"deleted":false,"fields":{"name":1}})"));
        } else if (i == 503) {
            page.push_back(bigPageClip(0, QStringLiteral("Theirs")));
            page.back().id = QStringLiteral("mine");
        }
    }

    std::vector<std::vector<QString>> libraries;
    std::vector<int> groupedStatements;
    std::vector<int> singleStatements;
    for (const std::size_t pageRows : {page.size(), std::size_t(500)}) {
        QTemporaryDir folder;
        auto library = openLibrary(folder.filePath("library.sqlite"));
        library->writeSync([&](sql::Connection& db) { sql::insert(db, pending(syncedClip("mine", "Mine"))); });
        std::pair<int, int> counts;
        library->writeSync([&](sql::Connection& db) {
            sqlite3_trace_v2(
                db.handle(), SQLITE_TRACE_STMT,
                [](unsigned, void* context, void*, void* text) {
                    const std::string_view sql(static_cast<const char*>(text));
                    auto& [grouped, single] = *static_cast<std::pair<int, int>*>(context);
                    if (sql.starts_with(R"(INSERT INTO "clip")"))
                        ++(sql.find("), (") != std::string_view::npos ? grouped : single);
                    return 0;
                },
                &counts);
            for (std::size_t first = 0; first < page.size(); first += pageRows)
                clips.apply({.rows = std::vector<YDSync::SyncRow>(
                                 page.begin() + std::ptrdiff_t(first),
                                 page.begin() + std::ptrdiff_t(std::min(page.size(), first + pageRows)))},
                            db);
            sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
        });
        groupedStatements.push_back(counts.first);
        singleStatements.push_back(counts.second);
        libraries.push_back(library->readSync([](sql::Connection& db) { return libraryAfterPage(db); }));
    }

    // 2,404 upserts: the whole page's mostly in groups, a few alone where a deletion or a
    // look-up cut a group short; the pages of 500 one a statement.
    EXPECT_GE(groupedStatements[0], 290);
    EXPECT_EQ(groupedStatements[0] * int(PelloraClipSyncDomain::RowWrite::groupRows) + singleStatements[0], 2404);
    EXPECT_LT(singleStatements[0], 40);
    EXPECT_EQ(groupedStatements[1], 0);
    EXPECT_EQ(singleStatements[1], 2404);
    ASSERT_EQ(libraries[0].size(), libraries[1].size());
    for (std::size_t i = 0; i < libraries[0].size(); ++i)
        EXPECT_EQ(libraries[0][i], libraries[1][i]) << "check " << i;
    EXPECT_EQ(libraries[0][6], "ok");
    for (const int i : {101, 106})
        EXPECT_TRUE(libraries[0][0].contains(bigPageClipId(i) + ",Again,"));
    EXPECT_FALSE(libraries[0][0].contains(bigPageClipId(203) + ","));
    EXPECT_TRUE(libraries[0][0].contains(bigPageClipId(300) + ",Back,"));
    EXPECT_TRUE(libraries[0][0].contains("mine,Mine,"));
    EXPECT_EQ(libraries[0][5], "unread");
}

TEST_F(RowDomainsTest, RefusalsReplaceOrRemoveTheRefusedRow)
{
    const PelloraClipSyncDomain clips;
    const PelloraOverlaySyncDomain overlays;
    write([&](sql::Connection& db) {
        const auto gone = pending(syncedClip("c1"));
        const auto unreadable = pending(syncedClip("c2"));
        const auto changedSince = pending(syncedClip("c3"));
        const auto overlay = pending(PelloraOverlayRecord{.id = "o1", .name = "Mine", .contentType = "image/png"});
        for (const auto& clip : {gone, unreadable, changedSince})
            sql::insert(db, clip);
        sql::insert(db, overlay);
        for (const char* key : {"c1", "c2", "c3"})
            sql::insert(db, PelloraKeptDocument{"clip_words", key, "[]", 1});

        clips.apply({.rejected = {rejection("clip", "c1", *gone.pendingMutationId, "clip_not_found"),
                                  rejection("clip", "c2", *unreadable.pendingMutationId, "invalid",
                                            serviceRow(R"({"domain":"clip","id":"c2","version":5,"deleted":false})")),
                                  rejection("clip", "c3", QUuid::createUuid(), "invalid")}},
                    db);
        overlays.apply({.rejected = {rejection("overlay", "o1", *overlay.pendingMutationId, "invalid",
                                               serviceRow(R"({"domain":"overlay","id":"o1","version":3,"deleted":false,
            "fields":{"name":"Theirs","contentType":"image/png","width":1,"height":1,"uploadState":"ready",
            "hasPreview":false,"createdAt":"t"}})"))}},
                       db);

        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM clip"), (std::vector<QString>{"c3"}));
        EXPECT_EQ(db.fetchValues<QString>("SELECT key FROM keptDocument ORDER BY key"),
                  (std::vector<QString>{"c2", "c3"}));
        const auto replaced = *PelloraLibraryStore::fetchRow<PelloraOverlayRecord>(db, "o1");
        EXPECT_EQ(replaced.name, "Theirs");
        EXPECT_FALSE(replaced.pendingMutationId);
    });
}

TEST_F(RowDomainsTest, ATakenTagNameRemovesTheTagItsLinksAndCountsANotice)
{
    const PelloraTagSyncDomain tags;
    write([&](sql::Connection& db) {
        const auto taken = pending(syncedTag("t1", "Outdoor"));
        const auto other = pending(syncedTag("t2", "Studio"));
        sql::insert(db, taken);
        sql::insert(db, other);
        sql::insert(db, PelloraClipTagRecord{.id = "c1/t1", .clipId = "c1", .tagId = "t1"});
        sql::insert(db, pending(PelloraClipTagRecord{.id = "c2/t1", .clipId = "c2", .tagId = "t1", .isDeleted = true}));
        sql::insert(db, PelloraClipTagRecord{.id = "c1/t2", .clipId = "c1", .tagId = "t2"});
        const auto row = [](const char* id, const char* name) {
            return serviceRow(QStringLiteral(R"({"domain":"tag","id":"%1","version":2,"deleted":false,
                "fields":{"name":"%2","createdAt":"t"}})").arg(id, name).toStdString());
        };
        tags.apply({.rejected = {rejection("tag", "t1", *taken.pendingMutationId, "tag_name_taken", row("t1", "x")),
                                 rejection("tag", "t2", *other.pendingMutationId, "invalid", row("t2", "Theirs"))}},
                   db);

        EXPECT_EQ(db.fetchValues<QString>("SELECT id || '=' || name FROM tag"), (std::vector<QString>{"t2=Theirs"}));
        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM clipTag"), (std::vector<QString>{"c1/t2"}));
        EXPECT_EQ(count(db, "SELECT count FROM syncNotice WHERE notice = 'tag_name_taken'"), 1);
    });
}

TEST_F(RowDomainsTest, RefusedMovesAreRecordedBeforeTheGenericRule)
{
    const PelloraVideoFolderSyncDomain folders;
    const PelloraProjectSyncDomain projects;
    write([&](sql::Connection& db) {
        auto moved = pending(syncedFolder("f1"));
        moved.parentFolderId = "f2";
        moved.parentEdited = true;
        auto movedWithoutRow = pending(syncedFolder("f3"));
        movedWithoutRow.parentFolderId = "f2";
        movedWithoutRow.parentEdited = true;
        auto renamed = pending(syncedFolder("f4"));
        renamed.nameEdited = true;
        auto project = pending(syncedProject("p1"));
        project.folderEdited = true;
        for (const auto& folder : {moved, movedWithoutRow, renamed})
            sql::insert(db, folder);
        sql::insert(db, project);
        const auto folderRow = [](const char* id) {
            return serviceRow(QStringLiteral(R"({"domain":"video_folder","id":"%1","version":4,"deleted":false,
                "fields":{"name":"Service","createdAt":"t"}})").arg(id).toStdString());
        };

        folders.apply({.rejected = {rejection("video_folder", "f1", *moved.pendingMutationId, "folder_inside_itself",
                                              folderRow("f1")),
                                    rejection("video_folder", "f3", *movedWithoutRow.pendingMutationId,
                                              "folder_inside_itself"),
                                    rejection("video_folder", "f4", *renamed.pendingMutationId, "folder_not_found",
                                              folderRow("f4"))}},
                      db);
        projects.apply({.rejected = {rejection("project", "p1", *project.pendingMutationId, "folder_not_found",
                                               serviceRow(R"({"domain":"project","id":"p1","version":4,"deleted":false,
                "fields":{"name":"Service","createdAt":"t"}})"))}},
                       db);

        const auto refusals = readFolderMoveRefusals(db);
        ASSERT_EQ(refusals.size(), 2u);
        EXPECT_EQ(refusals[0].reason, PelloraFolderMoveRefusal::Reason::insideItself);
        EXPECT_EQ(refusals[0].folderId, "f2");
        EXPECT_EQ(refusals[1].reason, PelloraFolderMoveRefusal::Reason::folderNotFound);
        EXPECT_EQ(refusals[1].folderId, std::nullopt);
        const auto folder = *PelloraLibraryStore::fetchRow<PelloraVideoFolderRecord>(db, "f1");
        EXPECT_EQ(folder.parentFolderId, std::nullopt);
        EXPECT_FALSE(folder.parentEdited || folder.nameEdited || folder.pendingMutationId);
        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM videoFolder ORDER BY id"),
                  (std::vector<QString>{"f1", "f4"}));
    });
}

TEST_F(RowDomainsTest, AResetKeepsOnlyMarkedRowsAndTheWordsOfClipsLeft)
{
    write([&](sql::Connection& db) {
        sql::insert(db, syncedProject("p1"));
        sql::insert(db, pending(syncedProject("p2")));
        sql::insert(db, syncedTag("t1"));
        auto tombstone = pending(syncedTag("t2"));
        tombstone.isDeleted = true;
        sql::insert(db, tombstone);
        sql::insert(db, syncedClip("c1"));
        sql::insert(db, pending(syncedClip("c2")));
        sql::insert(db, syncedFolder("f1"));
        sql::insert(db, PelloraClipTagRecord{.id = "c1/t1", .clipId = "c1", .tagId = "t1"});
        sql::insert(db, PelloraOverlayRecord{.id = "o1", .name = "x", .contentType = "x"});
        sql::insert(db, PelloraAccountSettingsRecord{.id = "a1"});
        for (const char* key : {"c1", "c2"})
            sql::insert(db, PelloraKeptDocument{"clip_words", key, "[]", 1});

        for (const auto& domain : libraryDomains(std::make_shared<PelloraSyncAnswers>()))
            domain->reset(db);

        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM project UNION ALL SELECT id FROM tag UNION ALL "
                                          "SELECT id FROM clip UNION ALL SELECT id FROM videoFolder UNION ALL "
                                          "SELECT id FROM clipTag UNION ALL SELECT id FROM overlay UNION ALL "
                                          "SELECT id FROM accountSettings"),
                  (std::vector<QString>{"p2", "t2", "c2"}));
        EXPECT_EQ(db.fetchValues<QString>("SELECT key FROM keptDocument"), (std::vector<QString>{"c2"}));
        for (const auto& domain : libraryDomains(std::make_shared<PelloraSyncAnswers>()))
            EXPECT_TRUE(domain->serverRowsToForget("h2", db).empty());
    });
}

TEST_F(RowDomainsTest, WithinAnAnswerAcknowledgementsComeBeforeRows)
{
    const PelloraProjectSyncDomain projects;
    write([&](sql::Connection& db) {
        auto mine = pending(syncedProject("p1", "Mine"));
        mine.nameEdited = true;
        sql::insert(db, mine);
        // The same answer acknowledges the rename and carries the service's row of equal
        // version: the row lands on the acknowledged row.
        projects.apply({.accepted = {acknowledgement("project", "p1", *mine.pendingMutationId, 4)},
                        .rows = {serviceRow(R"({"domain":"project","id":"p1","version":4,"deleted":false,
                            "fields":{"name":"As stored","script":"Added there","createdAt":"t"}})")}},
                       db);
        const auto project = *PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p1");
        EXPECT_EQ(project.name, "As stored");
        EXPECT_EQ(project.script, "Added there");
        EXPECT_EQ(project.version, 4);
    });
}

TEST_F(RowDomainsTest, SettingsKeepTheirLookThroughAcknowledgementsAndRefusals)
{
    const PelloraAccountSettingsSyncDomain settings;
    const auto look = [](const char* json) {
        return SchemaCoding::decode<PelloraAPIContract::Components::Schemas::CaptionLook>(
            json::parse(std::string_view(json)));
    };
    write([&](sql::Connection& db) {
        auto mine = pending(PelloraAccountSettingsRecord{.id = "a1", .version = 2});
        mine.defaultCaptionLook = look(R"({"font":"Inter","case":"upper","pacing":{"mode":"word","maxWords":3}})");
        sql::insert(db, mine);
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraAccountSettingsRecord>(db, "a1"), mine);
        EXPECT_EQ(json::dump(settings.change(mine, *mine.pendingMutationId).fields->toJson()),
                  R"({"defaultCaptionLook":{"font":"Inter","case":"upper","pacing":{"mode":"word","maxWords":3}}})");

        settings.apply({.accepted = {acknowledgement("account_settings", "a1", *mine.pendingMutationId, 3)}}, db);
        auto acknowledged = mine;
        acknowledged.pendingMutationId.reset();
        acknowledged.version = 3;
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraAccountSettingsRecord>(db, "a1"), acknowledged);

        auto again = pending(acknowledged);
        again.defaultCaptionLook.reset();
        PelloraLibraryStore::updateRow(db, again);
        settings.apply({.rejected = {rejection("account_settings", "a1", *again.pendingMutationId, "invalid",
                                               serviceRow(R"({"domain":"account_settings","id":"a1","version":4,
                            "deleted":false,"fields":{"defaultCaptionLook":{"font":"Serif"}}})"))}},
                       db);
        EXPECT_EQ(PelloraLibraryStore::fetchRow<PelloraAccountSettingsRecord>(db, "a1"),
                  (PelloraAccountSettingsRecord{.id = "a1", .defaultCaptionLook = look(R"({"font":"Serif"})"),
                                                .version = 4}));
    });
}
