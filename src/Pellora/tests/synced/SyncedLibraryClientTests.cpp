// The synced library client on real library files against the loopback stand-in: the
// applied-script overlay against real deliveries, creating videos and tags read back
// after a pass (also one that outlasts the wait), and the refusals of folder edits.

#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/tests/LibraryFixture.h"

#include "platform/runtime/testing/LogCapture.h"

#include <atomic>
#include <thread>

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;

namespace {

class SyncedLibraryClientTest : public LibraryFixture {
protected:
    // Returns once the signed-in account's lists are loaded, so the calls that follow act on an
    // open library. A failed wait ends only this helper, not the test that called it.
    void startClient()
    {
        library->start();
        client->start();
        openAs(accountA);
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().phase == LibraryState::Phase::loaded(); }));
    }

    LibraryClientProtocol::Project video(const QString& name)
    {
        return runtime::test::runTask([this, name] { return client->createProject(name); });
    }

    // An empty result means the video has no script. An id that isn't listed gives the same result
    // but also records a failure, so a mistyped id can't pass for a missing script. Ids are
    // compared exactly, so callers pass them in the case the client lists.
    std::optional<QString> shownScript(const QString& id)
    {
        for (const auto& project : client->state().projects) {
            if (project.id == id)
                return project.script;
        }
        ADD_FAILURE() << "no video " << id.toStdString();
        return std::nullopt;
    }

    // Changes the video's name, which makes the library deliver the lists again.
    void redeliver(const QString& id, const QString& name)
    {
        runtime::test::runTask([this, id, name] { return client->renameProject(id, name); });
        // The new name in the published state proves that a delivery made after the rename has
        // arrived. The name must differ from the current one, or the wait ends at once and proves
        // nothing.
        ASSERT_TRUE(runtime::test::runUntil([&] {
            for (const auto& project : client->state().projects) {
                if (project.id == id && project.name == name)
                    return true;
            }
            return false;
        }));
    }

    // Only drains events and doesn't wait for the script to show; callers that depend on it poll
    // for it themselves.
    void setScript(const QString& id, const QString& script)
    {
        runtime::test::runTask([this, id, script] { return client->setScript(id, script); });
        runtime::test::drainEvents(6);
    }

    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(
        library, [] { return QDateTime(QDate(2025, 1, 31), QTime(9, 5, 7, 250), QTimeZone::utc()); });
};

} // namespace

TEST_F(SyncedLibraryClientTest, AnAppliedScriptShowsUntilTheLibraryShowsAnotherThanTheOneItReplaced)
{
    startClient();
    const auto withScript = video(QStringLiteral("With"));
    const auto without = video(QStringLiteral("Without"));
    setScript(withScript.id, QStringLiteral("A"));
    // "A" has to be showing before "B" is applied, since the overlay is measured against the
    // script it replaced. Applied earlier, it would replace no script, and the arrival of "A"
    // would then count as a change.
    ASSERT_TRUE(runtime::test::runUntil([&] { return shownScript(withScript.id) == QStringLiteral("A"); }));

    // The upper-case id checks that the overlay finds its video in any letter case.
    client->applyScript(QStringLiteral("B"), withScript.id.toUpper());
    // Here the replaced value is the absence of a script, which has to count as a value: a
    // delivery still without one keeps "X", and "Y" ends it.
    client->applyScript(QStringLiteral("X"), without.id);
    EXPECT_EQ(shownScript(withScript.id), QStringLiteral("B")) << "at once, before any sync";
    EXPECT_EQ(shownScript(without.id), QStringLiteral("X"));

    // The library still shows what was replaced: the overlay stays.
    redeliver(withScript.id, QStringLiteral("With 2"));
    redeliver(without.id, QStringLiteral("Without 2"));
    EXPECT_EQ(shownScript(withScript.id), QStringLiteral("B"));
    EXPECT_EQ(shownScript(without.id), QStringLiteral("X"));

    // The library shows another script: the overlay goes.
    setScript(withScript.id, QStringLiteral("C"));
    setScript(without.id, QStringLiteral("Y"));
    EXPECT_TRUE(runtime::test::runUntil([&] { return shownScript(withScript.id) == QStringLiteral("C"); }));
    EXPECT_TRUE(runtime::test::runUntil([&] { return shownScript(without.id) == QStringLiteral("Y"); }));

    // An id among no videos publishes nothing.
    int published = 0;
    // The first state is skipped so that the count covers only what applyScript publishes.
    auto token = client->statePublisher().dropFirst().sink([&](const LibraryState&) { ++published; });
    client->applyScript(QStringLiteral("Z"), QStringLiteral("nope"));
    EXPECT_EQ(published, 0);
}

TEST_F(SyncedLibraryClientTest, CreatingATagFindsAnExistingNameInAnyCaseAndTrimsANewOne)
{
    startClient();
    const auto travel = runtime::test::runTask([this] { return client->createTag(QStringLiteral("  Travel\n")); });
    EXPECT_EQ(travel.name, QStringLiteral("Travel"));
    EXPECT_TRUE(standIn.rowJSON("tag", travel.id.toStdString())) << "the pass sent it";

    const auto again = runtime::test::runTask([this] { return client->createTag(QStringLiteral("TRAVEL")); });
    // The whole tag is compared, so the existing spelling "Travel" must come back, not the
    // "TRAVEL" asked for.
    EXPECT_EQ(again, travel);

    EXPECT_EQ(apiFailure(failureOf([this] { return client->createTag(QString(61, 'x')); })),
              APIFailure::server(400, QStringLiteral("invalid_request")));
}

TEST_F(SyncedLibraryClientTest, CreatingAVideoReturnsItAsTheLibraryHoldsItAfterTheWait)
{
    startClient();
    const auto trip = video(QStringLiteral(" Trip "));
    EXPECT_EQ(trip.name, QStringLiteral("Trip"));
    EXPECT_EQ(trip.createdAt, QStringLiteral("2025-01-02T03:04:05Z")) << "read back after the pass: the service's time";
    EXPECT_TRUE(standIn.rowJSON("project", trip.id.toStdString()));

    // A pass that outlasts the 10 s wait: the video comes back as the library holds it.
    auto release = std::make_shared<std::atomic<bool>>(false);
    // The handler holds its request open until the flag is set, so the pass can't finish during
    // the wait. It shares ownership of the flag, which is atomic because the handler polls it
    // while the test body runs. The checks before the release don't end the test when they fail,
    // so the handler is still let go.
    service.answerWith("sync", [release](const http::testing::RecordedRequest&) {
        while (!release->load())
            std::this_thread::sleep_for(5ms);
        return http::testing::CannedAnswer{503, "", "application/json", {}};
    });
    auto making = runtime::spawnOnMain([this] { return client->createProject(QStringLiteral("Later")); });
    // The clock may only be advanced once something is waiting on it; a wait begun after the
    // advance would not be ended by it.
    runtime::test::runUntil([&] { return clock->pendingCount() > 0; });
    clock->advance(10s);
    const auto later = runtime::test::runUntilDone(making);
    EXPECT_EQ(later.name, QStringLiteral("Later"));
    EXPECT_EQ(later.createdAt, QStringLiteral("2025-01-31T09:05:07.250Z")) << "the service has not answered";
    EXPECT_EQ(later.clipCount, 0);
    *release = true;
}

TEST_F(SyncedLibraryClientTest, FolderEditsThrowTheLibrarysRefusals)
{
    startClient();
    const auto top = runtime::test::runTask([this] { return client->createFolder(QStringLiteral("Top"), std::nullopt); });
    const auto inner = runtime::test::runTask([this, top] { return client->createFolder(QStringLiteral("Inner"), top.id); });
    EXPECT_EQ(inner.parentId, top.id);
    EXPECT_EQ(inner.createdAt, QStringLiteral("2025-01-31T09:05:07.250Z"));

    const auto invalid = APIFailure::server(400, QStringLiteral("invalid_request"));
    const auto notFound = APIFailure::server(404, QStringLiteral("not_found"));
    struct Case {
        const char* name;
        std::function<runtime::Task<void>()> edit;
        APIFailure expected;
    };
    // Inner already lies in Top, so moving Top into Inner would close a loop. The last case moves
    // no videos at all, which shows that the target folder is checked even for an empty list.
    const Case cases[] = {
        {"into its own sub-folder", [&] { return client->moveFolder(top.id, inner.id); }, invalid},
        {"into itself", [&] { return client->moveFolder(top.id, top.id); }, invalid},
        {"a missing folder", [&] { return client->renameFolder(QStringLiteral("nope"), QStringLiteral("x")); }, notFound},
        {"a name of 201 units", [&] { return client->renameFolder(top.id, QString(201, 'x')); }, invalid},
        {"videos into a missing folder", [&] { return client->moveProjects({}, QStringLiteral("nope")); }, notFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(apiFailure(failureOf(c.edit)), c.expected) << c.name;
    // The folders listed follow the library's rows on a read of their own, which lists the
    // inner folder once it has caught up with the last write.
    ASSERT_TRUE(runtime::test::runUntil([&] {
        const auto& listed = client->state().folders;
        return std::any_of(listed.begin(), listed.end(), [&](const VideoFolder& folder) { return folder.id == inner.id; });
    }));
    const auto folders = client->state().folders;
    // Top is listed exactly once and still has no parent, so the refused moves left it where it
    // was.
    EXPECT_EQ(std::count_if(folders.begin(), folders.end(),
                            [&](const VideoFolder& folder) { return folder.id == top.id && !folder.parentId; }),
              1);

    // Refusals that do not exist are forgotten quietly, without a pass.
    runtime::test::runTask([this] { return library->refresh(); }); // the edits' passes are over
    runtime::test::drainEvents();
    const auto passes = service.requests("sync").size();
    runtime::test::LogCapture log;
    runtime::test::runTask([this] { return client->forgetRefusals({41, 7}); });
    runtime::test::drainEvents();
    EXPECT_EQ(service.requests("sync").size(), passes);
    EXPECT_EQ(log.count("Refused moves weren't forgotten"), 0);
}

TEST_F(SyncedLibraryClientTest, RefreshThrowsTheFailureOfAFailedReadOnly)
{
    library->start();
    client->start();
    // Nobody is signed in yet, which is why this test doesn't use startClient: the read fails as
    // offline, and after signing in the same call throws nothing.
    EXPECT_EQ(apiFailure(failureOf([this] { return client->refresh(); })), APIFailure::offline());
    openAs(accountA);
    EXPECT_FALSE(failureOf([this] { return client->refresh(); }));
}
