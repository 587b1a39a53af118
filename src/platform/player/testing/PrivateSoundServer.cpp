#include "platform/player/testing/PrivateSoundServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace player::testing {

PrivateSoundServer::PrivateSoundServer(std::chrono::milliseconds startLimit)
{
    const auto program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) {
        reason_ = "pulseaudio is not installed";
        return;
    }
    if (!runtimeDir_.isValid()) {
        reason_ = "no temporary folder";
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
    environment.insert(QStringLiteral("HOME"), runtimeDir_.path());
    server_.setProcessEnvironment(environment);
    server_.setProcessChannelMode(QProcess::MergedChannels);
    server_.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                            QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--load=module-null-sink"),
                            QStringLiteral("--load=module-native-protocol-unix")});
    if (!server_.waitForStarted(int(startLimit.count()))) {
        reason_ = "pulseaudio did not start";
        return;
    }
    // The socket appears once the protocol module is loaded; the server may also die
    // first (no permission, a broken configuration).
    const QString socket = runtimeDir_.filePath(QStringLiteral("pulse/native"));
    const QDeadlineTimer deadline(startLimit);
    while (!QFileInfo::exists(socket) && server_.state() == QProcess::Running && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    if (!QFileInfo::exists(socket)) {
        reason_ = "pulseaudio gave no socket: " + server_.readAll().trimmed().toStdString();
        return;
    }
    qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toUtf8());
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
}

PrivateSoundServer::~PrivateSoundServer()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.terminate();
    if (!server_.waitForFinished(3000)) {
        server_.kill();
        server_.waitForFinished(3000);
    }
}

} // namespace player::testing
