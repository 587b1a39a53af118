// The filmstrip's thumbnails of a 4K take alone: every 0.5-s bucket of the take asked of
// the editor's thumbnail provider at once, as an opening timeline asks, and the processor
// time the process took until the last one came, per second of take. What the thumbnails
// leave of the cores to a play and a proxy being made beside them. A plain timing
// program; the take is written by ffmpeg as the player bench writes its 4K sources (a
// moving pattern, a white flash on each second's first picture, a key frame every 2 s,
// two reordered pictures, stored on its side), or read from a given file.
//
//   taskset -c 0,1 bench/thumbnails_bench [seconds] [--hevc4k | --h264-4k] [--source FILE]
//                                         [--rounds N] [--dump DIR]
//       (default 20 s of HEVC Main 10 3840 x 2160 at 24 fps; --h264-4k: H.264 High at
//        30 fps; --source: a take made so before (written there when it is not yet);
//        --rounds: runs one after the other, default 3; --dump: the first run's
//        pictures written to DIR as PNG files, to compare two builds' pictures)

#include "YDVideoEditorCore/cutout/ThumbnailProvider.h"
#include "platform/media/Asset.h"
#include "platform/media/FFmpeg.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Task.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

void turnUntil(const std::function<bool()>& done)
{
    QTimer wake;
    wake.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void writeTake(const QString& path, int seconds, bool hevc)
{
    const QString rate = hevc ? QStringLiteral("24") : QStringLiteral("30");
    const QString keys = hevc ? QStringLiteral("48") : QStringLiteral("60");
    QStringList video;
    if (hevc) {
        const QString pools = QString::fromStdString(media::EncoderCores().pools());
        video = {"-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le", "-x265-params",
                 "log-level=error:keyint=" + keys + ":min-keyint=" + keys + ":scenecut=0:bframes=2"
                     + (pools.isEmpty() ? QString() : ":" + pools),
                 "-tag:v", "hvc1"};
    } else {
        video = {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", keys, "-keyint_min", keys,
                 "-sc_threshold", "0", "-bf", "2", "-profile:v", "high"};
    }
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
                 QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                             QStringLiteral("testsrc2=size=3840x2160:rate=%1:duration=%2").arg(rate).arg(seconds)
                                 + ",drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='eq(mod(n," + rate + "),0)'"}
                     + video + QStringList{path});
    if (!ffmpeg.waitForFinished(600'000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        throw std::runtime_error("ffmpeg could not write the take: " + ffmpeg.readAll().toStdString());
    media::testing::patchTrackMatrix(path, {0, 1 << 16, 0, -(1 << 16), 0, 0, 2160 << 16, 0, 1 << 30});
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 20;
    bool hevc = true;
    int rounds = 3;
    QString given;
    QString dump;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hevc4k") == 0)
            hevc = true;
        else if (std::strcmp(argv[i], "--h264-4k") == 0)
            hevc = false;
        else if (std::strcmp(argv[i], "--source") == 0 && i + 1 < argc)
            given = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            dump = QString::fromLocal8Bit(argv[++i]);
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(std::atoi(argv[++i]), 1);
        else
            seconds = std::max(std::atoi(argv[i]), 1);
    }
    QCoreApplication app(argc, argv);
    bench::TemporaryFolder dir;
    QString path = given.isEmpty() ? dir.filePath(QStringLiteral("take.mp4")) : given;
    if (!QFile::exists(path)) {
        std::printf("writing %d s of 3840 x 2160 %s with ffmpeg ...\n", seconds,
                    hevc ? "HEVC Main 10 at 24 fps" : "H.264 High at 30 fps");
        std::fflush(stdout);
        writeTake(path, seconds, hevc);
    }
    const auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    const double length = [&] {
        auto handle = runtime::spawnOnMain([&]() -> runtime::Task<double> { co_return (co_await asset->loadDuration()).seconds(); });
        turnUntil([&] { return handle.isFinished(); });
        return handle.get();
    }();
    const int buckets = static_cast<int>(length / 0.5);
    std::printf("%s: %.2f s, %d buckets of 0.5 s\n", qPrintable(path), length, buckets);
    const QUuid source = QUuid::createUuid();
    for (int round = 0; round < rounds; ++round) {
        // A fresh provider each round: nothing cached, the take opened again.
        const auto thumbnails = YDVideoEditorCore::ThumbnailProvider::create(0.5, 160, 600);
        std::map<int, QImage> pictures;
        std::vector<runtime::TaskHandle<void>> tasks;
        QElapsedTimer wall;
        const double before = processorSeconds();
        wall.start();
        for (int bucket = 0; bucket < buckets; ++bucket)
            tasks.push_back(runtime::spawnOnMain([&, bucket]() -> runtime::Task<void> {
                const auto picture = co_await thumbnails->thumbnail(source, asset, bucket * 0.5 + 0.25);
                if (picture)
                    pictures[bucket] = *picture;
            }));
        turnUntil([&] {
            return std::all_of(tasks.begin(), tasks.end(), [](const auto& task) { return task.isFinished(); });
        });
        const double processor = processorSeconds() - before;
        const double took = wall.nsecsElapsed() / 1e9;
        std::printf("round %d: %zu of %d pictures in %.2f s, processor %.2f s: %.3f s a second of take\n", round + 1,
                    pictures.size(), buckets, took, processor, processor / length);
        std::fflush(stdout);
        if (round == 0 && !dump.isEmpty()) {
            QDir().mkpath(dump);
            for (const auto& [bucket, picture] : pictures)
                picture.save(QDir(dump).filePath(QStringLiteral("%1.png").arg(bucket, 4, 10, QLatin1Char('0'))));
        }
    }
    return 0;
}
