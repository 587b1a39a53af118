#include "PelloraCore/LiveScriptProfiles.h"

#include "PelloraCore/ServiceAnswers.h"

#include <optional>

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

LiveScriptProfiles::LiveScriptProfiles(std::shared_ptr<PelloraAPIContract::APIProtocol> client)
    : client_(std::move(client))
{
}

runtime::Task<CreatorProfile> LiveScriptProfiles::save(CreatorProfile profile)
{
    co_await runtime::resumeOnMain();
    const auto request = throughJSON<Schemas::SaveCreatorProfile>(profile);
    const auto output = co_await serviceCall([&] { return client_->saveCreatorProfile({request}); });
    co_return throughJSON<CreatorProfile>(okAnswer(output));
}

} // namespace PelloraCore
