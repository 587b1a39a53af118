#include "platform/http/NetworkSession.h"

#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/FreedMemory.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>

namespace http {

struct NetworkSession::State {
    SessionConfiguration configuration;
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


// Whether sending the request twice has the effect of sending it once, so that a
// connection the server closed before answering may be tried again: the safe methods and
// PUT. DELETE is idempotent to HTTP, but a repeated delete is answered "not found" after
// the first one took effect, so it goes once, as POST and PATCH do.
bool mayBeSentAgain(const QByteArray& method)
{
    return method == "GET" || method == "HEAD" || method == "OPTIONS" || method == "TRACE" || method == "PUT";
}

// A name or value with a line break (or a NUL) would end the field early and let the
// rest read as fields or a body of its own.
bool breaksFraming(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

bool isHttps(const QUrl& url)
{
    return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
}

bool named(const QByteArray& name, QByteArrayView wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// The framing of the request is this connection's own: the caller's fields never
// override it.
bool isFramingField(const QByteArray& name)
{
    return named(name, "Host") || named(name, "Content-Length") || named(name, "Transfer-Encoding")
        || named(name, "Connection");
}

// The request as it goes on the wire: request line, fields, body.
QByteArray wireRequest(const Request& request)
{
    const QUrl& url = request.url;
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/'))
        target.prepend('/');
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = isHttps(url) ? 443 : 80;
    if (url.port(defaultPort) != defaultPort)
        host += ':' + QByteArray::number(url.port());

    QByteArray wire = request.method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    // Repeated names travel joined in one field, as HTTP allows.
    std::vector<std::pair<QByteArray, QByteArray>> fields;
    for (const auto& header : request.headers) {
        if (isFramingField(header.first))
            continue;
        const auto existing =
            std::find_if(fields.begin(), fields.end(), [&](const auto& field) { return field.first == header.first; });
        if (existing == fields.end())
            fields.push_back(header);
        else
            existing->second += ", " + header.second;
    }
    for (const auto& [name, value] : fields)
        wire += name + ": " + value + "\r\n";
    if (std::none_of(fields.begin(), fields.end(), [](const auto& field) { return named(field.first, "Accept-Encoding"); }))
        wire += "Accept-Encoding: gzip, deflate, br\r\n";
    // A request sent once always carries a body, an empty one when it has none.
    const bool hasBody = request.body.has_value() || !mayBeSentAgain(request.method);
    if (hasBody)
        wire += "Content-Length: " + QByteArray::number(request.body ? request.body->size() : 0) + "\r\n";
    wire += "Connection: close\r\n\r\n";
    if (request.body)
        wire += *request.body;
    return wire;
}

// How one attempt ended: the answer, or none when the connection closed before the first
// byte of one (which a repeatable request may try again).
struct Attempt {
    std::optional<Reply> reply;
};

class SendLimits;

// The reading of one answer, away from the main thread: the bytes of the connection go
// through the answer reader (framing, decoding, the ceiling) one piece after another on a
// serial worker, so that inflating a large or hostile body, growing it and dropping it at
// the ceiling never hold the main thread.
class AnswerReading {
public:
    // Where the reading stands after a piece: still going, or finished with its answer.
    struct Outcome {
        bool finished = false;
        AnswerReader::Failure failure = AnswerReader::Failure::none;
        int status = 0;
        HeaderList headers;
        QByteArray body;
    };

    explicit AnswerReading(AnswerReader::Options options)
        : worker_(runtime::SerialExecutor::create("tovo-http-answer"))
        , reader_(options)
    {
    }

    // Reads `piece` (or, when `end`, the end of the connection) on the worker, then hands
    // the outcome to `done` on the main thread. Nothing is read once abandoned.
    void read(std::shared_ptr<AnswerReading> self, QByteArray piece, bool end, std::function<void(Outcome)> done)
    {
        worker_->enqueue([self = std::move(self), piece = std::move(piece), end, done = std::move(done)]() mutable {
            if (self->abandoned_.load())
                return;
            if (end)
                self->reader_.end();
            else
                self->reader_.read(piece);
            piece = QByteArray();
            Outcome outcome;
            outcome.finished = self->reader_.isFinished();
            if (outcome.finished) {
                outcome.failure = self->reader_.failure();
                outcome.status = self->reader_.status();
                outcome.headers = self->reader_.headers();
                outcome.body = self->reader_.takeBody();
            }
            runtime::mainExecutor()->enqueue(
                [done = std::move(done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
        });
    }

    // The answer is no longer wanted: pieces still queued are dropped.
    void abandon() { abandoned_.store(true); }

private:
    const std::shared_ptr<runtime::SerialExecutor> worker_;
    std::atomic<bool> abandoned_{false};
    // Only on the worker.
    AnswerReader reader_;
};

// One request on a connection of its own, on the main thread, from connecting to the end
// of the answer; it settles exactly once, and then closes its socket.
class Exchange : public std::enable_shared_from_this<Exchange> {
public:
    Exchange(const Request& request, std::shared_ptr<SendLimits> limits, runtime::Continuation<Attempt> continuation)
        : url_(request.url)
        , wire_(wireRequest(request))
        , reading_(std::make_shared<AnswerReading>(AnswerReader::Options{
              .headRequest = request.method == "HEAD",
              .decodeContent = std::none_of(request.headers.begin(), request.headers.end(),
                                            [](const auto& field) { return named(field.first, "Accept-Encoding"); }),
              .maximumBodyBytes = request.maximumAnswerBytes}))
        , idleTimeout_(request.idleTimeout)
        , ceiling_(request.maximumAnswerBytes)
        , limits_(std::move(limits))
        , continuation_(std::move(continuation))
    {
    }

    void start()
    {
        const auto self = shared_from_this();
        QTcpSocket* socket = nullptr;
        if (isHttps(url_)) {
            // The system's certificate authorities and a check of the host name, as
            // QSslSocket does by default for a client.
            auto* secure = new QSslSocket;
            QObject::connect(secure, &QSslSocket::encrypted, secure, [self] { self->send(); });
            socket = secure;
        } else {
            socket = new QTcpSocket;
            QObject::connect(socket, &QTcpSocket::connected, socket, [self] { self->send(); });
        }
        socket_.reset(socket);
        // Reading keeps up with the socket, so its buffer never holds much; this bounds
        // it even so.
        socket->setReadBufferSize(kReadPiece * 4);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [self] { self->readAvailable(); });
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [self](qint64 written) {
            self->idle_.start();
            self->moved(written);
        });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                         [self](QAbstractSocket::SocketError error) { self->failed(error); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket,
                         [self] { self->failed(QAbstractSocket::RemoteHostClosedError); });

        idle_.setSingleShot(true);
        idle_.setInterval(idleTimeout_);
        QObject::connect(&idle_, &QTimer::timeout, socket, [self] { self->settle(net::URLError::Code::timedOut); });
        idle_.start();

        const auto port = static_cast<quint16>(url_.port(isHttps(url_) ? 443 : 80));
        if (auto* secure = qobject_cast<QSslSocket*>(socket))
            secure->connectToHostEncrypted(url_.host(), port);
        else
            socket->connectToHost(url_.host(), port);
    }

    void cancel() { settle(net::URLError::Code::cancelled); }
    void moved(std::int64_t bytes);
    void timeOut(QString why) { settle(net::URLError::Code::timedOut, std::move(why)); }

private:
    // Read in pieces, so that no answer, however large, is read in one allocation.
    static constexpr qint64 kReadPiece = 64 * 1024;
    // The most bytes of the connection handed to the reading and not yet read there: past
    // it the socket is left to fill (and the server to wait) until the reading catches up.
    static constexpr qint64 kQueuedBytes = 1024 * 1024;

    struct SocketDeleter {
        void operator()(QTcpSocket* socket) const
        {
            socket->disconnect();
            socket->abort();
            socket->deleteLater();
        }
    };

    void send()
    {
        idle_.start();
        socket_->write(wire_);
        wire_.clear();
    }

    // Hands what the socket holds to the reading, a piece at a time, while the reading has
    // less than kQueuedBytes still to read; its outcome comes back in pieceRead. Once the
    // peer has closed and everything it sent is handed over, the end follows.
    void readAvailable()
    {
        if (settled_)
            return;
        idle_.start();
        while (queued_ < kQueuedBytes) {
            const qint64 available = socket_->bytesAvailable();
            QByteArray piece = available > 0 ? socket_->read(std::min(available, kReadPiece)) : QByteArray();
            const qint64 count = piece.size();
            if (count == 0) {
                if (peerClosed_ && !endHandedOver_) {
                    endHandedOver_ = true;
                    hand(QByteArray(), true);
                }
                return;
            }
            moved(count);
            readAnything_ = true;
            queued_ += count;
            hand(std::move(piece), false);
        }
    }

    void hand(QByteArray piece, bool end)
    {
        const qint64 count = piece.size();
        reading_->read(reading_, std::move(piece), end,
                       [weak = weak_from_this(), count](AnswerReading::Outcome outcome) {
                           if (const auto self = weak.lock())
                               self->pieceRead(count, std::move(outcome));
                       });
    }

    void pieceRead(qint64 count, AnswerReading::Outcome outcome)
    {
        queued_ -= count;
        if (settled_)
            return;
        if (outcome.finished)
            return answered(std::move(outcome));
        if (endHandedOver_)
            return;
        readAvailable();
    }

    void failed(QAbstractSocket::SocketError error)
    {
        if (settled_)
            return;
        if (error != QAbstractSocket::RemoteHostClosedError)
            return settle(urlErrorCode(error));
        if (peerClosed_)
            return;
        // What came before the close is read first: it may complete an answer that runs
        // to the end of the connection.
        peerClosed_ = true;
        if (!readAnything_ && socket_->bytesAvailable() == 0) {
            // Closed before the first byte of an answer: a request that may go again does.
            settled_ = true;
            close();
            continuation_.resume(Attempt{});
            return;
        }
        readAvailable();
    }

    void answered(AnswerReading::Outcome outcome)
    {
        using Failure = AnswerReader::Failure;
        switch (outcome.failure) {
        case Failure::none: {
            Reply reply;
            reply.url = url_;
            reply.status = outcome.status;
            reply.headers = std::move(outcome.headers);
            reply.body = std::move(outcome.body);
            received_ = reply.body.size();
            settled_ = true;
            close();
            continuation_.resume(Attempt{std::move(reply)});
            return;
        }
        case Failure::malformed:
            return settle(net::URLError::Code::badServerResponse, QStringLiteral("The answer is not HTTP/1.x"));
        case Failure::headTooLarge:
            return settle(net::URLError::Code::badServerResponse,
                          QStringLiteral("The answer's head is longer than %1 bytes").arg(kMaximumHeadBytes));
        case Failure::tooLarge:
            received_ = ceiling_;
            return settle(net::URLError::Code::dataLengthExceedsMaximum,
                          QStringLiteral("The answer is larger than the %1 bytes this request accepts")
                              .arg(ceiling_));
        case Failure::cannotDecode:
            return settle(net::URLError::Code::cannotDecodeContentData);
        case Failure::cutShort:
            return settle(net::URLError::Code::networkConnectionLost);
        }
    }

    void settle(net::URLError::Code code, QString description = {})
    {
        if (settled_)
            return;
        settled_ = true;
        close();
        continuation_.resumeThrowing(net::URLError(code, url_, std::move(description)));
    }

    void close()
    {
        idle_.stop();
        idle_.disconnect();
        socket_.reset();
        reading_->abandon();
        // Whatever the answer became (read or refused for its size), what it took is freed
        // soon after, and an answer this large leaves it with the allocator: it is given
        // back then.
        constexpr std::int64_t kLargeAnswerBytes = 512 * 1024;
        if (received_ >= kLargeAnswerBytes)
            runtime::releaseFreedMemorySoon();
        // The socket's handlers held this exchange; it ends later, on this thread.
        runtime::mainExecutor()->enqueue([self = shared_from_this()] {});
    }

    QUrl url_;
    QByteArray wire_;
    std::int64_t received_ = 0; // of the answer's body, once it is read or refused
    std::shared_ptr<AnswerReading> reading_;
    std::chrono::milliseconds idleTimeout_;
    std::int64_t ceiling_;
    std::shared_ptr<SendLimits> limits_;
    runtime::Continuation<Attempt> continuation_;
    std::unique_ptr<QTcpSocket, SocketDeleter> socket_;
    QTimer idle_;
    qint64 queued_ = 0; // bytes handed to the reading that it has not read yet
    bool readAnything_ = false;
    bool peerClosed_ = false;
    bool endHandedOver_ = false;
    bool settled_ = false;
};

// The time limits of one send(), timed on the session's clock: an overall deadline, a
// deadline on progress, or both. When one falls it ends the exchange under way, and no hop
// or repeat starts after it. Main thread, apart from the clock's timers, which only hand
// their firing to the main thread.
class SendLimits : public std::enable_shared_from_this<SendLimits> {
public:
    SendLimits(std::shared_ptr<runtime::Clock> clock, std::optional<std::chrono::milliseconds> deadline,
               std::optional<ProgressDeadline> progress)
        : clock_(std::move(clock))
        , deadline_(deadline)
        , progress_(progress)
    {
    }
    ~SendLimits()
    {
        if (deadlineTimer_)
            deadlineTimer_->cancel();
        if (progressTimer_)
            progressTimer_->cancel();
    }
    SendLimits(const SendLimits&) = delete;
    SendLimits& operator=(const SendLimits&) = delete;

    void start()
    {
        const auto now = clock_->now();
        if (deadline_)
            deadlineTimer_ = schedule(now + *deadline_, [](SendLimits& limits) {
                limits.fall(QStringLiteral("No whole answer within the request's %1 ms").arg(limits.deadline_->count()));
            });
        if (progress_) {
            kept_ = now;
            watchProgress();
        }
    }

    bool passed() const { return passed_; }
    const QString& description() const { return description_; }
    void watch(const std::shared_ptr<Exchange>& exchange);

    // Bytes of the request went out or bytes of an answer came in.
    void moved(std::int64_t bytes)
    {
        if (!progress_ || passed_)
            return;
        movedSinceKept_ += bytes;
        if (movedSinceKept_ >= progress_->bytes) {
            movedSinceKept_ = 0;
            kept_ = clock_->now();
        }
    }

private:
    template <typename Fire>
    std::shared_ptr<runtime::ClockTimer> schedule(runtime::Clock::Instant at, Fire fire)
    {
        std::weak_ptr<SendLimits> weak = weak_from_this();
        return clock_->schedule(at, [weak, fire] {
            runtime::mainExecutor()->enqueue([weak, fire] {
                if (const auto limits = weak.lock())
                    fire(*limits);
            });
        });
    }

    // Falls once a whole window has gone by since progress was last kept up; a window
    // that kept it up is watched again from where it did.
    void watchProgress()
    {
        progressTimer_ = schedule(kept_ + progress_->window, [](SendLimits& limits) {
            if (limits.passed_)
                return;
            if (limits.clock_->now() - limits.kept_ < limits.progress_->window)
                return limits.watchProgress();
            limits.fall(QStringLiteral("Fewer than %1 bytes moved in the request's %2 ms")
                            .arg(limits.progress_->bytes)
                            .arg(limits.progress_->window.count()));
        });
    }

    void fall(QString why);

    const std::shared_ptr<runtime::Clock> clock_;
    const std::optional<std::chrono::milliseconds> deadline_;
    const std::optional<ProgressDeadline> progress_;
    std::shared_ptr<runtime::ClockTimer> deadlineTimer_;
    std::shared_ptr<runtime::ClockTimer> progressTimer_;
    runtime::Clock::Instant kept_{0};
    std::int64_t movedSinceKept_ = 0;
    bool passed_ = false;
    QString description_;
    std::weak_ptr<Exchange> current_;
};

void SendLimits::watch(const std::shared_ptr<Exchange>& exchange) { current_ = exchange; }

void Exchange::moved(std::int64_t bytes)
{
    if (limits_)
        limits_->moved(bytes);
}

void SendLimits::fall(QString why)
{
    if (passed_)
        return;
    passed_ = true;
    description_ = std::move(why);
    if (const auto exchange = current_.lock())
        exchange->timeOut(description_);
}

runtime::Task<Attempt> attempt(Request request, std::shared_ptr<SendLimits> limits)
{
    // Read and written on the main thread only: a cancel from another thread goes there.
    auto live = std::make_shared<std::weak_ptr<Exchange>>();
    runtime::CancellationHandler onCancel([live] {
        runtime::mainExecutor()->enqueue([live] {
            if (const auto exchange = live->lock())
                exchange->cancel();
        });
    });
    co_return co_await runtime::withContinuation<Attempt>([&](runtime::Continuation<Attempt> continuation) {
        auto exchange = std::make_shared<Exchange>(request, limits, std::move(continuation));
        *live = exchange;
        if (limits)
            limits->watch(exchange);
        exchange->start();
    });
}

runtime::Task<Reply> sendOnce(std::shared_ptr<NetworkSession::State> state, Request request,
                              std::shared_ptr<SendLimits> limits)
{
    if (const auto code = refusal(request.url, state->configuration))
        throw net::URLError(*code, request.url);
    for (const auto& [name, value] : request.headers)
        if (name.isEmpty() || breaksFraming(name) || breaksFraming(value))
            throw net::URLError(net::URLError::Code::badURL, request.url);
    co_await runtime::resumeOnMain();
    // A request that may be sent again gets one more connection when the first closes
    // before answering (a server that dropped it at once, a proxy that gave up).
    const int attempts = mayBeSentAgain(request.method) ? 2 : 1;
    for (int tried = 0; tried < attempts; ++tried) {
        if (runtime::isCancelled())
            throw net::URLError(net::URLError::Code::cancelled, request.url);
        if (limits && limits->passed())
            throw net::URLError(net::URLError::Code::timedOut, request.url, limits->description());
        auto outcome = co_await attempt(request, limits);
        if (outcome.reply)
            co_return std::move(*outcome.reply);
    }
    throw net::URLError(net::URLError::Code::networkConnectionLost, request.url);
}

// As many hops as a browser follows.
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
    std::shared_ptr<SendLimits> limits;
    if (request.deadline || request.progress) {
        limits = std::make_shared<SendLimits>(state->configuration.clock, request.deadline, request.progress);
        limits->start();
    }
    if (request.redirects == Redirects::returnAsAnswer)
        co_return co_await sendOnce(state, std::move(request), limits);
    // Each hop is a request of its own, checked against the configuration as the first.
    for (int hop = 0;; ++hop) {
        Reply reply = co_await sendOnce(state, request, limits);
        const auto location = std::find_if(reply.headers.begin(), reply.headers.end(), [](const auto& header) {
            return header.first.compare("Location", Qt::CaseInsensitive) == 0;
        });
        if (!isRedirect(reply.status) || location == reply.headers.end() || location->second.isEmpty())
            co_return reply;
        if (hop == kMaximumRedirects)
            throw net::URLError(net::URLError::Code::httpTooManyRedirects, request.url);
        const QUrl next = request.url.resolved(QUrl::fromEncoded(location->second));
        if (isHttps(request.url) && !isHttps(next))
            throw net::URLError(net::URLError::Code::appTransportSecurityRequiresSecureConnection, next);
        // Credentials stay with the origin they were given for.
        if (!sameOrigin(request.url, next)) {
            removeHeader(request.headers, "Authorization");
            removeHeader(request.headers, "Cookie");
        }
        // 303 turns anything but HEAD into a GET, 301 and 302 a POST; 307 and 308 keep both.
        const bool becomesGet = reply.status == 303 ? request.method != "HEAD"
                                                    : reply.status != 307 && reply.status != 308 && request.method == "POST";
        if (becomesGet) {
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

NetworkSession::SecureTransportLoading NetworkSession::prepareSecureTransport()
{
    auto loaded = std::make_shared<std::promise<void>>();
    SecureTransportLoading loading(loaded->get_future());
    // A job the pool drops breaks the promise, which ends the wait as well.
    runtime::threadPoolExecutor()->enqueue([loaded] {
        QSslSocket::supportsSsl();
        loaded->set_value();
    });
    return loading;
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

net::URLError::Code urlErrorCode(QAbstractSocket::SocketError error)
{
    using E = QAbstractSocket::SocketError;
    using C = net::URLError::Code;
    switch (error) {
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
    case E::ProxyNotFoundError:
        return C::cannotConnectToHost;
    case E::RemoteHostClosedError:
    case E::ProxyConnectionClosedError:
        return C::networkConnectionLost;
    case E::HostNotFoundError:
        return C::cannotFindHost;
    case E::SocketTimeoutError:
    case E::ProxyConnectionTimeoutError:
        return C::timedOut;
    // No route to the network: what the machine reports while it is offline.
    case E::NetworkError:
        return C::notConnectedToInternet;
    case E::SslHandshakeFailedError:
    case E::SslInternalError:
    case E::SslInvalidUserDataError:
        return C::secureConnectionFailed;
    case E::ProxyAuthenticationRequiredError:
        return C::userAuthenticationRequired;
    default:
        return C::unknown;
    }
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
