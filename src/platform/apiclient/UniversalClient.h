#pragma once
// The runtime of a typed HTTP API client: one generic send step that carries an
// operation's input through its request serializer, the middlewares and the transport,
// and the answer back through its deserializer. Every failure on that road reaches the
// caller as one ClientError that names the operation and the step, and wraps the
// underlying error.

#include "platform/apiclient/HTTPTypes.h"
#include "platform/runtime/Task.h"

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace apiclient {

struct Answer {
    HTTPResponse response;
    std::optional<HTTPBody> body;
};

// The rest of the pipeline, as a middleware sees it.
using Next = std::function<runtime::Task<Answer>(HTTPRequest, std::optional<HTTPBody>, QUrl)>;

// Sends one request and returns one answer. Must accept concurrent calls.
class ClientTransport {
public:
    virtual ~ClientTransport() = default;
    virtual runtime::Task<Answer> send(HTTPRequest request, std::optional<HTTPBody> body, QUrl baseURL,
                                       QString operationID) = 0;
};

// Sees every request and answer; may change either, call `next` again, or fail.
class ClientMiddleware {
public:
    virtual ~ClientMiddleware() = default;
    virtual runtime::Task<Answer> intercept(HTTPRequest request, std::optional<HTTPBody> body, QUrl baseURL,
                                            QString operationID, Next next) = 0;
    // How failures of this step are described ("Middleware of type BearerMiddleware").
    virtual QString typeName() const = 0;
};

// The lists of one decoded answer, for a check of them: `forEach` visits every list of
// the answer's body with its place (its keys joined by "."), its number of items, and
// whether they are a map's members. The visit answers how many of the items the answer
// keeps: `count` for all of them, fewer to cut a typed array to its first that many (a
// map's members, and the lists of free JSON, are kept whole whatever it answers).
struct AnswerLists {
    using Visit = std::function<std::size_t(std::string_view place, std::size_t count, bool isMembers)>;
    std::function<void(const Visit& visit)> forEach;
};

// Settings shared by every client of one service.
struct Configuration {
    // The contract holds no date values; recorded for completeness.
    enum class DateTranscoder { iso8601WithoutFractionalSeconds };
    DateTranscoder dateTranscoder = DateTranscoder::iso8601WithoutFractionalSeconds;
    // JSON is always written compact, keys unsorted, "/" as "\/": no option is set.
    // A new boundary for each multipart body.
    std::function<QByteArray()> multipartBoundary;
    // Holds each decoded answer's lists to what the client takes, by operationId; none
    // leaves them unbounded. It runs where the answer was read (a worker thread for a
    // long body, so it must be safe there), may cut a list (AnswerLists), and throws to
    // refuse the answer, which then fails the call as a failed deserialization.
    std::function<void(const QString& operationID, const AnswerLists& lists)> checkAnswerLists;

    static QByteArray randomBoundary();
};

// The failure of a call, wrapping the underlying error.
class ClientError : public std::exception {
public:
    struct Details {
        QString operationID;
        std::any input;
        std::optional<HTTPRequest> request;
        std::optional<HTTPBody> requestBody;
        QUrl baseURL;
        std::optional<HTTPResponse> response;
        std::optional<HTTPBody> responseBody;
        QString causeDescription;
        std::exception_ptr underlyingError;
    };

    explicit ClientError(Details details);

    const QString& operationID() const { return details_->operationID; }
    const std::any& input() const { return details_->input; }
    const std::optional<HTTPRequest>& request() const { return details_->request; }
    const std::optional<HTTPBody>& requestBody() const { return details_->requestBody; }
    const QUrl& baseURL() const { return details_->baseURL; }
    const std::optional<HTTPResponse>& response() const { return details_->response; }
    const std::optional<HTTPBody>& responseBody() const { return details_->responseBody; }
    const QString& causeDescription() const { return details_->causeDescription; }
    const std::exception_ptr& underlyingError() const { return details_->underlyingError; }
    const char* what() const noexcept override { return what_->c_str(); }

private:
    std::shared_ptr<const Details> details_;
    std::shared_ptr<const std::string> what_;
};

// A case accessor of an output asked for a case that the output does not hold.
class UnexpectedStatusError : public std::runtime_error {
public:
    UnexpectedStatusError(QString expectedStatus, QString actualOutput);
    const QString& expectedStatus() const { return expectedStatus_; }
    const QString& actualOutput() const { return actualOutput_; }

private:
    QString expectedStatus_;
    QString actualOutput_;
};

// An answer whose "Content-Type" matches none of the offered types.
class UnexpectedContentTypeError : public std::runtime_error {
public:
    UnexpectedContentTypeError(QString expected, QString received);
    const QString& expected() const { return expected_; }
    const QString& received() const { return received_; }

private:
    QString expected_;
    QString received_;
};

// "Retry-After" and the like: a header field that should hold a whole number and does not.
class HeaderFieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The generic client. Never changes once made; copies share transport and middlewares.
struct UniversalClient {
    QUrl serverURL;
    Configuration configuration;
    std::shared_ptr<ClientTransport> transport;
    std::vector<std::shared_ptr<ClientMiddleware>> middlewares;
};

// MARK: Conversion steps

// The best of `offered` for a received "Content-Type": absent (or unreadable) chooses
// the first; a type that matches none throws UnexpectedContentTypeError.
QString bestContentType(const std::optional<QString>& received, const std::vector<QString>& offered);
// None when the field is absent; throws HeaderFieldError when it is not a whole number.
std::optional<qint64> optionalIntegerHeader(const HTTPFields& fields, const QString& name);

namespace detail {

// Runs the middlewares from `index` on, then the transport. A failure inside is
// reported once, by the step that raised it.
runtime::Task<Answer> runPipeline(std::shared_ptr<const UniversalClient> client, std::size_t index,
                                  HTTPRequest request, std::optional<HTTPBody> body, QUrl baseURL,
                                  QString operationID);

// Where in the pipeline a failure happened; turned into ClientError by send().
struct StepFailure {
    QString causeDescription;
    std::exception_ptr error;
};

} // namespace detail

// One call: serialize the input, send it through the pipeline, deserialize the answer.
//   serialize(const Input&) -> std::pair<HTTPRequest, std::optional<HTTPBody>>
//   deserialize(HTTPResponse, std::optional<HTTPBody>) -> runtime::Task<Output>
template <typename Output, typename Input, typename Serialize, typename Deserialize>
runtime::Task<Output> send(std::shared_ptr<const UniversalClient> client, Input input, QString operationID,
                           Serialize serialize, Deserialize deserialize)
{
    ClientError::Details details;
    details.operationID = operationID;
    details.baseURL = client->serverURL;

    std::exception_ptr failure;
    std::optional<std::pair<HTTPRequest, std::optional<HTTPBody>>> built;
    try {
        built = serialize(input);
    } catch (...) {
        failure = std::current_exception();
        details.causeDescription = QStringLiteral("Request serialization failed");
    }
    if (failure) {
        details.input = std::move(input);
        details.underlyingError = failure;
        throw ClientError(std::move(details));
    }
    details.request = built->first;
    details.requestBody = built->second;

    std::optional<Answer> answer;
    try {
        answer = co_await detail::runPipeline(client, 0, built->first, built->second, client->serverURL, operationID);
    } catch (const detail::StepFailure& step) {
        details.causeDescription = step.causeDescription;
        failure = step.error;
    } catch (...) {
        details.causeDescription = QStringLiteral("Unknown");
        failure = std::current_exception();
    }
    if (failure) {
        details.input = std::move(input);
        details.underlyingError = failure;
        throw ClientError(std::move(details));
    }
    details.response = answer->response;
    details.responseBody = answer->body;

    std::optional<Output> output;
    try {
        output = co_await deserialize(answer->response, answer->body);
    } catch (...) {
        details.causeDescription = QStringLiteral("Response deserialization failed");
        failure = std::current_exception();
    }
    if (failure) {
        details.input = std::move(input);
        details.underlyingError = failure;
        throw ClientError(std::move(details));
    }
    co_return std::move(*output);
}

} // namespace apiclient
