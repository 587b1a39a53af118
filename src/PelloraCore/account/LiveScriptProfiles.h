#pragma once
// The about-you screen's ScriptProfileSaving over the API client: one
// "saveCreatorProfile" call with the profile's values as the wire body (a profile with
// neither value sends an empty object), and the stored profile read from the answer's
// (both sides share the contract's cases). Refusals become APIFailure::server with the
// status, the envelope's code and reset time. Not bound to a project: the profile is the
// account's. Keeps no state and retries nothing.

#include "PelloraCore/account/ScriptProfileSaving.h"
#include "service-contract/PelloraAPIContract/ScriptEndpointsAPI.h"

#include <memory>

namespace PelloraCore {

class LiveScriptProfiles final : public ScriptProfileSaving {
public:
    explicit LiveScriptProfiles(std::shared_ptr<PelloraAPIContract::ScriptEndpointsAPI> client);

    runtime::Task<CreatorProfile> save(CreatorProfile profile) override;

private:
    std::shared_ptr<PelloraAPIContract::ScriptEndpointsAPI> client_;
};

} // namespace PelloraCore
