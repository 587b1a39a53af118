#include "Pellora/shell/StandInService.h"

#include "Pellora/services/LaunchFacts.h"
#include "Pellora/shell/ShellLog.h"
#include "platform/runtime/Continuation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>


namespace Pellora {

namespace {

// The most of the child's first line that is read.
constexpr qint64 greetingLimit = 4096;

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

runtime::Task<StandInService::Started> StandInService::start(QString applicationFolder,
                                                             DAVuvuvoziz::AppDirectories folders)
{
    const QString program = QDir(applicationFolder).filePath(programName);
    if (!QFileInfo(program).isExecutable())
        co_return Started{nullptr, unavailableText()};
    auto process = std::make_unique<QProcess>();
    // Its complaints reach the application's own error output.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QStringList arguments{QStringLiteral("--state=") + stateFolder(folders),
                                QStringLiteral("--parent=") + QString::number(QCoreApplication::applicationPid())};
    // The first of a whole first line, the child's end and the deadline resumes the wait;
    // the connections and the timer go with `watch`.
    co_await runtime::withContinuation<void>([child = process.get(), &program, &arguments](runtime::Continuation<void> done) {
        auto* watch = new QObject(child);
        const auto finish = [watch, done, finished = std::make_shared<bool>(false)] {
            if (std::exchange(*finished, true))
                return;
            watch->deleteLater();
            done.resume();
        };
        QObject::connect(child, &QProcess::readyReadStandardOutput, watch, [child, finish] {
            if (child->canReadLine() || child->bytesAvailable() >= greetingLimit)
                finish();
        });
        QObject::connect(child, &QProcess::finished, watch, finish);
        QObject::connect(child, &QProcess::errorOccurred, watch, [finish](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finish();
        });
        QTimer::singleShot(startWait, watch, finish);
        child->start(program, arguments);
    });
    const QByteArray line = process->canReadLine() ? process->readLine(greetingLimit) : QByteArray();
    const auto greeting = readGreeting(line);
    if (!greeting) {
        const bool running = process->state() != QProcess::NotRunning;
        if (running) {
            process->kill();
            process->waitForFinished(5000);
        }
        co_return Started{nullptr, running ? QStringLiteral("pellora: the stand-in service did not start.")
                                           : QStringLiteral("pellora: the stand-in service ended as it started.")};
    }
    shellLog().info("The stand-in service answers at {}", runtime::pub(greeting->origin.toString()));
    if (!greeting->restored)
        emptyProfile(folders);
    co_return Started{std::unique_ptr<StandInService>(new StandInService(std::move(process), *greeting)), {}};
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
