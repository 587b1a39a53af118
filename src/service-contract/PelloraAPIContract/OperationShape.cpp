#include "service-contract/PelloraAPIContract/OperationShape.h"

namespace PelloraAPIContract {

JSONContentType JSONContentType::fromRaw(const QString& raw)
{
    if (raw.toLower() == u"application/json")
        return json();
    return other(raw);
}

QString renderQuality(int quality)
{
    if (quality >= 1000)
        return {};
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

std::optional<std::int64_t> readRetryAfter(const apiclient::HTTPResponse& response)
{
    return apiclient::optionalIntegerHeader(response.headerFields, QStringLiteral("Retry-After"));
}

apiclient::HTTPRequest makeRequest(std::string_view method, std::string_view path, const QString& accept)
{
    apiclient::HTTPRequest request;
    request.method = QString::fromLatin1(method.data(), static_cast<qsizetype>(method.size()));
    request.path = QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
    if (!accept.isEmpty())
        request.headerFields.set(QStringLiteral("Accept"), accept);
    return request;
}

apiclient::HTTPBody jsonRequestBody(apiclient::HTTPRequest& request, const SchemaCoding::Json& body)
{
    request.headerFields.set(QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=utf-8"));
    // Written in full before sending, so its length is announced.
    QByteArray bytes = json::dumpBytes(body);
    request.headerFields.set(QStringLiteral("Content-Length"), QString::number(bytes.size()));
    return apiclient::HTTPBody(std::move(bytes));
}

} // namespace detail

} // namespace PelloraAPIContract
