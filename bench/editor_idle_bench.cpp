// The editor screen over a real take, paused and then playing: an ffmpeg-made grainy
// 1080 × 1920, 30 fps H.264 take (fresh noise in every picture, AAC with a 10 ms click
// on each whole second), cut into three clips with captions, in a shown 1280 × 800
// window, optionally with a tool panel open (--panel Captions, any toolbar title).
//
// Paused: once the screen has opened and settled, the main thread's processor time over
// 10 s (getrusage RUSAGE_THREAD) and the paint events it handled, by view class (the
// goal: at most 2 % of the 10 s, and no view painting over and over). Then, with
// --sink, the edit plays through the sound server's output on a private PulseAudio and
// what its sink played is recorded from its monitor: how soon after Play the first
// click sounded, the clicks' spacing against the edit's seconds (real time, gaps), the
// transport's time over the play, and the main thread's share while playing.
//
//   bench/editor_idle_bench [--panel Captions] [--sink] [--seconds N]
//       (the take is N seconds long, 20 by default)

#include "YDVideoEditor/playback/EditorPlayback.h"
#include "main_thread_watch.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "platform/player/Player.h"
#include "platform/player/SinkAudioOutput.h"
#include "platform/player/testing/PrivateSoundServer.h"
#include "platform/player/testing/SinkMonitor.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/input/SyntheticInput.h"
#include "temporary_folder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cxxabi.h>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>


using namespace YDVideoEditor;
using namespace YDVideoEditModel;

namespace {

constexpr int kRate = 48000;

QUuid idNumber(int n)
{
    return QUuid(static_cast<uint>(n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);
}

// Turns the loop as the application does: it sleeps until something is due. Only a
// timer at the end wakes it besides the application's own events: a wake-up of the
// bench's own every few milliseconds would be counted as the paused editor's work.
void turnFor(double seconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    while (elapsed.nsecsElapsed() < seconds * 1e9) {
        end.start(std::max(1, static_cast<int>(std::ceil((seconds * 1e9 - double(elapsed.nsecsElapsed())) / 1e6))));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Until `done`, looked at after each event and, for what other threads change without
// an event, every 100 ms.
bool turnUntil(const std::function<bool()>& done, double limit = 60)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer look;
    look.start(100);
    while (!done()) {
        if (elapsed.nsecsElapsed() > limit * 1e9)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void writeTake(const QString& path, int seconds)
{
    const QString length = QString::number(seconds);
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
                 {"-v", "error", "-y", "-f", "lavfi", "-i",
                  "testsrc2=size=1080x1920:rate=30:duration=" + length + ",noise=alls=40:allf=t", "-f", "lavfi", "-i",
                  "aevalsrc=exprs='0.8*sin(2*PI*1000*t)*lt(mod(t,1),0.01)':s=48000:c=stereo:d=" + length, "-c:v",
                  "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "60", "-c:a", "aac", "-b:a", "128k",
                  path});
    if (!ffmpeg.waitForFinished(600'000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        throw std::runtime_error("ffmpeg could not write the take: " + ffmpeg.readAll().toStdString());
}

// Three cuts of whole seconds, so each click stays on a whole second of the edit, and a
// word every 0.4 s for the captions.
EditProject takeEdit(const QUuid& take, int seconds)
{
    EditProject project;
    const int third = seconds / 3;
    project.clips = {EditClip{.id = idNumber(11), .source = take, .inPoint = 0, .outPoint = double(third)},
                     EditClip{.id = idNumber(12), .source = take, .inPoint = double(third + 1),
                              .outPoint = double(2 * third)},
                     EditClip{.id = idNumber(13), .source = take, .inPoint = double(2 * third + 1),
                              .outPoint = double(seconds)}};
    std::vector<EditWord> words;
    for (int i = 0; i * 0.4 + 0.3 < seconds; ++i)
        words.emplace_back(QStringLiteral("word%1").arg(i), i * 0.4, i * 0.4 + 0.3);
    project.transcripts.set(take, TranscriptWords(words));
    project.captions.enabled = true;
    return project;
}

std::string className(const QObject* object)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name ? name : typeid(*object).name();
    std::free(name);
    return text;
}

// Paint events by the class of the view that took them.
class PaintCounter : public QObject {
public:
    std::map<std::string, int> paints;
    int total = 0;
    bool counting = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (counting && event->type() == QEvent::Paint && watched->isWidgetType()) {
            ++paints[className(watched)];
            ++total;
        }
        return false;
    }
};

void printPaints(const PaintCounter& counter)
{
    std::vector<std::pair<int, std::string>> ranked;
    for (const auto& [name, count] : counter.paints)
        ranked.emplace_back(count, name);
    std::sort(ranked.rbegin(), ranked.rend());
    std::printf("  paint events: %d", counter.total);
    for (std::size_t i = 0; i < std::min<std::size_t>(ranked.size(), 8); ++i)
        std::printf("%s %s %d", i ? "," : ":", ranked[i].second.c_str(), ranked[i].first);
    std::printf("\n");
}

EditorButton* toolbarButton(VideoEditorViewController& screen, const QString& title)
{
    for (EditorButton* button : screen.toolsBar()->rowButtons())
        if (button->configuration().title == title)
            return button;
    for (const auto& [id, button] : screen.toolsBar()->gridButtons())
        if (button && button->configuration().title == title)
            return button;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString panel;
    bool sink = false;
    int seconds = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--panel") == 0 && i + 1 < argc)
            panel = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--sink") == 0)
            sink = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::max(std::atoi(argv[++i]), 6);
    }
    QApplication app(argc, argv);
    // Started before the first output is made, so the editor's player finds it.
    std::optional<player::testing::PrivateSoundServer> server;
    if (sink) {
        server.emplace();
        if (!server->reason().empty()) {
            std::printf("no private sound server: %s\n", server->reason().c_str());
            return 1;
        }
    }

    bench::TemporaryFolder folder;
    testing::FolderMediaProvider media(folder.path());
    const QUuid take = idNumber(1);
    std::printf("writing a %d s grainy 1080 x 1920 take with ffmpeg ...\n", seconds);
    std::fflush(stdout);
    writeTake(media.pathFor(take), seconds);

    const EditProject project = takeEdit(take, seconds);
    VideoEditorConfiguration configuration(
        QStringLiteral("Bench"), project, {EditorSource(take, QStringLiteral("Take"), double(seconds), {})},
        std::make_shared<testing::FolderMediaProvider>(folder.path()), nullptr,
        VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), VideoEditorFeatures::all, {}, std::nullopt,
        {}, nullptr, nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr, nullptr);
    ui::Window window;
    auto* screen = new VideoEditorViewController(configuration);
    if (!sink)
        screen->makePlayer = [] { return std::make_shared<player::Player>(); };
    window.setRootViewController(screen);
    window.resize(1280, 800);
    window.show();
    if (!turnUntil([&] {
            return screen->hasOpened() && screen->playback() &&
                   screen->playback()->player()->videoOutput()->currentFrame().has_value();
        })) {
        std::printf("the editor did not open within 60 s\n");
        return 1;
    }
    if (!panel.isEmpty()) {
        EditorButton* button = toolbarButton(*screen, panel);
        if (!button) {
            std::printf("no toolbar button \"%s\"\n", qPrintable(panel));
            return 1;
        }
        ui::test::tap(button, QRectF(button->rect()).center());
    }
    // Thumbnails, waveforms and the panel's opening settle first.
    turnFor(3);

    std::printf("open and settled; measuring 10 s paused ...\n");
    std::fflush(stdout);
    PaintCounter counter;
    app.installEventFilter(&counter);
    counter.counting = true;
    const double idleBefore = bench::threadSeconds();
    turnFor(10);
    const double idle = bench::threadSeconds() - idleBefore;
    counter.counting = false;
    // A panel may play a loop of its own meanwhile (the captions panel's look preview).
    const bool panelPlays = screen->playback()->isPlaying();
    std::printf("%s%s%s: main thread %.3f s of 10 s (%.2f %%)\n",
                panelPlays ? "the panel's own loop playing" : "paused", panel.isEmpty() ? "" : ", panel ",
                qPrintable(panel), idle, idle * 10);
    printPaints(counter);

    if (sink) {
        player::testing::SinkMonitor monitor;
        if (!monitor.reason().empty()) {
            std::printf("the sink's monitor cannot be recorded: %s\n", monitor.reason().c_str());
            return 1;
        }
        turnFor(0.3);
        auto* playback = screen->playback();
        // A panel may be playing a loop of its own (the captions panel's look preview):
        // it is paused first, and Play pressed as the user would.
        if (playback->isPlaying())
            playback->togglePlayback();
        turnFor(0.3);
        const bool loops = playback->loop().has_value();
        const double duration = loops ? 10.0 : double(seconds - 2);
        std::vector<std::pair<double, double>> times; // wall seconds from play, position
        QTimer sample;
        QElapsedTimer wall;
        QObject::connect(&sample, &QTimer::timeout,
                         [&] { times.emplace_back(wall.nsecsElapsed() / 1e9, playback->position()); });
        counter.paints.clear();
        counter.total = 0;
        counter.counting = true;
        const double playBefore = bench::threadSeconds();
        const double playedAt = player::testing::steadySeconds();
        wall.start();
        sample.start(50);
        playback->togglePlayback();
        turnUntil([&] { return !playback->isPlaying() || wall.elapsed() > duration * 1000; }, duration + 10);
        const bool ended = !playback->isPlaying();
        const double played = wall.nsecsElapsed() / 1e9;
        sample.stop();
        const double busy = bench::threadSeconds() - playBefore;
        counter.counting = false;
        if (playback->isPlaying())
            playback->togglePlayback();
        turnFor(0.3);
        // How far the position moved forward while playing (a loop's wrap back is left out).
        double advanced = 0;
        for (std::size_t i = 1; i < times.size(); ++i)
            advanced += std::max(times[i].second - times[i - 1].second, 0.0);
        std::printf("playing%s%s: %s after %.2f s of wall time; the position moved forward %.2f s (%.3f x real "
                    "time); main thread %.1f %% busy\n",
                    panel.isEmpty() ? "" : " with the panel open", loops ? ", in the panel's loop" : "",
                    ended ? "ended" : "still playing", played, advanced,
                    times.empty() ? 0.0 : advanced / times.back().first, busy / played * 100);
        printPaints(counter);
        const auto heard = monitor.recording();
        std::vector<std::int64_t> clicks;
        std::int64_t from = heard.indexAt(playedAt);
        while (auto onset = heard.firstAbove(0.2f, from)) {
            clicks.push_back(*onset);
            from = *onset + kRate / 2;
        }
        if (loops) {
            // The loop holds clicks only where it crosses a whole second: its position says it.
        } else if (clicks.size() >= 2) {
            // Spacing within a clip shows the sink's rate and any gap.
            const int third = seconds / 3;
            std::vector<double> off;
            int gaps = 0;
            // A clip's first click sits where the audio reader placed the clip's first
            // sample: the spacing to and from it is left out.
            const auto startsAClip = [&](std::size_t k) { return k == 0 || int(k) == third || int(k) == 2 * third - 1; };
            for (std::size_t k = 1; k < clicks.size(); ++k) {
                if (startsAClip(k) || startsAClip(k - 1))
                    continue;
                off.push_back(std::abs((double(clicks[k] - clicks[k - 1]) / kRate - 1.0) * 1000));
                gaps += off.back() > 5 ? 1 : 0;
            }
            std::sort(off.begin(), off.end());
            const double span = double(clicks.back() - clicks.front()) / kRate;
            std::printf("  the sink (its monitor): first click %.1f ms after Play; %zu clicks over %.4f s = %.4f x "
                        "real time; spacing within clips off by median %.2f ms, max %.2f ms; gaps (off > 5 ms): %d\n",
                        (heard.secondsAt(clicks.front()) - playedAt) * 1000, clicks.size(), span,
                        double(clicks.size() - 1) / span, off[off.size() / 2], off.back(), gaps);
        } else {
            std::printf("  the sink played %zu clicks\n", clicks.size());
        }
    }
    screen->letGo();
    return 0;
}
