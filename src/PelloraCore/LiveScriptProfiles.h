#pragma once
// The about-you screen's ScriptProfileSaving over the API client: one
// "saveCreatorProfile" call with the profile written as JSON and read back as the wire
// body (a profile with neither value sends an empty object), and the stored profile read
// back the same way. A value either side cannot read fails with invalidResponse, before
// sending when it is the request's. Refusals become APIFailure::server with the status,
// the envelope's code and reset time. Not bound to a project: the profile is the
// account's. Keeps no state and retries nothing.

#include "PelloraCore/ScriptProfileSaving.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"

#include <memory>

namespace PelloraCore {

class LiveScriptProfiles final : public ScriptProfileSaving {
public:
    explicit LiveScriptProfiles(std::shared_ptr<PelloraAPIContract::APIProtocol> client);

    runtime::Task<CreatorProfile> save(CreatorProfile profile) override;

private:
    std::shared_ptr<PelloraAPIContract::APIProtocol> client_;
};

} // namespace PelloraCore
