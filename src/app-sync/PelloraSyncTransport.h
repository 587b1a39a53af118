#pragma once
// Carries one exchange of the sync engine to the service's sync operation (POST
// "/v1/sync") and back.
//
// Going out, the engine's request becomes the operation's body: changes of the domains
// whose records travel flat ("edit_project", "edit_copy") have their "fields" lifted
// into the change itself. A request the contract's records cannot express, or whose body
// (measured with the same writer that sends it) is over the operation's body limit, is
// `invalid`: the engine then narrows the request down and sets the offending change
// aside. Coming back, a 200 answer becomes the engine's answer (an unreadable one is
// `refused`), and the mutation ids of accepted saves that replaced a newer document go
// into the session's PelloraSyncAnswers before the engine sees the answer. Every other
// outcome is one of the engine's six transport errors, or a cancellation.
//
// `send` runs on whatever executor the engine's task is on and turns the answer into the
// engine's record on a worker thread (the caller goes on on its own executor); the
// transport holds no mutable state of its own.

#include "YDSync/SyncEngine.h"
#include "YDSync/SyncTransportError.h"
#include "app-sync/PelloraSyncAnswers.h"
#include "service-contract/PelloraAPIContract/SyncAPI.h"

#include <exception>
#include <memory>

namespace AppSync {

class PelloraSyncTransport final : public YDSync::SyncTransport {
public:
    PelloraSyncTransport(std::shared_ptr<PelloraAPIContract::SyncAPI> client,
                         std::shared_ptr<PelloraSyncAnswers> answers);

    runtime::Task<YDSync::SyncResponse> send(YDSync::SyncRequest request) override;

    // An error of the API client (or of the session's account check) as the engine sees
    // it: a cancellation stays one; an HTTP status above 299 is classified by status; a
    // client error stands for the error it wraps; a URL error by its code (`cancelled`
    // becomes a cancellation); anything else is `refused`.
    static std::exception_ptr mapError(std::exception_ptr error);

    // The operation's body for the engine's request; throws SyncTransportError `invalid`
    // when it cannot be written or is over the operation's body limit.
    static PelloraAPIContract::Components::Schemas::SyncRequest body(const YDSync::SyncRequest& request);

    const std::shared_ptr<PelloraAPIContract::SyncAPI> client;
    const std::shared_ptr<PelloraSyncAnswers> answers;
};

} // namespace AppSync
