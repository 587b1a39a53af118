#pragma once
// The feedback client: sends one piece of beta feedback and returns the service's
// receipt. The body is the beta record alone; web-feedback keys never travel.
//
// Main thread. Throws only APIFailure (ServiceAnswers.h gives the rule); keeps no state,
// retries nothing and logs nothing: the note, device model and OS version are the
// tester's data.
//
//   LiveFeedbackAPI feedback(api);
//   const auto receipt = co_await feedback.send(record);

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/AccountAPI.h"

#include <cstdint>
#include <memory>

namespace PelloraCore {

class FeedbackAPIProtocol {
public:
    virtual ~FeedbackAPIProtocol() = default;
    virtual runtime::Task<PelloraAPIContract::Components::Schemas::FeedbackAccepted> send(
        PelloraAPIContract::Components::Schemas::BetaFeedback feedback) = 0;
};

class LiveFeedbackAPI final : public FeedbackAPIProtocol {
public:
    // The most JPEG bytes a screenshot may carry.
    static constexpr std::int64_t maxScreenshotBytes = 500'000;

    explicit LiveFeedbackAPI(std::shared_ptr<PelloraAPIContract::AccountAPI> client) : client(std::move(client)) {}

    // A screenshot over maxScreenshotBytes is refused before anything is sent, with the
    // failure the service gives such a body: server(413, "invalid_screenshot").
    runtime::Task<PelloraAPIContract::Components::Schemas::FeedbackAccepted> send(
        PelloraAPIContract::Components::Schemas::BetaFeedback feedback) override;

    // The bytes standard (padded) base64 text decodes to; an unpadded tail counts what
    // it would give.
    static std::int64_t decodedLength(const QString& base64);

    std::shared_ptr<PelloraAPIContract::AccountAPI> client;
};

} // namespace PelloraCore
