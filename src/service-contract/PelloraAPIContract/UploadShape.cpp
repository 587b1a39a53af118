/*
 * Converts answer content types from and to text, and writes multipart request bodies together
 * with the header that describes them.
 */
#include "service-contract/PelloraAPIContract/UploadShape.h"

namespace PelloraAPIContract {

AnyOrJSONContentType AnyOrJSONContentType::fromRaw(const QString& raw)
{
    const QString lowered = raw.toLower();
    if (lowered == u"*/*")
        return any();
    if (lowered == u"application/json")
        return json();
    // The whole text is compared, so "application/json; charset=utf-8" lands here; passing raw,
    // not lowered, keeps its capitals.
    return other(raw);
}

QString AnyOrJSONContentType::rawValue() const
{
    switch (kind_) {
    case Kind::any:
        return QStringLiteral("*/*");
    case Kind::json:
        return QStringLiteral("application/json");
    case Kind::other:
        break;
    }
    // Only Kind::other gets here, the one kind whose text is stored.
    return other_;
}

apiclient::HTTPBody multipartRequestBody(apiclient::HTTPRequest& request, std::vector<apiclient::MultipartPart> parts,
                                         const apiclient::Configuration& configuration,
                                         const apiclient::MultipartRules& rules)
{
    // A configuration without its own boundary function falls back to randomBoundary.
    const std::function<QByteArray()> makeBoundary =
        configuration.multipartBoundary ? configuration.multipartBoundary
                                        : std::function<QByteArray()>(&apiclient::Configuration::randomBoundary);
    auto form = apiclient::MultipartFormData::write(std::move(parts), makeBoundary, rules);
    // The boundary named in this header must be the one written into form.body, so both come from
    // the same form.
    request.headerFields.append(QStringLiteral("Content-Type"), form.contentType());
    return std::move(form.body);
}

namespace detail {

void throwMissingRawBody()
{
    throw json::DecodingError("the answer has no body");
}

} // namespace detail

} // namespace PelloraAPIContract
