// The start of `pellora`, in turn with a bare Qt Widgets program, the anchor, offscreen and
// then on an X server of the bench's own (Xvfb, where it is installed), as on a desktop:
// - to the end of making QApplication: each named executable is started with TOVO_TEST_HOST
//   set, so that it ends just after making its QApplication, beside the bare program that
//   makes its QApplication and ends;
// - to the first window: each named executable is started on a new profile with
//   TOVO_END_AT_WELCOME set, so that it ends once the sign-in welcome has first drawn,
//   beside the bare program showing a window of one button until that has first drawn.
//   Aim: the welcome within 2.5 times the bare program's first window.
// Per display, program and measure it prints the median and spread (lowest to highest) of
// the wall time from the start to the end of the process over --runs starts, and its
// processor time, and of each start's time over the anchor's start just before it (the
// pair meets the same load); then, from one more start of each under the dynamic loader's
// own account (LD_DEBUG=files), how many shared objects were loaded by the first window.
//
//   app_start_bench [--runs=15] [--offscreen-only] PELLORA [PELLORA...]

#include "x_display.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Start {
    double wallMs = 0;
    double cpuMs = 0;
};

double cpuMsOfChildren()
{
    rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

enum class Until { application, firstWindow };

// A profile of its own (the support, caches, configuration and runtime folders), so that
// every start to the first window meets the welcome and no other instance.
// On the X `display` given (":1"), else offscreen.
QProcessEnvironment environmentFor(Until until, const QString& home, bool bare, const QString& display)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);
    if (until == Until::application) {
        environment.insert("TOVO_TEST_HOST", "1");
        return environment;
    }
    if (bare)
        return environment;
    environment.insert("TOVO_END_AT_WELCOME", "1");
    QDir folders(home);
    for (const char* name : {"data", "cache", "config", "run", "home"})
        folders.mkpath(name);
    QFile::setPermissions(folders.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert("XDG_DATA_HOME", folders.filePath("data"));
    environment.insert("XDG_CACHE_HOME", folders.filePath("cache"));
    environment.insert("XDG_CONFIG_HOME", folders.filePath("config"));
    environment.insert("XDG_RUNTIME_DIR", folders.filePath("run"));
    environment.insert("HOME", folders.filePath("home"));
    // No desktop keyring: nobody is signed in, so the welcome shows.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    return environment;
}

QStringList argumentsFor(Until until, bool bare)
{
    return until == Until::firstWindow && bare ? QStringList{QStringLiteral("--window")} : QStringList{};
}

Start startOnce(const QString& executable, Until until, bool bare, const QString& display)
{
    bench::TemporaryFolder home;
    QProcess process;
    process.setProcessEnvironment(environmentFor(until, home.path(), bare, display));
    // What the program says is kept, and shown only when it fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    const double cpuBefore = cpuMsOfChildren();
    QElapsedTimer clock;
    clock.start();
    process.start(executable, argumentsFor(until, bare));
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(executable.toStdString() + " did not start and end cleanly:\n" +
                                 process.readAll().toStdString());
    Start start;
    start.wallMs = double(clock.nsecsElapsed()) / 1e6;
    start.cpuMs = cpuMsOfChildren() - cpuBefore;
    return start;
}

// The shared objects the dynamic loader mapped by the first window, the program's own
// file and the loader's virtual object left out.
int librariesAtFirstWindow(const QString& executable, bool bare, const QString& display)
{
    bench::TemporaryFolder home;
    QProcess process;
    auto environment = environmentFor(Until::firstWindow, home.path(), bare, display);
    const QString log = QDir(home.path()).filePath("loader");
    environment.insert("LD_DEBUG", "files");
    environment.insert("LD_DEBUG_OUTPUT", log);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(executable, argumentsFor(Until::firstWindow, bare));
    if (!process.waitForFinished(60'000) || process.exitCode() != 0)
        throw std::runtime_error(executable.toStdString() + " did not reach its first window under LD_DEBUG");
    QSet<QByteArray> files;
    for (const QString& name : QDir(home.path()).entryList({"loader.*"}, QDir::Files)) {
        QFile file(QDir(home.path()).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype at = line.indexOf("file=");
            if (at < 0 || !line.contains("generating link map"))
                continue;
            const QByteArray name = line.mid(at + 5, line.indexOf(' ', at) - at - 5);
            if (!name.isEmpty())
                files.insert(name);
        }
    }
    return int(files.size());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void summary(const char* name, const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("  %-10s median %7.1f ms  (%.1f-%.1f)\n", name, median(values), *low, *high);
}

// Both measures on one display (empty: offscreen); false when a start failed.
bool measure(const std::vector<QString>& executables, int runs, const QString& display)
{
    const char* where = display.isEmpty() ? "offscreen" : "on X11 (Xvfb)";
    for (const Until until : {Until::application, Until::firstWindow}) {
        std::map<QString, std::vector<Start>> starts;
        try {
            for (const QString& executable : executables) // once each, so every file is in the page cache
                startOnce(executable, until, executable == executables.front(), display);
            for (int run = 0; run < runs; ++run)
                for (const QString& executable : executables)
                    starts[executable].push_back(startOnce(executable, until, executable == executables.front(), display));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "app_start_bench: %s\n", error.what());
            return false;
        }
        std::printf(until == Until::application ? "%s: start to the end of QApplication's making, %d runs each\n"
                                                : "%s: start to the first window (pellora: the welcome), %d runs each\n",
                    where, runs);
        const std::vector<Start>& anchors = starts[executables.front()];
        double anchor = 0;
        for (const QString& executable : executables) {
            std::vector<double> wall, cpu, ratios;
            for (std::size_t run = 0; run < starts[executable].size(); ++run) {
                const Start& start = starts[executable][run];
                wall.push_back(start.wallMs);
                cpu.push_back(start.cpuMs);
                if (anchors[run].wallMs > 0)
                    ratios.push_back(start.wallMs / anchors[run].wallMs);
            }
            const bool bare = executable == executables.front();
            if (bare)
                anchor = median(wall);
            std::printf("%s%s\n", executable.toUtf8().constData(), bare ? " (anchor)" : "");
            summary("wall", wall);
            summary("processor", cpu);
            if (bare || anchor <= 0)
                continue;
            const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
            std::printf("  %.2f times the anchor (medians); each start over its anchor's: median %.2f (%.2f-%.2f)%s\n",
                        median(wall) / anchor, median(ratios), *low, *high,
                        until == Until::firstWindow ? " (aim: 2.5 at most)" : "");
        }
    }
    try {
        std::printf("%s: shared objects loaded by the first window\n", where);
        for (const QString& executable : executables)
            std::printf("  %-60s %d\n", executable.toUtf8().constData(),
                        librariesAtFirstWindow(executable, executable == executables.front(), display));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "app_start_bench: %s\n", error.what());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 15;
    bool offscreenOnly = false;
    std::vector<QString> executables{QStringLiteral(BARE_WIDGETS_START)};
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument.startsWith("--runs="))
            runs = std::clamp(argument.mid(7).toInt(), 1, 200);
        else if (argument == "--offscreen-only")
            offscreenOnly = true;
        else
            executables.push_back(argument);
    }
    if (executables.size() < 2) {
        std::fprintf(stderr, "usage: app_start_bench [--runs=N] [--offscreen-only] PELLORA [PELLORA...]\n");
        return 2;
    }
    if (!measure(executables, runs, {}))
        return 1;
    if (offscreenOnly)
        return 0;
    bench::XDisplay display;
    if (!display.start()) {
        std::printf("no X server for the second half: %s\n", qPrintable(display.why()));
        return 0;
    }
    return measure(executables, runs, display.name()) ? 0 : 1;
}
