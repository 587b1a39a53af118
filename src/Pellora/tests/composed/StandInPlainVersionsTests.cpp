// Plain versions as the application wires them, against the application's stand-in and
// its sample video "Beach day": the names take the next free number from the edits the
// service holds, a video the service does not know yet is asked for again 2 s apart (on
// a manual clock) up to four times, and offline the version waits for the connection.

#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/testing/SampleVideo.h"
#include "Pellora/project/PlainVersions.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/testing/RunTask.h"
#include "service-contract/testing/ServiceStandIn.h"

using namespace Pellora;
using namespace Pellora::testing;

namespace {

class StandInPlainVersions : public AppServicesFixture {
protected:
    StandInPlainVersions() : AppServicesFixture({.seed = SampleVideo::addTo}) {}

    void SetUp() override
    {
        make()->start();
        services->session->keep(signedIn(service.options.accountId));
        // The sync below is only awaited once the account is in place, so a failure here points at
        // the sign-in and not at the library.
        ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));
        ASSERT_TRUE(syncUntil([&] { return !services->library->state().projects.empty(); }));
        versions = std::make_shared<PlainVersions>(PlainVersions::Dependencies{.edits = services->edits,
                                                                               .waiting = services->waitingEdits,
                                                                               .uploads = services->uploads,
                                                                               .library = services->library,
                                                                               .makeId = &PlainVersions::newEditId,
                                                                               .clock = clock});
    }

    runtime::TaskHandle<PlainVersionMaking::Answer> plainVersion()
    {
        // The task uses the fixture through `this`, so it has to end before the test does.
        return runtime::spawnOnMain([this] {
            return versions->make(std::vector<QString>(SampleVideo::clipIds.begin(), SampleVideo::clipIds.end()),
                                  SampleVideo::videoId);
        });
    }

    // Runs the clock on in 2 s steps until the task ends; the number of waits.
    int runThroughWaits(const runtime::TaskHandle<PlainVersionMaking::Answer>& handle)
    {
        int waits = 0;
        while (!handle.isFinished()) {
            // Time moves only when the task is asleep on the clock. Advancing earlier would count
            // a wait that never took place. If neither condition comes true in time, the loop
            // gives up and returns the waits so far.
            if (!runtime::test::runUntil([&] { return handle.isFinished() || clock->pendingCount() > 0; }))
                break;
            // The wait above also ends when the task finishes, and then there is no sleeper left
            // to wake or count.
            if (handle.isFinished())
                break;
            clock->advance(PlainVersions::between);
            ++waits;
        }
        return waits;
    }

    // Reads the service's own library, not the application's copy. An unknown id gives an empty
    // name.
    QString nameOf(const QString& editId) const
    {
        for (const auto& edit : service.library.edits())
            if (edit.id == editId)
                return edit.name;
        return {};
    }

    // The next `times` create requests get this 404; the one after them is answered normally.
    void refuseCreates(int times)
    {
        service.service.failNext("createEdits",
                                 {.status = 404, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("project_not_found")},
                                 times);
    }

    // The same clock goes to PlainVersions and is advanced by runThroughWaits, which is how a test
    // controls the pauses.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<PlainVersions> versions;
};

} // namespace

TEST_F(StandInPlainVersions, NamesTakeTheNextFreeNumberFromTheServicesEdits)
{
    QStringList names;
    for (int n = 0; n < 3; ++n) {
        // Nothing advances the clock here, so the version has to succeed on its first request.
        const auto answer = runtime::test::runUntilDone(plainVersion());
        ASSERT_TRUE(std::holds_alternative<QString>(answer));
        const QString id = std::get<QString>(answer);
        names << nameOf(id);
        // The next name reads the edits as the library holds them.
        ASSERT_TRUE(syncUntil([&] {
            // A new edit may be listed as still processing or already among the projects; either
            // one makes its name count as taken.
            const auto state = services->edits->state();
            return std::any_of(state.projects.begin(), state.projects.end(), [&](const auto& edit) { return edit.id == id; }) ||
                   std::any_of(state.processing.begin(), state.processing.end(), [&](const auto& edit) { return edit.id == id; });
        }));
    }
    EXPECT_EQ(names, (QStringList{"Beach day", "Beach day 2", "Beach day 3"}));
    const auto created = service.service.requests("createEdits");
    ASSERT_EQ(created.size(), 3u);
    const json::Json body = json::parse(created[0].body);
    EXPECT_NE(body.dump().find(SampleVideo::videoId.toStdString()), std::string::npos) << body.dump();
}

TEST_F(StandInPlainVersions, AnUnknownVideoIsAskedForAgainThreeTimesThenTheFourthFailureEnds)
{
    // Three refusals and then a success: ask, wait, ask, wait, ask, wait, ask. That is three waits
    // and four requests.
    refuseCreates(3);
    auto third = plainVersion();
    EXPECT_EQ(runThroughWaits(third), 3);
    ASSERT_TRUE(std::holds_alternative<QString>(third.get()));
    EXPECT_EQ(nameOf(std::get<QString>(third.get())), QStringLiteral("Beach day"));
    EXPECT_EQ(service.service.requests("createEdits").size(), 4u);

    // Four refusals use up every attempt, with no wait after the last. The service's log covers
    // the whole test, so the total below is 4 + 4 = 8.
    refuseCreates(4);
    auto fourth = plainVersion();
    EXPECT_EQ(runThroughWaits(fourth), 3);
    EXPECT_THROW(fourth.get(), RUZadedaDUR::APIFailure);
    EXPECT_EQ(service.service.requests("createEdits").size(), 8u);
    EXPECT_TRUE(services->waitingEdits->waiting().empty()) << "a video that stays unknown is not queued";
}

TEST_F(StandInPlainVersions, OfflineTheVersionWaitsForTheConnection)
{
    // The connection goes in the middle of the answer, as when the Mac drops off the network.
    service.service.dropMidAnswer("createEdits", 100, 0);
    auto waiting = plainVersion();
    runThroughWaits(waiting);
    // get() rethrows what the task threw; catching it here puts the failure's text and kind in the
    // test's output.
    try {
        ASSERT_TRUE(std::holds_alternative<PlainVersionWait>(waiting.get()));
    } catch (const RUZadedaDUR::APIFailure& failure) {
        FAIL() << "failed as " << PelloraCore::message(failure).toStdString() << " kind " << int(failure.kind());
    }
    EXPECT_EQ(std::get<PlainVersionWait>(waiting.get()), PlainVersionWait::connection());
    // The queued edit already carries the name chosen for it, although the service never confirmed
    // it.
    ASSERT_EQ(services->waitingEdits->waiting().size(), 1u);
    EXPECT_EQ(services->waitingEdits->waiting()[0].edit.name, QStringLiteral("Beach day"));
}
