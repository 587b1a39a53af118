#pragma once
// Carries one exchange of the sync engine to the service's sync operation (POST
// "/v1/sync") and back.
//
// Going out, the engine's request is read as the operation's body, change by change, with
// no JSON text in between: changes of the domains whose records travel flat
// ("edit_project", "edit_copy") have their "fields" lifted into the change itself. A
// request the contract's records cannot express is `invalid`, and so is one whose body
// (measured once, by the client, on the bytes it would send) is over the operation's
// body limit: the engine then narrows the request down and sets the offending change
// aside. Coming back, a 200 answer's records are read as the engine's, member by member
// (an unreadable one is `refused`), each row's fields written straight into the engine's
// tree, and the mutation ids of accepted saves that replaced a newer document go into
// the session's PelloraSyncAnswers before the engine sees the answer. Every other
// outcome is one of the engine's six transport errors, or a cancellation. Each exchange
// records there too whether its answer came and could not be read (a 200 answer that
// did not decode or that a list bound refused, or an unreadable record: all `refused`).
//
// `send` writes the body, reads the answer and turns it into the engine's records on a
// worker thread (the connection's own work is the main thread's); the caller goes on on
// its own executor. The transport holds no mutable state of its own.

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
    // client error stands for the error it wraps; a body over the operation's limit is
    // `invalid`; a URL error by its code (`cancelled` becomes a cancellation); anything
    // else is `refused`.
    static std::exception_ptr mapError(std::exception_ptr error);

    // The operation's body for the engine's request; throws SyncTransportError `invalid`
    // when the contract's records cannot express it.
    static PelloraAPIContract::Components::Schemas::SyncRequest body(const YDSync::SyncRequest& request);
    // The engine's records of a 200 answer, member by member; json::DecodingError when one
    // does not read as the engine's (a mutation id that is no UUID).
    static YDSync::SyncResponse engineAnswer(const PelloraAPIContract::Components::Schemas::SyncResponse& answer);

    const std::shared_ptr<PelloraAPIContract::SyncAPI> client;
    const std::shared_ptr<PelloraSyncAnswers> answers;
};

} // namespace AppSync
