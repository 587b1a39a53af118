#pragma once
// The one service call of contact support: hands a message to the service and returns
// its acceptance. Main thread; throws only APIFailure (ServiceAnswers.h); keeps no
// state, retries nothing and logs nothing (the message and reply e-mail are personal).

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/AccountAPI.h"

#include <memory>

namespace PelloraCore {

class SupportAPIProtocol {
public:
    virtual ~SupportAPIProtocol() = default;
    virtual runtime::Task<PelloraAPIContract::Components::Schemas::SupportAccepted> submit(
        PelloraAPIContract::Components::Schemas::SupportMessage message) = 0;
};

class LiveSupportAPI final : public SupportAPIProtocol {
public:
    explicit LiveSupportAPI(std::shared_ptr<PelloraAPIContract::AccountAPI> client) : client(std::move(client)) {}

    runtime::Task<PelloraAPIContract::Components::Schemas::SupportAccepted> submit(
        PelloraAPIContract::Components::Schemas::SupportMessage message) override;

    std::shared_ptr<PelloraAPIContract::AccountAPI> client;
};

} // namespace PelloraCore
