// Feeds arbitrary bytes to a redirect's Location, as a server would send it, through the
// session's following of redirects. The first byte picks the redirect's status and the
// request's method; the rest is the Location's value, in which "@B" stands for the origin
// of another server (both on 127.0.0.1; a relative Location leads back to the first).
// A send ends with an answer or a URL error; at most 50 hops are followed; the other
// server never sees the credentials given for the first; a 303 reaches it as a GET
// without a body. Nothing leaves the machine: the process's proxy is a closed port on
// it, which every connection but one to a loopback address has to go through.

#include "platform/http/NetworkSession.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/http/testing/RawServer.h"
#include "platform/runtime/testing/RunTask.h"

#include <QCoreApplication>
#include <QNetworkProxy>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

QByteArray originOf(const http::testing::RawServer& server)
{
    return server.url().toString(QUrl::RemovePath | QUrl::FullyEncoded).toUtf8();
}

// The request's head as the server read it, without the body after it.
QByteArray headOf(const QByteArray& request)
{
    const qsizetype end = request.indexOf("\r\n\r\n");
    return end < 0 ? request : request.left(end);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"),
                                                     quint16(http::testing::LoopbackServer::closedPort())));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const http::NetworkSession session(http::SessionConfiguration::loopbackTesting());
    if (size == 0)
        return 0;
    static constexpr std::array statuses{301, 302, 303, 307, 308};
    static const std::array<QByteArray, 3> methods{"GET", "POST", "HEAD"};
    const int status = statuses[data[0] % statuses.size()];
    const QByteArray& method = methods[(data[0] / statuses.size()) % methods.size()];

    http::testing::RawServer other("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    QByteArray location(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    location.replace("@B", originOf(other));
    http::testing::RawServer first("HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + location
                                   + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");

    http::Request request{.url = first.url(), .method = method,
                          .headers = {{"Authorization", "Bearer fuzz-secret"}, {"Cookie", "session=fuzz"}},
                          .deadline = std::chrono::seconds(3)};
    if (method == "POST") {
        request.headers.push_back({"Content-Type", "application/json"});
        request.body = QByteArray("{\"take\":1}");
    }
    try {
        runtime::test::runTask([&] { return session.send(request); }, std::chrono::seconds(8));
    } catch (const net::URLError&) {
    } catch (const runtime::test::TaskTimedOut&) {
        finding("a redirect was still being followed after its deadline");
    }
    if (first.requestCount > 51)
        finding("more than 50 hops were followed");
    if (other.requestCount > 0) {
        const QByteArray otherHead = headOf(other.lastRequest).toLower();
        if (otherHead.contains("\r\nauthorization:") || otherHead.contains("\r\ncookie:"))
            finding("credentials went to another origin");
        if (status == 303 && method != "HEAD" && !other.lastRequest.startsWith("GET "))
            finding("a 303 was not followed with a GET");
        if (other.lastRequest.startsWith("GET ") && other.lastRequest.contains("{\"take\":1}"))
            finding("a GET carried the first request's body");
    }
    return 0;
}
