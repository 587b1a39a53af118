#include "PelloraCore/ScriptProductSave.h"

#include "PelloraCore/ScriptAnswers.h"
#include "PelloraCore/ServiceAnswers.h"

#include <optional>

namespace PelloraCore {

namespace Operations = PelloraAPIContract::Operations;
namespace Schemas = PelloraAPIContract::Components::Schemas;

namespace {

using SaveOutput = Operations::SaveScriptProduct::Output;

// The stored card of a 200; the failure of every other answer.
std::optional<Schemas::ScriptProduct> storedOrConflict(const SaveOutput& output)
{
    if (const auto* ok = std::get_if<SaveOutput::Ok>(&output.value())) {
        checkScriptProduct(ok->body.json());
        return ok->body.json();
    }
    if (output.is<SaveOutput::Conflict>())
        return std::nullopt;
    throw answerFailure(output);
}

} // namespace

runtime::Task<Schemas::ScriptProduct> saveScriptProduct(std::shared_ptr<PelloraAPIContract::APIProtocol> api,
                                                        QString projectId, std::int64_t revision,
                                                        SchemaCoding::Map<SchemaCoding::AnyValue> values,
                                                        SchemaCoding::Map<Schemas::ScriptFieldOriginSent> origins)
{
    const auto send = [&](std::int64_t sentRevision) {
        const auto body = Schemas::SaveScriptProduct::sent(projectId, sentRevision, values, origins);
        return serviceCall([api, body] { return api->saveScriptProduct(Operations::SaveScriptProduct::Input::Body{body}); });
    };
    if (auto stored = storedOrConflict(co_await send(revision)))
        co_return *stored;

    const auto context = co_await serviceCall(
        [api, projectId] { return api->getScriptsContext({Schemas::ScriptsContextRequest{{}, projectId}}); });
    const auto* ok = std::get_if<Operations::GetScriptsContext::Output::Ok>(&context.value());
    if (!ok)
        throw answerFailure(context);
    checkScriptsContext(ok->body.json());
    const std::int64_t current = ok->body.json().product ? ok->body.json().product->revision : 0;
    if (auto stored = storedOrConflict(co_await send(current)))
        co_return *stored;
    throw APIFailure::server(409, APIFailure::Code::productChanged);
}

} // namespace PelloraCore
