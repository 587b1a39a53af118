#include "Pellora/shell/StandInService.h"

#include "Pellora/shell/LaunchFacts.h"
#include "DAVuvuvoziz/AppDirectories.h"
#include "platform/runtime/RegularFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <system_error>

namespace Pellora::StandInService {

QString originFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("pellora-stand-in.origin"));
}

bool recordOrigin(const QUrl& origin)
{
    QDir().mkpath(QFileInfo(originFile()).path());
    QSaveFile file(originFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(origin.toString(QUrl::FullyEncoded).toUtf8());
    return file.commit();
}

std::optional<QUrl> runningOrigin()
{
    QByteArray bytes;
    try {
        bytes = runtime::RegularFile::open(originFile()).read(1024);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    const QUrl origin(QString::fromUtf8(bytes.trimmed()), QUrl::StrictMode);
    if (!LaunchFacts::isLoopbackOrigin(origin))
        return std::nullopt;
    QTcpSocket probe;
    probe.connectToHost(origin.host(), quint16(origin.port(80)));
    if (!probe.waitForConnected(1000))
        return std::nullopt;
    probe.abort();
    return origin;
}

std::optional<QUrl> reuseOrStart(const QString& applicationFolder)
{
    if (auto running = runningOrigin())
        return running;
    const QString program = QDir(applicationFolder).filePath(programName);
    if (!QFileInfo(program).isExecutable())
        return std::nullopt;

    // A new stand-in knows no earlier account: its profile starts empty.
    const DAVuvuvoziz::AppDirectories folders(QCoreApplication::applicationName());
    QDir(folders.support).removeRecursively();
    QDir(folders.caches).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
    QFile::remove(originFile());

    if (!QProcess::startDetached(program, {}))
        return std::nullopt;
    QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!deadline.hasExpired()) {
        if (auto started = runningOrigin())
            return started;
        QThread::msleep(100);
    }
    return std::nullopt;
}

QString unavailableText()
{
    return QStringLiteral("pellora: this build has no stand-in service (pellora-stand-in is built with the tests: "
                          "configure with -DTOVO_BUILD_TESTS=ON).");
}

} // namespace Pellora::StandInService
