/*
 * Carries a request through the middlewares to the transport, and supplies the error types and
 * header conversions used around that step. runPipeline() calls itself through the `next` function
 * it hands to each middleware, so the steps nest and the answer returns through them in reverse
 * order. A failing step is wrapped once as StepFailure, which send() turns into a ClientError
 * carrying the cause and the original exception.
 */
#include "platform/apiclient/UniversalClient.h"

#include "platform/apiclient/MediaType.h"

#include <QRandomGenerator>

namespace apiclient {

// Draws from the system generator, giving 18 + 20 = 38 characters, within the 70 that a multipart
// boundary may have.
QByteArray Configuration::randomBoundary()
{
    // 20 random decimal digits after a fixed 18-character prefix.
    QByteArray boundary = "__X_TOVO_BOUNDARY_";
    for (int i = 0; i < 20; ++i)
        boundary += static_cast<char>('0' + QRandomGenerator::system()->bounded(10));
    return boundary;
}

namespace {

// Builds the what() text. The stored exception has to be rethrown to learn its message, and the
// last handler keeps one not derived from std::exception from escaping the constructor.
std::string describe(const ClientError::Details& details)
{
    std::string text = "Client error - cause description: '" + details.causeDescription.toStdString() +
                       "', operationID: " + details.operationID.toStdString();
    if (details.response)
        text += ", response status: " + std::to_string(details.response->status);
    if (details.underlyingError) {
        try {
            std::rethrow_exception(details.underlyingError);
        } catch (const std::exception& error) {
            text += ", underlying error: " + std::string(error.what());
        } catch (...) {
            text += ", underlying error: unknown";
        }
    }
    return text;
}

} // namespace

// `details_` is declared before `what_` and so is initialized first, which the second initializer
// needs. Both are shared and constant, so copies of the error refer to the same details.
ClientError::ClientError(Details details)
    : details_(std::make_shared<const Details>(std::move(details)))
    , what_(std::make_shared<const std::string>(describe(*details_)))
{
}

// The base class is built before the members, so its message reads both strings before they are
// moved from.
UnexpectedStatusError::UnexpectedStatusError(QString expectedStatus, QString actualOutput)
    : std::runtime_error("Unexpected response, expected status code: " + expectedStatus.toStdString() +
                         ", response: " + actualOutput.toStdString())
    , expectedStatus_(std::move(expectedStatus))
    , actualOutput_(std::move(actualOutput))
{
}

UnexpectedContentTypeError::UnexpectedContentTypeError(QString expected, QString received)
    : std::runtime_error("Unexpected content type, expected: " + expected.toStdString() +
                         ", received: " + received.toStdString())
    , expected_(std::move(expected))
    , received_(std::move(received))
{
}

QString bestContentType(const std::optional<QString>& received, const std::vector<QString>& offered)
{
    if (offered.empty())
        throw std::logic_error("apiclient: no content type offered");
    const auto receivedType = received ? MediaType::parse(*received) : std::nullopt;
    if (!receivedType)
        return offered.front();
    // The order of `offered` decides: the first match wins, even if a later one is more specific.
    // An offered text that does not parse is passed over.
    for (const auto& candidate : offered) {
        const auto offeredType = MediaType::parse(candidate);
        if (offeredType && receivedType->matches(*offeredType))
            return candidate;
    }
    QString expected;
    for (const auto& candidate : offered)
        expected += (expected.isEmpty() ? QString() : QStringLiteral(", ")) + candidate;
    // `received` holds a value here, because without one the function has already returned the
    // first offered type.
    throw UnexpectedContentTypeError(expected, *received);
}

std::optional<qint64> optionalIntegerHeader(const HTTPFields& fields, const QString& name)
{
    const auto value = fields.value(name);
    if (!value)
        return std::nullopt;
    // An optional sign and decimal digits, nothing else.
    QStringView digits = *value;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    // A sign alone leaves no digits and is refused. The digits are checked before the conversion
    // because toLongLong() would also accept surrounding whitespace.
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        ok = ok && c >= u'0' && c <= u'9';
    // The conversion clears `ok` when the number does not fit 64 bits, so an overflowing value is
    // refused like malformed text.
    const qint64 number = ok ? value->toLongLong(&ok) : 0;
    if (!ok)
        throw HeaderFieldError("the header field \"" + name.toStdString() + "\" is not a whole number");
    return number;
}

namespace detail {

// With two middlewares, indexes 0 and 1 run them and index 2 reaches the transport. The client is
// held by value, so it and the middleware referenced below outlive each suspension.
runtime::Task<Answer> runPipeline(std::shared_ptr<const UniversalClient> client, std::size_t index,
                                  HTTPRequest request, std::optional<HTTPBody> body, QUrl baseURL,
                                  QString operationID)
{
    std::exception_ptr failure;
    QString cause;
    if (index == client->middlewares.size()) {
        try {
            co_return co_await client->transport->send(std::move(request), std::move(body), std::move(baseURL),
                                                       operationID);
        } catch (const StepFailure&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
            cause = QStringLiteral("Transport threw an error.");
        }
        throw StepFailure{cause, failure};
    }

    const auto& middleware = client->middlewares[index];
    // Starts the remaining steps afresh on each call, so a middleware may call it more than once.
    // Its captures are copies and do not depend on this coroutine's frame.
    Next next = [client, index, operationID](HTTPRequest nextRequest, std::optional<HTTPBody> nextBody, QUrl nextURL) {
        return runPipeline(client, index + 1, std::move(nextRequest), std::move(nextBody), std::move(nextURL),
                           operationID);
    };
    try {
        co_return co_await middleware->intercept(std::move(request), std::move(body), std::move(baseURL), operationID,
                                                 std::move(next));
    } catch (const StepFailure&) {
        // A later step failed; it has already said which.
        throw;
    } catch (...) {
        failure = std::current_exception();
        cause = QStringLiteral("Middleware of type %1 threw an error.").arg(middleware->typeName());
    }
    throw StepFailure{cause, failure};
}

} // namespace detail

} // namespace apiclient
