#pragma once
// The small pieces every stand-in of a service family answers with: a 200 with a body,
// an error envelope under a status, a request body read as its schema (none when it does
// not read, as the service refuses it), and a schema written as the service would.

#include "service-contract/SchemaCoding/SchemaCoding.h"
#include "service-contract/testing/ServiceStandIn.h"

#include <optional>
#include <string>

namespace PelloraAPIContract::Testing::answers {

inline CannedAnswer ok(const std::string& body)
{
    return CannedAnswer{.status = 200, .body = body};
}

inline CannedAnswer failure(int status, const std::string& code)
{
    return CannedAnswer{.status = status, .body = ServiceStandIn::errorEnvelope(code)};
}

template <typename T>
std::optional<T> bodyOf(const RecordedRequest& request)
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

} // namespace PelloraAPIContract::Testing::answers
