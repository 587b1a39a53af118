// Exporting a 60 s, 1080 x 1920, 30 fps edit of 10 cuts from two generated sources,
// beside the ffmpeg command line doing the nearest job (the same cuts trimmed,
// concatenated, scaled and encoded with the same x264 preset and rate control, AAC,
// faststart), in the same run. Each export runs as a child process of its own, so its
// wall time and its memory peak (maxrss from wait4) are measured alike.
//
//   build/bench/export_bench [work folder]       # prints a table
//   build/bench/export_bench --ours <folder> <out.mp4> [--overlay]   # one export
//
// The sources are the media layer's test pattern with frame numbers, H.264 with a key
// frame every 2 s (what phones write), and a stereo tone.

#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/mediaexport/ExportSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kRate = 30;
constexpr int kSourceSeconds = 40;
constexpr int kCuts = 10;
// 6 s cuts make the 60 s edit; "--short" makes them 1 s, for a quick look.
int kCutSeconds = 6;

// Cut k: source k % 2, from this second, 6 s long.
int cutStart(int k) { return (k * 7) % (kSourceSeconds - kCutSeconds); }

QString sourcePath(const QString& folder, int source) { return folder + QStringLiteral("/source%1.mp4").arg(source); }

void makeSources(const QString& folder)
{
    for (int source = 0; source < 2; ++source) {
        if (QFileInfo::exists(sourcePath(folder, source)))
            continue;
        std::fprintf(stderr, "writing source %d ...\n", source);
        media::testing::writeTestMedia(sourcePath(folder, source),
                                       {.width = kWidth, .height = kHeight, .frameCount = kSourceSeconds * kRate,
                                        .frameRate = kRate, .frameNumberBars = true, .h264 = true, .gopSize = 2 * kRate,
                                        .audioSeconds = kSourceSeconds, .channels = 2,
                                        .toneFrequency = 330.0 + 110 * source});
    }
}

// The tracks of a source as the writer laid them out: video first, then audio.
media::AssetTrackPtr sourceTrack(const QString& path, media::MediaType type)
{
    auto track = std::make_shared<media::AssetTrack>();
    track->trackID = type == media::MediaType::video ? 1 : 2;
    track->streamIndex = type == media::MediaType::video ? 0 : 1;
    track->mediaType = type;
    track->url = QUrl::fromLocalFile(path);
    track->timeRange = {media::MediaTime::zero(), media::MediaTime(kSourceSeconds, 1)};
    if (type == media::MediaType::video) {
        track->naturalSize = QSizeF(kWidth, kHeight);
        track->nominalFrameRate = kRate;
    }
    return track;
}

int runOurs(const QString& folder, const QString& out, bool overlay)
{
    auto composition = std::make_shared<media::Composition>();
    const auto video = composition->addMutableTrack(media::MediaType::video);
    const auto audio = composition->addMutableTrack(media::MediaType::audio);
    for (int k = 0; k < kCuts; ++k) {
        const QString path = sourcePath(folder, k % 2);
        const media::MediaTimeRange range{media::MediaTime(cutStart(k), 1), media::MediaTime(kCutSeconds, 1)};
        const media::MediaTime at(k * kCutSeconds, 1);
        video->insertTimeRange(range, sourceTrack(path, media::MediaType::video), at);
        audio->insertTimeRange(range, sourceTrack(path, media::MediaType::audio), at);
    }
    auto instruction = std::make_shared<media::StandardVideoCompositionInstruction>();
    instruction->setTimeRange({media::MediaTime::zero(), composition->duration()});
    instruction->setLayerInstructions({media::LayerInstruction(video->trackID())});
    auto videoComposition = std::make_shared<media::VideoComposition>();
    videoComposition->setRenderSize(QSizeF(kWidth, kHeight));
    videoComposition->setFrameDuration(media::MediaTime(1, kRate));
    videoComposition->setInstructions({instruction});

    auto session = mediaexport::ExportSession::make(composition, mediaexport::ExportPreset::highestQuality);
    session->setVideoComposition(videoComposition);
    session->setShouldOptimizeForNetworkUse(true);
    if (overlay) {
        // A stand-in for a caption line: one bold line of text in a box, per frame.
        session->setOverlayPass([](QImage& frame, const media::MediaTime& time) {
            QPainter painter(&frame);
            painter.setRenderHint(QPainter::Antialiasing);
            QFont font;
            font.setPixelSize(70);
            font.setBold(true);
            painter.setFont(font);
            const QRect box(90, 1400, 900, 140);
            painter.fillRect(box, QColor(0, 0, 0, 160));
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, QStringLiteral("Caption at %1 s").arg(int(time.seconds())));
        });
    }
    session->setOutputURL(QUrl::fromLocalFile(out));
    session->setOutputFileType(mediaexport::OutputFileType::mpeg4);
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    session->exportAsynchronously([&] {
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return finished; });
    if (session->status() != mediaexport::ExportSession::Status::completed) {
        try {
            if (session->error())
                std::rethrow_exception(session->error());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "export failed: %s\n", error.what());
        }
        return 1;
    }
    return 0;
}

// Each cut as an input of its own, seeked and limited on the input side (so nothing
// is decoded twice or buffered), then concatenated.
// `viaBgra`: the pictures pass through premultiplied BGRA on the way, as ours do for the
// compositor, to show what that round trip costs the command line itself.
std::vector<std::string> ffmpegArguments(const QString& folder, const QString& out, bool viaBgra = false)
{
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y"};
    std::string graph;
    for (int k = 0; k < kCuts; ++k) {
        const std::vector<std::string> input = {"-ss", std::to_string(cutStart(k)), "-t", std::to_string(kCutSeconds),
                                                "-i", sourcePath(folder, k % 2).toStdString()};
        args.insert(args.end(), input.begin(), input.end());
        graph += "[" + std::to_string(k) + ":v][" + std::to_string(k) + ":a]";
    }
    graph += "concat=n=" + std::to_string(kCuts) + ":v=1:a=1[v][a];[v]scale=" + std::to_string(kWidth) + ":"
        + std::to_string(kHeight) + (viaBgra ? ",format=bgra" : "") + ",format=yuv420p[out]";
    const std::vector<std::string> rest = {
        "-filter_complex", graph, "-map", "[out]", "-map", "[a]", "-c:v", "libx264", "-preset", "medium", "-crf", "18",
        "-profile:v", "high", "-g", std::to_string(5 * kRate), "-color_primaries", "bt709", "-color_trc", "bt709",
        "-colorspace", "bt709", "-c:a", "aac", "-b:a", "192k", "-ar", "48000", "-ac", "2", "-movflags", "+faststart",
        out.toStdString()};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

struct Measured {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

Measured runChild(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Measured measured;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return measured;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.peakMegabytes = usage.ru_maxrss / 1024.0;
    measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return measured;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.removeAll("--short") > 0)
        kCutSeconds = 1;
    if (args.size() >= 4 && args[1] == "--ours")
        return runOurs(args[2], args[3], args.contains("--overlay"));

    QTemporaryDir temporary;
    const QString folder = args.size() >= 2 ? args[1] : temporary.path();
    QDir().mkpath(folder);
    makeSources(folder);
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string base = folder.toStdString();

    std::printf("%d s edit, %d cuts, %dx%d at %d fps; x264 preset medium, CRF 18, AAC 192k, faststart\n", kCuts * kCutSeconds, kCuts, kWidth,
                kHeight, kRate);
    std::printf("%-38s %10s %12s %8s %10s\n", "run", "wall s", "peak MB", "status", "file MB");
    struct Run {
        const char* name;
        std::vector<std::string> args;
    };
    std::vector<Run> runs = {
        {"ffmpeg command line", ffmpegArguments(folder, folder + "/ffmpeg.mp4")},
        {"ffmpeg command line, BGRA round trip", ffmpegArguments(folder, folder + "/ffmpeg-bgra.mp4", true)},
        {"our export", {self, "--ours", base, base + "/ours.mp4"}},
        {"our export + per-frame text overlay", {self, "--ours", base, base + "/ours-overlay.mp4", "--overlay"}},
    };
    double reference = 0;
    for (Run run : runs) {
        if (kCutSeconds != 6 && run.args.front() == self)
            run.args.push_back("--short");
        const Measured measured = runChild(run.args);
        if (reference == 0)
            reference = measured.seconds;
        const QString out = QString::fromStdString(run.args.back() == "--overlay" || run.args.back() == "--short"
                                                       ? run.args[3]
                                                       : run.args.back());
        std::printf("%-38s %10.2f %12.1f %8d %10.2f   %.2fx\n", run.name, measured.seconds, measured.peakMegabytes,
                    measured.status, QFileInfo(out).size() / 1e6, reference > 0 ? measured.seconds / reference : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
