#pragma once
// The small pieces every stand-in of a service family answers with.

#include "platform/http/testing/LoopbackServer.h"
#include "platform/json/Json.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <optional>
#include <string>

namespace PelloraAPIContract::Testing {

inline http::testing::CannedAnswer ok(const std::string& body)
{
    return http::testing::CannedAnswer{.status = 200, .body = body};
}

// The service's error envelope with `code`.
inline http::testing::CannedAnswer failure(int status, const std::string& code)
{
    return http::testing::CannedAnswer{.status = status, .body = ServiceStandIn::errorEnvelope(code)};
}

// The request's body as T, or none when it does not decode.
template <typename T>
std::optional<T> bodyOf(const http::testing::RecordedRequest& request)
{
    try {
        return SchemaCoding::decodeBody<T>(QByteArray::fromStdString(request.body));
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

inline std::string encoded(const auto& value)
{
    return SchemaCoding::encodeBody(value).toStdString();
}

} // namespace PelloraAPIContract::Testing
