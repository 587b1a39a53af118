/*
 * Describes each operation as a type without data members: the request line is static constants,
 * and the bodies are type aliases, so a caller needs no object of it. Input joins the request
 * schema to the content types the caller accepts. Output lists the answers that have a case of
 * their own, and its first argument is the error body for the others. The lists differ between
 * operations, so code that handles one Output may not fit another.
 */
#pragma once
// The script writing operations: reading and listing script sets, writing a new set,
// and rewriting, remixing, editing and using one script. Each states its id, method,
// path, input and output; the client carries it (OperationShape.h). A 409 carries the
// script conflict ("script_changed", "framework_changed", "id_taken"), every other
// refusal the error envelope.

#include "service-contract/PelloraAPIContract/OperationShape.h"
#include "service-contract/PelloraAPIContract/ScriptSchemas.h"

#include <string_view>

namespace PelloraAPIContract::Operations {

namespace Schemas = Components::Schemas;

struct GetScriptSet {
    // A static constexpr member is implicitly inline, so this header can be included in many
    // source files without duplicate definitions.
    static constexpr std::string_view id = "getScriptSet";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/sets/get";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::ScriptSetId, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::ScriptSet>, Forbidden<Schemas::APIError>>;
};

// The body is Schemas::ListScriptSets, a different type from this one. Inside the struct the bare
// name means the operation itself, so the Schemas prefix is required.
struct ListScriptSets {
    static constexpr std::string_view id = "listScriptSets";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/sets/list";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::ListScriptSets, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::ScriptSetPage>, Forbidden<Schemas::APIError>>;
};

// 400, 409 and 429 have cases of their own here, while a 403 does not and arrives as the default
// answer.
struct WriteScripts {
    static constexpr std::string_view id = "writeScripts";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/write";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::WriteScripts, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::ScriptSet>, BadRequest<Schemas::APIError>,
                                   Conflict<Schemas::ScriptConflict>, TooManyRequests<Schemas::APIError>>;
};

// Ok holds one Script, the new one, which has its own state and may still be writing.
struct RewriteScript {
    static constexpr std::string_view id = "rewriteScript";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/rewrite";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::RewriteScript, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Script>, BadRequest<Schemas::APIError>,
                                   Conflict<Schemas::ScriptConflict>, TooManyRequests<Schemas::APIError>>;
};

// Same answers as RewriteScript; the body adds sourceIds, a plain list that, unlike change, has no
// absent form.
struct RemixScript {
    static constexpr std::string_view id = "remixScript";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/remix";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::RemixScript, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Script>, BadRequest<Schemas::APIError>,
                                   Conflict<Schemas::ScriptConflict>, TooManyRequests<Schemas::APIError>>;
};

// Lists 403 but not 429, the reverse of WriteScripts. The Ok script carries the revision to name
// in the next request on it.
struct EditScript {
    static constexpr std::string_view id = "editScript";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/edit";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::EditScript, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Script>, BadRequest<Schemas::APIError>,
                                   Forbidden<Schemas::APIError>, Conflict<Schemas::ScriptConflict>>;
};

// No 400 of its own: a 400 is the default answer.
struct UseScript {
    static constexpr std::string_view id = "useScript";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/scripts/use";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::UseScript, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Script>, Forbidden<Schemas::APIError>,
                                   Conflict<Schemas::ScriptConflict>>;
};

} // namespace PelloraAPIContract::Operations
