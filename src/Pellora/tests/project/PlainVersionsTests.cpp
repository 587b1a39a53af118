// Plain versions over recording stores on a manual clock: the name with the next free
// number, waiting for takes still in the upload queue, the retries of a video the
// service does not know yet, offline waits, and a cancelled caller.

#include "Pellora/tests/ScreenFakes.h"
#include "Pellora/testing/ExportFakes.h"
#include "Pellora/project/PlainVersions.h"
#include "YDAutoEdits/testing/FakeWaitingEdits.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;

namespace {

// This is the one refusal the making asks again after. The tests set it against a plain 500, which
// ends the making at the first attempt.
APIFailure unknownVideo()
{
    return APIFailure::server(404, QStringLiteral("project_not_found"));
}

class PlainVersionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The project is added to a copy of the current state and the whole state is sent back, so
        // whatever the fake library already held stays.
        LibraryState state = library->subject.value();
        LibraryClientProtocol::Project cooking;
        cooking.id = QStringLiteral("video-1");
        cooking.name = QStringLiteral("Cooking");
        state.projects.push_back(cooking);
        library->subject.send(state);
    }

    // The ids are captured by value because this function returns before the task has ended. The
    // closure also holds this, so a handle must not outlive the fixture.
    runtime::TaskHandle<PlainVersionMaking::Answer> make(std::vector<QString> clipIds, std::optional<QString> videoId)
    {
        return runtime::spawnOnMain([this, clipIds, videoId] { return versions->make(clipIds, videoId); });
    }

    // Runs the clock on in 2 s steps until the task ends; the number of steps taken.
    int runThroughWaits(const runtime::TaskHandle<PlainVersionMaking::Answer>& handle)
    {
        int waits = 0;
        // At most ten rounds, so a task that keeps asking cannot hold the loop for good. The
        // longest run scripted here needs three steps.
        for (int i = 0; i < 10 && !handle.isFinished(); ++i) {
            // The task has to run first: only after its attempt has failed does it put a wait on
            // the clock, and before that there is nothing to advance.
            runtime::test::drainEvents(6);
            // Checked again because the task may end while events are drained. A stopped wait left
            // on the clock would otherwise be counted as a step.
            if (handle.isFinished())
                break;
            if (clock->pendingCount() > 0) {
                // One step is exactly one pause between attempts, so the returned count equals the
                // number of pauses the task went through.
                clock->advance(PlainVersions::between);
                ++waits;
            }
        }
        runtime::test::runUntil([&] { return handle.isFinished(); });
        return waits;
    }

    // The store's edits: one of each name.
    void holdNames(const std::vector<QString>& names)
    {
        // Built from an empty state, so each call replaces the names of the call before instead of
        // adding to them.
        YDAutoEdits::EditsState held;
        for (const QString& name : names)
            held.projects.push_back(YDAutoEdits::Edit{.id = name, .name = name});
        edits->publish(held);
    }

    // Creations fail with the scripted failures first, then succeed.
    std::shared_ptr<YDAutoEdits::test::FakeEditsClient> edits =
        std::make_shared<YDAutoEdits::test::FakeEditsClient>();
    // Made in a lambda that runs at once, so the flag is already set when the versions object
    // below receives the store.
    std::shared_ptr<YDAutoEdits::test::FakeWaitingEdits> waiting = [] {
        auto made = std::make_shared<YDAutoEdits::test::FakeWaitingEdits>();
        made->sendsListAtOnce = false;
        return made;
    }();
    std::shared_ptr<DAVuvuvoziz::test::FakeUploadCenter> uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    // Must stay below the stores and the clock: members are initialised in the order they are
    // declared, and this one copies the pointers above it. The fixed id lets the tests tell which
    // version was made, remembered or forgotten.
    std::shared_ptr<PlainVersions> versions = std::make_shared<PlainVersions>(PlainVersions::Dependencies{
        .edits = edits, .waiting = waiting, .uploads = uploads, .library = library,
        .makeId = [] { return QStringLiteral("edit-new"); }, .clock = clock});
};

TEST_F(PlainVersionsTest, TheNameTakesTheNextFreeNumberAcrossEditsAndWaitingOnes)
{
    struct Case {
        const char* name;
        std::optional<QString> videoId;
        std::vector<QString> edits;
        std::vector<QString> waitingNames;
        const char* expected;
    };
    // The base name is the video's, or "New version" when there is no video or the library does
    // not know it. In the first case an edit holds "Cooking" and a waiting one holds "Cooking 2",
    // so the first free name is "Cooking 3". In the second, "Other" does not stand in the way and
    // "Cooking" gets no number.
    const std::vector<Case> cases{
        {"video with an edit and a waiting one", QStringLiteral("video-1"), {"Cooking"}, {"Cooking 2"}, "Cooking 3"},
        {"video not taken yet", QStringLiteral("video-1"), {"Other"}, {}, "Cooking"},
        {"no video", std::nullopt, {}, {}, "New version"},
        {"unknown video, taken", QStringLiteral("video-9"), {"New version"}, {}, "New version 2"},
    };
    for (const Case& c : cases) {
        holdNames(c.edits);
        waiting->list.clear();
        for (const QString& name : c.waitingNames)
            waiting->list.push_back(YDAutoEdits::WaitingEdit{.edit = {.id = name, .name = name}, .uploading = {}});
        // The stores are shared by all the cases. Without clearing, the batch count would add up
        // and the first batch would be an earlier case's.
        edits->batches.clear();
        const auto answer = runtime::test::runUntilDone(make({QStringLiteral("clip-1")}, c.videoId));
        EXPECT_EQ(std::get<QString>(answer), QStringLiteral("edit-new")) << c.name;
        ASSERT_EQ(edits->batches.size(), 1u) << c.name;
        const YDAutoEdits::NewEdit& made = edits->batches[0][0];
        EXPECT_EQ(made.name, QString::fromUtf8(c.expected)) << c.name;
        // The request carries the id the caller gave even where the name fell back: video-9 is not
        // in the library, yet it is still sent.
        EXPECT_EQ(made.groupId, c.videoId) << c.name;
        EXPECT_EQ(made.options, PelloraCore::EditOptions{}) << "every option off";
        EXPECT_FALSE(made.referenceId);
    }
}

TEST_F(PlainVersionsTest, ATakeStillInTheUploadQueueMakesItWaitWithoutARequest)
{
    // A failed upload holds the version back just as a queued or finishing one does, because the
    // take has not arrived in any of the three.
    for (const auto& phase : {DAVuvuvoziz::UploadPhase::failed("disk"), DAVuvuvoziz::UploadPhase::queued(),
                             DAVuvuvoziz::UploadPhase::finishing()}) {
        DAVuvuvoziz::UploadQueueState state;
        state.jobs.push_back(DAVuvuvoziz::UploadJob{.id = QStringLiteral("clip-2"), .phase = phase});
        // clip-1 is in the queue too, but done, so clip-2 alone causes the wait.
        state.jobs.push_back(DAVuvuvoziz::UploadJob{.id = QStringLiteral("clip-1"), .phase = DAVuvuvoziz::UploadPhase::done()});
        uploads->subject.send(state);
        waiting->added.clear();
        const auto answer = runtime::test::runUntilDone(make({QStringLiteral("clip-1"), QStringLiteral("clip-2")}, QStringLiteral("video-1")));
        EXPECT_EQ(std::get<PlainVersionWait>(answer), PlainVersionWait::takes());
        ASSERT_EQ(waiting->added.size(), 1u);
        // The waiting version keeps both takes in the order asked for, not only the one that is
        // missing.
        EXPECT_EQ(waiting->added[0][0].clipIds, (std::vector<QString>{"clip-1", "clip-2"}));
    }
    // The batches are not cleared inside the loop, so this one check covers all three phases.
    EXPECT_TRUE(edits->batches.empty()) << "nothing is sent while a take is not in";
}

TEST_F(PlainVersionsTest, AnUnknownVideoIsAskedForAgainUpToFourTimes)
{
    // Three refusals and then a success: attempt, pause, three times over, and the fourth attempt
    // makes the version. That gives three pauses and four batches.
    edits->createFailures = {unknownVideo(), unknownVideo(), unknownVideo()};
    auto third = make({QStringLiteral("clip-1")}, QStringLiteral("video-1"));
    EXPECT_EQ(runThroughWaits(third), 3);
    EXPECT_EQ(std::get<QString>(third.get()), QStringLiteral("edit-new"));
    EXPECT_EQ(edits->batches.size(), 4u);

    edits->batches.clear();
    // With a fourth refusal the count of pauses is still three, as no pause follows the last
    // attempt. The failure then reaches the caller through the handle.
    edits->createFailures = {unknownVideo(), unknownVideo(), unknownVideo(), unknownVideo()};
    auto fourth = make({QStringLiteral("clip-1")}, QStringLiteral("video-1"));
    EXPECT_EQ(runThroughWaits(fourth), 3);
    EXPECT_THROW(fourth.get(), APIFailure);
    EXPECT_EQ(edits->batches.size(), 4u);
    EXPECT_TRUE(waiting->added.empty()) << "a video that stays unknown is not queued";

    edits->batches.clear();
    edits->createFailures = {APIFailure::server(500)};
    auto other = make({QStringLiteral("clip-1")}, QStringLiteral("video-1"));
    EXPECT_EQ(runThroughWaits(other), 0) << "another failure ends at once";
    EXPECT_THROW(other.get(), APIFailure);
}

TEST_F(PlainVersionsTest, OfflineWaitsForTheConnection)
{
    // The connection drops on the second attempt, after one pause. Being offline is not retried on
    // the clock: the version goes to the waiting list under the name already chosen for it.
    edits->createFailures = {unknownVideo(), APIFailure::offline()};
    auto handle = make({QStringLiteral("clip-1")}, QStringLiteral("video-1"));
    runThroughWaits(handle);
    EXPECT_EQ(std::get<PlainVersionWait>(handle.get()), PlainVersionWait::connection());
    ASSERT_EQ(waiting->added.size(), 1u);
    EXPECT_EQ(waiting->added[0][0].name, QStringLiteral("Cooking"));
    EXPECT_EQ(PlainVersionWait::connection().message(),
              QStringLiteral("You’re offline. Your version is ready to edit once you’re back online."));
}

// So that an application that ends while the version is being sent makes it at its next
// start; once the attempts end, made, refused, queued or cancelled, nothing is left.
TEST_F(PlainVersionsTest, TheVersionIsRememberedAsBeingSentUntilTheAttemptsEnd)
{
    // Each case starts with an unknown video, so the task stops at its first pause. There the
    // version can be seen as being sent, before the case goes on to its own end.
    struct Case {
        const char* what;
        std::deque<APIFailure> failures;
        bool cancels;
    };
    // The cancelled case last: its stopped wait may stay on the clock.
    for (const Case& c : {Case{"made", {unknownVideo()}, false},
                          Case{"refused", {unknownVideo(), APIFailure::server(500)}, false},
                          Case{"offline, queued", {unknownVideo(), APIFailure::offline()}, false},
                          Case{"cancelled", {unknownVideo()}, true}}) {
        SCOPED_TRACE(c.what);
        edits->createFailures = c.failures;
        waiting->forgotten.clear();
        auto handle = make({QStringLiteral("clip-1")}, QStringLiteral("video-1"));
        // A wait left over from an earlier case would meet this condition too soon, before the new
        // task had reached its own pause.
        ASSERT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() == 1; }));
        ASSERT_EQ(waiting->sending.size(), 1u);
        EXPECT_EQ(waiting->sending[0].id, QStringLiteral("edit-new"));
        EXPECT_EQ(waiting->sending[0].name, QStringLiteral("Cooking"));
        // The cancelled task has to end without the clock moving, so it does not go through the
        // stepping helper.
        if (c.cancels) {
            handle.cancel();
            runtime::test::runUntil([&] { return handle.isFinished(); });
        } else {
            runThroughWaits(handle);
        }
        EXPECT_TRUE(waiting->sending.empty());
        // Exactly one call with exactly one id, whichever way the attempts ended.
        EXPECT_EQ(waiting->forgotten, (std::vector<std::vector<QString>>{{QStringLiteral("edit-new")}}));
    }
}

TEST_F(PlainVersionsTest, ACancelledCallerMakesNoFurtherAttempt)
{
    // More refusals are scripted than should be used, so a task that ignored the cancel would show
    // up as extra batches.
    edits->createFailures = {unknownVideo(), unknownVideo(), unknownVideo()};
    auto handle = make({QStringLiteral("clip-1")}, QStringLiteral("video-1"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return clock->pendingCount() == 1; }));
    // Cancelled during the first pause, with one attempt made and the clock standing still.
    handle.cancel();
    runtime::test::runUntil([&] { return handle.isFinished(); });
    EXPECT_EQ(edits->batches.size(), 1u) << "the remaining attempts do not fire back to back";
    EXPECT_ANY_THROW(handle.get());
}

} // namespace
