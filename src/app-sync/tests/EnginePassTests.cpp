// The library's domains in real passes of the sync engine through its fake transport:
// a refused folder move reaches its row and the list of refusals in the same pass.

#include "YDSync/testing/SyncTesting.h"
#include "app-sync/PelloraFolderMoveRefusal.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/PelloraLibraryStore.h"
#include "app-sync/testing/FakeLibraryService.h"
#include "app-sync/testing/LibraryTesting.h"
#include "platform/runtime/testing/RunTask.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace AppSync;
using namespace AppSync::testing;
using namespace std::chrono_literals;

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
    YDSync::SyncEngine::Dependencies dependencies;
    dependencies.database = pool;
    dependencies.transport = transport;
    dependencies.domains = libraryDomains(std::make_shared<PelloraSyncAnswers>());
    dependencies.reachability = std::make_shared<YDSync::testing::FakeReachability>();
    dependencies.lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
    auto engine = YDSync::SyncEngine::create(dependencies);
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
