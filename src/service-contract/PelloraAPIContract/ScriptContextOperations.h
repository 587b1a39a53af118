#pragma once
// The script context operations: the scripts context of a video, saving and filling its
// product card, and saving the creator profile. Each states its id, method, path, input
// and output; the client carries it (OperationShape.h). Documented refusals come back
// as output cases; only an answer that cannot be read throws.

#include "service-contract/PelloraAPIContract/OperationShape.h"
#include "service-contract/PelloraAPIContract/ScriptSchemas.h"

#include <string_view>

namespace PelloraAPIContract::Operations {

namespace Schemas = Components::Schemas;

struct GetScriptsContext {
    static constexpr std::string_view id = "getScriptsContext";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/context";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::ScriptsContextRequest, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::ScriptsContext>, Forbidden<Schemas::APIError>>;
};

// Guarded by the product's revision: 409 "product_changed" when it moved since.
struct SaveScriptProduct {
    static constexpr std::string_view id = "saveScriptProduct";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/product";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::SaveScriptProduct, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::ScriptProduct>, BadRequest<Schemas::APIError>,
                                   Forbidden<Schemas::APIError>, Conflict<Schemas::ScriptProductConflict>>;
};

struct FillScriptProduct {
    static constexpr std::string_view id = "fillScriptProduct";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/fill";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::FillScriptProduct, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::ScriptProductFill>, BadRequest<Schemas::APIError>,
                                   Forbidden<Schemas::APIError>, TooManyRequests<Schemas::APIError>>;
};

struct SaveCreatorProfile {
    static constexpr std::string_view id = "saveCreatorProfile";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/profile";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::SaveCreatorProfile, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::CreatorProfile>, Forbidden<Schemas::APIError>>;
};

} // namespace PelloraAPIContract::Operations
