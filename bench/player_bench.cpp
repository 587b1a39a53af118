// The player in real time: a portrait 720 × 1280, 30 fps H.264 edit (2 s between key
// frames, reordered pictures, AAC) of ten cuts played to its end on the device-less
// sound output with display frames at 60 Hz; then paused seeks, tolerant (±0.05 s) and
// exact. Prints frames dropped, the A/V offsets and the seek latencies. Not a Google
// Benchmark: playing takes the edit's own length.
//
//   taskset -c 0,1 bench/player_bench [seconds]      (default 60)

#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/player/Player.h"
#include "platform/runtime/Task.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

using media::MediaTime;

void turnUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

media::AssetTrackPtr firstTrack(const QString& path, media::MediaType type)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    auto load = runtime::spawnOnMain([asset, type] { return asset->loadTracks(type); });
    turnUntil([&] { return load.isFinished(); });
    const auto tracks = load.get();
    if (tracks.empty())
        throw std::runtime_error("the source has no track of that type");
    return tracks.front();
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(std::atoi(argv[1]), 10) : 60;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.mp4"));
    std::printf("writing %d s of 720 x 1280 H.264 ...\n", seconds);
    std::fflush(stdout);
    media::testing::writeTestMedia(source, {.width = 720,
                                            .height = 1280,
                                            .frameCount = seconds * 30,
                                            .h264 = true,
                                            .maxBFrames = 2,
                                            .gopSize = 60,
                                            .audioSeconds = double(seconds),
                                            .channels = 2,
                                            .toneFrequency = 1000});

    // Ten cuts of equal length, each from another place of the source, out of order.
    auto composition = std::make_shared<media::Composition>();
    const auto video = firstTrack(source, media::MediaType::video);
    const auto sound = firstTrack(source, media::MediaType::audio);
    auto videoTrack = composition->addMutableTrack(media::MediaType::video);
    auto soundTrack = composition->addMutableTrack(media::MediaType::audio);
    const MediaTime cut(seconds * 30 / 10, 30);
    const int order[] = {3, 0, 7, 1, 9, 4, 2, 8, 5, 6};
    for (int i = 0; i < 10; ++i) {
        const MediaTime from(std::int64_t(order[i]) * (seconds * 30 / 10), 30);
        videoTrack->insertTimeRange({from, cut}, video, MediaTime(std::int64_t(i) * (seconds * 30 / 10), 30));
        soundTrack->insertTimeRange({from, cut}, sound, MediaTime(std::int64_t(i) * (seconds * 30 / 10), 30));
    }
    const auto item = std::make_shared<media::PlayerItem>(composition);
    const double duration = composition->duration().seconds();
    const int frames = static_cast<int>(std::lround(duration * 30));

    player::Player player;
    player.replaceCurrentItem(item);
    turnUntil([&] { return player.videoOutput()->currentFrame().has_value(); });

    bool ended = false;
    auto endSubscription = player.itemEnds().sink([&](MediaTime) { ended = true; });
    QTimer display;
    display.setTimerType(Qt::PreciseTimer);
    display.setInterval(1000 / 60);
    QObject::connect(&display, &QTimer::timeout, [&] { player.videoOutput()->tick(); });
    QElapsedTimer wall;
    wall.start();
    player.play();
    display.start();
    turnUntil([&] { return ended; });
    display.stop();
    const double played = wall.elapsed() / 1000.0;

    const auto stats = player.stats();
    std::vector<double> offsets;
    for (double offset : stats.offsets)
        offsets.push_back(std::abs(offset) * 1000);
    const auto within40 = std::count_if(offsets.begin(), offsets.end(), [](double ms) { return ms <= 40; });
    std::printf("played %.2f s of %.2f s: %lld of %d frames shown, %lld dropped\n", played, duration,
                static_cast<long long>(stats.shownFrames), frames, static_cast<long long>(stats.droppedFrames));
    std::printf("|A/V offset|: median %.1f ms, 95%% %.1f ms, max %.1f ms; within 40 ms: %.1f%%\n",
                percentile(offsets, 0.5), percentile(offsets, 0.95), percentile(offsets, 1.0),
                offsets.empty() ? 0.0 : 100.0 * double(within40) / double(offsets.size()));

    // Paused seeks to random places: the time from the request to the completion.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0, duration - 0.5);
    const auto seekLatencies = [&](MediaTime tolerance) {
        std::vector<double> latencies;
        for (int i = 0; i < 30; ++i) {
            std::optional<bool> finished;
            QElapsedTimer timer;
            timer.start();
            player.seek(MediaTime::fromSeconds(place(random)), tolerance, tolerance,
                        [&](bool done) { finished = done; });
            turnUntil([&] { return finished.has_value(); });
            latencies.push_back(timer.nsecsElapsed() / 1e6);
        }
        return latencies;
    };
    const auto tolerant = seekLatencies(MediaTime(30, 600));
    const auto exact = seekLatencies(MediaTime::zero());
    std::printf("tolerant seeks (±0.05 s): median %.1f ms, 95%% %.1f ms\n", percentile(tolerant, 0.5),
                percentile(tolerant, 0.95));
    std::printf("exact seeks: median %.1f ms, 95%% %.1f ms\n", percentile(exact, 0.5), percentile(exact, 0.95));
    return 0;
}
