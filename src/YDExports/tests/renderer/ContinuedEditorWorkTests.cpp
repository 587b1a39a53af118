// The editor's background work over a scheduler that grants tasks (a fake), and over
// the one this application installs, which grants none.

#include "PelloraCore/testing/FakeContinuedProcessing.h"
#include "YDExports/ForegroundProcessing.h"
#include "YDExports/renderer/ContinuedEditorWork.h"

#include <gtest/gtest.h>

#include <vector>

using namespace YDExports;

namespace {

// The lambda given to `make` captures `this`, so a fixture must stay where it was built. It reads
// `active` on each call, which lets a test flip the flag after construction. Members initialize in
// declaration order, so `scheduler` has to stand above `work`.
struct WorkFixture {
    std::shared_ptr<PelloraCore::testing::FakeContinuedProcessing> scheduler = [] {
        auto made = std::make_shared<PelloraCore::testing::FakeContinuedProcessing>();
        made->grants = true;
        return made;
    }();
    bool active = true;
    std::shared_ptr<ContinuedEditorWork> work = ContinuedEditorWork::make(scheduler, [this] { return active; });
};

} // namespace

TEST(ContinuedEditorWorkTest, ForegroundProcessingLeavesEveryRunUntasked)
{
    auto work = ContinuedEditorWork::make(std::make_shared<ForegroundProcessing>(), [] { return true; });
    auto run = std::dynamic_pointer_cast<ContinuedEditorRun>(work->begin("Removing background", ""));
    ASSERT_TRUE(run);
    EXPECT_TRUE(std::holds_alternative<ContinuedEditorRun::Untasked>(run->carrier()));
    EXPECT_EQ(work->pendingRequests(), 0);
    run->report("1 of 2", 0.5);
    run->finish(true);
    EXPECT_TRUE(std::holds_alternative<ContinuedEditorRun::Ended>(run->carrier()));
}

TEST(ContinuedEditorWorkTest, ALaunchNobodyWaitsForIsFinishedAtOnce)
{
    WorkFixture f;
    auto run = f.work->begin("Removing background", "");
    const QString asked = f.scheduler->requested.at(0);
    EXPECT_EQ(asked, asked.toLower());
    // An id that was not requested gets its task finished with false on the spot. The requested
    // one below shows no finishes yet, because the run now holds that task open.
    EXPECT_EQ(f.scheduler->start("never-asked")->finishes, std::vector<bool>{false});
    EXPECT_TRUE(f.scheduler->start(asked)->finishes.empty());
    // Attached already: a second launch under the same id is refused.
    EXPECT_EQ(f.scheduler->start(asked)->finishes, std::vector<bool>{false});
}

TEST(ContinuedEditorWorkTest, FinishingAPendingRunWithdrawsItsRequestOnce)
{
    WorkFixture f;
    auto run = f.work->begin("Removing background", "");
    EXPECT_EQ(f.work->pendingRequests(), 1);
    run->finish(true);
    // The repeat must change nothing: one request was made, so a second withdrawal would leave two
    // entries against one in the comparison below.
    run->finish(true);
    EXPECT_EQ(f.scheduler->withdrawn, f.scheduler->requested);
    EXPECT_EQ(f.work->pendingRequests(), 0);
    // Withdrawn: its launch comes too late.
    EXPECT_EQ(f.scheduler->start(f.scheduler->requested.at(0))->finishes, std::vector<bool>{false});
}

TEST(ContinuedEditorWorkTest, AnExpiryEndsTheRunOnlyInTheBackground)
{
    // With `active` true the run loses its task but carries on untasked, and the handler stays
    // silent. With `active` false the run ends and the handler is called. In both cases the task
    // itself is finished once, with false.
    for (const bool active : {true, false}) {
        WorkFixture f;
        f.active = active;
        auto run = std::dynamic_pointer_cast<ContinuedEditorRun>(f.work->begin("Removing background", ""));
        int expired = 0;
        run->setExpiryHandler([&] { ++expired; });
        auto handle = f.scheduler->start(f.scheduler->requested.at(0));
        handle->expire();
        handle->expire(); // the same handle again: the run has left it
        EXPECT_EQ(handle->finishes, std::vector<bool>{false});
        EXPECT_EQ(expired, active ? 0 : 1);
        if (active)
            EXPECT_TRUE(std::holds_alternative<ContinuedEditorRun::Untasked>(run->carrier()));
        else
            EXPECT_TRUE(std::holds_alternative<ContinuedEditorRun::Ended>(run->carrier()));
    }
}

TEST(ContinuedEditorWorkTest, ProgressReachesTheTaskOnceItStarts)
{
    WorkFixture f;
    // This run reports nothing before its task starts, so the task receives no update. It also
    // takes index 0 of `requested`, which is why the next run's id is read at index 1.
    auto quiet = f.work->begin("Quiet", "");
    auto quietHandle = f.scheduler->start(f.scheduler->requested.at(0));
    EXPECT_TRUE(quietHandle->updates.empty());

    auto run = f.work->begin("Removing background", "");
    // Reported while no task exists yet. The run has to remember it, and the start below delivers
    // it as the first update, with the title given to `begin`.
    run->report("2 of 3", 0.5);
    auto handle = f.scheduler->start(f.scheduler->requested.at(1));
    ASSERT_EQ(handle->updates.size(), 1u);
    EXPECT_EQ(handle->updates[0].title, "Removing background");
    EXPECT_EQ(handle->updates[0].subtitle, "2 of 3");
    EXPECT_EQ(handle->updates[0].completed, 0.5);
    run->report("3 of 3", 0.9);
    EXPECT_EQ(handle->updates.size(), 2u);
    run->finish(true);
    EXPECT_EQ(handle->finishes, std::vector<bool>{true});
}

TEST(ContinuedEditorWorkTest, TheSchedulerKeepsNothingAlive)
{
    WorkFixture f;
    // The weak pointer shows who owns the work: once the fixture drops its reference, neither the
    // scheduler nor the run, both still alive, may keep it.
    std::weak_ptr<ContinuedEditorWork> weakWork = f.work;
    auto run = f.work->begin("Removing background", "");
    f.work.reset();
    EXPECT_TRUE(weakWork.expired());
    // The work is gone: a launch does nothing, and finishing the run withdraws nothing.
    run->finish(false);
    EXPECT_TRUE(f.scheduler->withdrawn.empty());
}
