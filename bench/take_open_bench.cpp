// What opening long takes costs where the user waits:
//   - the longest main-thread stretch while a take's source is loaded from the main
//     thread, as the editor loads its sources (the probe, and the first-sound search that
//     opens the file and parses its whole index), one take and several at once;
//   - seek to first sound: how long the player's sound takes, at a seek, from making its
//     reader to holding its first chunk (480 frames), with a fresh reader that opens the
//     take again and with one that takes the files of the reader before.
// Each figure is the median and the worst of its runs. Takes are files given on the
// command line, with a sound track, for instance a 3-hour one written by
//   ffmpeg -f lavfi -i testsrc2=size=160x90:rate=30:duration=10800
//          -f lavfi -i sine=frequency=550:sample_rate=48000:duration=10800
//          -ac 2 -c:v libx264 -preset ultrafast -g 60 -c:a aac take.mp4
//
//   taskset -c 0,1 bench/take_open_bench TAKE... [--runs N] [--seeks N] [--several N]
//       (N runs of each load, default 5; N seeks of each kind, default 20; loads of N
//        copies of each take at once, default 3)

#include "YDVideoEditorCore/composition/LoadedSource.h"
#include "main_thread_watch.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/CompositionAudioReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double median;
    double worst;
};

Figures figuresOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

// The longest main-thread stretch while `copies` assets of the take load from the main thread.
double loadStretch(const QString& path, int copies)
{
    std::map<QUuid, std::shared_ptr<media::Asset>> assets;
    for (int i = 0; i < copies; ++i)
        assets.emplace(QUuid::createUuid(), media::Asset::make(QUrl::fromLocalFile(path)));
    bench::MainThreadWatch watch;
    auto task = runtime::spawnOnMain([assets] { return YDVideoEditorCore::LoadedSource::loadAll(assets); });
    watch.run(task);
    if (task.get().size() != assets.size()) {
        std::fprintf(stderr, "the take did not load\n");
        std::exit(1);
    }
    return watch.longestMilliseconds();
}

// Milliseconds from making a reader at each of `seeks` random places to its first chunk,
// each reader fresh or taking the files of the one before.
std::vector<double> seekToSound(const QString& path, int seeks, bool keepFiles)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    auto task = runtime::spawnOnMain([asset] { return asset->loadTracks(media::MediaType::audio); });
    while (!task.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto tracks = task.get();
    if (tracks.empty()) {
        std::fprintf(stderr, "%s has no sound\n", qPrintable(path));
        std::exit(1);
    }
    const media::AssetTrackPtr track = tracks.front();
    const media::MediaTime duration = track->timeRange.duration;
    auto composition = std::make_shared<media::Composition>();
    composition->addMutableTrack(media::MediaType::audio)
        ->insertTimeRange({track->timeRange.start, duration}, track, media::MediaTime::zero());
    const double seconds = duration.seconds();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0, std::max(seconds - 2, 0.0));
    std::unique_ptr<media::CompositionAudioReader> last;
    std::vector<double> times;
    std::vector<float> chunk;
    // One reader first, as a play before the seeks would have.
    for (int i = 0; i <= seeks; ++i) {
        const auto from = media::MediaTime::fromSeconds(i == 0 ? 0 : place(random));
        const auto start = Clock::now();
        auto reader = std::make_unique<media::CompositionAudioReader>(
            composition, nullptr, media::MediaTimeRange(from, media::MediaTime::fromSeconds(seconds) - from),
            media::CompositionAudioReader::Options{.sampleRate = 48000, .channels = 2});
        if (keepFiles && last)
            reader->takeSourcesOf(*last);
        if (!reader->read(chunk, 480)) {
            std::fprintf(stderr, "no sound at %.2f s\n", from.seconds());
            std::exit(1);
        }
        if (i > 0)
            times.push_back(milliseconds(Clock::now() - start));
        last = std::move(reader);
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<QString> takes;
    int runs = 5;
    int seeks = 20;
    int several = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(std::atoi(argv[++i]), 1);
        else if (std::strcmp(argv[i], "--seeks") == 0 && i + 1 < argc)
            seeks = std::max(std::atoi(argv[++i]), 1);
        else if (std::strcmp(argv[i], "--several") == 0 && i + 1 < argc)
            several = std::max(std::atoi(argv[++i]), 1);
        else if (QFileInfo(QString::fromLocal8Bit(argv[i])).isFile())
            takes.push_back(QString::fromLocal8Bit(argv[i]));
        else {
            std::fprintf(stderr, "usage: take_open_bench TAKE... [--runs N] [--seeks N] [--several N]\n");
            return 2;
        }
    }
    if (takes.empty()) {
        std::fprintf(stderr, "usage: take_open_bench TAKE... [--runs N] [--seeks N] [--several N]\n");
        return 2;
    }
    for (const QString& take : takes) {
        std::printf("%s\n", qPrintable(QFileInfo(take).fileName()));
        for (const int copies : {1, several}) {
            std::vector<double> stretches;
            for (int run = 0; run < runs; ++run)
                stretches.push_back(loadStretch(take, copies));
            const auto f = figuresOf(stretches);
            std::printf("  load %d from the main thread: longest main-thread stretch median %.1f ms, worst %.1f ms\n",
                        copies, f.median, f.worst);
        }
        for (const bool keep : {false, true}) {
            const auto f = figuresOf(seekToSound(take, seeks, keep));
            std::printf("  seek to first sound, %s: median %.1f ms, worst %.1f ms\n",
                        keep ? "files taken from the reader before" : "fresh reader", f.median, f.worst);
        }
        std::fflush(stdout);
    }
    return 0;
}
