// The working copies' queue of copies and their batch: copies one at a time in call
// order, deferring when out of front, the batch's fractions and subtitle, and the
// continued task's life with a scheduler that refuses (the one this application has) and
// with one that grants.

#include "PelloraCore/footage/WorkingCopies.h"
#include "PelloraCore/testing/FakeContinuedProcessing.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using DAVuvuvoziz::PreparedUpload;
using DAVuvuvoziz::PrepareLater;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;

// Feeds hand-made job lists to refresh() and starts copies through prepare(), the two ways into
// the working copies. refresh() keeps the batch, its fractions and the request to the scheduler;
// prepare() lines up copies, each of which is held at a continuation until the test ends it. The
// two meet when a copy is about to start, which needs either the application in front or a granted
// task that is running. What a refresh does depends on the lists before it, so the order of the
// calls within a test matters.
UploadJob job(const char* id, UploadPhase phase, std::int64_t size = 100, std::optional<double> preparing = {})
{
    UploadJob result;
    result.id = id;
    result.name = QStringLiteral("Take %1").arg(id);
    result.size = size;
    result.phase = phase;
    result.preparing = preparing;
    return result;
}

// The fake copy touches no files: it notes its name in started, parks in pending and returns a
// fixed result once resumed, so the test decides when and how each copy ends.
class Copies : public ::testing::Test {
protected:
    std::shared_ptr<PelloraCore::testing::FakeContinuedProcessing> scheduler = std::make_shared<PelloraCore::testing::FakeContinuedProcessing>();
    // Read through the callback given to create(), so a test can change it at any point and the
    // next question gets the new answer.
    bool inFront = true;
    // Each copy waits here until the test ends it.
    std::vector<QString> started;
    // Keyed by the source's file name, which is the id passed to prepare(). A parked copy has an
    // entry here; end() removes it.
    std::map<QString, runtime::Continuation<void>> pending;
    std::shared_ptr<PelloraCore::WorkingCopies> copies;

    // Runs after every test: whatever was requested from the scheduler must carry the one
    // identifier that the launched tasks use too.
    ~Copies() override
    {
        for (const QString& identifier : scheduler->requested)
            EXPECT_EQ(identifier, "uploads");
    }

    void SetUp() override
    {
        copies = PelloraCore::WorkingCopies::create(scheduler, [this] { return inFront; },
                                       [this](QUrl source, QUrl, std::function<void(double)>)
                                           -> runtime::Task<PreparedUpload> {
                                           const QString name = source.fileName();
                                           started.push_back(name);
                                           co_await runtime::withContinuation<void>(
                                               [&](runtime::Continuation<void> c) { pending.emplace(name, c); });
                                           co_return PreparedUpload{"working.mp4", "video/mp4"};
                                       });
        copies->start();
    }

    // Returns a handle instead of waiting, so several calls can be lined up before the first copy
    // ends. The copy's result or exception comes out when the handle is awaited.
    runtime::TaskHandle<PreparedUpload> prepare(const QString& id)
    {
        return runtime::spawnOnMain([this, id] {
            return copies->prepare({id, id, QUrl::fromLocalFile("/takes/" + id), QUrl::fromLocalFile("/up/" + id), {}});
        });
    }

    // Call it only once the copy is parked, since at() throws for an unknown name. The entry is
    // erased before resuming so that whatever the resumption runs finds the map up to date.
    void end(const QString& id, bool fails = false)
    {
        auto continuation = pending.at(id);
        pending.erase(id);
        if (fails)
            continuation.resumeThrowing(std::runtime_error("copy failed"));
        else
            continuation.resume();
    }

    // False means either that the task succeeded or that it threw another type, so a plain copy
    // error is not mistaken for PrepareLater.
    template <typename E>
    static bool failsWith(const runtime::TaskHandle<PreparedUpload>& handle)
    {
        try {
            runtime::test::runUntilDone(handle);
        } catch (const E&) {
            return true;
        } catch (...) {
        }
        return false;
    }
};

TEST_F(Copies, CopiesRunOneAfterAnotherInCallOrderWhateverTheOutcome)
{
    const auto a = prepare("a");
    const auto b = prepare("b");
    const auto c = prepare("c");
    ASSERT_TRUE(runtime::test::runUntil([&] { return pending.contains("a"); }));
    // Gives "b" every chance to start while "a" is still parked; only "a" may have begun.
    runtime::test::drainEvents();
    EXPECT_EQ(started, (std::vector<QString>{"a"}));
    end("a");
    EXPECT_EQ(runtime::test::runUntilDone(a).fileName, "working.mp4");
    ASSERT_TRUE(runtime::test::runUntil([&] { return pending.contains("b"); }));
    // A failed copy must free the place as a successful one does, or "c" would never start.
    end("b", true);
    EXPECT_TRUE(failsWith<std::runtime_error>(b));
    ASSERT_TRUE(runtime::test::runUntil([&] { return pending.contains("c"); }));
    end("c");
    runtime::test::runUntilDone(c);
    EXPECT_EQ(started, (std::vector<QString>{"a", "b", "c"}));
}

TEST_F(Copies, OutOfFrontWithoutAGrantedTaskDefersAndStartsNothing)
{
    copies->refresh({job("a", UploadPhase::queued())}, false);
    // The scheduler refuses by default, so there is no task to lean on once the application leaves
    // the front.
    EXPECT_TRUE(std::holds_alternative<PelloraCore::WorkingCopies::Refused>(copies->request()));
    inFront = false;
    EXPECT_TRUE(failsWith<PrepareLater>(prepare("a")));
    runtime::test::drainEvents();
    EXPECT_TRUE(started.empty());
}

TEST_F(Copies, FractionsFollowThePhasesAndNeverGoBackUnlessFailed)
{
    // Preparing fills the first 0.3 of a take and sending the other 0.7: "p" is 0.3 * 0.5 = 0.15
    // and "u" is 0.3 + 0.7 * 40/100 = 0.58. The last argument of "z" is its size, so with 0 bytes
    // the sent share counts as 0 and it stays at 0.3.
    copies->refresh({job("p", UploadPhase::queued(), 100, 0.5), job("u", UploadPhase::uploading(40)),
                     job("z", UploadPhase::uploading(10), 0), job("q", UploadPhase::queued()),
                     job("f", UploadPhase::finishing()), job("d", UploadPhase::done())},
                    false);
    const std::map<QString, double> expected = {{"p", 0.15}, {"u", 0.58}, {"z", 0.3}, {"q", 0}, {"f", 1}};
    ASSERT_EQ(copies->batch().size(), expected.size()); // done when first seen: not in the batch
    for (const auto& [id, fraction] : expected)
        EXPECT_NEAR(copies->batch().at(id), fraction, 1e-9) << id.toStdString();
    // "f" has the fraction 1 but is still finishing; the subtitle counts only takes that are done.
    EXPECT_EQ(copies->subtitle(), "0 of 5 uploaded");

    // Back to queued keeps 0.58; failed then queued again starts over.
    copies->refresh({job("u", UploadPhase::queued()), job("f", UploadPhase::failed("x"))}, false);
    EXPECT_NEAR(copies->batch().at("u"), 0.58, 1e-9);
    copies->refresh({job("u", UploadPhase::queued()), job("f", UploadPhase::queued())}, false);
    // Without the failure in between, "f" would have kept its 1.
    EXPECT_EQ(copies->batch().at("f"), 0);

    // The takes missing from the later lists have left the batch, so the total is 2 and no longer
    // 5.
    copies->refresh({job("u", UploadPhase::done()), job("f", UploadPhase::queued())}, false);
    EXPECT_EQ(copies->subtitle(), "1 of 2 uploaded");
    copies->refresh({job("f", UploadPhase::queued())}, false);
    // With a single take in the batch the subtitle is its name instead of a count.
    EXPECT_EQ(copies->subtitle(), "Take f");
}

TEST_F(Copies, ARefusedRequestIsNotAskedAgainUntilTheBatchEnds)
{
    copies->refresh({job("a", UploadPhase::queued())}, false);
    // Same batch, new phase: the refusal still stands, so the scheduler is not asked a second
    // time.
    copies->refresh({job("a", UploadPhase::uploading(5))}, false);
    EXPECT_EQ(scheduler->requested.size(), 1u);
    // The two ways a batch ends here: the queue is paused with a take still open, or no listed
    // take is left to do.
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused);
        copies->refresh(paused ? std::vector<UploadJob>{job("a", UploadPhase::queued())}
                               : std::vector<UploadJob>{job("a", UploadPhase::done())},
                        paused);
        EXPECT_TRUE(std::holds_alternative<PelloraCore::WorkingCopies::None>(copies->request()));
        EXPECT_TRUE(copies->batch().empty());
        EXPECT_TRUE(copies->subtitle().isEmpty());
        // A new take opens a new batch and with it a new request. One before the loop and one in
        // each round make the 3 expected below.
        copies->refresh({job("b", UploadPhase::queued())}, false);
    }
    EXPECT_EQ(scheduler->requested.size(), 3u);
    // A refused request leaves nothing to take back.
    EXPECT_TRUE(scheduler->withdrawn.empty());
}

TEST_F(Copies, AGrantedTaskShowsTheBatchAndEndsWithIt)
{
    // Set before the first refresh, because that call already makes the request.
    scheduler->grants = true;
    copies->refresh({job("a", UploadPhase::uploading(50)), job("b", UploadPhase::queued())}, false);
    ASSERT_TRUE(std::holds_alternative<PelloraCore::WorkingCopies::Asked>(copies->request()));

    // A task with a foreign identifier is finished as unsuccessful and does not use up the
    // request, which the next launch still answers.
    auto stranger = std::make_shared<PelloraCore::testing::FakeContinuedTask>("export-1");
    scheduler->launch(stranger);
    EXPECT_EQ(stranger->finishes, std::vector<bool>{false});

    auto task = std::make_shared<PelloraCore::testing::FakeContinuedTask>("uploads");
    scheduler->launch(task);
    ASSERT_EQ(task->updates.size(), 1u);
    // The task shows the mean of the fractions: "a" is 0.3 + 0.7 * 50/100 = 0.65 and "b" is 0,
    // which gives 0.325.
    EXPECT_NEAR(task->updates[0].completed, (0.65 + 0) / 2, 1e-9);
    // A second launch while one runs is finished at once and changes nothing.
    auto late = std::make_shared<PelloraCore::testing::FakeContinuedTask>("uploads");
    scheduler->launch(late);
    EXPECT_EQ(late->finishes, std::vector<bool>{true});

    // One take failed: the batch ends unsuccessfully.
    copies->refresh({job("a", UploadPhase::done()), job("b", UploadPhase::failed("x"))}, false);
    // A failed take counts as ended, so the batch closes and the task is finished once, with false
    // because of "b".
    EXPECT_EQ(task->finishes, std::vector<bool>{false});

    // An asked request that was never launched is withdrawn when the batch ends.
    copies->refresh({job("c", UploadPhase::queued())}, false);
    copies->refresh({}, false);
    EXPECT_EQ(scheduler->withdrawn.size(), 1u);

    // The withdrawn request does not block the next batch: it asks again, and with its only take
    // done the task ends with true.
    auto clean = std::make_shared<PelloraCore::testing::FakeContinuedTask>("uploads");
    copies->refresh({job("c", UploadPhase::queued())}, false);
    scheduler->launch(clean);
    copies->refresh({job("c", UploadPhase::done())}, false);
    EXPECT_EQ(clean->finishes, std::vector<bool>{true});
}

TEST_F(Copies, ExpiryOfTheRunningTaskTurnsItsCopiesIntoPrepareLater)
{
    scheduler->grants = true;
    copies->refresh({job("a", UploadPhase::queued())}, false);
    auto task = std::make_shared<PelloraCore::testing::FakeContinuedTask>("uploads");
    scheduler->launch(task);
    inFront = false; // a granted task still lets copies start
    const auto a = prepare("a");
    const auto b = prepare("b");
    ASSERT_TRUE(runtime::test::runUntil([&] { return pending.contains("a"); }));

    // Expiry finishes the task as unsuccessful and clears the request although "a" is still queued
    // and its copy still parked.
    task->expire();
    EXPECT_EQ(task->finishes, std::vector<bool>{false});
    EXPECT_TRUE(std::holds_alternative<PelloraCore::WorkingCopies::None>(copies->request()));
    task->expire(); // no longer the running one
    // The copy itself fails with a runtime_error, but its caller gets PrepareLater: a copy cut off
    // by the expiry is to be made later, not reported as failed.
    end("a", true);
    EXPECT_TRUE(failsWith<PrepareLater>(a));
    // "b" was waiting behind "a" and, with neither the front nor a task left, is deferred without
    // ever starting.
    EXPECT_TRUE(failsWith<PrepareLater>(b));
    EXPECT_EQ(started, (std::vector<QString>{"a"}));
}

} // namespace
