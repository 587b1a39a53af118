#pragma once
// The one shape every operation of the contract has, as templates: an operation type
// states its id, method, path, input and output in a few lines, and the client carries
// it from the typed input to one HTTP request and from the answer to its typed output.
//
//   struct GetHealth {
//       static constexpr std::string_view id = "getHealth", method = "GET", path = "/v1/health";
//       using AcceptableContentType = JSONContentType;
//       using Input = InputWithoutBody<AcceptableContentType>;
//       using Output = OperationOutput<APIError, Ok<Health>>;
//   };
//
// The output holds one case per documented answer (named by its status) and `default`
// for every other status. A documented 204 reads nothing of the answer; every other case
// reads a JSON body under the content-type rules, and a 429 first reads "Retry-After".

#include "platform/apiclient/HeaderFieldValues.h"
#include "platform/apiclient/UniversalClient.h"
#include "platform/runtime/Executor.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"
#include "service-contract/SchemaCoding/SchemaTexts.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QString>

namespace PelloraAPIContract {

// MARK: Content types and the "Accept" header

// The answer content types of an operation: `json`, or any other text.
class JSONContentType {
public:
    static JSONContentType json() { return JSONContentType(); }
    static JSONContentType other(QString text) { return JSONContentType(std::move(text)); }
    // A text equal to "application/json" in any letter case reads as `json`.
    static JSONContentType fromRaw(const QString& raw);
    static std::vector<JSONContentType> allCases() { return {json()}; }

    bool isJSON() const { return !other_; }
    QString rawValue() const { return other_ ? *other_ : QStringLiteral("application/json"); }
    bool operator==(const JSONContentType&) const = default;
    friend std::size_t qHash(const JSONContentType& type, std::size_t seed = 0) { return qHash(type.rawValue(), seed); }

private:
    JSONContentType() = default;
    explicit JSONContentType(QString other) : other_(std::move(other)) {}
    std::optional<QString> other_;
};

// One entry of the "Accept" header: a content type with a quality in thousandths.
template <typename ContentType>
struct AcceptHeaderContentType {
    ContentType contentType;
    int quality = 1000;

    // "application/json", or "application/json; q=0.500" below full quality.
    QString rendered() const;
    // Entries compare by the text they render to.
    bool operator==(const AcceptHeaderContentType& other) const { return rendered() == other.rendered(); }
    friend std::size_t qHash(const AcceptHeaderContentType& entry, std::size_t seed = 0)
    {
        return qHash(entry.rendered(), seed);
    }
};

QString renderQuality(int quality);

template <typename ContentType>
QString AcceptHeaderContentType<ContentType>::rendered() const
{
    return contentType.rawValue() + renderQuality(quality);
}

template <typename ContentType>
std::vector<AcceptHeaderContentType<ContentType>> defaultAccept()
{
    std::vector<AcceptHeaderContentType<ContentType>> accept;
    for (auto& type : ContentType::allCases())
        accept.push_back({std::move(type), 1000});
    return accept;
}

template <typename ContentType>
QString renderAccept(const std::vector<AcceptHeaderContentType<ContentType>>& accept)
{
    QString text;
    for (const auto& entry : accept)
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + entry.rendered();
    return text;
}

// MARK: Inputs

// The request header fields an operation has: only `accept` here; the uploads add theirs.
template <typename ContentType = JSONContentType>
struct AcceptHeaders {
    std::vector<AcceptHeaderContentType<ContentType>> accept = defaultAccept<ContentType>();
    bool operator==(const AcceptHeaders&) const = default;
    friend std::size_t qHash(const AcceptHeaders& headers, std::size_t seed = 0)
    {
        seed = SchemaCoding::combine(seed, headers.accept.size());
        for (const auto& entry : headers.accept)
            seed = qHash(entry, seed);
        return seed;
    }
};

// A request body with the one case `json`.
template <typename Schema>
struct JSONRequestBody {
    Schema value;
    const Schema& json() const { return value; }
    bool operator==(const JSONRequestBody&) const = default;
    friend std::size_t qHash(const JSONRequestBody& body, std::size_t seed = 0) { return qHash(body.value, seed); }
};

template <typename ContentType = JSONContentType>
struct InputWithoutBody {
    using Headers = AcceptHeaders<ContentType>;
    Headers headers;
    bool operator==(const InputWithoutBody&) const = default;
    friend std::size_t qHash(const InputWithoutBody& input, std::size_t seed = 0) { return qHash(input.headers, seed); }
};

template <typename Schema, typename ContentType = JSONContentType>
struct JSONInput {
    using Headers = AcceptHeaders<ContentType>;
    using Body = JSONRequestBody<Schema>;
    Headers headers;
    Body body;
    bool operator==(const JSONInput&) const = default;
    friend std::size_t qHash(const JSONInput& input, std::size_t seed = 0)
    {
        return qHash(input.body, qHash(input.headers, seed));
    }
};

// MARK: Answers

// An answer body with the one case `json`.
template <typename Schema>
struct JSONAnswerBody {
    Schema value;
    const Schema& json() const { return value; }
    bool operator==(const JSONAnswerBody&) const = default;
    friend std::size_t qHash(const JSONAnswerBody& body, std::size_t seed = 0) { return qHash(body.value, seed); }
};

// A documented answer with a JSON body.
template <int Status, SchemaCoding::FixedString Name, typename Schema>
struct JSONAnswer {
    static constexpr int status = Status;
    static constexpr std::string_view name = Name.view();
    using Body = JSONAnswerBody<Schema>;
    Body body;
    bool operator==(const JSONAnswer&) const = default;
    friend std::size_t qHash(const JSONAnswer& answer, std::size_t seed = 0) { return qHash(answer.body, seed); }
};

template <typename Schema>
using Ok = JSONAnswer<200, "ok", Schema>;
template <typename Schema>
using Accepted = JSONAnswer<202, "accepted", Schema>;
template <typename Schema>
using BadRequest = JSONAnswer<400, "badRequest", Schema>;
template <typename Schema>
using Forbidden = JSONAnswer<403, "forbidden", Schema>;
template <typename Schema>
using NotFound = JSONAnswer<404, "notFound", Schema>;
template <typename Schema>
using Conflict = JSONAnswer<409, "conflict", Schema>;
template <typename Schema>
using ContentTooLarge = JSONAnswer<413, "contentTooLarge", Schema>;

struct NoContent {
    static constexpr int status = 204;
    static constexpr std::string_view name = "noContent";
    bool operator==(const NoContent&) const = default;
    friend std::size_t qHash(const NoContent&, std::size_t seed = 0) { return seed; }
};

template <typename Schema>
struct TooManyRequests {
    static constexpr int status = 429;
    static constexpr std::string_view name = "tooManyRequests";
    struct Headers {
        // Whole seconds from "Retry-After".
        std::optional<std::int64_t> retryAfter;
        bool operator==(const Headers&) const = default;
    };
    using Body = JSONAnswerBody<Schema>;
    Headers headers;
    Body body;
    bool operator==(const TooManyRequests&) const = default;
    friend std::size_t qHash(const TooManyRequests& answer, std::size_t seed = 0)
    {
        return qHash(answer.body, SchemaCoding::hash(answer.headers.retryAfter, seed));
    }
};

// Every status an operation does not document.
template <typename Schema>
struct DefaultAnswer {
    static constexpr std::string_view name = "default";
    using Body = JSONAnswerBody<Schema>;
    Body body;
    bool operator==(const DefaultAnswer&) const = default;
    friend std::size_t qHash(const DefaultAnswer& answer, std::size_t seed = 0) { return qHash(answer.body, seed); }
};

namespace detail {

// Reads a JSON answer body: the content type must be JSON (or absent), the body present
// and of the schema.
void checkJSONContentType(const apiclient::HTTPResponse& response);
[[noreturn]] void throwMissingBody();

// Once a large answer has been read (into values, or refused), what its reading took is
// freed; the allocator would keep it: it is asked to give it back soon.
class LargeReadEnd {
public:
    explicit LargeReadEnd(qsizetype bytes) : bytes_(bytes) {}
    ~LargeReadEnd();
    LargeReadEnd(const LargeReadEnd&) = delete;
    LargeReadEnd& operator=(const LargeReadEnd&) = delete;

private:
    qsizetype bytes_;
};

template <typename Schema>
JSONAnswerBody<Schema> readJSONBody(const apiclient::HTTPResponse& response, const QByteArray* bytes)
{
    checkJSONContentType(response);
    if (!bytes)
        throwMissingBody();
    const LargeReadEnd ended(bytes->size());
    return {SchemaCoding::decodeBody<Schema>(*bytes)};
}

std::optional<std::int64_t> readRetryAfter(const apiclient::HTTPResponse& response);

template <typename Case>
struct CaseReader;

// A case whose body is handed over unread (UploadShape.h's RawAnswer).
template <typename Case>
concept TakesRawBody = requires(const apiclient::HTTPResponse& response, std::optional<apiclient::HTTPBody> body) {
    CaseReader<Case>::readRaw(response, body);
};

template <int Status, SchemaCoding::FixedString Name, typename Schema>
struct CaseReader<JSONAnswer<Status, Name, Schema>> {
    static constexpr bool readsBody = true;
    static JSONAnswer<Status, Name, Schema> read(const apiclient::HTTPResponse& response, const QByteArray* bytes)
    {
        return {readJSONBody<Schema>(response, bytes)};
    }
};

template <>
struct CaseReader<NoContent> {
    static constexpr bool readsBody = false;
    static NoContent read(const apiclient::HTTPResponse&, const QByteArray*) { return {}; }
};

template <typename Schema>
struct CaseReader<TooManyRequests<Schema>> {
    static constexpr bool readsBody = true;
    static TooManyRequests<Schema> read(const apiclient::HTTPResponse& response, const QByteArray* bytes)
    {
        checkJSONContentType(response);
        TooManyRequests<Schema> answer;
        answer.headers.retryAfter = readRetryAfter(response);
        answer.body = readJSONBody<Schema>(response, bytes);
        return answer;
    }
};

template <int Status>
struct NoSuchCase {};

template <int Status, typename... Cases>
struct CaseWithStatus {
    using type = NoSuchCase<Status>;
};
template <int Status, typename First, typename... Rest>
struct CaseWithStatus<Status, First, Rest...> {
    using type = std::conditional_t<First::status == Status, First, typename CaseWithStatus<Status, Rest...>::type>;
};

} // namespace detail

// The output of an operation: one of `Cases`, or `default` with its status code.
template <typename ErrorSchema, typename... Cases>
class OperationOutput {
public:
    using Default = DefaultAnswer<ErrorSchema>;
    struct DefaultCase {
        int statusCode = 0;
        Default payload;
        bool operator==(const DefaultCase&) const = default;
    };

    // The payload types by case name, where the operation documents them.
    using Ok = typename detail::CaseWithStatus<200, Cases...>::type;
    using Accepted = typename detail::CaseWithStatus<202, Cases...>::type;
    using NoContent = typename detail::CaseWithStatus<204, Cases...>::type;
    using PartialContent = typename detail::CaseWithStatus<206, Cases...>::type;
    using BadRequest = typename detail::CaseWithStatus<400, Cases...>::type;
    using Forbidden = typename detail::CaseWithStatus<403, Cases...>::type;
    using NotFound = typename detail::CaseWithStatus<404, Cases...>::type;
    using Conflict = typename detail::CaseWithStatus<409, Cases...>::type;
    using ContentTooLarge = typename detail::CaseWithStatus<413, Cases...>::type;
    using TooManyRequests = typename detail::CaseWithStatus<429, Cases...>::type;

    template <typename Case>
        requires(std::is_same_v<Case, Cases> || ...)
    OperationOutput(Case payload) : value_(std::move(payload)) {}
    OperationOutput(DefaultCase payload) : value_(std::move(payload)) {}
    static OperationOutput makeDefault(int statusCode, Default payload)
    {
        return OperationOutput(DefaultCase{statusCode, std::move(payload)});
    }

    template <int Status>
    static constexpr bool documents = (... || (Cases::status == Status));

    // The case accessors: the payload, or UnexpectedStatusError naming the case expected.
    const Ok& ok() const requires documents<200> { return get<Ok>(); }
    const Accepted& accepted() const requires documents<202> { return get<Accepted>(); }
    const NoContent& noContent() const requires documents<204> { return get<NoContent>(); }
    const PartialContent& partialContent() const requires documents<206> { return get<PartialContent>(); }
    const BadRequest& badRequest() const requires documents<400> { return get<BadRequest>(); }
    const Forbidden& forbidden() const requires documents<403> { return get<Forbidden>(); }
    const NotFound& notFound() const requires documents<404> { return get<NotFound>(); }
    const Conflict& conflict() const requires documents<409> { return get<Conflict>(); }
    const ContentTooLarge& contentTooLarge() const requires documents<413> { return get<ContentTooLarge>(); }
    const TooManyRequests& tooManyRequests() const requires documents<429> { return get<TooManyRequests>(); }
    // `default` is a C++ keyword.
    const DefaultCase& default_() const { return get<DefaultCase>(); }

    template <typename Case>
    bool is() const
    {
        return std::holds_alternative<Case>(value_);
    }
    const std::variant<Cases..., DefaultCase>& value() const { return value_; }
    // For the reader that holds a decoded answer's lists to their bounds.
    std::variant<Cases..., DefaultCase>& value() { return value_; }

    // "ok", "default(statusCode: 500)", ...
    QString description() const
    {
        return std::visit(
            [](const auto& payload) -> QString {
                using Case = std::decay_t<decltype(payload)>;
                if constexpr (std::is_same_v<Case, DefaultCase>)
                    return QStringLiteral("default(statusCode: %1)").arg(payload.statusCode);
                else
                    return QString::fromLatin1(Case::name.data(), static_cast<qsizetype>(Case::name.size()));
            },
            value_);
    }

    bool operator==(const OperationOutput&) const = default;
    friend std::size_t qHash(const OperationOutput& output, std::size_t seed = 0)
    {
        seed = SchemaCoding::combine(seed, output.value_.index());
        return std::visit(
            [seed](const auto& payload) {
                using Case = std::decay_t<decltype(payload)>;
                if constexpr (std::is_same_v<Case, DefaultCase>)
                    return qHash(payload.payload, SchemaCoding::combine(seed, static_cast<std::size_t>(payload.statusCode)));
                else
                    return qHash(payload, seed);
            },
            output.value_);
    }

    // Whether the answer with this status has a body to read.
    static bool readsBody(int status)
    {
        bool reads = true;
        bool documented = false;
        ((Cases::status == status ? (documented = true, reads = detail::CaseReader<Cases>::readsBody) : false), ...);
        (void)documented;
        return reads;
    }

    // Whether the answer with this status is handed over unread (a file's bytes).
    static bool takesRawBody(int status)
    {
        bool raw = false;
        ((Cases::status == status ? (raw = detail::TakesRawBody<Cases>) : false), ...);
        return raw;
    }

    // The case for a status that takesRawBody(), with the body as the transport gave it.
    static OperationOutput readRaw(const apiclient::HTTPResponse& response, std::optional<apiclient::HTTPBody> body)
    {
        std::optional<OperationOutput> output;
        (
            [&] {
                if constexpr (detail::TakesRawBody<Cases>)
                    if (!output && Cases::status == response.status)
                        output.emplace(detail::CaseReader<Cases>::readRaw(response, body));
            }(),
            ...);
        if (!output)
            throw std::logic_error("PelloraAPIContract: no raw case for the status");
        return std::move(*output);
    }

    // The case for the status, read from the answer. `bytes` is null without a body.
    static OperationOutput read(const apiclient::HTTPResponse& response, const QByteArray* bytes)
    {
        std::optional<OperationOutput> output;
        (
            [&] {
                if (!output && Cases::status == response.status)
                    output.emplace(detail::CaseReader<Cases>::read(response, bytes));
            }(),
            ...);
        if (output)
            return std::move(*output);
        return makeDefault(response.status, Default{detail::readJSONBody<ErrorSchema>(response, bytes)});
    }

private:
    template <typename Case>
    const Case& get() const
    {
        if (const auto* payload = std::get_if<Case>(&value_))
            return *payload;
        QString expected;
        if constexpr (std::is_same_v<Case, DefaultCase>)
            expected = QStringLiteral("default");
        else
            expected = QString::fromLatin1(Case::name.data(), static_cast<qsizetype>(Case::name.size()));
        throw apiclient::UnexpectedStatusError(expected, description());
    }

    std::variant<Cases..., DefaultCase> value_;
};

// A POST with a JSON body to a fixed path, answered by `Cases` and `default`: the shape
// of most operations, stated in one line.
//
//   struct GetReference : PostJSONOperation<"getReference", "/v1/references/get", Schemas::ReferenceId,
//                                           Ok<Schemas::Reference>, Forbidden<Schemas::APIError>> {};
template <SchemaCoding::FixedString Id, SchemaCoding::FixedString Path, typename Request, typename ErrorSchema,
          typename... Cases>
struct PostJSONOperation {
    static constexpr std::string_view id = Id.view();
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = Path.view();
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Request, AcceptableContentType>;
    using Output = OperationOutput<ErrorSchema, Cases...>;
};

// MARK: Carrying an operation

namespace detail {

apiclient::HTTPRequest makeRequest(std::string_view method, std::string_view path, const QString& accept);
// The one serializer of request bodies: what the request-body limits measure is the
// text SchemaCoding::encodeBody writes, byte for byte.
apiclient::HTTPBody jsonRequestBody(apiclient::HTTPRequest& request, QByteArray body);

} // namespace detail

// The request of one operation: method and path (with the input's query items, form
// style), the input's own header fields (escaped), "Accept" from the input, and its
// body: JSON with "Content-Type" "application/json; charset=utf-8", or a body that
// writes itself (raw or multipart, UploadShape.h).
template <typename Operation>
std::pair<apiclient::HTTPRequest, std::optional<apiclient::HTTPBody>>
serialize(const typename Operation::Input& input, const apiclient::Configuration& configuration = {})
{
    auto request = detail::makeRequest(Operation::method, Operation::path, QString());
    if constexpr (requires { input.query.items(); }) {
        for (const auto& [name, value] : input.query.items())
            request.path = apiclient::appendingQueryItem(request.path, name, value);
    }
    if constexpr (requires { input.headers.fields(); }) {
        for (const auto& [name, value] : input.headers.fields())
            request.headerFields.append(name, apiclient::escapedFieldValue(name, value));
    }
    if (const auto accept = renderAccept(input.headers.accept); !accept.isEmpty())
        request.headerFields.append(QStringLiteral("Accept"), accept);
    std::optional<apiclient::HTTPBody> body;
    if constexpr (requires { input.body.json(); })
        body = detail::jsonRequestBody(request, SchemaCoding::encodeBody(input.body.json()));
    else if constexpr (requires { input.body.write(request, configuration); })
        body = input.body.write(request, configuration);
    return {std::move(request), std::move(body)};
}

// A JSON answer at least this long is read on a worker thread: parsing and decoding a
// body of megabytes would hold the caller's thread (the main thread, for every screen)
// for as long as it takes. Shorter ones are read in place, where a hop would cost more.
inline constexpr qsizetype kWorkerReadBytes = 64 * 1024;

namespace detail {

// Every list of the body of the output's case, as SchemaCoding::forEachList sees it; a
// typed list is cut where `visit` answers fewer items than it holds.
template <typename Output, typename Visit>
void forEachAnswerList(Output& output, Visit& visit)
{
    std::visit(
        [&](auto& answer) {
            if constexpr (requires { answer.body.value; })
                SchemaCoding::forEachList(answer.body.value, visit);
            else if constexpr (requires { answer.payload.body.value; })
                SchemaCoding::forEachList(answer.payload.body.value, visit);
        },
        output.value());
}

} // namespace detail

// The output of one operation from its answer; the body is collected whole first, and
// the lists of what it reads are held to `checkAnswerLists` where it was read (and cut
// where it says). The caller goes on on its own executor whichever thread read it.
template <typename Output>
runtime::Task<Output> deserialize(apiclient::HTTPResponse response, std::optional<apiclient::HTTPBody> body,
                                  QString operationID = {}, apiclient::Configuration configuration = {})
{
    if (Output::takesRawBody(response.status))
        co_return Output::readRaw(response, std::move(body));
    std::optional<QByteArray> bytes;
    if (Output::readsBody(response.status) && body)
        bytes = co_await apiclient::collect(*body, std::numeric_limits<qint64>::max());
    if (bytes && bytes->size() >= kWorkerReadBytes)
        co_await runtime::resumeOn(runtime::threadPoolExecutor());
    Output output = Output::read(response, bytes ? &*bytes : nullptr);
    if (configuration.checkAnswerLists) {
        const apiclient::AnswerLists lists{[&output](const auto& visit) {
            const auto list = [&visit](const SchemaCoding::ListPlace& place) {
                return visit(place.path, place.count, place.isMembers);
            };
            detail::forEachAnswerList(output, list);
        }};
        configuration.checkAnswerLists(operationID, lists);
    }
    co_return output;
}

// One call of `Operation` through the client.
template <typename Operation>
runtime::Task<typename Operation::Output> call(std::shared_ptr<const apiclient::UniversalClient> client,
                                               typename Operation::Input input)
{
    auto configuration = client->configuration;
    const QString operationID = QString::fromLatin1(Operation::id.data(), static_cast<qsizetype>(Operation::id.size()));
    return apiclient::send<typename Operation::Output>(
        std::move(client), std::move(input), operationID,
        [configuration](const typename Operation::Input& value) { return serialize<Operation>(value, configuration); },
        [configuration, operationID](apiclient::HTTPResponse response, std::optional<apiclient::HTTPBody> body) {
            return deserialize<typename Operation::Output>(std::move(response), std::move(body), operationID,
                                                           configuration);
        });
}

} // namespace PelloraAPIContract
