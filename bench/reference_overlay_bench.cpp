// The second share of the upload pipelines on generated media: sampling a 60 s,
// 1080 x 1920, 30 fps reference with sound into its strip, frames, poster and audio
// (aim: 10 s or less on two cores: run under `taskset -c 2-3`), and preparing a
// 24-megapixel photo (6000 x 4000 JPEG) as an overlay (aim: 1 s or less). The media are
// made in a temporary folder first (the reference with the ffmpeg command line) and
// removed at the end.
//
//   taskset -c 2-3 build/bench/reference_overlay_bench

#include "PelloraCore/footage/ReferenceSampler.h"
#include "PelloraCore/pictures/PreparedOverlay.h"
#include "platform/runtime/testing/RunTask.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>

#include <chrono>
#include <cstdio>

namespace {

bench::TemporaryFolder* folder = nullptr;

QString makeReference()
{
    const QString path = folder->filePath("tall-60s.mp4");
    if (QFile::exists(path))
        return path;
    QProcess process;
    process.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1080x1920:rate=30:duration=60",
                             "-f", "lavfi", "-i", "sine=frequency=300:duration=60", "-c:a", "aac", "-c:v", "libx264",
                             "-preset", "ultrafast", "-g", "60", "-b:v", "12M", path});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAllStandardError().constData());
    return path;
}

QByteArray makePhoto()
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(photo.rect(), gradient);
    for (int i = 0; i < 400; ++i)
        painter.fillRect(QRect((i * 997) % 6000, (i * 613) % 4000, 180, 120), QColor::fromHsv((i * 37) % 360, 200, 220));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(photo);
    return bytes;
}

void BM_SamplingAMinuteReference(benchmark::State& state)
{
    const QUrl source = QUrl::fromLocalFile(makeReference());
    const QUrl samples = QUrl::fromLocalFile(folder->filePath("samples"));
    std::size_t frames = 0;
    for (auto _ : state) {
        frames = runtime::test::runTask([&] { return PelloraCore::ReferenceSampler().sample(source, samples); },
                                        std::chrono::minutes(10))
                     .frameTimesMs.size();
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_PreparingA24MegapixelPhoto(benchmark::State& state)
{
    const QByteArray photo = makePhoto();
    for (auto _ : state) {
        const auto prepared = PelloraCore::PreparedOverlay::read(photo, QStringLiteral("Photo.jpg"));
        if (!prepared)
            state.SkipWithError("not prepared");
        benchmark::DoNotOptimize(prepared);
    }
    state.counters["photo_MB"] = photo.size() / 1e6;
}

} // namespace

BENCHMARK(BM_SamplingAMinuteReference)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PreparingA24MegapixelPhoto)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    bench::TemporaryFolder media;
    folder = &media;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
