/*
 * Describes four endpoints as types that hold no data: each fixes its id, method and path at
 * compile time, and its aliases tie a JSON request schema to the answers the endpoint can give.
 * Code that sends a request takes one of these structs as a template argument, so a change to an
 * alias changes what callers must pass and handle.
 */
#pragma once
// The sync exchange (POST "/v1/sync", bodies up to 5,000,000 bytes) and the three tag
// operations. Deleting a tag answers 204 without a body.

#include "service-contract/PelloraAPIContract/OperationShape.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <string_view>

namespace PelloraAPIContract::Operations {

namespace Schemas = Components::Schemas;

// Listing is a POST as well, so it still names a request schema, Empty.
struct ListTags {
    static constexpr std::string_view id = "listTags";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/tags/list";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::Empty, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Tags>, Forbidden<Schemas::APIError>>;
};

// Inside this struct a bare CreateTag means the operation itself, so the request schema of the
// same name needs its Schemas:: qualifier.
struct CreateTag {
    static constexpr std::string_view id = "createTag";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/tags/create";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::CreateTag, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Tag>, Forbidden<Schemas::APIError>, Conflict<Schemas::APIError>>;
};

// NoContent takes no schema, unlike the Ok cases beside it.
struct DeleteTag {
    static constexpr std::string_view id = "deleteTag";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/tags/delete";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::IdRequest, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, NoContent, Forbidden<Schemas::APIError>>;
};

// An Ok answer can still carry refused changes in SyncResponse::rejected, so success here does not
// mean that every change was accepted.
struct Sync {
    static constexpr std::string_view id = "sync";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/sync";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::SyncRequest, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::SyncResponse>, Forbidden<Schemas::APIError>, Conflict<Schemas::APIError>, TooManyRequests<Schemas::APIError>>;
};

} // namespace PelloraAPIContract::Operations
