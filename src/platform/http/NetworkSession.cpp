#include "platform/http/NetworkSession.h"

#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"

#include <QHostAddress>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <limits>

namespace http {

struct NetworkSession::State {
    SessionConfiguration configuration;
    // Made on the main thread on first use, and released there.
    std::unique_ptr<QNetworkAccessManager> manager;

    ~State()
    {
        if (manager && !runtime::isMainThread()) {
            auto* released = manager.release();
            runtime::mainExecutor()->enqueue([released] { delete released; });
        }
    }
};

namespace {

bool isLoopback(const QUrl& url)
{
    const auto host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The error QtNetwork reports for an answer with a failure status (400 as a protocol
// error, 409 as a content error, ...); NoError for other statuses.
QNetworkReply::NetworkError statusError(int status)
{
    using E = QNetworkReply::NetworkError;
    switch (status) {
    case 400:
    case 418:
        return E::ProtocolInvalidOperationError;
    case 401:
        return E::AuthenticationRequiredError;
    case 403:
        return E::ContentAccessDenied;
    case 404:
        return E::ContentNotFoundError;
    case 405:
        return E::ContentOperationNotPermittedError;
    case 407:
        return E::ProxyAuthenticationRequiredError;
    case 409:
        return E::ContentConflictError;
    case 410:
        return E::ContentGoneError;
    case 500:
        return E::InternalServerError;
    case 501:
        return E::OperationNotImplementedError;
    case 503:
        return E::ServiceUnavailableError;
    default:
        if (status > 500)
            return E::UnknownServerError;
        if (status >= 400)
            return E::UnknownContentError;
        return E::NoError;
    }
}


struct Pending {
    QPointer<QNetworkReply> reply;
    bool cancelled = false;
    // The body read so far, and whether it passed the ceiling.
    QByteArray body;
    bool tooLarge = false;
};

// Whether sending the request twice has the effect of sending it once, so that a
// connection the server closed before answering may be tried again: the safe methods and
// PUT. DELETE is idempotent to HTTP, but a repeated delete is answered "not found" after
// the first one took effect, so it goes once, as POST and PATCH do.
bool mayBeSentAgain(const QByteArray& method)
{
    return method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "TRACE" || method == "PUT";
}

// A body that can be read only once. QtNetwork sends a request again on its own when the
// connection closes before an answer; it must rewind the body to do that, and when it
// cannot, it fails the request (ContentReSendError) instead of sending it twice.
// QtNetwork also rewinds it on a 307 or 308 answer, after the answer's head has reached
// this thread: once a head has come, a rewind sends nothing again, and is allowed.
class ReadOnceBody final : public QIODevice {
public:
    explicit ReadOnceBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

    void answered() { answered_ = true; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return bytes_.size() - position_; }
    bool atEnd() const override { return position_ == bytes_.size(); }
    bool reset() override
    {
        if (!answered_)
            return false;
        position_ = 0;
        return true;
    }

protected:
    qint64 readData(char* data, qint64 maximum) override
    {
        const qint64 count = std::min<qint64>(maximum, bytes_.size() - position_);
        std::copy_n(bytes_.constData() + position_, count, data);
        position_ += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 position_ = 0;
    bool answered_ = false;
};

// A name or value with a line break (or a NUL) would end the field early and let the
// rest read as fields or a body of its own.
bool breaksFraming(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

runtime::Task<Reply> sendOnce(std::shared_ptr<NetworkSession::State> state, Request request)
{
    if (const auto code = refusal(request.url, state->configuration))
        throw net::URLError(*code, request.url);
    for (const auto& [name, value] : request.headers)
        if (name.isEmpty() || breaksFraming(name) || breaksFraming(value))
            throw net::URLError(net::URLError::Code::badURL, request.url);

    co_await runtime::resumeOnMain();
    if (runtime::isCancelled())
        throw net::URLError(net::URLError::Code::cancelled, request.url);
    if (!state->manager) {
        state->manager = std::make_unique<QNetworkAccessManager>();
        state->manager->setAutoDeleteReplies(false);
    }

    QNetworkRequest networkRequest(request.url);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                request.redirects == Redirects::follow ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                       : QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setTransferTimeout(static_cast<int>(request.idleTimeout.count()));
    for (const auto& [name, value] : request.headers) {
        // Repeated names travel joined in one field, as HTTP allows.
        const auto existing = networkRequest.rawHeader(name);
        networkRequest.setRawHeader(name, existing.isEmpty() ? value : existing + ", " + value);
    }

    auto pending = std::make_shared<Pending>();
    runtime::CancellationHandler onCancel([pending] {
        runtime::mainExecutor()->enqueue([pending] {
            if (pending->reply && pending->reply->isRunning()) {
                pending->cancelled = true;
                pending->reply->abort();
            }
        });
    });

    QNetworkAccessManager* manager = state->manager.get();
    const auto url = request.url;
    co_return co_await runtime::withContinuation<Reply>([&](runtime::Continuation<Reply> continuation) {
        // Only QtNetwork's own HEAD knows that no body follows the answer's Content-Length.
        QNetworkReply* reply = nullptr;
        if (!mayBeSentAgain(request.method)) {
            // Sent exactly once: a body QtNetwork cannot rewind (an empty one when the
            // request has none), streamed as it is rather than copied into a rewindable
            // buffer.
            auto* body = new ReadOnceBody(request.body.value_or(QByteArray()));
            networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, body->bytesAvailable());
            networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            reply = manager->sendCustomRequest(networkRequest, request.method, body);
            body->setParent(reply);
            QObject::connect(reply, &QNetworkReply::metaDataChanged, body, [body] { body->answered(); });
        } else if (request.body) {
            reply = manager->sendCustomRequest(networkRequest, request.method, *request.body);
        } else if (request.method == "HEAD") {
            reply = manager->head(networkRequest);
        } else {
            reply = manager->sendCustomRequest(networkRequest, request.method);
        }
        pending->reply = reply;
        // Stops reading as soon as the answer declares or brings more than the ceiling.
        const std::int64_t ceiling = std::min(request.maximumAnswerBytes, std::numeric_limits<std::int64_t>::max() - 1);
        // The answer to HEAD declares the length of a body that never comes.
        const bool bodyFollows = request.method != "HEAD";
        const auto stopWhenTooLarge = [reply, pending](bool tooLarge) {
            if (tooLarge && !pending->tooLarge) {
                pending->tooLarge = true;
                reply->abort();
            }
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, ceiling, bodyFollows, stopWhenTooLarge] {
            // Only an undecoded body has the declared length.
            const auto length = reply->header(QNetworkRequest::ContentLengthHeader);
            stopWhenTooLarge(bodyFollows && length.isValid() && reply->rawHeader("Content-Encoding").isEmpty() &&
                             length.toLongLong() > ceiling);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, pending, ceiling, stopWhenTooLarge] {
            if (pending->tooLarge)
                return;
            // Read what has arrived, never more than one byte past the ceiling: asking
            // read() for the whole room would allocate the ceiling (tens of MB) each time.
            const std::int64_t room = std::max<std::int64_t>(0, ceiling + 1 - pending->body.size());
            pending->body += reply->read(std::min<std::int64_t>(reply->bytesAvailable(), room));
            stopWhenTooLarge(pending->body.size() > ceiling);
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, pending, continuation, url, ceiling] {
            reply->deleteLater();
            if (pending->tooLarge) {
                continuation.resumeThrowing(net::URLError(
                    net::URLError::Code::dataLengthExceedsMaximum, url,
                    QStringLiteral("The answer is larger than the %1 bytes this request accepts").arg(ceiling)));
                return;
            }
            const auto error = reply->error();
            const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (isTransferFailure(error, status)) {
                const bool idle = error == QNetworkReply::OperationCanceledError && !pending->cancelled;
                continuation.resumeThrowing(net::URLError(urlErrorCode(error, idle), url));
                return;
            }
            if (!status.isValid()) {
                continuation.resumeThrowing(net::URLError(net::URLError::Code::badServerResponse, url));
                return;
            }
            Reply answer;
            answer.url = reply->url();
            answer.status = status.toInt();
            for (const auto& pair : reply->rawHeaderPairs())
                answer.headers.emplace_back(pair.first, pair.second);
            pending->body += reply->readAll();
            if (static_cast<std::int64_t>(pending->body.size()) > ceiling) {
                continuation.resumeThrowing(net::URLError(net::URLError::Code::dataLengthExceedsMaximum, url));
                return;
            }
            answer.body = std::move(pending->body);
            continuation.resume(std::move(answer));
        });
    });
}

// As many hops as QtNetwork follows by itself.
constexpr int kMaximumRedirects = 50;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl& one, const QUrl& other)
{
    return one.scheme().compare(other.scheme(), Qt::CaseInsensitive) == 0
        && one.host().compare(other.host(), Qt::CaseInsensitive) == 0 && one.port() == other.port();
}

void removeHeader(HeaderList& headers, const QByteArray& name)
{
    std::erase_if(headers, [&](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

runtime::Task<Reply> sendOn(std::shared_ptr<NetworkSession::State> state, Request request)
{
    if (mayBeSentAgain(request.method) || request.redirects == Redirects::returnAsAnswer)
        co_return co_await sendOnce(state, std::move(request));
    // QtNetwork follows a 307 or 308 by rewinding the body, which a body sent once
    // refuses; so these requests follow their redirects here, each hop a request of its
    // own, by the rules QtNetwork applies to the others.
    request.redirects = Redirects::returnAsAnswer;
    for (int hop = 0;; ++hop) {
        Reply reply = co_await sendOnce(state, request);
        const auto location = std::find_if(reply.headers.begin(), reply.headers.end(), [](const auto& header) {
            return header.first.compare("Location", Qt::CaseInsensitive) == 0;
        });
        if (!isRedirect(reply.status) || location == reply.headers.end() || location->second.isEmpty())
            co_return reply;
        if (hop == kMaximumRedirects)
            throw net::URLError(net::URLError::Code::httpTooManyRedirects, request.url);
        const QUrl next = request.url.resolved(QUrl::fromEncoded(location->second));
        if (request.url.scheme().compare(u"https", Qt::CaseInsensitive) == 0
            && next.scheme().compare(u"https", Qt::CaseInsensitive) != 0)
            throw net::URLError(net::URLError::Code::appTransportSecurityRequiresSecureConnection, next);
        // Credentials stay with the origin they were given for.
        if (!sameOrigin(request.url, next)) {
            removeHeader(request.headers, "Authorization");
            removeHeader(request.headers, "Cookie");
        }
        if (reply.status == 303 || (reply.status != 307 && reply.status != 308 && request.method == "POST")) {
            request.method = "GET";
            request.body.reset();
            removeHeader(request.headers, "Content-Type");
        }
        request.url = next;
    }
}

} // namespace

NetworkSession::NetworkSession(SessionConfiguration configuration)
    : state_(std::make_shared<State>())
{
    state_->configuration = configuration;
}

NetworkSession::~NetworkSession() = default;

runtime::Task<Reply> NetworkSession::send(Request request) const
{
    return sendOn(state_, std::move(request));
}

std::shared_ptr<NetworkSession> NetworkSession::shared()
{
    static const auto session = std::make_shared<NetworkSession>();
    return session;
}

bool isTransferFailure(QNetworkReply::NetworkError error, const QVariant& status)
{
    if (error == QNetworkReply::NoError)
        return false;
    return !status.isValid() || error != statusError(status.toInt());
}

std::optional<net::URLError::Code> refusal(const QUrl& url, const SessionConfiguration& configuration)
{
    if (!url.isValid() || url.host().isEmpty())
        return net::URLError::Code::badURL;
    const auto scheme = url.scheme().toLower();
    if (scheme == u"https")
        return std::nullopt;
    if (scheme == u"http")
        return configuration.allowsPlainHTTPToLoopback && isLoopback(url)
                   ? std::nullopt
                   : std::optional(net::URLError::Code::appTransportSecurityRequiresSecureConnection);
    return net::URLError::Code::unsupportedURL;
}

net::URLError::Code urlErrorCode(QNetworkReply::NetworkError error, bool timedOutByIdle)
{
    using E = QNetworkReply::NetworkError;
    using C = net::URLError::Code;
    switch (error) {
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
    case E::ProxyNotFoundError:
        return C::cannotConnectToHost;
    case E::RemoteHostClosedError:
    case E::ProxyConnectionClosedError:
    case E::TemporaryNetworkFailureError:
    case E::ContentReSendError:
        return C::networkConnectionLost;
    case E::HostNotFoundError:
        return C::cannotFindHost;
    case E::TimeoutError:
    case E::ProxyTimeoutError:
        return C::timedOut;
    case E::OperationCanceledError:
        // The idle timer aborts a request the same way a cancel does.
        return timedOutByIdle ? C::timedOut : C::cancelled;
    case E::SslHandshakeFailedError:
        return C::secureConnectionFailed;
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return C::notConnectedToInternet;
    case E::TooManyRedirectsError:
        return C::httpTooManyRedirects;
    case E::InsecureRedirectError:
        return C::appTransportSecurityRequiresSecureConnection;
    case E::ProtocolUnknownError:
        return C::unsupportedURL;
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return C::badServerResponse;
    case E::ProxyAuthenticationRequiredError:
        return C::userAuthenticationRequired;
    case E::UnknownContentError:
        // Outside a failure status, what QtNetwork reports for a body that does not
        // decode under its Content-Encoding (or decodes to far more than it should).
        return C::cannotDecodeContentData;
    default:
        return C::unknown;
    }
}

} // namespace http
