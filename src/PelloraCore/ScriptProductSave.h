#pragma once
// Saving a video's product card against the revision the caller last read, as the
// service arbitrates concurrent saves: on "product_changed" the scripts context is read
// again and the same values are sent once more with its revision (0 when the video has
// no stored card), so the last writer's values win after one retry. A second conflict,
// a failed read or any other refusal ends the save with an APIFailure: a refusal carries
// its status, the envelope's code and reset time; a conflict carries 409 and
// "product_changed" alone. The stored card that comes back is checked as the scripts
// model reads it (ScriptAnswers.h). Runs on any executor; keeps no state.
//
//   const auto stored = co_await saveScriptProduct(api, projectId, context.product->revision, values, origins);

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"

#include <cstdint>
#include <memory>

#include <QString>

namespace PelloraCore {

runtime::Task<PelloraAPIContract::Components::Schemas::ScriptProduct>
saveScriptProduct(std::shared_ptr<PelloraAPIContract::APIProtocol> api, QString projectId, std::int64_t revision,
                  SchemaCoding::Map<SchemaCoding::AnyValue> values,
                  SchemaCoding::Map<PelloraAPIContract::Components::Schemas::ScriptFieldOriginSent> origins);

} // namespace PelloraCore
