// A wait that gives up must say where it was asked for and what it saw, or a failure on a
// busy machine says nothing a reader can act on.

#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/LowestPriority.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct GiveUp {
    const char* name;
    // Runs one wait that gives up; returns the line of the call that asked for it.
    std::function<int()> wait;
    std::string waitedFor;
};

// Sleeps in short steps until released, so a test can let it end after giving up on it.
runtime::Task<> sleepUntil(const bool* released, bool* ended)
{
    while (!*released)
        co_await runtime::sleepFor(1ms);
    *ended = true;
}

// A fixture's own wait, passing its caller's line on.
void waitForNothing(runtime::test::CalledFrom where = {})
{
    runtime::test::runUntil([] { return false; }, 30ms, where, "nothing");
}

TEST(WaitGiveUp, FailsAtTheLineThatAskedSayingWhatItWaitedForAndWhatItSaw)
{
    const std::vector<GiveUp> cases{
        {"a condition",
         [] {
             const int line = __LINE__ + 1;
             runtime::test::runUntil([] { return false; }, 30ms);
             return line;
         },
         "the condition asked there"},
        {"a task",
         [] {
             bool released = false;
             bool ended = false;
             const int line = __LINE__ + 2;
             try {
                 runtime::test::runTask([&] { return sleepUntil(&released, &ended); }, 30ms);
                 ADD_FAILURE() << "the task ended";
             } catch (const runtime::test::TaskTimedOut& timedOut) {
                 EXPECT_NE(std::string(timedOut.what()).find("WaitGiveUpTests.cpp:" + std::to_string(line)),
                           std::string::npos)
                     << timedOut.what();
             }
             released = true;
             runtime::test::runUntil([&] { return ended; });
             return line;
         },
         "the task to finish"},
        {"the lowest priority",
         [] {
             const int line = __LINE__ + 1;
             runtime::test::runWhileTheLowestPriorityRuns([] { return false; }, "a picture", 30ms);
             return line;
         },
         "a picture"},
        {"a fixture's wait",
         [] {
             const int line = __LINE__ + 1;
             waitForNothing();
             return line;
         },
         "nothing"},
    };
    for (const GiveUp& giveUp : cases) {
        SCOPED_TRACE(giveUp.name);
        ::testing::TestPartResultArray failures;
        int line = 0;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            line = giveUp.wait();
        }
        ASSERT_EQ(failures.size(), 1);
        const ::testing::TestPartResult& failure = failures.GetTestPartResult(0);
        EXPECT_TRUE(failure.nonfatally_failed());
        EXPECT_NE(std::string(failure.file_name()).find("WaitGiveUpTests.cpp"), std::string::npos) << failure.file_name();
        EXPECT_EQ(failure.line_number(), line);
        const std::string said = failure.message();
        for (const std::string& part : {giveUp.waitedFor, std::string("turns of the event loop"),
                                        std::string("s of processor time in"), std::string("load average")})
            EXPECT_NE(said.find(part), std::string::npos) << part << " missing from: " << said;
    }
}

} // namespace
