#pragma once
// Servers on 127.0.0.1 that send what no proper server would, for tests of how clients
// read hostile answers. They live on the main thread: the test's event loop runs them.
// Plain http on a loopback port: clients reach them only through
// http::SessionConfiguration::loopbackTesting().
//
//   RawServer raw("HTTP/1.1 2OO OK\r\n\r\n");
//   send(Request{.url = raw.url()});   // fails; raw.requestCount == 1

#include <cstdint>

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace http::testing {

// Answers every request (once its head has come) with the same bytes, exactly as given,
// and closes the connection after them unless told not to.
class RawServer {
public:
    explicit RawServer(QByteArray answer, bool close = true);

    // "http://127.0.0.1:<port>/v1/x"
    QUrl url() const;
    // Writes more bytes on the connection answered last, when it is still open: an answer
    // that goes on when the test says so.
    void sendMore(const QByteArray& bytes);

    QByteArray lastRequest;
    int requestCount = 0;

private:
    QTcpServer server_;
    QByteArray answer_;
    bool close_;
    QPointer<QTcpSocket> last_;
};

// Answers every request with a status line and then header fields without end, as fast
// as the client takes them, until the client closes.
class EndlessHeadServer {
public:
    EndlessHeadServer();

    // "http://127.0.0.1:<port>/v1/x"
    QUrl url() const;

    std::int64_t sent = 0;
    bool closedByClient = false;

private:
    void more(QTcpSocket* socket);

    QTcpServer server_;
};

} // namespace http::testing
