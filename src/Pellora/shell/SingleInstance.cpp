#include "Pellora/shell/SingleInstance.h"

#include "Pellora/shell/ShellLog.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/Task.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>

#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pellora {

struct SingleInstance::Peer {
    QPointer<QLocalSocket> socket;
    QByteArray received;
    bool dropped = false;
};

SingleInstance::SingleInstance(QString folder, QString profile, std::shared_ptr<runtime::Clock> clock)
    : folder_(std::move(folder))
    , profile_(std::move(profile))
    , clock_(clock ? std::move(clock) : runtime::suspendingClock())
{
}

SingleInstance::~SingleInstance()
{
    server_.close();
    if (lock_)
        lock_->unlock();
}

QString SingleInstance::socketPath() const { return QDir(folder_).filePath(QStringLiteral("pellora-%1.socket").arg(profile_)); }
QString SingleInstance::lockPath() const { return QDir(folder_).filePath(QStringLiteral("pellora-%1.lock").arg(profile_)); }

namespace {

// Whether the lock file was left by a process that is gone, though what it says may not
// show it (an id a later process took over, a holder dead but not yet reaped, nothing at
// all when the holder was killed before it wrote its id). Its holder takes an exclusive
// flock on it before it writes anything and keeps it while it lives; the kernel lets go
// of it the moment the holder dies. An empty file nobody holds may be a holder that is
// between making the file and locking it, so only one made a while ago counts.
bool isAbandoned(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
    const bool abandoned = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
                           && (status.st_size > 0 || ::time(nullptr) - status.st_mtime > 1);
    ::close(fd); // lets go of the flock when it was taken
    return abandoned;
}

} // namespace

SingleInstance::Role SingleInstance::claim(const QStringList& arguments, std::chrono::milliseconds patience)
{
    QDir().mkpath(folder_);
    auto lock = std::make_unique<QLockFile>(lockPath());
    // Only a lock whose process has gone is stale; a live holder keeps it however long.
    lock->setStaleLockTime(0);
    bool locked = lock->tryLock(0);
    if (!locked && lock->error() == QLockFile::LockFailedError && isAbandoned(lockPath())) {
        // Left by a process that is gone, though the file does not show it: taken back now
        // rather than waited on.
        lock->removeStaleLockFile();
        locked = lock->tryLock(0);
    }
    if (locked) {
        // The lock alone keeps this the only instance: without its socket (a runtime
        // folder whose path leaves no room for the socket's name, say) it runs all the
        // same, and only later launches' links cannot reach it.
        lock_ = std::move(lock);
        if (!listen())
            shellLog().error("Later launches cannot hand their links to this one: no socket at {} ({} bytes): {}",
                             socketPath(), runtime::pub(QFile::encodeName(socketPath()).size()),
                             runtime::pub(server_.errorString()));
        return Role::primary;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return Role::failed;
    const auto message = messageOf(arguments);
    if (!message)
        return Role::refused;
    return forward(*message, patience) ? Role::forwarded : Role::failed;
}

QString SingleInstance::refusalText(const QStringList& arguments)
{
    // The program's own name is one of the lines handed over.
    qsizetype lines = 0;
    for (const QString& argument : arguments)
        lines += !argument.isEmpty() && !argument.contains(QLatin1Char('\n'));
    if (lines > maximumArguments)
        return QStringLiteral("pellora: the arguments were refused: a running Tovo AI takes at most %1 at a time.")
            .arg(maximumArguments - 1);
    return QStringLiteral("pellora: the link was refused: it is longer than Tovo AI takes.");
}

std::optional<QByteArray> SingleInstance::messageOf(const QStringList& arguments)
{
    QByteArray message;
    qsizetype lines = 0;
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || argument.contains(QLatin1Char('\n')))
            continue;
        message += argument.toUtf8() + '\n';
        ++lines;
    }
    if (message.size() > maximumBytes || lines > maximumArguments)
        return std::nullopt;
    return message;
}

bool SingleInstance::listen()
{
    // A socket left by a killed process: we hold the lock, so nobody listens on it.
    QLocalServer::removeServer(socketPath());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath()))
        return false;
    connect(&server_, &QLocalServer::newConnection, this, [this] { accept(); });
    return true;
}

bool SingleInstance::forward(const QByteArray& message, std::chrono::milliseconds patience)
{
    // The primary may hold the lock a moment before it listens.
    QDeadlineTimer deadline(patience);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(500)) {
            socket.write(message);
            const bool sent = socket.waitForBytesWritten(2000) || socket.bytesToWrite() == 0;
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(2000);
            return sent;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        while (peers_.size() >= maximumPeers)
            drop(peers_.front());
        auto peer = std::make_shared<Peer>();
        peer->socket = socket;
        peers_.push_back(peer);
        connect(socket, &QLocalSocket::readyRead, this, [this, peer] {
            if (peer->dropped || !peer->socket)
                return;
            peer->received.append(peer->socket->read(maximumBytes + 1 - peer->received.size()));
            if (peer->received.size() > maximumBytes)
                drop(peer);
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, peer] { ended(peer); });
        // Still connected once its patience is over: dropped with whatever it sent.
        runtime::spawnOnMain([self = QPointer<SingleInstance>(this), weak = std::weak_ptr<Peer>(peer),
                              clock = clock_]() -> runtime::Task<void> {
            co_await runtime::sleepFor(peerPatience, clock);
            const auto peer = weak.lock();
            if (self && peer)
                self->drop(peer);
        });
    }
}

// By value: `peer` may be the very element erased here.
void SingleInstance::drop(std::shared_ptr<Peer> peer)
{
    peer->dropped = true;
    peer->received.clear();
    std::erase(peers_, peer);
    if (QLocalSocket* socket = peer->socket) {
        peer->socket = nullptr;
        socket->abort();
        socket->deleteLater();
    }
}

void SingleInstance::ended(const std::shared_ptr<Peer>& peer)
{
    if (peer->dropped)
        return;
    std::erase(peers_, peer);
    QByteArray& received = peer->received;
    if (QLocalSocket* socket = peer->socket) {
        received.append(socket->readAll().left(maximumBytes + 1 - received.size()));
        peer->socket = nullptr;
        socket->deleteLater();
    }
    peer->dropped = true;
    if (received.isEmpty() || received.size() > maximumBytes)
        return;
    QStringList arguments;
    for (const QByteArray& line : received.split('\n')) {
        // Read first: a byte order mark alone reads as no text.
        QString argument = QString::fromUtf8(line);
        if (argument.isEmpty())
            continue;
        if (arguments.size() == maximumArguments)
            return;
        arguments.push_back(std::move(argument));
    }
    received.clear();
    if (onArguments && !arguments.isEmpty())
        onArguments(arguments);
}

} // namespace Pellora
