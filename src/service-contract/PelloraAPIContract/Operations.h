/*
 * Describes each session and account call as a stateless type that generic client code can read at
 * compile time. The three string constants say where a request goes, Input fixes what is sent, and
 * Output lists the statuses that have a case of their own, with APIError as the schema for the
 * rest. Nothing here sends anything or holds data, so a changed constant or alias changes the
 * request or the reading of its answer wherever that type is used.
 */
#pragma once
// The typed operations: one type per operation, named by its operationId with the first
// letter in upper case, holding its id, method, path, input, output and answer content
// types. These are the session and account operations; each endpoint family adds its
// own the same way.

#include "service-contract/PelloraAPIContract/Components.h"
#include "service-contract/PelloraAPIContract/OperationShape.h"

#include <string_view>

namespace PelloraAPIContract::Operations {

namespace Schemas = Components::Schemas;

// Only 200 has a case here. A status without one, such as 503, falls to the default case and is
// read as an APIError.
struct GetHealth {
    // These views point at string literals, so they stay valid for the whole run and need no
    // instance.
    static constexpr std::string_view id = "getHealth";
    static constexpr std::string_view method = "GET";
    static constexpr std::string_view path = "/v1/health";
    using AcceptableContentType = JSONContentType;
    using Input = InputWithoutBody<AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Health>>;
};

struct GetBootstrap {
    static constexpr std::string_view id = "getBootstrap";
    static constexpr std::string_view method = "GET";
    static constexpr std::string_view path = "/v1/bootstrap";
    using AcceptableContentType = JSONContentType;
    using Input = InputWithoutBody<AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Bootstrap>>;
};

// The operation and its request schema share a name; inside this struct the bare name means the
// operation, so the Schemas:: prefix is needed. 429 has its own case, which lets a caller tell it
// from other failures although both carry an APIError.
struct SignInWithApple {
    static constexpr std::string_view id = "signInWithApple";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/auth/apple";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::SignInWithApple, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::SignedIn>, TooManyRequests<Schemas::APIError>>;
};

// Output is the same type as that of SignInWithApple, so code that handles one answer can handle
// the other.
struct SignInWithAppleTicket {
    static constexpr std::string_view id = "signInWithAppleTicket";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/auth/apple/mac/redeem";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::AppleTicket, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::SignedIn>, TooManyRequests<Schemas::APIError>>;
};

// The request still has a JSON body, the Empty schema, so this uses JSONInput and not
// InputWithoutBody. Success is 204 alone; a 200 would land in the default case.
struct SignOut {
    static constexpr std::string_view id = "signOut";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/auth/sign-out";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::Empty, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, NoContent>;
};

// Success gives the same SignedIn schema as the sign-in operations. 400, 403, 404 and 429 can be
// told apart by case; a 401 goes to the default.
struct Impersonate {
    static constexpr std::string_view id = "impersonate";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/auth/impersonate";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::Impersonate, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::SignedIn>, BadRequest<Schemas::APIError>,
                                   Forbidden<Schemas::APIError>, NotFound<Schemas::APIError>,
                                   TooManyRequests<Schemas::APIError>>;
};

struct SetPushDevice {
    static constexpr std::string_view id = "setPushDevice";
    static constexpr std::string_view method = "PUT";
    static constexpr std::string_view path = "/v1/push-device";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::PushDevice, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, NoContent>;
};

// 409 and 429 are separate cases, so a caller can react to each without looking into the error
// body.
struct DeleteAccount {
    static constexpr std::string_view id = "deleteAccount";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/delete";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::DeleteAccount, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, NoContent, Conflict<Schemas::APIError>,
                                   TooManyRequests<Schemas::APIError>>;
};

} // namespace PelloraAPIContract::Operations
