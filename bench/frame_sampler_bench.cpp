// Sampling a 40 s 1080p take for visual search, one picture every 2 s as the service's
// frames are taken: the picture generator asked one picture at a time, with its decoder
// opened again for each picture and kept open across them, and the sampler's whole job.
//
//   build/bench/frame_sampler_bench

#include "PelloraCore/footage/FrameSampler.h"
#include "platform/media/ImageGenerator.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>
#include <mutex>

namespace {

constexpr int kSeconds = 40;
// With a 40 s take this gives 40 * 1000 / 2000 = 20 pictures.
constexpr int kSpacingMs = 2000;

// Makes the take on the first call and returns the same path afterwards. The benchmarks call it
// before their timed loops, so encoding the video stays out of the results.
const QString& take()
{
    // Removed with the program's statics at its end.
    static bench::TemporaryFolder root;
    // The lambda runs once, when the static is first initialised. It needs root to exist already,
    // so root is declared above it.
    static const QString path = [] {
        const QString file = QDir(root.path()).filePath(QStringLiteral("take.mp4"));
        QProcess ffmpeg;
        // The picture turns as it plays (half a turn after 7 s), so moments far apart look
        // different. At 30 frames a second, "-g 30" puts key frames at most one second apart,
        // which bounds how much must be decoded to reach a requested time.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30", "-t",
                      QString::number(kSeconds), "-vf", "rotate=PI*t/7", "-c:v", "libx264", "-preset", "veryfast",
                      "-g", "30", "-pix_fmt", "yuv420p", file});
        // Ten minutes, in milliseconds, in place of Qt's default of 30 seconds, since encoding
        // 1,200 frames in 1080p can be slow.
        if (!ffmpeg.waitForFinished(600'000) || ffmpeg.exitCode() != 0)
            std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return file;
    }();
    return path;
}

void oneAtATime(benchmark::State& state, bool keepsOpen)
{
    const QString& path = take();
    for (auto _ : state) {
        // A new generator for each iteration, so no decoder left open by one iteration helps the
        // next, and the count of opens below covers a single pass over the take.
        auto generator = media::ImageGenerator::make(media::Asset::make(QUrl::fromLocalFile(path)));
        generator->setAppliesPreferredTrackTransform(true);
        generator->setMaximumSize(QSizeF(640, 640));
        // A quarter of a second either way. Requests are 2 s apart, so even at the edges of the
        // tolerance two neighbours stay 1.5 s apart and cannot be answered with the same frame.
        generator->setRequestedTimeTolerance(media::MediaTime(250, 1000), media::MediaTime(250, 1000));
        generator->setKeepsDecoderOpen(keepsOpen);
        int pictures = 0;
        // Asks at 0, 2000 and so on up to 38000; 40000, the very end of the take, is left out.
        for (int at = 0; at < kSeconds * 1000; at += kSpacingMs) {
            // The callback holds references to these locals and may come on another thread, hence
            // the lock. The wait below must last until the callback has run, or it would write to
            // variables that are gone.
            std::mutex mutex;
            bool done = false;
            generator->generateImage(media::MediaTime(at, 1000), [&](QImage image, media::MediaTime, std::exception_ptr) {
                std::lock_guard lock(mutex);
                done = true;
                // A null image adds nothing, so a pictures counter below 20 shows that some
                // requests gave no picture.
                pictures += image.isNull() ? 0 : 1;
            });
            runtime::test::runUntil([&] {
                std::lock_guard lock(mutex);
                return done;
            });
        }
        state.counters["pictures"] = pictures;
        state.counters["decoder_opens"] = double(generator->decoderOpenCount());
    }
}

void BM_OpenedForEachPicture(benchmark::State& state) { oneAtATime(state, false); }
void BM_KeptOpenAcrossPictures(benchmark::State& state) { oneAtATime(state, true); }

void BM_SampleTheTake(benchmark::State& state)
{
    const QString& path = take();
    PelloraCore::FrameSampler::Rules every = PelloraCore::FrameSampler::Rules::standard();
    // The other standard rules stay in force; this one is left without a value, so likeness
    // between pictures has no say in the number of frames.
    every.nearDuplicateBits.reset();
    for (auto _ : state) {
        // Blocks until the sampling task ends, with five minutes as the limit.
        const auto frames = runtime::test::runTask(
            [&] { return PelloraCore::FrameSampler(every).sample(QUrl::fromLocalFile(path)); }, std::chrono::minutes(5));
        state.counters["frames"] = double(frames.size());
    }
}

// Each iteration goes through the whole take, so the count is fixed at three and not left for the
// library to choose.
BENCHMARK(BM_OpenedForEachPicture)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeptOpenAcrossPictures)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SampleTheTake)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
