// The player in real time on the editor's own kind of edit: an ffmpeg-made portrait
// 720 × 1280, 30 fps H.264 source (2 s between key frames, reordered pictures, AAC)
// whose first picture of each second is a white flash and whose sound is a 10 ms
// 1 kHz click at each whole second; ten cuts of it out of order, texts (two of them
// keyframed, so the compositor draws every text into the pictures) and captions (the
// overlay tree, painted with each shown picture at preview size on the main thread, as
// the preview does). Played to its end with display frames at 60 Hz; then paused seeks,
// tolerant (±0.05 s) and exact.
//
// With --hevc4k the source is what most phones shoot: 3840 × 2160 HEVC Main 10
// (libx265, yuv420p10le) turned upright by its display matrix, 2 s between key frames;
// with --h264-1080p a phone's 1080 × 1920 H.264 take, the same way apart; with --h264-4k
// a 3840 × 2160 H.264 High take turned upright the same way. --rate R writes the source at
// R frames a second (a flash on each second's first picture still), --gop N with a key
// frame every N pictures (1: every picture a key frame, written without reordering),
// --8bit the HEVC take in 8-bit Main; --off-key every cut a second later in the source, off
// its key frames as a cut in a real edit mostly is (so each cut's first picture needs the
// pictures from the key frame before it; the source is written a second longer); --source FILE plays a file made the same way
// instead of writing one (flash and click as above, at least as long as the play), and
// when FILE is not there yet writes the source shaped as asked there and keeps it. The aim, on
// two cores (one of them busy with --busy): the picture within one frame of the clock at
// the 95th percentile of display frames, a picture held on screen counting for every
// display frame it is held.
//
// Prints frames shown and dropped, each shown frame's offset from the audio clock, the
// picture's lag behind the clock on every display frame while playing, the holds (one
// picture on screen for more than two frames while playing; each with its picture's time
// in the edit and when in the play it came), the flash-to-click
// offsets seen from outside the player (a flash's first display against the moment the
// output reports the click's first sample played), and seek latencies.
// With --sink, what the server's sink played is recorded from its monitor: how soon
// after play the first click sounded, the clicks' spacing in the sink's time against
// the edit's (real time, and any gap), and the play's wall time against the sound's.
// With --proxy the editor's preview proxy of the source is made first (its time and
// its making per second of source are printed, with --busy on the busy cores) and the
// player draws from it. With --beside the editor's work before its proxy lands runs
// beside the play, as it does in the editor: the proxy is made (and drawn from once it
// lands) and the filmstrip's thumbnails of the whole source are asked for; the lag is
// then printed for the display frames before the proxy landed as well as for the whole
// play, with when the proxy and the last thumbnail landed. Not a Google Benchmark: playing takes the edit's
// own length.
//
//   taskset -c 0,1 bench/player_bench [seconds] [--sink] [--seeks N]
//                                     [--hevc4k | --h264-1080p | --h264-4k | --source FILE]
//                                     [--rate R] [--gop N] [--8bit] [--off-key]
//                                     [--proxy | --beside] [--busy | --starved] [--render-size]
//                                     [--grab DIR] [--resize]
//       (default 60 s; --sink: the sound server's output on a private PulseAudio; N
//        seeks of each kind, default 40; --hevc4k, --h264-1080p: a phone's source;
//        --proxy: play its preview proxy; --beside: play the source while its proxy
//        and its thumbnails are made; --busy: a process spinning on the last of the
//        cores the bench may use, from before the proxy is made to the end; --starved:
//        two processes spinning on all of its cores; --render-size: the player composes
//        at the edit's 720 x 1280 rather than the 405 x 720 the preview paints; --grab:
//        the preview painted at four times, paused, written to DIR as PNG files;
//        --resize: the view the player is told grows at each display frame over the
//        play's fourth second to the edit's size and shrinks back over its seventh, as
//        a window edge dragged, and the pictures decoded are counted)

#include "platform/runtime/FreedMemory.h"
#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "YDVideoEditorCore/cutout/ThumbnailProvider.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "YDVideoEditorCore/render/CompositionBuilder.h"
#include "YDVideoEditorCore/render/PreviewProxies.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/layers/LayerEvaluator.h"
#include "platform/media/Asset.h"
#include "platform/media/FFmpeg.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/player/Player.h"
#include "platform/player/SinkAudioOutput.h"
#include "platform/player/testing/PrivateSoundServer.h"
#include "platform/player/testing/SinkMonitor.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/runtime/Task.h"
#include "temporary_folder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <sched.h>

namespace {

using media::MediaTime;
using namespace YDVideoEditModel;

constexpr int kRate = 48000;

// Sleeps between events as the application's own loop does (a timer wakes it every few
// milliseconds to look again). processEvents with a time limit returns at once when
// nothing is pending, so a loop of it spins and takes a core from the decoder.
void turnUntil(const std::function<bool()>& done)
{
    QTimer wake;
    wake.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

template <typename T>
T await(std::function<runtime::Task<T>()> work)
{
    auto handle = runtime::spawnOnMain(std::move(work));
    turnUntil([&] { return handle.isFinished(); });
    return handle.get();
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

QUuid idNumber(int n)
{
    return QUuid(static_cast<uint>(n), 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);
}

// What the edit is cut from.
enum class SourceKind { edit720, hevc4k, h264p1080, h264k4 };

// How the source is written beyond its kind: frames a second, pictures from one key
// frame to the next (1: every picture a key frame; 0: 2 s), and HEVC in 8-bit Main.
struct SourceShape {
    int rate = 30;
    int keyInterval = 0;
    bool eightBit = false;
};

// The source, through the ffmpeg program as a camera file would come: a moving test
// pattern with a white flash on each second's first picture, and a click on each second.
// A phone's take (`hevc4k`: 3840 × 2160 HEVC Main 10; `h264k4`: 3840 × 2160 H.264 High;
// `h264p1080`: 1920 × 1080 H.264) is stored on its side with a display matrix that turns
// it upright, as phones write it, and has a key frame every 2 s unless shaped otherwise.
void writeSource(const QString& path, int seconds, SourceKind kind, const SourceShape& shape)
{
    const QString length = QString::number(seconds);
    const QString rate = QString::number(shape.rate);
    const QString keys = QString::number(shape.keyInterval > 0 ? shape.keyInterval : 2 * shape.rate);
    // An all-key-frame take has no pictures between key frames to reorder.
    const QString reordered = shape.keyInterval == 1 ? QStringLiteral("0") : QStringLiteral("2");
    QStringList video;
    QString size;
    switch (kind) {
    case SourceKind::hevc4k: {
        // x265 sizes its pool by the machine's cores whatever taskset says: a pinned run
        // writes its source with as many workers as it has cores, not one a machine core.
        const QString pools = QString::fromStdString(media::EncoderCores().pools());
        video = {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", shape.eightBit ? "yuv420p" : "yuv420p10le",
                 "-x265-params",
                 "log-level=error:keyint=" + keys + ":min-keyint=" + keys + ":scenecut=0:bframes=" + reordered
                     + (pools.isEmpty() ? QString() : ":" + pools),
                 "-tag:v", "hvc1"};
        size = QStringLiteral("3840x2160");
        break;
    }
    case SourceKind::h264k4:
    case SourceKind::h264p1080:
    case SourceKind::edit720:
        video = {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", keys, "-keyint_min",
                 keys, "-sc_threshold", "0", "-bf", reordered};
        if (kind == SourceKind::h264k4)
            video += QStringList{"-profile:v", "high"};
        size = kind == SourceKind::edit720     ? QStringLiteral("720x1280")
               : kind == SourceKind::h264p1080 ? QStringLiteral("1920x1080")
                                               : QStringLiteral("3840x2160");
        break;
    }
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
                 QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                             QStringLiteral("testsrc2=size=%1:rate=%2:duration=").arg(size, rate) + length +
                                 ",drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='eq(mod(n," + rate + "),0)'",
                             "-f", "lavfi", "-i",
                             "aevalsrc=exprs='0.8*sin(2*PI*1000*t)*lt(mod(t,1),0.01)':s=48000:c=stereo:d=" + length}
                     + video + QStringList{"-c:a", "aac", "-b:a", "128k", path});
    if (!ffmpeg.waitForFinished(600'000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        throw std::runtime_error("ffmpeg could not write the source: " + ffmpeg.readAll().toStdString());
    // Turned a quarter clockwise, as a phone held upright stores it (this ffmpeg writes
    // no display matrix of its own).
    if (kind == SourceKind::hevc4k || kind == SourceKind::h264k4)
        media::testing::patchTrackMatrix(path, {0, 1 << 16, 0, -(1 << 16), 0, 0, 2160 << 16, 0, 1 << 30});
    else if (kind == SourceKind::h264p1080)
        media::testing::patchTrackMatrix(path, {0, 1 << 16, 0, -(1 << 16), 0, 0, 1080 << 16, 0, 1 << 30});
}

// A process spinning on the last core this one may run on, for as long as it lives: the
// other work a loaded machine has on one of the two cores. Starved: two processes
// spinning, each free to run on any of this one's cores, which leaves it about half of
// each.
class BusyCore {
public:
    explicit BusyCore(bool starved)
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
            throw std::runtime_error("the bench's cores cannot be read");
        QStringList cores;
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
            if (CPU_ISSET(cpu, &allowed))
                cores.prepend(QString::number(cpu));
        if (cores.isEmpty())
            throw std::runtime_error("the bench has no cores");
        cores_ = starved ? cores.join(QLatin1Char(',')) : cores.last();
        for (int i = 0; i < (starved ? 2 : 1); ++i) {
            auto& spinner = spinners_.emplace_back(std::make_unique<QProcess>());
            spinner->start(QStringLiteral("taskset"), {"-c", cores_, "sh", "-c", "while :; do :; done"});
            if (!spinner->waitForStarted())
                throw std::runtime_error("the busy process did not start");
        }
    }
    ~BusyCore()
    {
        for (auto& spinner : spinners_) {
            spinner->kill();
            spinner->waitForFinished();
        }
    }
    std::string describe() const
    {
        return (spinners_.size() > 1 ? "two processes spin on cores " : "a process spins on core ")
               + cores_.toStdString();
    }

private:
    QString cores_;
    std::vector<std::unique_ptr<QProcess>> spinners_;
};

// Ten cuts of equal length from whole seconds of the source, out of order, so each
// flash and click stays on a whole second of the edit; texts over them and captions of
// a word every 0.4 s. `shift`: seconds added to every cut's place in the source.
EditProject benchEdit(const QUuid& source, int seconds, int shift)
{
    EditProject project;
    const int cut = seconds / 10;
    const int order[] = {3, 0, 7, 1, 9, 4, 2, 8, 5, 6};
    std::vector<EditClip> clips;
    for (int i = 0; i < 10; ++i)
        clips.push_back(EditClip{.id = idNumber(i + 1),
                                 .source = source,
                                 .inPoint = double(order[i] * cut + shift),
                                 .outPoint = double(order[i] * cut + cut + shift)});
    project.clips = clips;

    std::vector<EditText> texts;
    for (int i = 0; i < seconds / 4; ++i) {
        EditText text(idNumber(100 + i), QStringLiteral("Title %1").arg(i + 1), i * 4.0, i * 4.0 + 3.5, 0.5,
                      0.3 + 0.05 * (i % 3), 1.1, EditTextFont::rounded, EditTextStyle::box, QStringLiteral("#FFD23F"));
        if (i % 7 == 0)
            text.keyframes = {EditKeyframe(0, 0.5, 0.3, 1.0, 1, EditEase::smooth),
                              EditKeyframe(3.5, 0.5, 0.45, 1.3, 1, EditEase::linear)};
        texts.push_back(text);
    }
    project.texts = texts;

    std::vector<EditWord> words;
    for (int i = 0; i * 0.4 + 0.3 < seconds; ++i)
        words.emplace_back(QStringLiteral("word%1").arg(i), i * 0.4, i * 0.4 + 0.3);
    project.transcripts.set(source, TranscriptWords(words));
    project.captions.enabled = true;
    return project;
}

// Passes the sound on and notes where each click starts in the stream (the first loud
// sample after a quiet stretch); the main thread turns that into when it was heard.
class ClickFindingOutput final : public player::AudioOutput {
public:
    explicit ClickFindingOutput(std::shared_ptr<player::AudioOutput> inner) : inner_(std::move(inner)) {}

    bool start(int sampleRate, int channels) override
    {
        {
            runtime::MutexLock lock(mutex_);
            channels_ = channels;
            written_ = 0;
            quiet_ = kRate;
            onsets_.clear();
        }
        return inner_->start(sampleRate, channels);
    }
    void stop() override { inner_->stop(); }
    std::int64_t framesFree() override { return inner_->framesFree(); }
    std::int64_t write(const float* samples, std::int64_t frames) override
    {
        const std::int64_t taken = inner_->write(samples, frames);
        runtime::MutexLock lock(mutex_);
        for (std::int64_t i = 0; i < taken; ++i) {
            if (std::abs(samples[i * channels_]) > 0.2f) {
                if (quiet_ >= kRate / 4)
                    onsets_.push_back(written_ + i);
                quiet_ = 0;
            } else {
                ++quiet_;
            }
        }
        written_ += taken;
        return taken;
    }
    std::int64_t playedFrames() override { return inner_->playedFrames(); }

    std::vector<std::int64_t> onsets() const
    {
        runtime::MutexLock lock(mutex_);
        return onsets_;
    }

private:
    std::shared_ptr<player::AudioOutput> inner_;
    mutable runtime::Mutex mutex_;
    int channels_ TOVO_GUARDED_BY(mutex_) = 2;
    std::int64_t written_ TOVO_GUARDED_BY(mutex_) = 0;
    std::int64_t quiet_ TOVO_GUARDED_BY(mutex_) = 0;
    std::vector<std::int64_t> onsets_ TOVO_GUARDED_BY(mutex_);
};

// A line of the process's own status (VmRSS:, VmHWM:), in megabytes.
double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(static_cast<int>(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// A flash picture: white in all four corners and at the top middle, where no text sits.
bool isFlash(const QImage& picture)
{
    const int w = picture.width();
    const int h = picture.height();
    if (w < 40 || h < 40)
        return false;
    for (const QPoint point : {QPoint(8, 8), QPoint(w - 9, 8), QPoint(8, h - 9), QPoint(w - 9, h - 9), QPoint(w / 2, 8)})
        if (qGray(picture.pixel(point)) < 200)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The allocator as the application sets it up, so that the memory figures are its own.
    runtime::setUpAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bool sink = false;
    bool proxy = false;
    bool beside = false;
    bool busy = false;
    bool offKey = false;
    bool starved = false;
    bool atRenderSize = false;
    bool resize = false;
    QString grabs;
    SourceKind kind = SourceKind::edit720;
    int seconds = 60;
    int seeks = 40;
    SourceShape shape;
    QString given;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sink") == 0)
            sink = true;
        else if (std::strcmp(argv[i], "--hevc4k") == 0)
            kind = SourceKind::hevc4k;
        else if (std::strcmp(argv[i], "--h264-1080p") == 0)
            kind = SourceKind::h264p1080;
        else if (std::strcmp(argv[i], "--h264-4k") == 0)
            kind = SourceKind::h264k4;
        else if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc)
            shape.rate = std::clamp(std::atoi(argv[++i]), 1, 120);
        else if (std::strcmp(argv[i], "--gop") == 0 && i + 1 < argc)
            shape.keyInterval = std::max(std::atoi(argv[++i]), 1);
        else if (std::strcmp(argv[i], "--off-key") == 0)
            offKey = true;
        else if (std::strcmp(argv[i], "--8bit") == 0)
            shape.eightBit = true;
        else if (std::strcmp(argv[i], "--proxy") == 0)
            proxy = true;
        else if (std::strcmp(argv[i], "--beside") == 0)
            beside = true;
        else if (std::strcmp(argv[i], "--busy") == 0)
            busy = true;
        else if (std::strcmp(argv[i], "--starved") == 0)
            starved = true;
        else if (std::strcmp(argv[i], "--render-size") == 0)
            atRenderSize = true;
        else if (std::strcmp(argv[i], "--resize") == 0)
            resize = true;
        else if (std::strcmp(argv[i], "--grab") == 0 && i + 1 < argc)
            grabs = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--source") == 0 && i + 1 < argc)
            given = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--seeks") == 0 && i + 1 < argc)
            seeks = std::max(std::atoi(argv[++i]), 1);
        else
            seconds = std::max(std::atoi(argv[i]) / 10 * 10, 10);
    }
    QGuiApplication app(argc, argv);
    // Started before the first sound device is looked for, so the sink finds it.
    std::optional<player::testing::PrivateSoundServer> server;
    std::shared_ptr<player::AudioOutput> device;
    if (sink) {
        server.emplace();
        if (!server->reason().empty()) {
            std::printf("no private sound server: %s\n", server->reason().c_str());
            return 1;
        }
        device = player::SinkAudioOutput::make();
        if (!device) {
            std::printf("the private sound server offers no output device\n");
            return 1;
        }
    } else {
        device = std::make_shared<player::NullAudioOutput>();
    }
    const auto output = std::make_shared<ClickFindingOutput>(device);

    bench::TemporaryFolder dir;
    QString path = dir.filePath(QStringLiteral("source.mp4"));
    if (!given.isEmpty() && QFile::exists(given)) {
        path = given;
        std::printf("playing %d s of %s\n", seconds, qPrintable(given));
    } else {
        // A given file not there yet is written there and kept, for later runs to play.
        if (!given.isEmpty())
            path = given;
        const char* const described[] = {"720 x 1280 H.264",
                                         shape.eightBit ? "3840 x 2160 HEVC Main (shown upright, 2160 x 3840)"
                                                        : "3840 x 2160 HEVC Main 10 (shown upright, 2160 x 3840)",
                                         "1920 x 1080 H.264 (shown upright, 1080 x 1920)",
                                         "3840 x 2160 H.264 High (shown upright, 2160 x 3840)"};
        std::printf("writing %d s of %s at %d fps with ffmpeg, a key frame every %d pictures ...\n", seconds + (offKey ? 1 : 0),
                    described[static_cast<int>(kind)], shape.rate,
                    shape.keyInterval > 0 ? shape.keyInterval : 2 * shape.rate);
        std::fflush(stdout);
        writeSource(path, seconds + (offKey ? 1 : 0), kind, shape);
    }

    const QUuid source = idNumber(1000);
    const auto sources = await<YDVideoEditorCore::LoadedSources>([&] {
        return YDVideoEditorCore::LoadedSource::loadAll({{source, media::Asset::make(QUrl::fromLocalFile(path))}});
    });
    const EditProject project = benchEdit(source, seconds, offKey ? 1 : 0);
    if (offKey)
        std::printf("every cut a second after a whole second of the source, off its key frames\n");
    // A given file may run longer than the play: the proxy is made of all of it.
    const double sourceSeconds = std::max(sources.at(source).duration, 1.0);
    const QSizeF renderSize(720, 1280);
    auto overlays = YDVideoEditorCore::OverlayLayerBuilder::emptyCache();
    const auto flats = YDVideoEditorCore::OverlayLayerBuilder::flatOverlays(project, {}, renderSize);
    const auto built = YDVideoEditorCore::CompositionBuilder::build(project, sources, 30, {}, {}, flats,
                                                                    YDVideoEditorCore::CutoutMasks::empty(), renderSize);
    const auto tree = overlays.build(project, {}, renderSize);
    const auto treeElements = layers::flatten(*tree);
    const auto item = built.makePlayerItem();
    // From before the proxy is made: the editor makes it on the same loaded cores.
    std::optional<BusyCore> busyCore;
    if (busy || starved) {
        busyCore.emplace(starved);
        std::printf("%s\n", busyCore->describe().c_str());
    }
    const auto proxies = YDVideoEditorCore::PreviewProxies::create({.folder = dir.filePath(QStringLiteral("proxies"))});
    const auto asset = sources.at(source).asset;
    const auto drawFrom = [&](const media::AssetTrackPtr& track) {
        auto standIns = std::make_shared<media::PictureStandIns>();
        (*standIns)[sources.at(source).videoTrack->url] = track;
        return standIns;
    };
    if (proxy && !beside) {
        // Made as the editor makes it, and drawn in the source's place.
        QElapsedTimer making;
        making.start();
        timespec processorBefore{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &processorBefore);
        const auto track = await<std::optional<media::AssetTrackPtr>>([&] { return proxies->proxy(source, asset); });
        timespec processorAfter{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &processorAfter);
        if (!track) {
            std::printf("the source needs no proxy\n");
        } else {
            // The processor time of every thread, on whatever cores they ran: an encoder
            // that spreads its threads past the process's own cores shows it here.
            const double processor = double(processorAfter.tv_sec - processorBefore.tv_sec) +
                                     double(processorAfter.tv_nsec - processorBefore.tv_nsec) / 1e9;
            std::printf("preview proxy %.0f x %.0f made in %.1f s (%.2f s of making per second of source), "
                        "%.1f s of processor time (%.2f s per second of source)\n",
                        (*track)->naturalSize.width(), (*track)->naturalSize.height(), making.elapsed() / 1000.0,
                        making.elapsed() / 1000.0 / sourceSeconds, processor, processor / sourceSeconds);
            item->setPictureStandIns(drawFrom(*track));
        }
    }
    const double duration = built.timeline.duration;
    const int frames = static_cast<int>(std::lround(duration * 30));
    std::printf("%zu composited texts, %zu overlay-tree pictures, %s compositor\n", flats.size(),
                treeElements.size(), built.usesLayeredCompositor() ? "layered" : "plain");

    // The preview: each new picture painted at a preview size with the overlay tree at
    // its time, on the main thread. The player is told that size, as the editor's preview
    // tells it its canvas's, unless --render-size keeps it composing at the edit's size.
    QImage preview(405, 720, QImage::Format_ARGB32_Premultiplied);
    // Counted on the decode thread: a picture decoded twice (read again after a resize)
    // shows here.
    std::atomic<std::int64_t> decodedPictures{0};
    player::Player player({.audioOutput = output, .beforeDecoding = [&decodedPictures] { ++decodedPictures; }});
    if (!atRenderSize)
        player.setShownSize(preview.size());
    player.replaceCurrentItem(item);
    turnUntil([&] { return player.videoOutput()->currentFrame().has_value(); });
    std::printf("pictures composed at %d x %d\n", player.videoOutput()->currentFrame()->image.width(),
                player.videoOutput()->currentFrame()->image.height());
    QElapsedTimer paintTimer;
    std::vector<double> paints;
    const auto paintPreview = [&](const player::VideoOutput::Frame& frame, bool smooth = false) {
        QPainter painter(&preview);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.drawImage(QRectF(QPointF(0, 0), preview.size()), frame.image);
        painter.scale(preview.width() / renderSize.width(), preview.height() / renderSize.height());
        layers::paint(painter, layers::visibleElements(treeElements, frame.time.seconds()));
    };
    QElapsedTimer wall;
    std::map<int, double> flashShown; // edit second → wall seconds
    std::map<int, double> clickHeard;
    // A flash first shown at another time than its second's (late or early on its click);
    // and a flash picture shown again at the frame after its own, standing in for a
    // picture left out (a source that decodes fewer shows the one before on the clock):
    // that one is on time, only longer on screen.
    int flashesOffTheirSecond = 0;
    int flashesStandingIn = 0;
    const auto noteHeardClicks = [&](double now) {
        const std::int64_t played = output->playedFrames();
        for (std::int64_t onset : output->onsets()) {
            const int second = static_cast<int>(std::lround(double(onset) / kRate));
            if (onset <= played && !clickHeard.count(second))
                clickHeard[second] = now - double(played - onset) / kRate;
        }
    };

    // Recording what the sink plays from a moment before the play.
    std::optional<player::testing::SinkMonitor> monitor;
    if (sink) {
        monitor.emplace();
        if (!monitor->reason().empty()) {
            std::printf("the sink's monitor cannot be recorded: %s\n", monitor->reason().c_str());
            return 1;
        }
        QElapsedTimer listening;
        listening.start();
        turnUntil([&] { return listening.elapsed() >= 300; });
    }

    bool ended = false;
    auto endSubscription = player.itemEnds().sink([&](MediaTime) { ended = true; });
    // Display frames at 60 Hz on the wall clock, each due at its own sixtieth of a second:
    // a 16-ms interval ticks at 62.5 Hz, and against 30 fps pictures every twelfth one
    // then spans a tick more, a hold a real display never shows.
    QTimer display;
    display.setTimerType(Qt::PreciseTimer);
    display.setSingleShot(true);
    std::int64_t displayFrames = 0;
    QObject::connect(&display, &QTimer::timeout, [&] {
        ++displayFrames;
        const std::int64_t due = (displayFrames + 1) * 1'000'000'000LL / 60;
        display.start(static_cast<int>(std::max<std::int64_t>((due - wall.nsecsElapsed()) / 1'000'000, 0)));
    });
    // On every display frame while playing, how far the clock (the sound) is past the
    // picture on screen: a picture held on screen counts for as long as it is held.
    std::vector<double> lags;
    std::vector<double> lagsBeforeProxy;
    std::optional<double> proxyLanded; // wall seconds into the play, with --beside
    // Stretches of play over which one picture stayed on screen longer than two frames
    // (a picture behind the decoder held while its sound went on), in milliseconds.
    std::vector<double> holds;
    std::vector<double> holdsBeforeProxy;
    // Each hold's picture (its time in the edit), when it came on screen and for how long:
    // where in the edit a hold falls (a cut's start, a key frame) says whose work it waited on.
    struct HeldPicture {
        double editSeconds;
        double wallSeconds;
        double heldMs;
    };
    std::vector<HeldPicture> heldPictures;
    std::optional<MediaTime> onScreen;
    double onScreenSince = 0;
    const auto endStretch = [&](double now) {
        if (!onScreen)
            return;
        const double held = (now - onScreenSince) * 1000;
        if (held > 2000.0 / 30) {
            holds.push_back(held);
            heldPictures.push_back({onScreen->seconds(), onScreenSince, held});
            if (beside && !proxyLanded)
                holdsBeforeProxy.push_back(held);
        }
        onScreen.reset();
    };
    QObject::connect(&display, &QTimer::timeout, [&] {
        const bool changed = player.videoOutput()->tick();
        const double now = wall.nsecsElapsed() / 1e9;
        if (resize && !atRenderSize) {
            // A drag: from the preview's size to the edit's over the fourth second, back
            // over the seventh, a step each display frame.
            const double grown = now < 3 ? 0 : now < 4 ? now - 3 : now < 6 ? 1 : now < 7 ? 7 - now : 0;
            const double scale = 1 + grown * (renderSize.width() / preview.width() - 1);
            player.setShownSize(QSize(static_cast<int>(std::lround(preview.width() * scale)),
                                      static_cast<int>(std::lround(preview.height() * scale))));
        }
        noteHeardClicks(now);
        const auto frame = player.videoOutput()->currentFrame();
        if (frame && player.rate() != 0) {
            lags.push_back((player.currentTime() - frame->time).seconds() * 1000);
            if (beside && !proxyLanded)
                lagsBeforeProxy.push_back(lags.back());
            if (!onScreen || *onScreen != frame->time) {
                endStretch(now);
                onScreen = frame->time;
                onScreenSince = now;
            }
        } else {
            endStretch(now);
        }
        if (!changed || !frame)
            return;
        const double time = frame->time.seconds();
        if (isFlash(frame->image)) {
            const int second = static_cast<int>(std::lround(time));
            const bool first = flashShown.emplace(second, now).second;
            if (std::abs(time - second) > 0.001)
                ++(first ? flashesOffTheirSecond : flashesStandingIn);
        }
        paintTimer.start();
        paintPreview(*frame);
        paints.push_back(paintTimer.nsecsElapsed() / 1e6);
    });
    // The processor time of every thread of the process (the decoder's too) while playing:
    // what the play needs of the two cores.
    const auto processorSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    };
    // Beside the play, as the editor before its proxy lands: the proxy being made, drawn
    // from once it lands, and the filmstrip's thumbnails of the whole source.
    std::optional<double> lastThumbnail;
    std::optional<runtime::TaskHandle<void>> making;
    std::vector<runtime::TaskHandle<void>> thumbnailTasks;
    int thumbnailsMade = 0;
    const auto thumbnails = YDVideoEditorCore::ThumbnailProvider::create(0.5, 160, 600);
    const auto startBeside = [&] {
        making = runtime::spawnOnMain([&]() -> runtime::Task<void> {
            const auto track = co_await proxies->proxy(source, asset);
            proxyLanded = wall.nsecsElapsed() / 1e9;
            if (track)
                player.setPictureStandIns(drawFrom(*track));
        });
        for (int bucket = 0; bucket < seconds * 2; ++bucket)
            thumbnailTasks.push_back(runtime::spawnOnMain([&, bucket]() -> runtime::Task<void> {
                const auto picture = co_await thumbnails->thumbnail(source, asset, bucket * 0.5 + 0.25);
                if (picture)
                    ++thumbnailsMade;
                lastThumbnail = wall.nsecsElapsed() / 1e9;
            }));
    };
    const double playedAt = player::testing::steadySeconds();
    const double processorBefore = processorSeconds();
    wall.start();
    if (beside)
        startBeside();
    player.play();
    display.start(1000 / 60);
    turnUntil([&] { return ended; });
    display.stop();
    endStretch(wall.nsecsElapsed() / 1e9);
    const double played = wall.elapsed() / 1000.0;
    const std::int64_t decodedByTheEnd = decodedPictures.load();
    const double playProcessor = processorSeconds() - processorBefore;
    if (monitor) {
        // The sound after the clock's end reaches the monitor a little later.
        QElapsedTimer tail;
        tail.start();
        turnUntil([&] { return tail.elapsed() >= 300; });
        const auto heard = monitor->recording();
        // From a margin before Play: the monitor dates what the sink played within a few
        // milliseconds, so the edit's first click may be dated just before the moment of
        // Play, and a search from that moment would miss it and number every later click
        // one off.
        std::vector<std::int64_t> clicks;
        std::int64_t from = heard.indexAt(playedAt - 0.25);
        while (auto onset = heard.firstAbove(0.2f, from)) {
            clicks.push_back(*onset);
            from = *onset + kRate / 2;
        }
        if (clicks.size() < 2) {
            std::printf("the sink played %zu clicks\n", clicks.size());
        } else {
            // Each click is numbered by its edit second, counted from the first (the
            // edit's second 0), so a click missed or early shifts no other. Spacing
            // between clicks inside a cut shows the sink's rate and any gap; the spacing
            // to and from a cut's first click also holds where the audio reader placed
            // that cut's first sample.
            const int cut = seconds / 10;
            const auto secondOf = [&](std::int64_t onset) {
                return static_cast<int>(std::lround(double(onset - clicks.front()) / kRate));
            };
            std::vector<double> within;
            std::vector<double> across;
            int gaps = 0;
            int missing = secondOf(clicks.back()) + 1 - static_cast<int>(clicks.size());
            for (std::size_t k = 1; k < clicks.size(); ++k) {
                const int before = secondOf(clicks[k - 1]);
                const int after = secondOf(clicks[k]);
                const double off =
                    std::abs((double(clicks[k] - clicks[k - 1]) / kRate - double(after - before)) * 1000);
                const bool touchesACutStart = before % cut == 0 || after % cut == 0;
                (touchesACutStart ? across : within).push_back(off);
                gaps += !touchesACutStart && off > 5 ? 1 : 0;
            }
            const double span = double(clicks.back() - clicks.front()) / kRate;
            const int lastSecond = secondOf(clicks.back());
            const double firstHeard = heard.secondsAt(clicks.front()) - playedAt;
            std::printf("the sink (its monitor): first click %.1f ms after play; %zu clicks (%d missing) over %.4f s "
                        "of sink time for %d s of edit = %.4f x real time; spacing within cuts off by median %.2f "
                        "ms, max %.2f ms, gaps (off > 5 ms) %d; to and from a cut's first click off by max %.2f ms\n",
                        firstHeard * 1000, clicks.size(), missing, span, lastSecond,
                        double(lastSecond) / std::max(span, 1e-9), percentile(within, 0.5), percentile(within, 1.0),
                        gaps, percentile(across, 1.0));
            std::printf("the play's wall time %.3f s against the sound's %.3f s from play to the last click's second "
                        "(%+.1f ms)\n",
                        played, firstHeard + span + 1.0, (played - (firstHeard + span + 1.0)) * 1000);
            // Each flash's display frame against its click as the monitor heard it, which
            // no clock of the player's dates: a clock ahead of the sound shows here only.
            std::vector<double> flashHeard;
            for (const std::int64_t click : clicks) {
                if (const auto shown = flashShown.find(secondOf(click)); shown != flashShown.end())
                    flashHeard.push_back((shown->second - (heard.secondsAt(click) - playedAt)) * 1000);
            }
            std::printf("flash - click heard at the monitor (picture after sound > 0): %zu pairs; median %+.1f ms, "
                        "5%% %+.1f ms, 95%% %+.1f ms\n",
                        flashHeard.size(), percentile(flashHeard, 0.5), percentile(flashHeard, 0.05),
                        percentile(flashHeard, 0.95));
        }
    }

    const auto stats = player.stats();
    std::vector<double> offsets;
    for (double offset : stats.offsets)
        offsets.push_back(std::abs(offset) * 1000);
    const auto within40 = std::count_if(offsets.begin(), offsets.end(), [](double ms) { return ms <= 40; });
    std::printf("%s: played %.2f s of %.2f s: %lld of %d frames shown, %lld dropped\n",
                sink ? "SinkAudioOutput on a private PulseAudio" : "NullAudioOutput", played, duration,
                static_cast<long long>(stats.shownFrames), frames, static_cast<long long>(stats.droppedFrames));
    std::printf("processor time while playing: %.2f s over %.2f s (%.2f cores)\n", playProcessor, played,
                playProcessor / std::max(played, 1e-9));
    std::printf("resident memory: %.0f MB at the play's end, %.0f MB at the most\n", statusMegabytes("VmRSS:"),
                statusMegabytes("VmHWM:"));
    std::printf("|frame - audio clock|: median %.1f ms, 95%% %.1f ms, max %.1f ms; within 40 ms: %.1f%% of %zu\n",
                percentile(offsets, 0.5), percentile(offsets, 0.95), percentile(offsets, 1.0),
                offsets.empty() ? 0.0 : 100.0 * double(within40) / double(offsets.size()), offsets.size());
    std::vector<double> lagsAbs;
    for (double lag : lags)
        lagsAbs.push_back(std::abs(lag));
    std::printf("picture behind the clock on each display frame (held pictures count while held): median %.1f ms, "
                "95%% %.1f ms, max %.1f ms; |lag| 95%% %.1f ms over %zu display frames\n",
                percentile(lags, 0.5), percentile(lags, 0.95), percentile(lags, 1.0), percentile(lagsAbs, 0.95),
                lags.size());
    std::printf("source pictures decoded up to the play's end: %lld%s\n", static_cast<long long>(decodedByTheEnd),
                resize ? ", the view resized at each display frame over 3-4 s and 6-7 s" : "");
    std::printf("holds (one picture on screen over two frames while playing): %zu, longest %.1f ms, %.1f ms in all\n",
                holds.size(), percentile(holds, 1.0), std::accumulate(holds.begin(), holds.end(), 0.0));
    for (const auto& held : heldPictures)
        std::printf("  held: the picture at %.3f s of the edit, %.1f ms from %.2f s into the play\n", held.editSeconds,
                    held.heldMs, held.wallSeconds);
    if (beside) {
        const auto landed = [](const std::optional<double>& at) {
            return at ? QStringLiteral("%1 s into the play").arg(*at, 0, 'f', 1).toStdString() : std::string("not yet");
        };
        std::printf("beside the play, by its end: the proxy landed %s; %d of %d thumbnails, the last %s\n",
                    landed(proxyLanded).c_str(), thumbnailsMade, seconds * 2, landed(lastThumbnail).c_str());
        std::printf("before the proxy landed: picture behind the clock median %.1f ms, 95%% %.1f ms, max %.1f ms over "
                    "%zu display frames\n",
                    percentile(lagsBeforeProxy, 0.5), percentile(lagsBeforeProxy, 0.95),
                    percentile(lagsBeforeProxy, 1.0), lagsBeforeProxy.size());
        std::printf("before the proxy landed: holds %zu, longest %.1f ms\n", holdsBeforeProxy.size(),
                    percentile(holdsBeforeProxy, 1.0));
        // What was still being made goes on after the play, paused, before the seeks.
        turnUntil([&] {
            return making->isFinished()
                   && std::all_of(thumbnailTasks.begin(), thumbnailTasks.end(),
                                  [](const auto& task) { return task.isFinished(); });
        });
        std::printf("the proxy landed %.1f s after the play began (%.2f s per second of source), the last thumbnail "
                    "%.1f s after\n",
                    *proxyLanded, *proxyLanded / sourceSeconds, lastThumbnail.value_or(0));
    }
    // The aim: the picture within one frame of the clock at the 95th percentile, of the
    // pictures shown and of the display frames.
    const double frameMs = 1000.0 / 30;
    std::printf("aim, 95%% of shown pictures within one frame (%.1f ms) of the clock: %s; 95%% of display frames: "
                "%s\n",
                frameMs, percentile(offsets, 0.95) <= frameMs ? "met" : "missed",
                percentile(lagsAbs, 0.95) <= frameMs ? "met" : "missed");
    std::vector<double> flashClick;
    std::vector<double> flashClickAbs;
    for (const auto& [second, shown] : flashShown) {
        if (auto heard = clickHeard.find(second); heard != clickHeard.end()) {
            flashClick.push_back((shown - heard->second) * 1000);
            flashClickAbs.push_back(std::abs(flashClick.back()));
        }
    }
    std::printf("flash - click (picture after sound > 0): %zu pairs of %d seconds; median %+.1f ms, |max| %.1f ms, "
                "within 40 ms: %.1f%%; flashes first shown off their second: %d; flash pictures standing in for "
                "the picture after: %d\n",
                flashClick.size(), frames / 30, percentile(flashClick, 0.5), percentile(flashClickAbs, 1.0),
                flashClickAbs.empty()
                    ? 0.0
                    : 100.0 * double(std::count_if(flashClickAbs.begin(), flashClickAbs.end(),
                                                   [](double ms) { return ms <= 40; })) /
                          double(flashClickAbs.size()),
                flashesOffTheirSecond, flashesStandingIn);
    std::printf("preview paint (picture and overlay tree at 405 x 720): median %.2f ms, 95%% %.2f ms\n",
                percentile(paints, 0.5), percentile(paints, 0.95));

    // Paused seeks to random places, tolerant and exact in turn so neither kind gets the
    // quieter moments of a busy machine: the time from the request to the completion.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0, duration - 0.5);
    // Beside the wall time, the processor time the whole process spent on each (every
    // thread's, the decoder's frame threads too): what a loaded machine leaves steady.
    const auto processorMs = [] {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    std::vector<double> processor;
    const auto seekLatency = [&](MediaTime tolerance) {
        std::optional<bool> finished;
        QElapsedTimer timer;
        const double spentBefore = processorMs();
        timer.start();
        player.seek(MediaTime::fromSeconds(place(random)), tolerance, tolerance, [&](bool done) { finished = done; });
        turnUntil([&] { return finished.has_value(); });
        const double latency = timer.nsecsElapsed() / 1e6;
        processor.push_back(processorMs() - spentBefore);
        return latency;
    };
    std::vector<double> tolerant, tolerantProcessor;
    std::vector<double> exact, exactProcessor;
    for (int i = 0; i < seeks; ++i) {
        tolerant.push_back(seekLatency(MediaTime(30, 600)));
        tolerantProcessor.push_back(processor.back());
        exact.push_back(seekLatency(MediaTime::zero()));
        exactProcessor.push_back(processor.back());
    }
    std::printf("tolerant seeks (±0.05 s): median %.1f ms, 95%% %.1f ms; processor time median %.1f ms\n",
                percentile(tolerant, 0.5), percentile(tolerant, 0.95), percentile(tolerantProcessor, 0.5));
    std::printf("exact seeks: median %.1f ms, 95%% %.1f ms; processor time median %.1f ms\n", percentile(exact, 0.5),
                percentile(exact, 0.95), percentile(exactProcessor, 0.5));
    // The preview as painted at a few times, paused on each: what its pictures look like.
    if (!grabs.isEmpty()) {
        for (const double at : {2.5, 4.3, 6.7, 9.4}) {
            if (at >= duration)
                continue;
            std::optional<bool> finished;
            player.seek(MediaTime::fromSeconds(at), MediaTime::zero(), MediaTime::zero(), [&](bool done) { finished = done; });
            turnUntil([&] { return finished.has_value(); });
            const auto frame = player.videoOutput()->currentFrame();
            if (!frame)
                continue;
            // Scaled smoothly, as the editor's canvas paints it.
            paintPreview(*frame, true);
            preview.save(QDir(grabs).filePath(QStringLiteral("preview-%1.png").arg(at, 0, 'f', 1)));
        }
        std::printf("the preview at 2.5, 4.3, 6.7 and 9.4 s written to %s\n", qPrintable(grabs));
    }
    return 0;
}
