// A test program out of time (a stuck one, given a limit of a few seconds) prints the
// test it was in, its threads' stacks and those of the process it started, ends that
// process and aborts: with gdb, and without it, when its threads print their own.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

namespace {

struct StuckRun {
    std::string output;
    bool crashed = false;
    pid_t child = -1;
};

StuckRun runStuckProgram(const QString& path)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TOVO_TEST_TIMEOUT"), QStringLiteral("4"));
    environment.insert(QStringLiteral("PATH"), path);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Its abort leaves no core file behind.
    process.setChildProcessModifier([] {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    });
    process.start(QStringLiteral(STUCK_TEST_PROGRAM), {});
    StuckRun run;
    // A bound for a watchdog that never fires, far past its four seconds.
    if (!process.waitForFinished(180'000)) {
        process.kill();
        process.waitForFinished(10'000);
        run.output = "(still running after 180 s; killed)\n";
    }
    run.output += process.readAll().toStdString();
    run.crashed = process.exitStatus() == QProcess::CrashExit;
    if (const auto at = run.output.find("child "); at != std::string::npos)
        run.child = pid_t(std::stol(run.output.substr(at + 6)));
    return run;
}

// Ended, or a zombie no one has reaped yet.
bool hasEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

} // namespace

TEST(Watchdog, AProgramOutOfTimeSaysWhereItWasEndsWhatItStartedAndAborts)
{
    const QString gdbFolder = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("gdb"))).absolutePath();
    struct Case {
        const char* what;
        QString path;
        std::vector<std::string> shown;
    };
    std::vector<Case> cases = {
        {"without gdb", QStringLiteral("/nonexistent"),
         {"StuckProgram.NeverEnds, which has run", "(gdb is not on the PATH", "(the main thread)", "libc.so.6",
          "/bin/sleep 600", "(no stack of it could be read)", "aborting"}},
    };
    if (QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        ADD_FAILURE() << "gdb is not on the PATH here (scripts/setup.sh installs it): its stacks go untested";
    else
        cases.push_back({"with gdb", gdbFolder,
                         // The child's stack is gdb's too: a sleep in the C library.
                         {"StuckProgram.NeverEnds, which has run", "waitsForEver", "#0 ", "/bin/sleep 600", "\"sleep\")",
                          "aborting"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StuckRun run = runStuckProgram(c.path);
        EXPECT_TRUE(run.crashed) << run.output;
        for (const std::string& text : c.shown)
            EXPECT_NE(run.output.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << run.output;
        ASSERT_GT(run.child, 0) << run.output;
        // Killed before the program aborted; a bound, should it not have been.
        QElapsedTimer waited;
        waited.start();
        while (!hasEnded(run.child) && waited.elapsed() < 30'000)
            QThread::msleep(10);
        EXPECT_TRUE(hasEnded(run.child)) << "its child " << run.child << " still runs";
        if (!hasEnded(run.child))
            ::kill(run.child, SIGKILL);
    }
}
