// The library's domains in real passes of the sync engine through its fake transport:
// a refused folder move reaches its row and the list of refusals in the same pass; an
// edit made between two pages of a pass goes out in that pass; a row past its limits
// leaves nothing in the library, and one whose name is past its bound comes with the name
// cut.

#include "YDSync/SyncStores.h"
#include "YDSync/testing/SyncTesting.h"
#include "app-sync/PelloraFolderMoveRefusal.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/testing/FakeLibraryService.h"
#include "app-sync/testing/LibraryTesting.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/runtime/testing/RunTask.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace AppSync;
using namespace AppSync::testing;
using namespace std::chrono_literals;

namespace {

// An engine over the library's domains, speaking through `transport`.
std::shared_ptr<YDSync::SyncEngine> libraryEngine(const std::shared_ptr<sql::DatabasePool>& pool,
                                                  const std::shared_ptr<YDSync::testing::FakeTransport>& transport)
{
    YDSync::SyncEngine::Dependencies dependencies;
    dependencies.database = pool;
    dependencies.transport = transport;
    dependencies.domains = libraryDomains(std::make_shared<PelloraSyncAnswers>());
    dependencies.reachability = std::make_shared<YDSync::testing::FakeReachability>();
    dependencies.lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
    return YDSync::SyncEngine::create(dependencies);
}

} // namespace

TEST(EnginePass, AFolderMovedInsideItselfIsRefusedRecordedAndPutBack)
{
    QTemporaryDir folder;
    auto pool = openLibrary(folder.filePath("library.sqlite"));
    FakeLibraryService service;
    service.put("video_folder", "f1",
                YDSync::SyncJSON::object({{"name", YDSync::SyncJSON::string("Parent")},
                                          {"createdAt", YDSync::SyncJSON::string("t")}}));
    service.put("video_folder", "f2",
                YDSync::SyncJSON::object({{"name", YDSync::SyncJSON::string("Child")},
                                          {"parentFolderId", YDSync::SyncJSON::string("f1")},
                                          {"createdAt", YDSync::SyncJSON::string("t")}}));

    auto transport = std::make_shared<YDSync::testing::FakeTransport>();
    transport->handler = [&](const YDSync::SyncRequest& request) { return service.answer(request); };
    auto engine = libraryEngine(pool, transport);
    std::vector<YDSync::SyncPassReport> reports;
    auto token = engine->reports().sink([&](const YDSync::SyncPassReport& report) { reports.push_back(report); });
    engine->start();
    ASSERT_TRUE(runtime::test::runUntil([&] { return reports.size() == 1; }, 20s));

    // Move the parent into its own child.
    const QUuid mark = QUuid::createUuid();
    pool->writeSync([&](sql::Connection& db) {
        auto parent = *PelloraLibraryStore::fetchRow<PelloraVideoFolderRecord>(db, "f1");
        parent.parentFolderId = "f2";
        parent.parentEdited = true;
        parent.pendingMutationId = mark;
        PelloraLibraryStore::updateRow(db, parent);
    });
    service.refusals[mark] = "folder_inside_itself";
    engine->requestPass();
    ASSERT_TRUE(runtime::test::runUntil([&] { return reports.size() == 2; }, 20s));
    EXPECT_EQ(reports.back().outcome, YDSync::SyncPassOutcome::idle);
    EXPECT_EQ(reports.back().rejected.at("folder_inside_itself"), 1);

    pool->readSync([](sql::Connection& db) {
        const auto parent = *PelloraLibraryStore::fetchRow<PelloraVideoFolderRecord>(db, "f1");
        EXPECT_EQ(parent.parentFolderId, std::nullopt);
        EXPECT_FALSE(parent.parentEdited);
        EXPECT_FALSE(parent.pendingMutationId);
        EXPECT_EQ(readFolderMoveRefusals(db),
                  (std::vector<PelloraFolderMoveRefusal>{{1, PelloraFolderMoveRefusal::Reason::insideItself, "f2"}}));
    });
    runtime::test::runTask([engine] { return engine->stop(); }, 20s);
}

TEST(EnginePass, AnEditMadeBetweenTwoPagesIsPushedInThatPassAndWins)
{
    QTemporaryDir folder;
    auto pool = openLibrary(folder.filePath("library.sqlite"));
    FakeLibraryService service;
    service.seedProjects(3);
    service.pageSize = 2;

    const QUuid mark = QUuid::createUuid();
    const auto readProject = [&] {
        return pool->readSync(
            [](sql::Connection& db) { return *PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p000"); });
    };
    std::vector<std::size_t> changesSent;
    auto transport = std::make_shared<YDSync::testing::FakeTransport>();
    transport->handler = [&](const YDSync::SyncRequest& request) {
        changesSent.push_back(request.changes.size());
        if (changesSent.size() == 2) {
            // The first page is stored; the user renames one of its projects, and the
            // page about to come carries the service's own rename of it.
            pool->writeSync([&](sql::Connection& db) {
                auto project = *PelloraLibraryStore::fetchRow<PelloraProjectRecord>(db, "p000");
                project.name = "Local";
                project.nameEdited = true;
                project.pendingMutationId = mark;
                PelloraLibraryStore::updateRow(db, project);
            });
            service.put("project", "p000",
                        YDSync::SyncJSON::object({{"name", YDSync::SyncJSON::string("Service")},
                                                  {"createdAt", YDSync::SyncJSON::string("2025-01-01T00:00:00Z")}}));
        } else if (changesSent.size() == 3) {
            // That page left the pending row alone.
            const auto project = readProject();
            EXPECT_EQ(project.name, "Local");
            EXPECT_EQ(project.pendingMutationId, mark);
        }
        return service.answer(request);
    };
    auto engine = libraryEngine(pool, transport);
    std::vector<YDSync::SyncPassReport> reports;
    auto token = engine->reports().sink([&](const YDSync::SyncPassReport& report) { reports.push_back(report); });
    engine->start();
    ASSERT_TRUE(runtime::test::runUntil([&] { return reports.size() == 1; }, 20s));

    // The edit went out in the same pass, right after the page it came between.
    EXPECT_EQ(changesSent, (std::vector<std::size_t>{0, 0, 1}));
    EXPECT_EQ(reports.front().outcome, YDSync::SyncPassOutcome::idle);
    const auto project = readProject();
    EXPECT_EQ(project.name, "Local");
    EXPECT_FALSE(project.pendingMutationId);
    EXPECT_FALSE(project.nameEdited);
    EXPECT_EQ(project.version, 3);
    EXPECT_EQ(service.row("project", "p000")->fields->member("name")->stringValue(), "Local");
    runtime::test::runTask([engine] { return engine->stop(); }, 20s);
}

// A video whose name is megabytes long arrives with its name cut to its bound (logged
// once), and the engine's copy of the service's row holds it cut too; a video whose
// script is megabytes long is refused (logged, not shown), and nothing of it is written:
// not the table, not the engine's copy. So the library's files stay small, and the
// neighbour arrives as ever.
TEST(EnginePass, AServiceRowPastItsLimitsIsNeverWritten)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("library.sqlite");
    auto pool = openLibrary(path);
    FakeLibraryService service;
    const auto project = [](const QString& name, const QString& script) {
        return YDSync::SyncJSON::object({{"name", YDSync::SyncJSON::string(name)},
                                         {"script", YDSync::SyncJSON::string(script)},
                                         {"createdAt", YDSync::SyncJSON::string("2025-01-01T00:00:00Z")}});
    };
    service.put("project", "p-long-name", project(QString(8 * 1024 * 1024, u'x'), "Say it."));
    service.put("project", "p-long-script", project("Long", QString(8 * 1024 * 1024, u'x')));
    service.put("project", "p-fine", project("Fine", "Say it."));

    auto transport = std::make_shared<YDSync::testing::FakeTransport>();
    transport->handler = [&](const YDSync::SyncRequest& request) { return service.answer(request); };
    auto engine = libraryEngine(pool, transport);
    std::vector<YDSync::SyncPassReport> reports;
    auto token = engine->reports().sink([&](const YDSync::SyncPassReport& report) { reports.push_back(report); });
    runtime::test::LogCapture log;
    engine->start();
    ASSERT_TRUE(runtime::test::runUntil([&] { return reports.size() == 1; }, 20s));
    EXPECT_EQ(reports.front().outcome, YDSync::SyncPassOutcome::idle);
    runtime::test::runTask([engine] { return engine->stop(); }, 20s);

    EXPECT_EQ(log.count("Cut the service's project row p-long-name: its name held 8388608 UTF-16 units, more than 200"), 1);
    EXPECT_EQ(log.count("Refused the service's project row p-long-script: its script holds 8388608 UTF-16 units, more than 20000"),
              1);
    pool->readSync([](sql::Connection& db) {
        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM project ORDER BY id"),
                  (std::vector<QString>{"p-fine", "p-long-name"}));
        EXPECT_EQ(db.fetchValue<QString>("SELECT name FROM project WHERE id = 'p-long-name'"), QString(200, u'x'));
        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM ydSyncServerRow ORDER BY id"),
                  (std::vector<QString>{"p-fine", "p-long-name"}));
        EXPECT_EQ(db.fetchValues<QString>("SELECT id FROM ydSyncUnreadableRow"), (std::vector<QString>{"p-long-script"}));
        const auto copy = YDSync::SyncServerRows::row("project", "p-long-name", db);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->fields->member("name")->stringValue(), QString(200, u'x'));
    });
    pool->close();
    qint64 written = 0;
    for (const QString& name : {path, path + "-wal"})
        written += QFileInfo(name).size();
    EXPECT_LT(written, 1024 * 1024);
}
