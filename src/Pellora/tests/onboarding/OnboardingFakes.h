#pragma once
// A scripted service for the onboarding flow: every call is recorded and waits until the
// test answers it, so a test can look at the flow while a code is checked or the answers
// are saved.

#include "Pellora/onboarding/OnboardingSaving.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Continuation.h"

#include <deque>
#include <optional>
#include <vector>

namespace Pellora::testing {

class ScriptedOnboardingSave final : public OnboardingSaving {
public:
    runtime::Task<void> save(OnboardingAnswers answers) override
    {
        saved.push_back(answers);
        co_await runtime::withContinuation<void>([this](runtime::Continuation<void> c) { saves.push_back(c); });
    }
    runtime::Task<bool> isReferred() override
    {
        co_return co_await runtime::withContinuation<bool>([this](runtime::Continuation<bool> c) { reads.push_back(c); });
    }
    runtime::Task<void> refer(QString code) override
    {
        referred.push_back(code);
        co_await runtime::withContinuation<void>([this](runtime::Continuation<void> c) { refers.push_back(c); });
    }

    // Ends every call still waiting (a test's end), so no task is left holding this.
    void finishAll()
    {
        for (auto& c : saves)
            c.resumeThrowing(RUZadedaDUR::APIFailure::offline());
        for (auto& c : reads)
            c.resume(false);
        for (auto& c : refers)
            c.resumeThrowing(RUZadedaDUR::APIFailure::offline());
        saves.clear();
        reads.clear();
        refers.clear();
    }

    // What was asked, in order; the calls still waiting are in the deques, oldest first.
    std::vector<OnboardingAnswers> saved;
    std::vector<QString> referred;
    std::deque<runtime::Continuation<void>> saves;
    std::deque<runtime::Continuation<bool>> reads;
    std::deque<runtime::Continuation<void>> refers;
};

} // namespace Pellora::testing
