// The start of `pellora` before any of its own work: each named executable is started with
// TOVO_TEST_HOST set, so that it ends just after making its QApplication (offscreen), in
// turn with a bare Qt Widgets program that makes its QApplication and ends, the anchor.
// Per program it prints the median and spread (lowest to highest) of the wall time from
// the start to the end of the process over --runs starts, and its processor time.
//
//   app_start_bench [--runs=15] PELLORA [PELLORA...]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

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

Start startOnce(const QString& executable)
{
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TOVO_TEST_HOST", "1");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpuBefore = cpuMsOfChildren();
    QElapsedTimer clock;
    clock.start();
    process.start(executable, {});
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(executable.toStdString() + " did not start and end cleanly");
    Start start;
    start.wallMs = double(clock.nsecsElapsed()) / 1e6;
    start.cpuMs = cpuMsOfChildren() - cpuBefore;
    return start;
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 15;
    std::vector<QString> executables{QStringLiteral(BARE_WIDGETS_START)};
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument.startsWith("--runs="))
            runs = std::clamp(argument.mid(7).toInt(), 1, 200);
        else
            executables.push_back(argument);
    }
    if (executables.size() < 2) {
        std::fprintf(stderr, "usage: app_start_bench [--runs=N] PELLORA [PELLORA...]\n");
        return 2;
    }
    std::map<QString, std::vector<Start>> starts;
    try {
        for (const QString& executable : executables) // once each, so every file is in the page cache
            startOnce(executable);
        for (int run = 0; run < runs; ++run)
            for (const QString& executable : executables)
                starts[executable].push_back(startOnce(executable));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "app_start_bench: %s\n", error.what());
        return 1;
    }
    std::printf("start to the end of QApplication's making, %d runs each\n", runs);
    for (const QString& executable : executables) {
        std::vector<double> wall, cpu;
        for (const Start& start : starts[executable]) {
            wall.push_back(start.wallMs);
            cpu.push_back(start.cpuMs);
        }
        std::printf("%s%s\n", executable.toUtf8().constData(), executable == executables.front() ? " (anchor)" : "");
        summary("wall", wall);
        summary("processor", cpu);
    }
    return 0;
}
