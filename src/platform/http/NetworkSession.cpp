#include "platform/http/NetworkSession.h"

#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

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

// Whether the transfer itself failed (connection, proxy, TLS, time-out, a connection
// dropped mid-answer). QtNetwork reports other errors for answers with a failure status
// (400 as a protocol error, 409 as a content error, ...): those answers are answers.
bool isTransferFailure(QNetworkReply::NetworkError error)
{
    return (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ContentReSendError;
}

struct Pending {
    QPointer<QNetworkReply> reply;
    bool cancelled = false;
};

// A name or value with a line break (or a NUL) would end the field early and let the
// rest read as fields or a body of its own.
bool breaksFraming(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

runtime::Task<Reply> sendOn(std::shared_ptr<NetworkSession::State> state, Request request)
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
        // HEAD goes through its own call: as a custom verb, QtNetwork would wait for the
        // body that the answer's "Content-Length" announces but a HEAD answer never has.
        QNetworkReply* reply = request.body            ? manager->sendCustomRequest(networkRequest, request.method, *request.body)
                               : request.method == "HEAD" ? manager->head(networkRequest)
                                                          : manager->sendCustomRequest(networkRequest, request.method);
        pending->reply = reply;
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, pending, continuation, url] {
            reply->deleteLater();
            const auto error = reply->error();
            const auto status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (isTransferFailure(error) || (error != QNetworkReply::NoError && !status.isValid())) {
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
            answer.body = reply->readAll();
            continuation.resume(std::move(answer));
        });
    });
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
    default:
        return C::unknown;
    }
}

} // namespace http
