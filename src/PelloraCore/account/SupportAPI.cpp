/*
 * Submits one support message, with a single kind of answer counting as success.
 */
#include "PelloraCore/account/SupportAPI.h"

#include "PelloraCore/answers/ServiceAnswers.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;

runtime::Task<Schemas::SupportAccepted> LiveSupportAPI::submit(Schemas::SupportMessage message)
{
    // The lambda holds its own pointer and message, so it doesn't depend on this object.
    auto api = client;
    const auto output = co_await serviceCall([api, message] { return api->submitSupportMessage({message}); });
    if (const auto* accepted = std::get_if<Operations::SubmitSupportMessage::Output::Accepted>(&output.value()))
        co_return accepted->body.json();
    // Any answer but Accepted ends here.
    throw answerFailure(output);
}

} // namespace PelloraCore
