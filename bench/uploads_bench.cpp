// The upload pipelines' media work on generated takes: the working copy of a 60 s,
// 1080 x 1920, 30 fps H.264 take with sound (libx265 at the copy's preset; the aim is real
// time on two cores: run under `taskset -c 2-3`), and sampling the frames of a 10-minute
// 1080p take (aim: 20 s or less). The takes are made with the ffmpeg command line in a
// temporary folder first and removed at the end.
//
//   taskset -c 2-3 build/bench/uploads_bench

#include "PelloraCore/footage/FrameSampler.h"
#include "platform/mediaexport/WorkingCopyTranscoder.h"
#include "platform/runtime/testing/RunTask.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <chrono>
#include <cstdio>

namespace {

bench::TemporaryFolder* folder = nullptr;

QString makeTake(const QString& name, const QString& size, int seconds, bool sound)
{
    const QString path = folder->filePath(name);
    if (QFile::exists(path))
        return path;
    QStringList arguments = {"-v", "error", "-y", "-f", "lavfi", "-i",
                             QString("testsrc2=size=%1:rate=30:duration=%2").arg(size).arg(seconds)};
    if (sound)
        arguments << "-f" << "lavfi" << "-i" << QString("sine=frequency=300:duration=%1").arg(seconds) << "-c:a" << "aac";
    arguments << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-g" << "60" << "-b:v" << "12M" << path;
    QProcess process;
    process.start("ffmpeg", arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAllStandardError().constData());
    return path;
}

void BM_WorkingCopyOfAMinuteTake(benchmark::State& state)
{
    const QString source = makeTake("tall-60s.mp4", "1080x1920", 60, true);
    const QString copy = folder->filePath("working-partial.mp4");
    for (auto _ : state) {
        mediaexport::writeWorkingCopy(
            {.source = source, .destination = copy, .width = 720, .height = 1280, .bitRate = 3'000'000, .frameRate = 30},
            [](double) {}, nullptr);
    }
    state.counters["take_s"] = 60;
    state.SetLabel(std::string("x265 preset ") + mediaexport::workingCopyPreset);
    QFile::remove(copy);
}

void BM_SamplingATenMinuteTake(benchmark::State& state)
{
    const QString source = makeTake("wide-10min.mp4", "1920x1080", 600, false);
    std::size_t frames = 0;
    for (auto _ : state) {
        frames = runtime::test::runTask(
                     [&] { return PelloraCore::FrameSampler().sample(QUrl::fromLocalFile(source)); },
                     std::chrono::minutes(10))
                     .size();
    }
    state.counters["frames"] = static_cast<double>(frames);
}

} // namespace

BENCHMARK(BM_WorkingCopyOfAMinuteTake)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SamplingATenMinuteTake)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    bench::TemporaryFolder takes;
    folder = &takes;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    folder = nullptr;
    return 0;
}
