// Captions over long edits, in the editor screen over real (small) footage.
//
// Opening: an edit whose one take holds N transcript words, a word every 0.4 s (150 words
// a minute, a normal pace), cut into one-minute clips, captions on. From making the
// screen in a shown 1280 × 800 window until its first frame and 2 s more: the main
// thread's longest stretch without turning its event loop, and the resident memory then
// (and its peak). Goals: under 50 ms in any stretch and under 300 MB at 20,000 words.
//
// Playing: an edit of M minutes of one-minute clips (takes of at most an hour, words as
// above), captions on, played for 10 s from its middle: the main thread's processor time
// over the play's wall time (getrusage RUSAGE_THREAD). Goal: 180 minutes within 1.5 × of
// 1 minute.
//
// Each case runs in a process of its own, so one's memory is not another's:
//
//   bench/long_captions_bench                      (every case below)
//   bench/long_captions_bench --open 20000 [--off] (one opening, N words; --off: captions off)
//   bench/long_captions_bench --play 180 [--off]   (one play, M minutes; --off: captions off)
//
// The footage is one 160 × 90, 2 fps movie with a tone, written once into
// $TMPDIR/long-captions-footage-v1 and reused (each source is a hard link to it).

#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "long_edit.h"
#include "main_thread_watch.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/player/Player.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

using namespace YDVideoEditor;
using namespace YDVideoEditModel;

namespace {

constexpr double kWordSpacing = 0.4;
constexpr double kClipSeconds = 60;
constexpr double kTakeSeconds = 3 * 3600 + 60; // the longest edit below, and a minute
constexpr double kLongestPlayedTake = 3600;

// "VmRSS" or "VmHWM" of this process, in MB.
double statusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Turns the event loop for `seconds`, sleeping until something is due.
void turnFor(double seconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer end;
    end.setSingleShot(true);
    while (elapsed.nsecsElapsed() < seconds * 1e9) {
        end.start(std::max(1, static_cast<int>(std::ceil((seconds * 1e9 - double(elapsed.nsecsElapsed())) / 1e6))));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The one movie every source links to.
QString footage()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("long-captions-footage-v1"));
    const QString path = folder + QStringLiteral("/take.mp4");
    if (!QFile::exists(path)) {
        QDir().mkpath(folder);
        std::fprintf(stderr, "writing %.0f s of 160 x 90 footage ...\n", kTakeSeconds);
        const QString partial = path + QStringLiteral(".partial.mp4");
        media::testing::writeTestMedia(partial, {.frameCount = int(kTakeSeconds * 2),
                                                 .frameRate = 2,
                                                 .gopSize = 20,
                                                 .audioSeconds = kTakeSeconds,
                                                 .sampleRate = 8000});
        QFile::rename(partial, path);
    }
    return path;
}

struct Take {
    QUuid id;
    double seconds = 0;
};

// Takes of `seconds` each (the last one shorter), words every 0.4 s in each, and the
// edit of one-minute clips that plays them all in order.
EditProject longEdit(const std::vector<Take>& takes, double totalSeconds, bool captions)
{
    EditProject project;
    std::vector<EditClip> clips;
    double placed = 0;
    int clipNumber = 0;
    for (const Take& take : takes) {
        std::vector<EditWord> words;
        for (int i = 0; i * kWordSpacing + 0.3 < take.seconds; ++i)
            words.emplace_back(QStringLiteral("word%1").arg(i), i * kWordSpacing, i * kWordSpacing + 0.3);
        project.transcripts.set(take.id, TranscriptWords(words));
        for (double in = 0; in < take.seconds - 0.05 && placed < totalSeconds - 0.05; in += kClipSeconds) {
            const double length = std::min({kClipSeconds, take.seconds - in, totalSeconds - placed});
            clips.push_back(EditClip{.id = bench::idNumber(1000 + clipNumber++), .source = take.id, .inPoint = in,
                                     .outPoint = in + length});
            placed += length;
        }
    }
    project.clips = clips;
    project.captions.enabled = captions;
    return project;
}

struct OpenScreen {
    QTemporaryDir folder;
    ui::Window window;
    VideoEditorViewController* screen = nullptr;

    OpenScreen(const std::vector<Take>& takes, double totalSeconds, bool captions)
    {
        const QString movie = footage();
        testing::FolderMediaProvider links(folder.path());
        std::vector<EditorSource> sources;
        for (const Take& take : takes) {
            if (::link(QFile::encodeName(movie).constData(), QFile::encodeName(links.pathFor(take.id)).constData()) != 0)
                throw std::runtime_error("the footage could not be linked");
            sources.emplace_back(take.id, QStringLiteral("Take"), take.seconds, SharedList<EditWord>{});
        }
        configuration.emplace(QStringLiteral("Bench"), longEdit(takes, totalSeconds, captions), sources,
                              std::make_shared<testing::FolderMediaProvider>(folder.path()), nullptr,
                              VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)),
                              VideoEditorFeatures::all, std::vector<SavedCaptionLook>{}, std::nullopt,
                              std::vector<ImportedCaptionFont>{}, nullptr, nullptr, nullptr, nullptr, nullptr,
                              std::nullopt, nullptr, nullptr);
    }
    void open()
    {
        screen = new VideoEditorViewController(*configuration);
        screen->makePlayer = [] { return std::make_shared<player::Player>(); };
        window.setRootViewController(screen);
        window.resize(1280, 800);
        window.show();
    }
    bool showsFrame() const
    {
        return screen && screen->hasOpened() && screen->playback() &&
               screen->playback()->player()->videoOutput()->currentFrame().has_value();
    }
    ~OpenScreen()
    {
        if (screen)
            screen->letGo();
    }

    std::optional<VideoEditorConfiguration> configuration;
};

int openCase(int words, bool captions)
{
    const double seconds = std::ceil(words * kWordSpacing) + 1;
    OpenScreen open({Take{bench::idNumber(1), seconds}}, seconds, captions);
    // The peak from here on.
    if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
        clear.write("5");
    const double before = statusMegabytes("VmRSS:");
    bench::MainThreadWatch watch;
    QElapsedTimer sinceFrame;
    QElapsedTimer total;
    total.start();
    watch.run([&] { open.open(); },
              [&] {
                  if (!sinceFrame.isValid() && open.showsFrame())
                      sinceFrame.start();
                  return (sinceFrame.isValid() && sinceFrame.elapsed() > 2000) || total.elapsed() > 600'000;
              });
    if (!sinceFrame.isValid()) {
        std::printf("open %6d words: no frame within 600 s\n", words);
        return 1;
    }
    std::printf("open %6d words (%5.0f min), captions %s: longest main-thread stretch %9.1f ms; resident %6.0f MB "
                "once open (peak %6.0f MB, %4.0f MB before)\n",
                words, seconds / 60, captions ? "on " : "off", watch.longestMilliseconds(), statusMegabytes("VmRSS:"),
                statusMegabytes("VmHWM:"), before);
    return 0;
}

int playCase(int minutes, bool captions)
{
    const double total = minutes * 60.0;
    std::vector<Take> takes;
    for (double left = total; left > 0.05; left -= kLongestPlayedTake)
        takes.push_back(Take{bench::idNumber(1 + int(takes.size())), std::min(left, kLongestPlayedTake)});
    OpenScreen open(takes, total, captions);
    open.open();
    QElapsedTimer waited;
    waited.start();
    while (!open.showsFrame() && waited.elapsed() < 600'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!open.showsFrame()) {
        std::printf("play %3d min: no frame within 600 s\n", minutes);
        return 1;
    }
    auto* playback = open.screen->playback();
    playback->seek(total / 2, true);
    turnFor(2);
    const double from = playback->position();
    const double busyBefore = bench::threadSeconds();
    QElapsedTimer wall;
    wall.start();
    playback->togglePlayback();
    turnFor(10);
    const double played = double(wall.nsecsElapsed()) / 1e9;
    const double busy = bench::threadSeconds() - busyBefore;
    const double moved = playback->position() - from;
    if (playback->isPlaying())
        playback->togglePlayback();
    std::printf("play %3d min, captions %s (%zu takes): main thread %5.1f %% of %.1f s; the position moved %.2f s\n",
                minutes, captions ? "on " : "off", takes.size(), busy / played * 100, played, moved);
    return 0;
}

// Runs each case in a process of its own.
int everyCase(const QString& program)
{
    std::vector<QStringList> cases;
    for (const int words : {1000, 5000, 10000, 20000, 27000})
        cases.push_back({QStringLiteral("--open"), QString::number(words)});
    cases.push_back({QStringLiteral("--open"), QStringLiteral("27000"), QStringLiteral("--off")});
    for (const int minutes : {1, 30, 90, 180})
        cases.push_back({QStringLiteral("--play"), QString::number(minutes)});
    cases.push_back({QStringLiteral("--play"), QStringLiteral("180"), QStringLiteral("--off")});
    int failures = 0;
    for (const QStringList& arguments : cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, arguments);
        child.waitForFinished(-1);
        failures += child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--open") == 0 && i + 1 < argc) {
                const bool off = i + 2 < argc && std::strcmp(argv[i + 2], "--off") == 0;
                return openCase(std::atoi(argv[i + 1]), !off);
            }
            if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc) {
                const bool off = i + 2 < argc && std::strcmp(argv[i + 2], "--off") == 0;
                return playCase(std::atoi(argv[i + 1]), !off);
            }
        }
        footage();
        return everyCase(QCoreApplication::applicationFilePath());
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
        return 1;
    }
}
