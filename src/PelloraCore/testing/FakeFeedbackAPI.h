#pragma once
// The feedback service of a test: it keeps each record sent and accepts it, at once or,
// while `holdsSends`, once the test resumes its entry in `waiting`.
//
//   auto api = std::make_shared<PelloraCore::testing::FakeFeedbackAPI>();
//   api->holdsSends = true;
//   ... the code under test sends ...
//   api->waiting.front().resume();
//
// Main thread only, as the interface.

#include "PelloraCore/account/FeedbackAPI.h"
#include "platform/runtime/Continuation.h"

#include <vector>

namespace PelloraCore::testing {

class FakeFeedbackAPI final : public FeedbackAPIProtocol {
public:
    runtime::Task<PelloraAPIContract::Components::Schemas::FeedbackAccepted> send(
        PelloraAPIContract::Components::Schemas::BetaFeedback feedback) override
    {
        sent.push_back(feedback);
        if (holdsSends)
            co_await runtime::withContinuation<void>([this](runtime::Continuation<void> go) { waiting.push_back(go); });
        co_return PelloraAPIContract::Components::Schemas::FeedbackAccepted{.feedbackId = feedback.feedbackId,
                                                                            .acceptedAt = "2026-12-27T19:00:00Z"};
    }

    // Set by the test.
    bool holdsSends = false;

    // What the calls left.
    std::vector<PelloraAPIContract::Components::Schemas::BetaFeedback> sent;
    std::vector<runtime::Continuation<void>> waiting;
};

} // namespace PelloraCore::testing
