#include "YDAutoEdits/models/LiveEditsClient.h"
#include "PelloraCore/testing/FakeEditsAPI.h"
#include "foundation/YDLifecycle/testing/FakeLifecycle.h"

#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/Recorder.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using namespace std::chrono_literals;
using PelloraCore::testing::FakeEditsAPI;
using RUZadedaDUR::APIFailure;
using runtime::test::runTask;

namespace {

// Lets every task that is due run to its next wait (chains of hops included).
void drainLiveEvents()
{
    runtime::test::drainEvents(30);
}

Edit liveEdit(const QString& id, EditState state = EditState::ready, const QString& name = {})
{
    Edit e;
    e.id = id;
    // An empty name falls back to the id, so liveEdit("A") is also named "A".
    e.name = name.isEmpty() ? id : name;
    e.state = state;
    // The redo test expects this number in the call "redo E v3", so the two must change together.
    e.version = 3;
    return e;
}

// Keeps order and repeats, so comparing the result checks where each edit stands as well as which
// edits are there.
std::vector<QString> liveIds(const std::vector<Edit>& edits)
{
    std::vector<QString> out;
    for (const Edit& e : edits)
        out.push_back(e.id);
    return out;
}

// GoogleTest builds a new fixture for each test, so the call log, saved settings and recorders
// start empty every time.
class LiveEditsClientTest : public ::testing::Test {
protected:
    // The recorders are attached only after start has drained, so they see what a test causes and
    // not anything sent during startup. A second call in one test builds a new client over the
    // same fakes and replaces both tokens.
    std::shared_ptr<LiveEditsClient> started()
    {
        auto client = LiveEditsClient::create({.api = api, .lifecycle = lifecycle, .defaults = defaults, .clock = clock});
        client->start();
        drainLiveEvents();
        problemsToken = problems.attach(client->problems());
        finishedToken = finished.attach(client->finished());
        return client;
    }
    // Returns once the refresh has ended, which need not mean success: with listFailure set
    // beforehand, the client comes back with a failed load.
    std::shared_ptr<LiveEditsClient> loaded()
    {
        auto client = started();
        runTask([client]() -> runtime::Task<void> { co_await client->refresh(); });
        return client;
    }

    std::shared_ptr<FakeEditsAPI> api = std::make_shared<FakeEditsAPI>();
    std::shared_ptr<YDLifecycle::testing::FakeLifecycle> lifecycle = std::make_shared<YDLifecycle::testing::FakeLifecycle>();
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    // Time stands still until a test calls advance, so polls cannot fire by themselves during a
    // drain.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    runtime::test::Recorder<EditsProblem> problems;
    runtime::test::Recorder<std::vector<Edit>> finished;
    // Declared after the recorders, so the tokens are destroyed before the objects they are
    // attached to.
    runtime::AnyCancellable problemsToken, finishedToken;
};

} // namespace

TEST_F(LiveEditsClientTest, StartRestoresOnlyAValidSavedSortAndLoadsNothing)
{
    // The match is case-sensitive: "newest" is restored, while "Newest" is not recognised and
    // leaves the default, lastEdited.
    for (const auto& [saved, want] : {std::pair{"newest", EditsSortOption::newest},
                                      std::pair{"Newest", EditsSortOption::lastEdited}}) {
        // The value must be saved before started() builds the client, because it is picked up
        // during startup.
        defaults->set(LiveEditsClient::sortKey, QString(saved));
        EXPECT_EQ(started()->state().sort, want) << saved;
    }
    EXPECT_TRUE(api->calls.empty());
}

TEST_F(LiveEditsClientTest, AReloadReadsFivePagesOfProcessingAndSharesOneRun)
{
    // 420 entries would fill seven pages of 60, so stopping after five is the client's own limit
    // and not the end of the list. The ids repeat after p249, so the 300 entries read are p0 to
    // p249 followed by p0 to p49 again.
    for (int i = 0; i < 7 * 60; ++i)
        api->processing.push_back(liveEdit(QString("p%1").arg(i % 250), EditState::failed));
    for (int i = 0; i < 40; ++i)
        api->projects.push_back(liveEdit(QString("r%1").arg(i)));
    auto client = started();
    api->holdsListsAndRedos = true;
    auto first = runtime::spawnOnMain([client]() -> runtime::Task<void> { co_await client->refresh(); });
    // Spawned before the first run can get an answer, so it has to join that run. A run of its own
    // would show up as a second "list projects -".
    auto second = runtime::spawnOnMain([client]() -> runtime::Task<void> { co_await client->refresh(); });
    drainLiveEvents();
    EXPECT_EQ(client->state().load, EditsState::Load::loading());
    EXPECT_TRUE(client->state().isRefreshing);
    api->holdsListsAndRedos = false;
    // Requests already held wait for releaseAll even after the flag is cleared. Draining lets the
    // client act on the answers, so the loop repeats until nothing is held.
    while (!api->held.empty()) {
        api->releaseAll();
        drainLiveEvents();
    }
    runtime::test::runUntilDone(first);
    runtime::test::runUntilDone(second);
    EXPECT_EQ(std::count(api->calls.begin(), api->calls.end(), "list projects -"), 1);
    // This count is what proves the limit: reading all seven pages would still leave 250 distinct
    // edits.
    EXPECT_EQ(std::count_if(api->calls.begin(), api->calls.end(), [](const QString& c) { return c.startsWith("list processing"); }), 5);
    const EditsState state = client->state();
    EXPECT_EQ(state.processing.size(), 250u); // 300 read, repeats dropped
    EXPECT_EQ(state.projects.size(), 30u);
    // The first page takes 30 of the 40 projects, so a cursor for the other ten must remain.
    EXPECT_EQ(state.projectsCursor, (EditsCursor{"k", "30"}));
    EXPECT_EQ(state.load, EditsState::Load::loaded());
    EXPECT_FALSE(state.isRefreshing);
}

TEST_F(LiveEditsClientTest, FailuresGoToTheLoadFirstAndToProblemsOnceLoaded)
{
    // Set before the first refresh, so there is no earlier content to keep and the error becomes
    // the load state itself.
    api->listFailure = APIFailure::offline();
    auto client = loaded();
    EXPECT_EQ(client->state().load, EditsState::Load::failed(APIFailure::offline()));
    EXPECT_TRUE(problems.snapshot().empty());

    // A successful refresh is needed here to turn the failed load into a loaded one; only then
    // does the next failure go to problems and leave the list as it was.
    api->listFailure.reset();
    api->projects = {liveEdit("a")};
    runTask([client]() -> runtime::Task<void> { co_await client->refresh(); });
    api->listFailure = APIFailure::server(500);
    runTask([client]() -> runtime::Task<void> { co_await client->refresh(); });
    EXPECT_EQ(client->state().load, EditsState::Load::loaded());
    EXPECT_EQ(liveIds(client->state().projects), std::vector<QString>{"a"});
    // One entry for the whole reload, although a reload asks for both projects and processing.
    EXPECT_EQ(problems.snapshot(), std::vector<EditsProblem>{EditsProblem::failed(APIFailure::server(500))});
}

TEST_F(LiveEditsClientTest, ASortChangeDropsThePageUnderWayAndIsSaved)
{
    for (int i = 0; i < 70; ++i)
        api->projects.push_back(liveEdit(QString("r%1").arg(i)));
    auto client = loaded();
    client->setSort(EditsSortOption::lastEdited); // the current sort: nothing
    api->holdsListsAndRedos = true;
    client->loadMore();
    client->loadMore(); // a page is under way: no second request
    drainLiveEvents();
    EXPECT_EQ(std::count(api->calls.begin(), api->calls.end(), "list projects 30"), 1);
    client->setSort(EditsSortOption::newest);
    // Checked before any drain: setSort empties the list itself and does not wait for the new
    // first page.
    EXPECT_TRUE(client->state().projects.empty());
    EXPECT_EQ(defaults->value<QString>(LiveEditsClient::sortKey), QStringLiteral("newest"));
    api->holdsListsAndRedos = false;
    while (!api->held.empty()) {
        api->releaseAll();
        drainLiveEvents();
    }
    drainLiveEvents();
    // The old page is released along with the new request. Had its rows been added, there would be
    // more than 30 projects, or r30 could stand in front of r0.
    EXPECT_EQ(client->state().projects.size(), 30u);
    EXPECT_EQ(client->state().projects.front().id, "r0");
    EXPECT_EQ(client->state().sort, EditsSortOption::newest);
}

TEST_F(LiveEditsClientTest, CreatedEditsLeadTheirListsAndANeverLoadedStoreReloads)
{
    // Uses started() and not loaded(), because the reload after a create is expected here of a
    // client that has never loaded.
    auto client = started();
    api->holdsListsAndRedos = true; // the background reload waits, so the lists show the answers alone
    auto creating = runtime::spawnOnMain([client]() -> runtime::Task<std::vector<Edit>> {
        co_return co_await client->create({NewEdit{.id = "A", .name = "A"}, NewEdit{.id = "B", .name = "B"}});
    });
    EXPECT_EQ(liveIds(runtime::test::runUntilDone(creating)), (std::vector<QString>{"A", "B"}));
    // The answer keeps the requested order A, B, but the list shows B first, as if each edit were
    // put in front in turn.
    EXPECT_EQ(liveIds(client->state().processing), (std::vector<QString>{"B", "A"}));
    drainLiveEvents();
    EXPECT_EQ(api->calls.back(), "list processing -"); // the reload started by itself
    api->holdsListsAndRedos = false;
    // The reload brings the order A, B, which replaces the local B, A; the last expectation of
    // this test relies on that.
    api->processing = {liveEdit("A", EditState::transcribing), liveEdit("B", EditState::transcribing)};
    while (!api->held.empty()) {
        api->releaseAll();
        drainLiveEvents();
    }
    EXPECT_EQ(client->state().load, EditsState::Load::loaded());

    api->writeFailure = APIFailure::server(403);
    // A refused create throws to its caller, and C leaves no trace in the list.
    EXPECT_THROW(runTask([client]() -> runtime::Task<std::vector<Edit>> {
                     co_return co_await client->create({NewEdit{.id = "C"}});
                 }),
                 APIFailure);
    EXPECT_EQ(liveIds(client->state().processing), (std::vector<QString>{"A", "B"}));
}

TEST_F(LiveEditsClientTest, RedoIsOnePerEditAndAConflictShowsTheLatest)
{
    api->processing = {liveEdit("E", EditState::failed)};
    auto client = loaded();
    api->holdsListsAndRedos = true;
    auto first = runtime::spawnOnMain([client]() -> runtime::Task<bool> {
        co_return co_await client->redo("E", EditOptions{._auto = true}, std::nullopt, {});
    });
    drainLiveEvents();
    // Ends with false while the first redo is still held, so it neither waits for that one nor
    // sends a request.
    EXPECT_FALSE(runTask([client]() -> runtime::Task<bool> {
        co_return co_await client->redo("E", EditOptions{}, std::nullopt, {});
    }));
    api->holdsListsAndRedos = false;
    api->releaseAll();
    EXPECT_TRUE(runtime::test::runUntilDone(first));
    EXPECT_EQ(std::count(api->calls.begin(), api->calls.end(), "redo E v3"), 1);
    EXPECT_EQ(client->state().processing.front().state, EditState::cutting);

    Edit latest = liveEdit("E", EditState::failed, "Latest");
    latest.version = 9;
    // The conflict answer carries the newer edit, which replaces the one in the list. The redo
    // still returns false and is reported as a 409.
    api->redoAnswer = conflictResult(latest);
    EXPECT_FALSE(runTask([client]() -> runtime::Task<bool> {
        co_return co_await client->redo("E", EditOptions{}, std::nullopt, {});
    }));
    EXPECT_EQ(client->state().edit("E")->name, "Latest");
    EXPECT_EQ(problems.snapshot(),
              std::vector<EditsProblem>{EditsProblem::failed(APIFailure::server(409, QStringLiteral("edit_changed")))});

    // X is in neither list, so the client has to read it first; the 7 in "redo X v7" can only come
    // from that read.
    api->fetched.insert("X", [] { Edit x = liveEdit("X", EditState::failed); x.version = 7; return x; }());
    api->redoAnswer.reset();
    runTask([client]() -> runtime::Task<bool> { co_return co_await client->redo("X", EditOptions{}, std::nullopt, {}); });
    EXPECT_NE(std::find(api->calls.begin(), api->calls.end(), "redo X v7"), api->calls.end());
}

TEST_F(LiveEditsClientTest, ARefusedDeleteComesBackWhereItWas)
{
    api->projects = {liveEdit("A"), liveEdit("B"), liveEdit("C"), liveEdit("D")};
    auto client = loaded();
    api->writeFailure = APIFailure::server(500);
    client->deleteEdits({"B", "D"});
    // Both edits vanish before the request has been answered.
    EXPECT_EQ(liveIds(client->state().projects), (std::vector<QString>{"A", "C"}));
    drainLiveEvents();
    // B and D return to their old places, not to the end, and the refusal of two deletes gives one
    // problem.
    EXPECT_EQ(liveIds(client->state().projects), (std::vector<QString>{"A", "B", "C", "D"}));
    EXPECT_EQ(problems.snapshot().size(), 1u);
}

TEST_F(LiveEditsClientTest, RenamesAreCleanedShownAtOnceAndUndoneOnRefusal)
{
    api->projects = {liveEdit("A", EditState::ready, "Old")};
    auto client = loaded();
    const auto rename = [client](QString name) {
        return runTask([client, name]() -> runtime::Task<std::optional<Edit>> {
            co_return co_await client->rename("A", name);
        });
    };
    // Only spaces leave nothing after trimming, so there is no result; the unchanged name below
    // returns the edit. Neither sends a request.
    EXPECT_FALSE(rename("   "));
    EXPECT_EQ(rename("Old")->name, "Old");
    EXPECT_EQ(std::count_if(api->calls.begin(), api->calls.end(), [](const QString& c) { return c.startsWith("rename"); }), 0);

    EXPECT_EQ(rename("  New \n")->name, "New");
    EXPECT_EQ(api->calls.back(), "rename New");
    EXPECT_EQ(rename(QString(250, 'n'))->name, QString(200, 'n'));

    api->writeFailure = APIFailure::offline();
    EXPECT_FALSE(rename("Refused"));
    // Goes back to the last accepted name, the 200 letters, and not to the "Old" of the first
    // load.
    EXPECT_EQ(client->state().projects[0].name, QString(200, 'n'));
    EXPECT_EQ(problems.snapshot().back(), EditsProblem::renameFailed(APIFailure::offline()));
}

TEST_F(LiveEditsClientTest, FollowsRunningEditsOnlyWhileActiveAndAnnouncesFinishedOnce)
{
    api->processing = {liveEdit("R", EditState::cutting), liveEdit("F", EditState::failed)};
    auto client = loaded();
    EXPECT_TRUE(client->isFollowing());
    const auto callsBefore = api->calls.size();

    lifecycle->send(YDLifecycle::AppLifecycleEvent::background);
    drainLiveEvents();
    EXPECT_FALSE(client->isFollowing());
    // Twice the five-second step used below, so a poll still running in the background would have
    // added calls.
    clock->advance(10s);
    drainLiveEvents();
    EXPECT_EQ(api->calls.size(), callsBefore);

    lifecycle->send(YDLifecycle::AppLifecycleEvent::active);
    drainLiveEvents();
    // Changed after the drain that follows activation, so it takes the next poll to show it.
    api->processing[0].progress = EditProgress{1, 2};
    clock->advance(5s);
    drainLiveEvents();
    EXPECT_EQ(client->state().processing[0].progress, (EditProgress{1, 2})); // progress shows at each poll

    // R moves from processing to projects between two polls, and this is how the client learns
    // that it finished. F had already failed and is not announced.
    api->processing = {liveEdit("F", EditState::failed)};
    api->projects = {liveEdit("R", EditState::ready)};
    clock->advance(5s);
    drainLiveEvents();
    EXPECT_EQ(liveIds(client->state().projects), std::vector<QString>{"R"});
    ASSERT_EQ(finished.snapshot().size(), 1u);
    EXPECT_EQ(liveIds(finished.snapshot()[0]), std::vector<QString>{"R"});
    EXPECT_FALSE(client->isFollowing()); // nothing runs any more

    clock->advance(30s);
    drainLiveEvents();
    EXPECT_EQ(finished.snapshot().size(), 1u);
}

TEST_F(LiveEditsClientTest, AFinishedEditOffTheFirstPageIsReadAlone)
{
    api->processing = {liveEdit("X", EditState::transcribing), liveEdit("Y", EditState::cutting)};
    auto client = loaded();
    // Both edits leave processing without appearing in projects, so the client must read each one
    // by id to learn its outcome. Only X, which is ready, is announced; Y failed.
    api->processing.clear();
    api->fetched.insert("X", liveEdit("X", EditState::ready));
    api->fetched.insert("Y", liveEdit("Y", EditState::failed));
    clock->advance(5s);
    drainLiveEvents();
    ASSERT_EQ(finished.snapshot().size(), 1u);
    EXPECT_EQ(liveIds(finished.snapshot()[0]), std::vector<QString>{"X"});
}

TEST_F(LiveEditsClientTest, ResetStopsTheReloadAndTheStateStaysInitial)
{
    auto client = started();
    api->holdsListsAndRedos = true;
    auto reload = runtime::spawnOnMain([client]() -> runtime::Task<void> { co_await client->refresh(); });
    drainLiveEvents();
    client->reset();
    api->holdsListsAndRedos = false;
    // The held answers arrive after the reset and must not be written into the cleared state.
    api->releaseAll();
    drainLiveEvents();
    EXPECT_EQ(client->state(), EditsState::initial());
}
