/*
 * Carries the non-template steps behind the operation templates. On the way out, serialize calls
 * makeRequest, then jsonRequestBody adds the body's header fields to that same request. On the way
 * back, readJSONBody checks the content type before the body's presence, then holds a LargeReadEnd
 * while decoding.
 */
#include "service-contract/PelloraAPIContract/OperationShape.h"

#include "platform/runtime/FreedMemory.h"

namespace PelloraAPIContract {

JSONContentType JSONContentType::fromRaw(const QString& raw)
{
    // The whole text must match: "application/json; charset=utf-8" becomes `other`, which keeps
    // its letter case.
    if (raw.toLower() == u"application/json")
        return json();
    return other(raw);
}

QString renderQuality(int quality)
{
    if (quality >= 1000)
        return {};
    // Negative qualities count as 0; padding to three digits makes 50 read "0.050", not "0.50".
    const int clamped = std::max(0, quality);
    return QStringLiteral("; q=0.%1").arg(clamped, 3, 10, QLatin1Char('0'));
}

namespace detail {

void checkJSONContentType(const apiclient::HTTPResponse& response)
{
    apiclient::bestContentType(response.headerFields.value(u"Content-Type"), {QStringLiteral("application/json")});
}

void throwMissingBody()
{
    throw json::DecodingError("the answer has no body");
}

LargeReadEnd::~LargeReadEnd()
{
    // Half a megabyte of JSON takes some tens of megabytes to read.
    constexpr qsizetype kLarge = 512 * 1024;
    // Also reached when decoding throws; deserialize still holds the answer's bytes here.
    if (bytes_ >= kLarge)
        runtime::releaseFreedMemorySoon();
}

std::optional<std::int64_t> readRetryAfter(const apiclient::HTTPResponse& response)
{
    return apiclient::optionalIntegerHeader(response.headerFields, QStringLiteral("Retry-After"));
}

apiclient::HTTPRequest makeRequest(std::string_view method, std::string_view path, const QString& accept)
{
    apiclient::HTTPRequest request;
    request.method = QString::fromLatin1(method.data(), static_cast<qsizetype>(method.size()));
    request.path = QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
    // serialize passes an empty text and appends "Accept" itself, after the input's own fields.
    if (!accept.isEmpty())
        request.headerFields.set(QStringLiteral("Accept"), accept);
    return request;
}

apiclient::HTTPBody jsonRequestBody(apiclient::HTTPRequest& request, QByteArray body)
{
    request.headerFields.set(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
    // Written in full before sending, so its length is announced.
    request.headerFields.set(QStringLiteral("Content-Length"), QString::number(body.size()));
    // Moved last, since the length above is read from it.
    return apiclient::HTTPBody(std::move(body));
}

} // namespace detail

} // namespace PelloraAPIContract
