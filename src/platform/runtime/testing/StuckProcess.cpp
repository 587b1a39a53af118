#include "platform/runtime/testing/StuckProcess.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <signal.h>

namespace runtime::test {

namespace {

// Frames enough to reach the caller's own code from deep inside a library's wait.
constexpr int kMostFrames = 64;
constexpr qsizetype kLongestLine = 400;

QByteArray procFile(pid_t pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Small files of the kernel's; the bound only keeps a surprise short.
    return file.read(64 * 1024);
}

QByteArray stateLine(pid_t pid)
{
    for (const QByteArray& line : procFile(pid, "status").split('\n'))
        if (line.startsWith("State:"))
            return line.mid(6).trimmed();
    return "unknown";
}

// The frames gdb printed, or empty when it is not there or could not attach.
std::string gdbStack(pid_t pid)
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        return {};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(gdb, {QStringLiteral("--batch"), QStringLiteral("--nx"), QStringLiteral("-p"), QString::number(pid),
                        // Never a download of symbols, nor a question.
                        QStringLiteral("-iex"), QStringLiteral("set debuginfod enabled off"), QStringLiteral("-ex"),
                        QStringLiteral("set pagination off"), QStringLiteral("-ex"),
                        QStringLiteral("bt %1").arg(kMostFrames)});
    if (!process.waitForStarted(10'000))
        return {};
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished(5'000);
    }
    std::string frames;
    for (const QByteArray& line : process.readAll().split('\n'))
        if (line.startsWith('#'))
            frames += line.left(kLongestLine).toStdString() + '\n';
    return frames;
}

} // namespace

std::string mainThreadPlace(pid_t pid)
{
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return "(the process has gone)\n";
    std::string place = "state " + stateLine(pid).toStdString() + ", wait channel (wchan) " +
                        procFile(pid, "wchan").trimmed().toStdString() + '\n';
    if (const std::string frames = gdbStack(pid); !frames.empty())
        return place + "its main thread's stack (gdb):\n" + frames;
    // Only root may read it, and some kernels keep it empty.
    const QByteArray kernel = procFile(pid, "stack").trimmed();
    place += kernel.isEmpty() ? std::string("its kernel stack (/proc/<pid>/stack) is empty or cannot be read here\n")
                              : "its kernel stack (/proc/<pid>/stack):\n" + kernel.toStdString() + '\n';
    return place;
}

} // namespace runtime::test
