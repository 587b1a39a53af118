// The service doubles' scripted calls at a test's end: a call left waiting that the test
// neither answered nor expected to wait is one the code under test should not have made,
// and it fails the test by its operation's name, at the release, when the double goes, or
// at the end of the test when the double lives on.
#include "PelloraCore/testing/ScriptedCalls.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using PelloraCore::testing::ScriptedCalls;
using RUZadedaDUR::APIFailure;

// One call of the operation, as the code under test makes it; it ends however it is ended.
void callScripted(ScriptedCalls<int>& calls)
{
    runtime::spawnOnMain([&calls]() -> runtime::Task<void> {
        try {
            co_await calls.call();
        } catch (...) {
        }
    });
    runtime::test::drainEvents();
}

TEST(ScriptedCallsTest, ACallLeftWaitingFailsTheReleaseUnlessTheTestAnsweredItOrExpectedIt)
{
    struct Case {
        const char* name;
        std::function<void(ScriptedCalls<int>&)> test;
        bool fails;
    };
    const Case cases[] = {
        {"left waiting", [](ScriptedCalls<int>&) {}, true},
        {"answered", [](ScriptedCalls<int>& calls) { calls.answer(1); }, false},
        {"failed", [](ScriptedCalls<int>& calls) { calls.fail(APIFailure::offline()); }, false},
        {"expected to wait", [](ScriptedCalls<int>& calls) { calls.expectLeftWaiting(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedCalls<int> calls{"FakeService::read"};
        callScripted(calls);
        ASSERT_EQ(calls.pending(), 1u);
        c.test(calls);
        if (c.fails)
            EXPECT_NONFATAL_FAILURE(calls.release(), "FakeService::read: 1 call(s) left waiting");
        else
            calls.release();
        EXPECT_EQ(calls.pending(), 0u);
        runtime::test::drainEvents();
    }
}

TEST(ScriptedCallsTest, ADoubleGoneWithACallWaitingFailsTheTest)
{
    runtime::test::LogCapture log; // the dropped call's own complaint
    auto calls = std::make_unique<ScriptedCalls<int>>("FakeService::read");
    callScripted(*calls);
    EXPECT_NONFATAL_FAILURE(calls.reset(), "FakeService::read: 1 call(s) left waiting");
    runtime::test::drainEvents();
}

TEST(ScriptedCallsTest, AnOperationStillAliveAtTheTestsEndFailsItOnce)
{
    ScriptedCalls<int> calls{"FakeService::read"};
    callScripted(calls);
    EXPECT_NONFATAL_FAILURE(PelloraCore::testing::detail::failForCallsLeftWaiting(),
                            "FakeService::read: 1 call(s) left waiting");
    calls.release(); // judged already
    runtime::test::drainEvents();
}

} // namespace
