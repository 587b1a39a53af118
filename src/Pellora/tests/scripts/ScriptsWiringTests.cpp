// The application's side of a video's scripts: the failure texts as a table, and where a
// used script goes (and when the video counts as having one).

#include "Pellora/scripts/ProjectScriptDestination.h"
#include "Pellora/scripts/ScriptsFactory.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraCore/values/FailureTexts.h"

#include <algorithm>

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;

// Checks two seams between scripts and the application: the sentence a failed script request
// shows, and when a video counts as having a script. The first test runs a table through
// describeFailure. The second creates two videos through the client, waits until its state lists
// both, then stores a script directly or through a destination and reads the outcome back with
// hasScript.
TEST(ScriptsWiring, FailureTexts)
{
    const struct {
        APIFailure failure;
        QString text;
    } cases[] = {
        {APIFailure::server(503, QStringLiteral("models_unavailable")), QString::fromUtf8("Couldn’t write scripts. Try again.")},
        {APIFailure::server(503, QStringLiteral("models_not_configured")), QString::fromUtf8("Couldn’t write scripts. Try again.")},
        {APIFailure::server(503, QStringLiteral("scripts_not_configured")),
         QString::fromUtf8("Writing scripts isn’t working right now. Try again later.")},
        {APIFailure::offline(), PelloraCore::message(APIFailure::offline())},
        {APIFailure::server(500, QStringLiteral("something_new")),
         PelloraCore::message(APIFailure::server(500, QStringLiteral("something_new")))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptsFactory::describeFailure(c.failure), c.text) << c.text.toStdString();
}

class ScriptDestinationTest : public LibraryFixture {
protected:
    // The clock callback returns a fixed UTC moment, so times the client takes from it do not vary
    // between runs. The library belongs to the base fixture and therefore exists before this
    // initializer runs.
    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(
        library, [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()); });
};

TEST_F(ScriptDestinationTest, AUsedScriptShowsOnTheVideoAtOnce)
{
    library->start();
    client->start();
    openAs(accountA);
    const auto bare = runtime::test::runTask([&] { return client->createProject("Bare", std::nullopt); });
    const auto empty = runtime::test::runTask([&] { return client->createProject("Empty", std::nullopt); });
    // A script is applied to a video the client's state shows: the library's reads may
    // deliver the new videos after their creation has ended.
    ASSERT_TRUE(runtime::test::runUntil([&] {
        const auto& projects = client->state().projects;
        const auto shown = [&](const QString& id) {
            return std::any_of(projects.begin(), projects.end(), [&](const auto& project) { return project.id == id; });
        };
        return shown(bare.id) && shown(empty.id);
    }));
    // A null QString still counts, so presence decides and not length. Compare the destination
    // below, where a script without text is ignored.
    client->applyScript(QString(), empty.id);
    EXPECT_TRUE(ProjectScriptDestination(client, empty.id).hasScript()) << "an empty script is a script";
    // One destination is kept to the end of the test: its answer must turn from false to true, so
    // it cannot be a value captured at construction.
    ProjectScriptDestination destination(client, bare.id);
    EXPECT_FALSE(destination.hasScript());
    // An id the client does not list answers false instead of failing.
    EXPECT_FALSE(ProjectScriptDestination(client, QStringLiteral("unknown")).hasScript());
    EXPECT_TRUE(runtime::test::runTask([&] { return destination.accept(QStringLiteral("any")); }));

    YDScripts::Script used;
    destination.use(used);
    EXPECT_FALSE(destination.hasScript()) << "no text changes nothing";
    used.text = QStringLiteral("HOOK: Used");
    destination.use(used);
    EXPECT_TRUE(destination.hasScript()) << "at once, before any sync";
}
