/*
 * Minimal servers on QTcpServer that write raw bytes without an HTTP library, driven by socket
 * signals. RawServer collects a request until its head is complete and then sends its fixed
 * answer. EndlessHeadServer starts a head and keeps refilling the socket as data drains.
 */
#include "platform/http/testing/RawServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace http::testing {

namespace {

QUrl urlOf(const QTcpServer& server)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/v1/x").arg(server.serverPort()));
}

} // namespace

RawServer::RawServer(QByteArray answer, bool close)
    : answer_(std::move(answer))
    , close_(close)
{
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        // One signal can stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                *request += socket->readAll();
                // A head can arrive in several reads, so they are gathered per connection until
                // the empty line shows up.
                if (!request->contains("\r\n\r\n"))
                    return;
                lastRequest = *request;
                ++requestCount;
                last_ = socket;
                socket->write(answer_);
                if (close_)
                    socket->disconnectFromHost();
            });
        }
    });
}

QUrl RawServer::url() const
{
    return urlOf(server_);
}

void RawServer::sendMore(const QByteArray& bytes)
{
    // The QPointer turns null once the socket is deleted, and is null before the first answer.
    if (last_)
        last_->write(bytes);
}

EndlessHeadServer::EndlessHeadServer()
{
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                // Later bytes from the client must not put a second status line in the middle of
                // the head.
                if (socket->property("answering").toBool())
                    return;
                socket->setProperty("answering", true);
                sent += socket->write("HTTP/1.1 200 OK\r\n");
                more(socket);
            });
            // Each drained write tops the queue up again, which keeps the head going.
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { more(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { closedByClient = true; });
        }
    });
}

QUrl EndlessHeadServer::url() const
{
    return urlOf(server_);
}

void EndlessHeadServer::more(QTcpSocket* socket)
{
    // Keeps only a little queued, so the pace is the client's.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 16 * 1024)
        sent += socket->write("X-Filler: " + QByteArray(1000, 'f') + "\r\n");
}

} // namespace http::testing
