#pragma once
// A plain-version maker whose answers the test gives: each make is recorded and waits
// until the test resumes it.
//
//   FakeVersions versions;
//   ... versions.pending.front().resume(answer);
//
// Main thread only.

#include "Pellora/services/PlainVersionMaking.h"
#include "platform/runtime/Continuation.h"

#include <optional>
#include <utility>
#include <vector>

namespace Pellora::testing {

// Each make waits for the test's answer.
class FakeVersions final : public PlainVersionMaking {
public:
    runtime::Task<Answer> make(std::vector<QString> clipIds, std::optional<QString> videoId) override
    {
        made.push_back({clipIds, videoId});
        co_return co_await runtime::withContinuation<Answer>(
            [this](runtime::Continuation<Answer> continuation) { pending.push_back(std::move(continuation)); });
    }

    std::vector<std::pair<std::vector<QString>, std::optional<QString>>> made;
    std::vector<runtime::Continuation<Answer>> pending;
};

} // namespace Pellora::testing
