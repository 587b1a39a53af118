#include "Pellora/shell/StandInService.h"

#include "Pellora/services/LaunchFacts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>


namespace Pellora {

namespace {

// A new service knows no earlier account: the profile's folders go, its state stays.
void emptyProfile(const DAVuvuvoziz::AppDirectories& folders)
{
    const QString kept = QFileInfo(StandInService::stateFolder(folders)).fileName();
    QDir support(folders.support);
    for (const QString& name : support.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name == kept)
            continue;
        const QString path = support.filePath(name);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    QDir(folders.caches).removeRecursively();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).removeRecursively();
}

} // namespace

QString StandInService::stateFolder(const DAVuvuvoziz::AppDirectories& folders)
{
    return QDir(folders.support).filePath(QStringLiteral("Stand-in service"));
}

std::optional<StandInService::Greeting> StandInService::readGreeting(const QByteArray& line)
{
    const QList<QByteArray> words = line.trimmed().split(' ');
    if (words.size() != 2 || (words[1] != "new" && words[1] != "restored"))
        return std::nullopt;
    const QUrl origin(QString::fromLatin1(words[0]), QUrl::StrictMode);
    if (!LaunchFacts::isLoopbackOrigin(origin))
        return std::nullopt;
    return Greeting{.origin = origin, .restored = words[1] == "restored"};
}

std::unique_ptr<StandInService> StandInService::start(const QString& applicationFolder,
                                                      const DAVuvuvoziz::AppDirectories& folders, QString* why)
{
    const QString program = QDir(applicationFolder).filePath(programName);
    if (!QFileInfo(program).isExecutable()) {
        *why = unavailableText();
        return nullptr;
    }
    auto process = std::make_unique<QProcess>();
    // Its complaints reach the application's own error output.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, {QStringLiteral("--state=") + stateFolder(folders),
                             QStringLiteral("--parent=") + QString::number(QCoreApplication::applicationPid())});
    QDeadlineTimer deadline(startWait);
    QByteArray line;
    while (!process->canReadLine() && process->state() != QProcess::NotRunning && !deadline.hasExpired())
        process->waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
    if (process->canReadLine())
        line = process->readLine(4096);
    const auto greeting = readGreeting(line);
    if (!greeting) {
        *why = process->state() == QProcess::NotRunning
                   ? QStringLiteral("pellora: the stand-in service ended as it started.")
                   : QStringLiteral("pellora: the stand-in service did not start.");
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
        return nullptr;
    }
    if (!greeting->restored)
        emptyProfile(folders);
    return std::unique_ptr<StandInService>(new StandInService(std::move(process), *greeting));
}

StandInService::StandInService(std::unique_ptr<QProcess> process, Greeting greeting)
    : process_(std::move(process)), origin_(std::move(greeting.origin)), restored_(greeting.restored)
{
}

StandInService::~StandInService() { end(); }

void StandInService::end(std::chrono::milliseconds wait)
{
    if (process_->state() == QProcess::NotRunning)
        return;
    // TERM, which the child answers by saving its state and leaving.
    process_->terminate();
    if (!process_->waitForFinished(int(wait.count()))) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

QString StandInService::unavailableText()
{
    // The run command builds the stand-in only when asked for it.
    return QStringLiteral("pellora: there is no stand-in service beside this program "
                          "(./scripts/run.sh --stand-in builds it; a tree of your own needs -DTOVO_BUILD_TESTS=ON).");
}

} // namespace Pellora
