/*
 * Sends a creator profile as the save request and decodes the service's answer into the
 * application's own profile type.
 */
#include "PelloraCore/account/LiveScriptProfiles.h"

#include "PelloraCore/answers/ServiceAnswers.h"

#include <optional>

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

LiveScriptProfiles::LiveScriptProfiles(std::shared_ptr<PelloraAPIContract::ScriptEndpointsAPI> client)
    : client_(std::move(client))
{
}

runtime::Task<CreatorProfile> LiveScriptProfiles::save(CreatorProfile profile)
{
    co_await runtime::resumeOnMain();
    const Schemas::SaveCreatorProfile request{{}, profile.ageBand, profile.gender};
    // Capturing by reference holds because the request stays in this coroutine's frame until the
    // await ends.
    const auto output = co_await serviceCall([&] { return client_->saveCreatorProfile({request}); });
    co_return SchemaCoding::readFrom<CreatorProfile>(okAnswer(output));
}

} // namespace PelloraCore
