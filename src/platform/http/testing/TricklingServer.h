#pragma once
// A server on 127.0.0.1 for tests of uploads that end while their bodies are still on
// the way, as when a service refuses an upload before it has read it: request bodies are
// read only at a trickle, so every sender stays busy sending, and the test answers a
// request when it chooses, before the rest of its body has come (which is then read and
// dropped). It lives on the main thread: the test's event loop runs it. Plain http on
// a loopback port: clients reach it only under a loopback test configuration.
//
//   TricklingServer server;
//   server.onHead = [&](int index) { if (server.heads() == 6) server.answer(0, refusal(401)); };
//   ... six uploads to server.url() ...

#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

namespace http::testing {

class TricklingServer {
public:
    // Reads at most `bytesPerTick` of each open request's body every millisecond.
    explicit TricklingServer(std::int64_t bytesPerTick = 16 * 1024);

    // "http://127.0.0.1:<port><path>"
    QUrl url(const QString& path = QStringLiteral("/upload")) const;

    // Requests whose head has come, in the order they came.
    int heads() const { return int(requests_.size()); }
    const QByteArray& head(int index) const { return requests_.at(std::size_t(index)).head; }
    std::int64_t bodyBytesRead(int index) const { return requests_.at(std::size_t(index)).bodyBytes; }
    // Sends `answer` on the request's connection at once; nothing once answered.
    void answer(int index, const QByteArray& answer);
    bool answered(int index) const { return requests_.at(std::size_t(index)).answered; }

    // "HTTP/1.1 <status> Refused" with a small JSON error body and "Connection: close".
    static QByteArray refusal(int status, const QByteArray& code = "refused");

    // Called once a request's head has come, with its index.
    std::function<void(int index)> onHead;

private:
    struct Request {
        QPointer<QTcpSocket> socket;
        QByteArray head;
        std::int64_t bodyBytes = 0;
        bool answered = false;
    };
    void trickle();

    QTcpServer server_;
    QTimer ticks_;
    std::int64_t bytesPerTick_;
    std::vector<Request> requests_;
};

} // namespace http::testing
