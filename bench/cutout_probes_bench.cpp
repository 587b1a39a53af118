// The editor's media probes and the cutout writer on generated footage:
// - thumbnails of a 10-minute 1080p source (MPEG-4 Part 2 at a low bit rate, 30 fps, a
//   key frame every second) at every half-second bucket, 1,200 pictures of at most 160
//   pixels, each the picture at its bucket's middle, as the filmstrip of a whole clip
//   asks for them at once;
// - the waveform of a 1-hour source (AAC, 48 kHz mono) at 50 values per second;
// - the mask writer: 1920 x 1080 HEVC mask movies from 256 x 256 model masks (turned for
//   a portrait source, Lanczos-scaled, encoded), as frames per second.
// The sources are written once per run into a temporary folder (about a minute).

#include <benchmark/benchmark.h>

#include "YDVideoEditorCore/cutout/FinishThroughHandler.h"
#include "YDVideoEditorCore/cutout/MaskWriter.h"
#include "YDVideoEditorCore/cutout/ThumbnailProvider.h"
#include "YDVideoEditorCore/cutout/Waveform.h"

#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"
#include "temporary_folder.h"

#include <QCoreApplication>
#include <QPainter>

#include <cmath>
#include <future>

using namespace YDVideoEditorCore;

namespace {

bench::TemporaryFolder& folder()
{
    static bench::TemporaryFolder dir;
    return dir;
}

QString tenMinutes1080p()
{
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("ten-minutes.mp4"));
        media::testing::writeTestMedia(file, {.width = 1920, .height = 1080, .frameCount = 30 * 600, .gopSize = 30});
        return file;
    }();
    return path;
}

QString oneHourOfAudio()
{
    static const QString path = [] {
        const QString file = folder().filePath(QStringLiteral("one-hour.m4a"));
        media::testing::writeTestMedia(file, {.frameCount = 0, .audioSeconds = 3600});
        return file;
    }();
    return path;
}

// Runs a task on the thread pool and blocks until it ends.
template <typename F>
auto await(F makeTask)
{
    auto handle = runtime::spawn(runtime::threadPoolExecutor(), std::move(makeTask));
    std::promise<void> done;
    handle.whenFinished([&done] { done.set_value(); });
    done.get_future().wait();
    return handle.get();
}

void BM_ThumbnailsEveryHalfSecond(benchmark::State& state)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(tenMinutes1080p()));
    const QUuid source = QUuid::createUuid();
    constexpr int buckets = 1200;
    for (auto _ : state) {
        auto provider = ThumbnailProvider::create(0.5, 160, 600);
        // Asked in time order from one place, as the filmstrip's view asks.
        auto asker = runtime::SerialExecutor::create("bench.filmstrip");
        std::vector<runtime::TaskHandle<std::optional<QImage>>> handles;
        handles.reserve(buckets);
        for (int bucket = 0; bucket < buckets; ++bucket) {
            handles.push_back(runtime::spawn(asker, [provider, source, asset, bucket] {
                return provider->thumbnail(source, asset, bucket * 0.5 + 0.1);
            }));
        }
        int made = 0;
        for (const auto& handle : handles) {
            std::promise<void> done;
            handle.whenFinished([&done] { done.set_value(); });
            done.get_future().wait();
            made += handle.get() ? 1 : 0;
        }
        if (made != buckets)
            state.SkipWithError("a thumbnail was not made");
    }
    state.SetItemsProcessed(state.iterations() * buckets);
}
BENCHMARK(BM_ThumbnailsEveryHalfSecond)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_WaveformOfAnHour(benchmark::State& state)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(oneHourOfAudio()));
    std::size_t peaks = 0;
    for (auto _ : state) {
        const Waveform waveform = await([asset] { return WaveformSampler::waveform(asset, 50); });
        peaks = waveform.peaks.size();
    }
    if (peaks < 3600 * 50)
        state.SkipWithError("the waveform is short");
    state.counters["x_realtime"] =
        benchmark::Counter(3600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WaveformOfAnHour)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// 150 masks (one 5 s piece) of a figure that moves, from a portrait model mask.
void BM_MaskWriterFramesPerSecond(benchmark::State& state)
{
    std::vector<QImage> masks;
    for (int i = 0; i < 30; ++i) {
        QImage mask(256, 256, QImage::Format_Grayscale8);
        mask.fill(0);
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(128 + 40 * std::sin(i / 5.0), 100), 50, 60);
        painter.drawRoundedRect(QRectF(60 + 40 * std::sin(i / 5.0), 150, 136, 106), 30, 30);
        masks.push_back(mask);
    }
    constexpr int frames = 150;
    const QString partial = folder().filePath(QStringLiteral("masks.partial.mov"));
    for (auto _ : state) {
        await([&]() -> runtime::Task<void> {
            auto writer = std::make_shared<MaskWriter>(QUrl::fromLocalFile(partial), 6, media::MediaTime::zero(),
                                                       1920, 1080);
            for (int i = 0; i < frames; ++i)
                co_await writer->append(masks[static_cast<std::size_t>(i) % masks.size()], media::MediaTime(i, 30));
            writer->writer()->markAsFinished();
            writer->writer()->endSession(media::MediaTime(frames, 30));
            co_await finishThroughHandler(writer->writer());
            if (writer->writer()->status() != mediaexport::MovieFileWriter::Status::completed)
                throw std::runtime_error("the mask movie was not completed");
        });
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MaskWriterFramesPerSecond)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
