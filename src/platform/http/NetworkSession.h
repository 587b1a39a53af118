#pragma once
// HTTP/1.1 for every part of the application that talks to a server: one request, one
// answer, each on a connection of its own (TLS with the system's certificate
// authorities and a check of the host name), driven on the main thread, with every
// network failure mapped (in one place) to the URL-error families of platform/net. The
// answer's bytes are read (framing, decoding, the ceiling) on a worker of its own, at
// most a megabyte of them waiting there at a time: a large or hostile body never holds
// the main thread, which only moves the connection's bytes.
//
// Only https leaves the machine. Plain http is refused unless the session was made with
// an explicit test configuration, and even then only to a loopback address.
//
// An answer is complete or it is a failure. One that is not HTTP/1.x (a garbage status
// line, HTTP/0.9's bare body) or whose head passes 64 KiB fails with badServerResponse
// as soon as it shows; a transfer that breaks after the status line (a connection
// dropped mid-body, a broken chunked encoding, a body that does not decode under its
// Content-Encoding) throws, and so does an answer larger than the request's ceiling, as
// soon as it passes it. Bodies in gzip, deflate and br are asked for and decoded, unless
// the request names its own Accept-Encoding.
//
// A request with a deadline fails with timedOut once that long has passed since send()
// and no whole answer has come, however steadily bytes arrive: the idle timeout alone
// lets an answer dripped a byte at a time go on for ever. A request with a deadline on
// progress fails the same way once too few bytes moved in one of its windows. Hops and
// repeats share both.
//
// A connection the server closes before the first byte of an answer is tried once more
// only for GET, HEAD, OPTIONS, TRACE and PUT, whose repeat has the effect of one. Every
// other method (POST, PATCH, DELETE, ...) is sent exactly once and fails with
// networkConnectionLost; it always carries a body, "Content-Length: 0" when it has none.
// Redirects are followed as a new request per hop (307 and 308 keep the method and body,
// 301 and 302 turn a POST into a GET, 303 anything but HEAD into a GET; at most 50 hops,
// never from https to http, and without Authorization or Cookie once the origin changes).

#include "platform/net/URLError.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/http/AnswerReader.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QNetworkReply>
#include <QUrl>

namespace http {

using namespace std::chrono_literals;

// The answer-size ceiling of a request that names none: far above any answer of the
// service, small enough that a runaway answer cannot exhaust memory.
inline constexpr std::int64_t kDefaultMaximumAnswerBytes = 64LL * 1024 * 1024;

enum class Redirects {
    follow,          // as a browser would, never from https to http
    returnAsAnswer,  // the 3xx answer itself comes back
};

// What a request must keep moving: it fails with timedOut once `window` (on the session's
// clock) passes without `bytes` more bytes of it sent or of its answer read, and each time
// that many have moved the window starts again. The idle timeout alone lets an answer
// dripped a byte at a time go on for ever; this ends it however long it is, while a large
// body on a slow link keeps its call alive for as long as it keeps coming.
struct ProgressDeadline {
    std::chrono::milliseconds window{0};
    std::int64_t bytes = 0;

    bool operator==(const ProgressDeadline&) const = default;
};

struct Request {
    QUrl url;
    QByteArray method = "GET";
    HeaderList headers;
    // None sends no body at all; an empty body is still a body.
    std::optional<QByteArray> body;
    Redirects redirects = Redirects::follow;
    // The request fails with timedOut when nothing moves for this long.
    std::chrono::milliseconds idleTimeout = 60s;
    // The request fails with timedOut when it has not ended this long after send() (its
    // redirect hops and its repeat included), timed on the session's clock. None for
    // transfers and calls that may rightly take long: only the idle timeout bounds them.
    std::optional<std::chrono::milliseconds> deadline;
    // The deadline on progress, timed on the session's clock and shared by the redirect
    // hops and the repeat. None: only the idle timeout and `deadline` bound the request.
    std::optional<ProgressDeadline> progress;
    // The request fails with dataLengthExceedsMaximum once the answer's body (as
    // decoded) declares or reaches more bytes than this; reading stops there.
    std::int64_t maximumAnswerBytes = kDefaultMaximumAnswerBytes;
};

struct Reply {
    QUrl url;        // where the answer came from, after redirects
    int status = 0;  // the HTTP status
    HeaderList headers;
    QByteArray body;
};

struct SessionConfiguration {
    // Only for tests that talk to a stand-in server on this machine.
    bool allowsPlainHTTPToLoopback = false;
    // What requests' deadlines are timed on; it counts the time the machine slept, after
    // which a connection rarely still stands.
    std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();

    static SessionConfiguration loopbackTesting(std::shared_ptr<runtime::Clock> clock = runtime::continuousClock())
    {
        return {true, std::move(clock)};
    }
};

class NetworkSession {
public:
    explicit NetworkSession(SessionConfiguration configuration = {});
    ~NetworkSession();
    NetworkSession(const NetworkSession&) = delete;
    NetworkSession& operator=(const NetworkSession&) = delete;

    // Sends the request on the main thread and resumes the caller on its own executor.
    // Every answer, whatever its status, is a Reply; failures throw net::URLError. A
    // header name or value holding CR, LF or NUL is refused (badURL) before anything is
    // sent. "HEAD" without a body sends no body and reads none.
    // Cancelling the task aborts the request (URLError cancelled).
    runtime::Task<Reply> send(Request request) const;

    // The process's shared session: https only.
    static std::shared_ptr<NetworkSession> shared();

    // Loads the TLS backend and its library on a pool thread (some megabytes to map and
    // a configuration to read), so that the first https request, made on the main
    // thread while the first window is still being drawn, finds them ready. The loading
    // reads the application object's plug-in paths, so the handle waits for it when it
    // goes: keep it within the application object's life.
    class SecureTransportLoading {
    public:
        explicit SecureTransportLoading(std::future<void> loaded) : loaded_(std::move(loaded)) {}
        SecureTransportLoading(SecureTransportLoading&&) = default;
        SecureTransportLoading& operator=(SecureTransportLoading&&) = delete;
        ~SecureTransportLoading()
        {
            if (loaded_.valid())
                loaded_.wait();
        }

    private:
        std::future<void> loaded_;
    };
    [[nodiscard]] static SecureTransportLoading prepareSecureTransport();

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The mapping of a connection's failures to URL-error codes.
net::URLError::Code urlErrorCode(QAbstractSocket::SocketError error);

// The mapping from QtNetwork's errors to URL-error codes, for the transfers that still
// run on QtNetwork. `timedOutByIdle` tells an abort of the idle timer apart from a cancel.
net::URLError::Code urlErrorCode(QNetworkReply::NetworkError error, bool timedOutByIdle);

// Whether the transfer itself failed: anything but the error that only restates the
// answer's HTTP status (404, 500, ...). A failure after the status line (a dropped
// connection, a broken chunked encoding, a body that does not decode) leaves an
// incomplete body behind. `status` is the reply's HttpStatusCodeAttribute.
bool isTransferFailure(QNetworkReply::NetworkError error, const QVariant& status);

// Whether the URL may be requested under the configuration; the code to fail with when not.
std::optional<net::URLError::Code> refusal(const QUrl& url, const SessionConfiguration& configuration);

} // namespace http
