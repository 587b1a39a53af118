// The synced edits client on real library files against the loopback stand-in: edits
// split by state in the library's order, the follower's pass every 5 s only while an edit
// is being made and the application is active, and renames written to the library.

#include "Pellora/edits/SyncedEditsClient.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraCore/testing/FakeEditsAPI.h"

#include "platform/runtime/Sleep.h"

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::testing::FakeEditsAPI;
using RUZadedaDUR::APIFailure;

namespace {

std::string editRow(const char* id, const char* cutState, const char* updatedAt)
{
    return std::string(R"({"domain":"edit","id":")") + id + R"(","version":3,"deleted":false,"fields":{"name":"Cut )" +
           id + R"(","clipIds":["c1"],"cutState":")" + cutState +
           R"(","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},)"
           R"("cutNumber":1,"documentVersion":1,"createdAt":"2025-01-01T00:00:00Z","updatedAt":")" + updatedAt + R"("}})";
}

const char* const kCutting = "1a1a1a1a-0000-4000-8000-000000000001";
const char* const kFailed = "1a1a1a1a-0000-4000-8000-000000000002";
const char* const kReady = "1a1a1a1a-0000-4000-8000-000000000003";

class SyncedEditsClientTest : public LibraryFixture {
protected:
    // A follower still waiting on the manual clock (an edit left being cut) ends here.
    ~SyncedEditsClientTest() override
    {
        edits->reset();
        runtime::test::drainEvents(10);
    }

    void open()
    {
        library->start();
        edits->start();
        openAs(accountA);
        ASSERT_TRUE(runtime::test::runUntil([&] { return edits->state().load == EditsState::Load::loaded(); }));
    }

    std::vector<QString> ids(const std::vector<Edit>& list)
    {
        std::vector<QString> result;
        for (const auto& edit : list)
            result.push_back(edit.id);
        return result;
    }

    std::size_t passes() { return service.requests("sync").size(); }

    // Moves the clock past the follower's wait and lets its pass run.
    void afterFollowInterval()
    {
        EXPECT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() > 0; }))
            << "following " << edits->isFollowing() << " processing " << edits->state().processing.size()
            << " projects " << edits->state().projects.size();
        clock->advance(SyncedEditsClient::followInterval);
        runtime::test::drainEvents(10);
    }

    std::shared_ptr<YDSync::testing::FakeLifecycle> lifecycle = std::make_shared<YDSync::testing::FakeLifecycle>();
    // The service's edit operations: created edits echo their requests; a fetched edit is
    // failed, at version 7, until a test says otherwise.
    std::shared_ptr<FakeEditsAPI> api = [] {
        auto api = std::make_shared<FakeEditsAPI>();
        Edit fetched;
        fetched.name = QStringLiteral("Cut");
        fetched.state = EditState::failed;
        fetched.version = 7;
        api->fetchAnswer = fetched;
        return api;
    }();
    std::shared_ptr<SyncedEditsClient> edits = SyncedEditsClient::create(
        library, api, nullptr, lifecycle,
        [clock = clock](std::chrono::nanoseconds duration) { return runtime::sleepFor(duration, clock); });
};

} // namespace

TEST_F(SyncedEditsClientTest, EditsAreSplitByStateInTheLibrarysOrder)
{
    EXPECT_EQ(edits->state().load, EditsState::Load::idle());
    standIn.putRow(editRow(kFailed, "failed", "2025-01-03T00:00:00Z"));
    standIn.putRow(editRow(kReady, "ready", "2025-01-02T00:00:00Z"));
    open();
    // The local read can finish before the first pass has brought the rows in.
    EXPECT_TRUE(runtime::test::runUntil(
        [&] { return edits->state().processing.size() + edits->state().projects.size() == 2; }));
    EXPECT_EQ(ids(edits->state().processing), (std::vector<QString>{kFailed}));
    EXPECT_EQ(ids(edits->state().projects), (std::vector<QString>{kReady}));
    EXPECT_FALSE(edits->isFollowing()) << "a failed edit is not followed";
}

TEST_F(SyncedEditsClientTest, TheFollowerPassesEveryFiveSecondsOnlyWhileAnEditIsMadeAndTheAppIsActive)
{
    standIn.putRow(editRow(kCutting, "cutting", "2025-01-03T00:00:00Z"));
    open();
    // Following starts once the first pass has brought the row in.
    ASSERT_TRUE(runtime::test::runUntil([&] { return edits->isFollowing(); }));

    auto before = passes();
    ASSERT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() > 0; })) << "the follower waits";
    clock->advance(std::chrono::seconds(4));
    runtime::test::drainEvents(10);
    EXPECT_EQ(passes(), before);
    clock->advance(std::chrono::seconds(1));
    EXPECT_TRUE(runtime::test::runUntil([&] { return passes() > before; }));

    // In the background it stops at once; back in front it starts over with a full wait.
    lifecycle->send(YDLifecycle::AppLifecycleEvent::background);
    EXPECT_TRUE(runtime::test::runUntil([&] { return !edits->isFollowing(); }));
    lifecycle->send(YDLifecycle::AppLifecycleEvent::inactive);
    runtime::test::drainEvents();
    EXPECT_FALSE(edits->isFollowing());
    lifecycle->send(YDLifecycle::AppLifecycleEvent::willEnterForeground);
    EXPECT_TRUE(runtime::test::runUntil([&] { return edits->isFollowing(); }));
    runtime::test::drainEvents(10);
    before = passes();
    afterFollowInterval();
    EXPECT_TRUE(runtime::test::runUntil([&] { return passes() > before; }));

    // The edit is ready on the service: the pass brings it, and the follower ends by itself.
    standIn.putRow(editRow(kCutting, "ready", "2025-01-04T00:00:00Z"));
    EXPECT_TRUE(runtime::test::runUntil([&] {
        if (clock->pendingCount() > 0)
            clock->advance(SyncedEditsClient::followInterval);
        return !edits->isFollowing();
    }));
    EXPECT_EQ(ids(edits->state().projects), (std::vector<QString>{kCutting}));
}

TEST_F(SyncedEditsClientTest, RenamingWritesOnlyAChangedCleanNameAndReportsARefusal)
{
    standIn.putRow(editRow(kReady, "ready", "2025-01-02T00:00:00Z"));
    open();
    std::vector<EditsProblem> problems;
    auto token = edits->problems().sink([&](const EditsProblem& problem) { problems.push_back(problem); });
    // The rows' first read may come before the pass has delivered them.
    ASSERT_TRUE(runtime::test::runUntil([&] { return edits->state().edit(kReady).has_value(); }));

    EXPECT_FALSE(runtime::test::runTask([this] { return edits->rename(kReady, QStringLiteral("  \n")); }));
    const auto same = runtime::test::runTask([this] { return edits->rename(kReady, QStringLiteral(" Cut %1 ").arg(kReady)); });
    ASSERT_TRUE(same);
    EXPECT_EQ(same->name, QStringLiteral("Cut %1").arg(kReady));

    const auto renamed = runtime::test::runTask([this] { return edits->rename(kReady, QStringLiteral("Final")); });
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, QStringLiteral("Final"));
    EXPECT_TRUE(runtime::test::runUntil([&] { return edits->state().projects.front().name == QStringLiteral("Final"); }));

    EXPECT_FALSE(runtime::test::runTask([this] { return edits->rename(QStringLiteral("missing"), QStringLiteral("x")); }));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front().kind, EditsProblem::Kind::renameFailed);
    EXPECT_EQ(problems.front().failure, APIFailure::server(404, QStringLiteral("not_found")));
}

TEST_F(SyncedEditsClientTest, DuplicatingAReadyEditMakesTheCopyHereAndABusyOneIsRefused)
{
    standIn.putRow(editRow(kReady, "ready", "2025-01-02T00:00:00Z"));
    standIn.putRow(editRow(kCutting, "cutting", "2025-01-03T00:00:00Z"));
    open();
    const QString copyId = QStringLiteral("2b2b2b2b-0000-4000-8000-000000000001");
    const auto copy = runtime::test::runTask([this, copyId] {
        return edits->duplicate(kReady, copyId, QStringLiteral("Copy"), YDVideoEditModel::EditProject());
    });
    EXPECT_EQ(copy.id, copyId);
    EXPECT_EQ(copy.name, QStringLiteral("Copy"));
    EXPECT_EQ(apiFailure(failureOf([this] {
                  return edits->duplicate(kCutting, QStringLiteral("2b2b2b2b-0000-4000-8000-000000000002"),
                                          QStringLiteral("Copy"), YDVideoEditModel::EditProject());
              })),
              APIFailure::server(409, QStringLiteral("edit_busy")));
}

TEST_F(SyncedEditsClientTest, DeletingLeavesTheListWithTheRowsAndAFailedWriteIsAProblem)
{
    standIn.putRow(editRow(kReady, "ready", "2025-01-02T00:00:00Z"));
    standIn.putRow(editRow(kFailed, "failed", "2025-01-03T00:00:00Z"));
    open();
    std::vector<EditsProblem> problems;
    auto token = edits->problems().sink([&](const EditsProblem& problem) { problems.push_back(problem); });
    // The rows' first read may come before the pass has delivered them.
    ASSERT_TRUE(runtime::test::runUntil([&] { return edits->state().projects.size() + edits->state().processing.size() == 2; }));

    edits->deleteEdits({QString(kReady).toUpper(), QStringLiteral("never-seen")});
    EXPECT_TRUE(runtime::test::runUntil([&] { return edits->state().projects.empty(); }));
    EXPECT_EQ(ids(edits->state().processing), (std::vector<QString>{kFailed}));
    EXPECT_TRUE(problems.empty());

    signOut();
    runtime::test::drainEvents();
    edits->deleteEdits({kFailed});
    ASSERT_TRUE(runtime::test::runUntil([&] { return !problems.empty(); }));
    EXPECT_EQ(problems.front().kind, EditsProblem::Kind::failed);
    EXPECT_EQ(problems.front().failure, APIFailure::signedOut());
}

TEST_F(SyncedEditsClientTest, NewEditsOfAVideoOnlyOnThisMacWaitForAPassAndFailOfflineWhenItStaysLocal)
{
    open();
    NewEdit request;
    request.id = QStringLiteral("3c3c3c3c-0000-4000-8000-000000000001");
    request.name = QStringLiteral("Cut");

    // Without a video, or with one the service knows, the edits go at once, and come back
    // once a pass has brought what the service made into the library.
    const auto passesBefore = passes();
    const auto made = runtime::test::runTask([this, request] { return edits->create({request}); });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front().id, request.id);
    EXPECT_EQ(api->created, (std::vector<std::size_t>{1}));
    EXPECT_EQ(passes(), passesBefore + 1) << "accepted edits wait for one library pass";
    api->created.clear();

    // A video made here that no pass can bring to the service.
    service.answerError("sync", 503, "api_unavailable");
    const auto store = *library->librarySubject.value();
    const auto video = runtime::test::runTask([store] {
        return store.createProject(QUuid::createUuid(), QStringLiteral("Trip"), std::nullopt, QStringLiteral("2026-01-01T00:00:00Z"));
    });
    request.groupId = video.id;
    auto creating = runtime::spawnOnMain([this, request] { return edits->create({request}); });
    runtime::test::runUntil([&] { return creating.isFinished() || clock->pendingCount() > 0; });
    clock->advance(std::chrono::seconds(10));
    runtime::test::runUntil([&] { return creating.isFinished(); });
    EXPECT_EQ(apiFailure(failureOf([&]() -> runtime::Task<void> { co_await creating.value(); })), APIFailure::offline());
    EXPECT_TRUE(api->created.empty()) << "nothing is sent for a video the service does not know";
}

TEST_F(SyncedEditsClientTest, ARedoGoesOnlyForAnEditStillFailedAndOneAtATime)
{
    open();
    std::vector<EditsProblem> problems;
    auto token = edits->problems().sink([&](const EditsProblem& problem) { problems.push_back(problem); });

    auto first = runtime::spawnOnMain([this] { return edits->redo(kFailed, {}, std::nullopt, {}); });
    EXPECT_FALSE(runtime::test::runTask([this] { return edits->redo(kFailed, {}, std::nullopt, {}); }))
        << "a second redo of the same edit waits for nothing and sends nothing";
    EXPECT_TRUE(runtime::test::runUntilDone(first));
    EXPECT_EQ(api->redone, (std::vector<std::pair<QString, std::int64_t>>{{kFailed, 7}}));

    api->fetchAnswer->state = EditState::ready;
    EXPECT_FALSE(runtime::test::runTask([this] { return edits->redo(kCutting, {}, std::nullopt, {}); }));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front().failure, APIFailure::server(409, QStringLiteral("edit_changed")));
    EXPECT_EQ(api->redone.size(), 1u);
}

// A service stalled on a long take fails the passes: an edit it took is listed from its
// answer on all the same, followed every 5 s, until the rows say what became of it.
TEST_F(SyncedEditsClientTest, AStartedEditIsListedFromItsAnswerUntilTheRowsHoldIt)
{
    open();
    const std::size_t failing = 3;
    service.failNext("sync", {.status = 503, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("api_unavailable")},
                     int(failing));
    const auto passesBefore = passes();
    NewEdit request;
    request.id = QStringLiteral("4d4d4d4d-0000-4000-8000-000000000001");
    request.name = QStringLiteral("Long take");
    const auto made = runtime::test::runTask([this, request] { return edits->create({request}); });
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(ids(edits->state().processing), std::vector<QString>{request.id}) << "listed from the service's answer";
    EXPECT_EQ(edits->state().processing.front().state, EditState::transcribing);

    // The passes fail; the edit stays, and the follower asks again at its own cadence.
    while (passes() < passesBefore + failing) {
        afterFollowInterval();
        ASSERT_TRUE(edits->isFollowing());
        ASSERT_EQ(ids(edits->state().processing), std::vector<QString>{request.id});
    }

    // The service answers again, its row saying the edit is being cut: one edit, the row's.
    standIn.putRow(editRow("4d4d4d4d-0000-4000-8000-000000000001", "cutting", "2025-01-05T00:00:00Z"));
    afterFollowInterval();
    ASSERT_TRUE(runtime::test::runUntil([&] { return edits->state().processing.front().state == EditState::cutting; }));
    EXPECT_EQ(ids(edits->state().processing), std::vector<QString>{request.id});
    EXPECT_TRUE(edits->state().projects.empty());
}

// Awaited for a ping, an edit being cut keeps the follower at its cadence with every
// window away; told not to, or quitting, it stops.
TEST_F(SyncedEditsClientTest, FollowedWhileAwayTheFollowerKeepsItsCadenceInTheBackground)
{
    standIn.putRow(editRow(kCutting, "cutting", "2025-01-03T00:00:00Z"));
    open();
    ASSERT_TRUE(runtime::test::runUntil([&] { return edits->isFollowing(); }));
    edits->followWhileAway(true);
    lifecycle->send(YDLifecycle::AppLifecycleEvent::background);
    runtime::test::drainEvents(10);
    EXPECT_TRUE(edits->isFollowing());
    for (int cycle = 0; cycle < 2; ++cycle) {
        const auto before = passes();
        afterFollowInterval();
        EXPECT_TRUE(runtime::test::runUntil([&] { return passes() > before; })) << "cycle " << cycle;
    }

    edits->followWhileAway(false);
    EXPECT_FALSE(edits->isFollowing()) << "away and not awaited";
    edits->followWhileAway(true);
    EXPECT_TRUE(edits->isFollowing()) << "awaited again while away";
    lifecycle->send(YDLifecycle::AppLifecycleEvent::willTerminate);
    EXPECT_TRUE(runtime::test::runUntil([&] { return !edits->isFollowing(); }));
    edits->followWhileAway(true);
    EXPECT_FALSE(edits->isFollowing()) << "quitting stops it for good";
}
