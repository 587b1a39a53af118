#include "platform/http/testing/TricklingServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace http::testing {

TricklingServer::TricklingServer(std::int64_t bytesPerTick) : bytesPerTick_(bytesPerTick)
{
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // The socket keeps no more than this, so the sender's side of the connection
            // fills up and waits on the trickle.
            socket->setReadBufferSize(64 * 1024);
            auto pending = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, pending] {
                if (socket->property("head").toBool())
                    return; // the body is read by the trickle
                *pending += socket->read(64 * 1024);
                const auto end = pending->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                socket->setProperty("head", true);
                requests_.push_back({socket, pending->left(end + 4), pending->size() - (end + 4), false});
                if (onHead)
                    onHead(int(requests_.size()) - 1);
            });
        }
    });
    QObject::connect(&ticks_, &QTimer::timeout, &server_, [this] { trickle(); });
    ticks_.start(1);
}

QUrl TricklingServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void TricklingServer::answer(int index, const QByteArray& answer)
{
    Request& request = requests_.at(std::size_t(index));
    if (request.answered)
        return;
    request.answered = true;
    if (request.socket)
        request.socket->write(answer);
}

QByteArray TricklingServer::refusal(int status, const QByteArray& code)
{
    const QByteArray body = "{\"error\":{\"code\":\"" + code + "\"}}";
    return "HTTP/1.1 " + QByteArray::number(status) + " Refused\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void TricklingServer::trickle()
{
    for (Request& request : requests_) {
        if (!request.socket || request.socket->bytesAvailable() == 0)
            continue;
        // An answered request's body is read to its end and dropped, as a server does so
        // that closing never cuts its answer short.
        request.bodyBytes += request.socket->read(request.answered ? 1024 * 1024 : bytesPerTick_).size();
    }
}

} // namespace http::testing
