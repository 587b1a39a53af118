// The tap on Make a Video in the real application: `pellora` started as a child against
// the stand-in with the sample video, signed in over its test driver, the home shown; then
// the sidebar's Make a Video tapped --taps times, its file panel closed each time with
// Escape. Per tap it prints the longest main-thread stretch within 0.5 s of it: the time
// the driver took to answer the tap, or any look-up asked for again as soon as the last
// one answered (an upper bound: the look-up's own work is in it). Aim: every stretch under
// 50 ms.
//
// With --x11 the children draw on an X server of the bench's own (Xvfb), as on a desktop,
// rather than offscreen.
//
// Each named executable is started in turn, once per round, so a build before a change
// and one after it meet the same machine load. Per executable it prints the median and
// spread of the stretches of every tap, and of the first tap of each start alone (the
// panel made for the first time).
//
//   make_video_bench [--runs=3] [--taps=5] [--x11] PELLORA [PELLORA...]

#include "Pellora/testing/AppStandInWithAutoEdit.h"
#include "Pellora/testing/SampleVideo.h"
#include "driven_pellora.h"
#include "x_display.h"
#include "platform/secrets/testing/PrivateKeyring.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

using json::Json;
using namespace std::chrono_literals;

namespace {

double elapsedMs(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

// The longest stretch of the main thread from the tap until 0.5 s after it, in ms.
double tapOnce(bench::DrivenPellora& app)
{
    QElapsedTimer clock;
    clock.start();
    app.must({{"command", "tap"}, {"identifier", "sidebar.makeVideo"}});
    double longest = elapsedMs(clock);
    while (clock.elapsed() < 500) {
        QElapsedTimer answered;
        answered.start();
        app.drive({{"command", "find"}, {"identifier", "make_video_bench.nothing"}});
        longest = std::max(longest, elapsedMs(answered));
    }
    // The panel is on screen: its name field is there to take Escape.
    app.must({{"command", "key"}, {"identifier", "fileNameEdit"}, {"key", "Escape"}});
    app.must({{"command", "wait"}, {"identifier", "fileNameEdit"}, {"until", "disappears"}, {"timeoutMs", 10'000}});
    std::this_thread::sleep_for(200ms);
    return longest;
}

std::vector<double> runOnce(const QString& executable, const QUrl& origin, int taps, const QString& display)
{
    // A keyring of its own: no start finds the last one's session.
    secrets::testing::PrivateKeyring keyring;
    if (!keyring.start())
        throw std::runtime_error("the private keyring did not start: " + keyring.why().toStdString());
    bench::DrivenPellora app(executable);
    app.launch(origin, display);
    app.waitFor("macWelcome.signIn");
    app.must({{"command", "tap"}, {"identifier", "macWelcome.signIn"}});
    app.waitFor(("home.video." + Pellora::testing::SampleVideo::videoId).toStdString());
    app.waitFor("sidebar.makeVideo");
    // The home settled: its posters in, its first paints done.
    std::this_thread::sleep_for(1s);
    std::vector<double> stretches;
    for (int tap = 0; tap < taps; ++tap)
        stretches.push_back(tapOnce(app));
    app.end();
    return stretches;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void summary(const char* name, const std::vector<double>& values)
{
    if (values.empty())
        return;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("  %-22s median %6.1f ms  (%.1f-%.1f)\n", name, median(values), *low, *high);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    int runs = 3;
    int taps = 5;
    bool x11 = false;
    std::vector<QString> executables;
    for (const QString& argument : application.arguments().mid(1)) {
        if (argument.startsWith("--runs="))
            runs = std::clamp(argument.mid(7).toInt(), 1, 50);
        else if (argument == "--x11")
            x11 = true;
        else if (argument.startsWith("--taps="))
            taps = std::clamp(argument.mid(7).toInt(), 1, 50);
        else
            executables.push_back(argument);
    }
    if (executables.empty()) {
        std::fprintf(stderr, "usage: make_video_bench [--runs=N] [--taps=N] [--x11] PELLORA [PELLORA...]\n");
        return 2;
    }
    bench::XDisplay display;
    if (x11 && !display.start()) {
        std::fprintf(stderr, "make_video_bench: %s\n", qPrintable(display.why()));
        return 1;
    }
    std::map<QString, std::vector<double>> every;
    std::map<QString, std::vector<double>> first;
    for (int round = 0; round < runs; ++round) {
        for (const QString& executable : executables) {
            try {
                // A new account each start: the first sign-in meets the welcome.
                Pellora::testing::AppStandInWithAutoEdit standIn({.seed = Pellora::testing::SampleVideo::addTo});
                const auto stretches = runOnce(executable, standIn.origin(), taps, display.name());
                std::printf("round %d %s:", round + 1, executable.toUtf8().constData());
                for (const double stretch : stretches)
                    std::printf(" %.0f", stretch);
                std::printf(" ms\n");
                std::fflush(stdout);
                every[executable].insert(every[executable].end(), stretches.begin(), stretches.end());
                first[executable].push_back(stretches.front());
            } catch (const std::exception& error) {
                std::fprintf(stderr, "make_video_bench: %s: %s\n", executable.toUtf8().constData(), error.what());
                return 1;
            }
        }
    }
    for (const QString& executable : executables) {
        std::printf("%s (aim: every stretch under 50 ms)\n", executable.toUtf8().constData());
        summary("longest stretch, a tap", every[executable]);
        summary("the first tap of a start", first[executable]);
    }
    return 0;
}
