#pragma once
// The pieces of an operation's shape beyond JSON in and JSON out, for every endpoint
// family that sends files or gets them back:
//
// - RawRequestBody<"image/jpeg">: a body of bytes sent unchanged, with that
//   "Content-Type" and, only when its length is known, "Content-Length";
// - multipartRequestBody(): a multipart/form-data body (apiclient::MultipartFormData)
//   with a boundary made afresh by the client's configuration for each request;
// - header fields taken from an input (an upload token, a part number): the input's
//   Headers give `fields()`, which serialize() escapes and writes before "Accept";
// - query items taken from an input: the input's Query gives `items()`, written form
//   style after the path;
// - RawAnswer<200, "ok">: an answer body handed over unread, as the transport
//   delivered it (a file's bytes), whatever its content type;
// - BodilessAnswer<200, "ok">: an answer whose status alone is the case (HEAD).
//
//   struct UploadPoster {
//       ... id, method, path ...
//       using AcceptableContentType = JSONContentType;
//       struct Input {
//           struct Headers { QString xUploadToken; accept...; fields() { return {{"X-Upload-Token", xUploadToken}}; } };
//           struct Body : RawRequestBody<"image/jpeg"> { const apiclient::HTTPBody& jpeg() const { return value; } };
//           Headers headers; Body body;
//       };
//       using Output = OperationOutput<APIError, Ok<OkResult>, Forbidden<APIError>>;
//   };
//
// The request's header order is the operation's own fields, then "Accept",
// "Content-Type", "Content-Length". Values that would break the request's framing are
// refused before anything is sent (apiclient::InvalidFieldValueError).

#include "platform/apiclient/HeaderFieldValues.h"
#include "platform/apiclient/MultipartFormData.h"
#include "service-contract/PelloraAPIContract/OperationShape.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

namespace PelloraAPIContract {

// MARK: Content types

// The answer content types of an operation that takes any answer: `any` ("*/*"),
// `json`, or any other text.
class AnyOrJSONContentType {
public:
    static AnyOrJSONContentType any() { return AnyOrJSONContentType(Kind::any); }
    static AnyOrJSONContentType json() { return AnyOrJSONContentType(Kind::json); }
    static AnyOrJSONContentType other(QString text) { return AnyOrJSONContentType(std::move(text)); }
    // Lower-cased and compared with "*/*" and "application/json"; any other text is
    // `other`, kept as it came.
    static AnyOrJSONContentType fromRaw(const QString& raw);
    static std::vector<AnyOrJSONContentType> allCases() { return {any(), json()}; }

    bool isAny() const { return kind_ == Kind::any; }
    bool isJSON() const { return kind_ == Kind::json; }
    QString rawValue() const;
    bool operator==(const AnyOrJSONContentType& other) const { return rawValue() == other.rawValue(); }
    friend std::size_t qHash(const AnyOrJSONContentType& type, std::size_t seed = 0)
    {
        return qHash(type.rawValue(), seed);
    }

private:
    enum class Kind { any, json, other };
    explicit AnyOrJSONContentType(Kind kind) : kind_(kind) {}
    explicit AnyOrJSONContentType(QString other) : kind_(Kind::other), other_(std::move(other)) {}
    Kind kind_;
    QString other_;
};

// MARK: Request bodies

// Bytes sent unchanged under the media type `MediaType`. An operation's body derives
// from it and names its one case (`binary()`, `jpeg()`, ...).
template <SchemaCoding::FixedString MediaType>
struct RawRequestBody {
    static constexpr std::string_view mediaType = MediaType.view();
    apiclient::HTTPBody value;

    apiclient::HTTPBody write(apiclient::HTTPRequest& request, const apiclient::Configuration&) const
    {
        request.headerFields.append(QStringLiteral("Content-Type"),
                                    QString::fromLatin1(mediaType.data(), static_cast<qsizetype>(mediaType.size())));
        if (const auto length = value.length())
            request.headerFields.append(QStringLiteral("Content-Length"), QString::number(*length));
        return value;
    }
    bool operator==(const RawRequestBody&) const = default;
};

// A multipart/form-data body of `parts` under the operation's name rules: sets
// "Content-Type" with the boundary; the body's length is not known in advance, so no
// "Content-Length" is written.
apiclient::HTTPBody multipartRequestBody(apiclient::HTTPRequest& request, std::vector<apiclient::MultipartPart> parts,
                                         const apiclient::Configuration& configuration,
                                         const apiclient::MultipartRules& rules = {});

// MARK: Answers

// An answer body handed over unread, as a byte stream that belongs to the caller.
struct RawAnswerBody {
    apiclient::HTTPBody value;
    const apiclient::HTTPBody& any() const { return value; }
    bool operator==(const RawAnswerBody&) const = default;
    friend std::size_t qHash(const RawAnswerBody& body, std::size_t seed = 0)
    {
        return SchemaCoding::hash(body.value.length(), seed);
    }
};

template <int Status, SchemaCoding::FixedString Name>
struct RawAnswer {
    static constexpr int status = Status;
    static constexpr std::string_view name = Name.view();
    RawAnswerBody body;
    bool operator==(const RawAnswer&) const = default;
    friend std::size_t qHash(const RawAnswer& answer, std::size_t seed = 0) { return qHash(answer.body, seed); }
};

// The status alone: no header field and no body is looked at.
template <int Status, SchemaCoding::FixedString Name>
struct BodilessAnswer {
    static constexpr int status = Status;
    static constexpr std::string_view name = Name.view();
    bool operator==(const BodilessAnswer&) const = default;
    friend std::size_t qHash(const BodilessAnswer&, std::size_t seed = 0) { return seed; }
};

namespace detail {

[[noreturn]] void throwMissingRawBody();

template <int Status, SchemaCoding::FixedString Name>
struct CaseReader<RawAnswer<Status, Name>> {
    static constexpr bool readsBody = true;
    // Any content type, or none, is taken; only a missing body fails.
    static RawAnswer<Status, Name> readRaw(const apiclient::HTTPResponse&, std::optional<apiclient::HTTPBody> body)
    {
        if (!body)
            throwMissingRawBody();
        return {RawAnswerBody{std::move(*body)}};
    }
    static RawAnswer<Status, Name> read(const apiclient::HTTPResponse& response, const QByteArray* bytes)
    {
        return readRaw(response, bytes ? std::optional(apiclient::HTTPBody(*bytes)) : std::nullopt);
    }
};

template <int Status, SchemaCoding::FixedString Name>
struct CaseReader<BodilessAnswer<Status, Name>> {
    static constexpr bool readsBody = false;
    static BodilessAnswer<Status, Name> read(const apiclient::HTTPResponse&, const QByteArray*) { return {}; }
};

} // namespace detail

} // namespace PelloraAPIContract
