// The edit stores through a whole sync session against the loopback stand-in speaking
// the real sync operation: a rename reaches the service, a copy is made there or
// discarded with its notice, and a save is taken or refused.

#include "YDSync/testing/SyncTesting.h"
#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraEditCopyRecord.h"
#include "app-sync/PelloraEditorStore.h"
#include "app-sync/PelloraEditsStore.h"
#include "app-sync/PelloraSyncSession.h"
#include "app-sync/SyncNotice.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/testing/EditsAndSyncStandIn.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace AppSync;
using namespace std::chrono_literals;
namespace Testing = PelloraAPIContract::Testing;

namespace {

// The account is taken by value so that the coroutine keeps its own copy after the caller's
// temporary is gone.
runtime::Task<std::optional<QUuid>> signedIn(QUuid account)
{
    co_return account;
}

// The versions later checks count from: the document starts at 4, so the first save taken makes it
// 5 and the second 6.
constexpr const char* kSourceRow = R"({"domain":"edit","id":"5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f","version":3,
    "deleted":false,"fields":{"name":"Launch cut","clipIds":["c1"],"cutState":"ready","options":{"auto":true,
    "overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},"cutNumber":2,"documentVersion":4,
    "createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"}})";
const QString kSource = QStringLiteral("5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f");

class StoresOverServiceTest : public ::testing::Test {
protected:
    // The source row is put on the service before the session starts and syncs, so each test
    // begins with that edit already in the local library.
    void SetUp() override
    {
        PelloraSyncSession::Dependencies dependencies;
        dependencies.environment = QStringLiteral("production");
        dependencies.root = root.path();
        dependencies.accountID = [] { return signedIn(QUuid::fromString(QStringLiteral("{2b9c1d2e-3f40-4a5b-8c6d-7e8f90a1b2c3}"))); };
        dependencies.client = AppSync::testing::loopbackAPI(service.origin());
        dependencies.reachability = std::make_shared<YDSync::testing::FakeReachability>();
        dependencies.lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
        // Nothing here advances the manual clock, so a retry sleeping on it would not wake; with
        // zero retries a failed request ends the attempt instead.
        dependencies.retryPolicy.sleep = YDSync::SyncRetryPolicy::sleepingOn(clock);
        dependencies.retryPolicy.maximumRetries = 0;
        session = std::make_shared<PelloraSyncSession>(dependencies);
        library.putRow(kSourceRow);
        database = runtime::test::runTask([session = session] { return session->start(); }, 20s);
        sync();
    }
    void TearDown() override
    {
        // Stopping comes first and the teardown is then waited for, so the session is done with
        // its files before the temporary folder is removed.
        session->stop();
        runtime::test::runTask([session = session] { return session->waitForTeardown(); }, 20s);
    }

    // A refused change still has to end in an idle status: the tests with a refused copy and a
    // busy edit sync through here too.
    void sync()
    {
        const auto status = runtime::test::runTask([session = session] { return session->syncAndWait(); }, 20s);
        EXPECT_EQ(status, YDSync::SyncStatus::idle);
    }
    template <class T>
    T await(runtime::Task<T> task)
    {
        auto shared = std::make_shared<runtime::Task<T>>(std::move(task));
        return runtime::test::runTask([shared]() -> runtime::Task<T> { return std::move(*shared); }, 20s);
    }
    // Gives an empty object for a row without fields and a null value when the service has no such
    // row.
    json::Json serviceFields(const QString& id)
    {
        const auto row = library.rowJSON("edit", id.toStdString());
        return row ? json::parse(*row).value("fields", json::Json::object()) : json::Json();
    }

    Testing::ServiceStandIn service;
    Testing::EditsAndSyncStandIn library{service};
    QTemporaryDir root;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<PelloraSyncSession> session;
    std::shared_ptr<sql::DatabasePool> database;
};

TEST_F(StoresOverServiceTest, aRenameReachesTheServiceAndComesBackAcknowledged)
{
    PelloraEditsStore edits(database);
    // The row arrived with a lower-case id, so finding it by the upper-case one shows that the
    // lookup does not depend on case.
    ASSERT_TRUE(await(edits.edit(kSource.toUpper())));
    await(edits.rename(kSource, QStringLiteral("Final cut")));
    sync();
    EXPECT_EQ(serviceFields(kSource).value("name", ""), "Final cut");
    const auto edit = await(edits.edit(kSource));
    EXPECT_EQ(edit->name, QStringLiteral("Final cut"));
    // The local name would read the same before any sync; no pending edits left is what shows that
    // the service's acknowledgement was applied.
    EXPECT_EQ(database->readSync([](sql::Connection& db) { return pendingEditCount(db); }), 0);
}

TEST_F(StoresOverServiceTest, aCopyIsMadeOnTheServiceOrDiscardedWithItsNotice)
{
    PelloraEditsStore edits(database);
    const QString made = QStringLiteral("6b1e4f9d-2a3c-4d5e-8f70-1a2b3c4d5e6f");
    const QString refused = QStringLiteral("7c2f5a0e-3b4d-4e6f-9081-2b3c4d5e6f70");
    EXPECT_EQ(await(edits.makeCopy(kSource, made, QStringLiteral("Copy"), R"({"v":1})", QStringLiteral("now"))).kind,
              PelloraEditCopy::Case::made);
    sync();
    // The copy row goes after either answer, as the refused copy below shows, so the service's own
    // row and document are checked to prove this one was made.
    EXPECT_FALSE(await(edits.hasCopy(made)));
    EXPECT_EQ(serviceFields(made).value("name", ""), "Copy");
    EXPECT_EQ(library.documentJSON(made.toStdString()), R"({"v":1})");

    // The source goes on the service before the next copy reaches it: refused.
    await(edits.makeCopy(kSource, refused, QStringLiteral("Too late"), "{}", QStringLiteral("now")));
    // Version 9 is above the source's 3, so the deletion counts as newer. It is put there after
    // makeCopy, while the local library still has the source, so the refusal comes from the
    // service during the sync.
    library.putRow(R"({"domain":"edit","id":"5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f","version":9,"deleted":true})");
    sync();
    EXPECT_FALSE(await(edits.edit(refused)));
    EXPECT_FALSE(await(edits.hasCopy(refused)));
    // One refusal gives a count of one; the copy made earlier added nothing to this notice.
    EXPECT_EQ(database->readSync([](sql::Connection& db) {
                  return db.fetchValue<std::int64_t>(QStringLiteral("SELECT count FROM syncNotice WHERE notice = ?"),
                                                     {toRaw(PelloraSyncNotice::editCopyRefused)});
              }),
              1);
    EXPECT_FALSE(library.rowJSON("edit", refused.toStdString()));
}

TEST_F(StoresOverServiceTest, aSaveIsTakenAtTheServicesDocumentVersionEvenOnAnOldBase)
{
    PelloraEditorStore editor(database);
    auto timeline = await(editor.timeline(kSource));
    ASSERT_TRUE(timeline);
    // The timeline exists as soon as the edit row does, but it has no project until one has been
    // kept locally.
    EXPECT_FALSE(timeline->project);
    EXPECT_EQ(await(editor.saveTimeline(kSource, R"({"cuts":1})", timeline->baseDocumentVersion, 2)).kind,
              PelloraTimelineSave::Case::kept);
    sync();
    EXPECT_EQ(library.documentJSON(kSource.toStdString()), R"({"cuts":1})");
    timeline = await(editor.timeline(kSource));
    // Acknowledged at the document's new version, so the kept save reads as current.
    EXPECT_EQ(timeline->project, QByteArray(R"({"cuts":1})"));
    EXPECT_TRUE(timeline->isCurrent);
    EXPECT_EQ(timeline->edit.documentVersion, 5);
    EXPECT_EQ(timeline->baseDocumentVersion, 5);
    // A save taken on the current version leaves no answer behind, since there is nothing to tell
    // the user.
    EXPECT_FALSE(await(editor.answeredSave(kSource)));

    // A save based on an old version is taken, and its answer says it replaced a newer one.
    await(editor.saveTimeline(kSource, R"({"cuts":2})", 4, 2));
    sync();
    EXPECT_EQ(library.documentJSON(kSource.toStdString()), R"({"cuts":2})");
    // The base was 4 while the service already stood at 5. The save is taken all the same, moves
    // the document to 6 and is reported through replacedNewer with no refusal.
    const auto answer = await(editor.answeredSave(kSource));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->replacedNewer);
    EXPECT_FALSE(answer->refusal);
    await(editor.dismissAnswer(kSource, *answer));
    EXPECT_FALSE(await(editor.answeredSave(kSource)));
    EXPECT_EQ(await(editor.timeline(kSource))->baseDocumentVersion, 6);

    // While the edit is being cut again on the service, a save is refused as busy.
    auto cutting = json::parse(*library.rowJSON("edit", kSource.toStdString()));
    // Changed on a copy of the service's row, with the version raised by one so that the row
    // counts as newer in the next sync.
    cutting["fields"]["cutState"] = "cutting";
    cutting["version"] = cutting["version"].get<std::int64_t>() + 1;
    // Base 6 is the current version, so the base cannot be why this save is refused. It is kept
    // before the service row turns to cutting, which leaves the refusal to the service.
    await(editor.saveTimeline(kSource, R"({"cuts":3})", 6, 2));
    library.putRow(json::dump(cutting));
    sync();
    const auto refused = await(editor.answeredSave(kSource));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->refusal, QStringLiteral("edit_busy"));
    // The refused project did not reach the service's document, which still holds the second save.
    EXPECT_EQ(library.documentJSON(kSource.toStdString()), R"({"cuts":2})");
}

} // namespace
