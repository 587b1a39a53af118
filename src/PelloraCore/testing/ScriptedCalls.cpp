#include "PelloraCore/testing/ScriptedCalls.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace PelloraCore::testing::detail {

namespace {

std::vector<ScriptedOperation*>& operationsAlive()
{
    static std::vector<ScriptedOperation*> alive;
    return alive;
}

// Looks over the operations still alive when a test ends: those a waiting call's task
// keeps, which no release and no destruction judged.
class CallsLeftWaitingAtTheEnd final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { failForCallsLeftWaiting(); }
};

} // namespace

ScriptedOperation::ScriptedOperation(std::string operation) : operation_(std::move(operation))
{
    // Appended on the first use, between two events: GoogleTest calls a test's end on
    // its listeners last first, so the failure lands before the test's result is printed.
    static const bool listening = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new CallsLeftWaitingAtTheEnd);
        return true;
    }();
    (void)listening;
    operationsAlive().push_back(this);
}

ScriptedOperation::~ScriptedOperation()
{
    auto& alive = operationsAlive();
    alive.erase(std::remove(alive.begin(), alive.end(), this), alive.end());
}

void ScriptedOperation::reportLeftWaiting() const
{
    const std::size_t waiting = waitingCalls();
    if (waiting == 0 || leftWaitingExpected_)
        return;
    ADD_FAILURE() << operation_ << ": " << waiting
                  << " call(s) left waiting that the test neither answered nor expected to wait (expectLeftWaiting)";
}

void failForCallsLeftWaiting()
{
    for (ScriptedOperation* operation : operationsAlive()) {
        operation->reportLeftWaiting();
        // Its calls stay with their tasks; a later test is not blamed for them.
        operation->leftWaitingExpected_ = true;
    }
}

} // namespace PelloraCore::testing::detail
