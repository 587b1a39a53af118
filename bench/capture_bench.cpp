// The capture engine's four figures:
// - the take writer's work per camera frame on the output executor, before encoding
//   (1080 x 1920 NV12 frames at 30 a second, real time);
// - the encoder's speed on such frames, as a multiple of real time (x264 veryfast, the
//   takes' H.264; x265 ultrafast, their HEVC);
// - the script follower: a step near the cursor, and a far step over a 3,000-word script;
// - the streaming recognizer's CPU time per 100 ms of espeak-ng speech.
#include "YDVideoCapture/takes/TakeWriter.h"
#include "YDVideoCapture/testing/MadeUpScript.h"
#include "YDVideoCapture/voice/ScriptFollower.h"
#include "platform/capture/CameraFrame.h"
#include "platform/mediaexport/MovieFileWriter.h"
#include "platform/runtime/Clock.h"
#include "platform/speech/StreamingRecognizer.h"
#include "platform/speech/testing/SpokenMedia.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <time.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

using namespace YDVideoCapture;
using media::MediaTime;

constexpr int kRate = 30;
const QSize kFrameSize(1920, 1080);

std::shared_ptr<const AVFrame> cameraPicture(QSize size, int index)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_NV12;
    frame->width = size.width();
    frame->height = size.height();
    av_frame_get_buffer(frame, 0);
    // A gradient that moves, so the encoder has real work.
    for (int y = 0; y < size.height(); ++y) {
        std::uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < size.width(); ++x)
            row[x] = static_cast<std::uint8_t>((x + y + index * 7) & 0xFF);
    }
    for (int y = 0; y < size.height() / 2; ++y)
        std::memset(frame->data[1] + static_cast<std::ptrdiff_t>(y) * frame->linesize[1], 128 + (index & 15),
                    static_cast<std::size_t>(size.width()));
    return capture::adoptFrame(frame);
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// The take writer's append of each frame, timed on the output executor; frames come in
// real time, as a camera sends them. The time reported is the mean per frame (wall on the
// executor); `cpu_ms` is the executor thread's own CPU time per frame, which the encoder's
// threads cannot inflate by taking the cores, and `worst_ms` the slowest single frame.
void BM_TakeWriterAppendPerFrame(benchmark::State& state)
{
    bench::TemporaryFolder folder;
    auto queue = runtime::SerialExecutor::create("bench.output");
    const TakeRecipe recipe = TakeRecipe::make(
        {.codec = CaptureCodec::h264, .width = kFrameSize.width(), .height = kFrameSize.height(), .frameRate = kRate},
        TakeAudioSettings{.sampleRate = 48000, .channels = 1}, 90);
    std::vector<std::shared_ptr<const AVFrame>> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(cameraPicture(kFrameSize, i));
    int take = 0;
    double worst = 0;
    double cpuTotal = 0;
    std::int64_t frames = 0;
    constexpr int kFramesPerTake = 60;
    for (auto _ : state) {
        state.PauseTiming();
        const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("take-%1.mov").arg(++take)));
        std::shared_ptr<TakeWriter> writer;
        std::promise<void> started;
        queue->enqueue([&] {
            writer = std::make_shared<TakeWriter>(url, recipe, queue, runtime::suspendingClock());
            writer->start(MediaTime::zero());
            started.set_value();
        });
        started.get_future().wait();
        const std::int64_t frameLength = 1'000'000'000 / kRate;
        auto next = std::chrono::steady_clock::now();
        double wallThisTake = 0;
        for (int i = 0; i < kFramesPerTake; ++i) {
            std::this_thread::sleep_until(next);
            next += std::chrono::nanoseconds(frameLength);
            const capture::CameraFrame frame{pictures[static_cast<std::size_t>(i) % pictures.size()], i * frameLength,
                                             frameLength, 1};
            const capture::AudioBuffer sound{std::make_shared<std::vector<float>>(1600, 0.1f), 1, 48000, i * frameLength};
            std::promise<std::pair<double, double>> appended;
            queue->enqueue([&] {
                const double cpuBegin = threadCpuSeconds();
                const auto begin = std::chrono::steady_clock::now();
                writer->appendAudio(sound);
                writer->appendVideo(frame);
                appended.set_value({std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(),
                                    threadCpuSeconds() - cpuBegin});
            });
            const auto [seconds, cpu] = appended.get_future().get();
            worst = std::max(worst, seconds);
            wallThisTake += seconds;
            cpuTotal += cpu;
            ++frames;
        }
        // One iteration is one take; the manual time is its mean frame.
        state.SetIterationTime(wallThisTake / kFramesPerTake);
        std::promise<void> ended;
        queue->enqueue([&] {
            writer->onFinish = [&](TakeOutcome) { ended.set_value(); };
            writer->end(MediaTime(kFramesPerTake, kRate));
        });
        queue->enqueue([&] { writer->appendVideo({pictures[0], kFramesPerTake * frameLength, frameLength, 1}); });
        ended.get_future().wait();
        queue->enqueue([&] { writer.reset(); });
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst * 1000;
    state.counters["cpu_ms"] = frames > 0 ? cpuTotal / static_cast<double>(frames) * 1000 : 0;
}
BENCHMARK(BM_TakeWriterAppendPerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

// Frames of 1080 x 1920 as fast as the encoder takes them; `real_time_x` is seconds of
// video per second.
void BM_TakeEncoder(benchmark::State& state)
{
    const bool hevc = state.range(0) == 1;
    bench::TemporaryFolder folder;
    std::vector<std::shared_ptr<const AVFrame>> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(cameraPicture(kFrameSize, i));
    constexpr int kFrames = 90;
    double seconds = 0;
    for (auto _ : state) {
        mediaexport::MovieFileWriter::Settings settings;
        settings.path = folder.filePath(QStringLiteral("encoded.mov"));
        settings.size = kFrameSize;
        settings.preset = hevc ? mediaexport::ExportPreset::hevcHighestQuality : mediaexport::ExportPreset::highestQuality;
        settings.encoderPreset = hevc ? "ultrafast" : "veryfast";
        settings.crf = hevc ? 24 : 20;
        settings.keyFrameSeconds = 1;
        settings.fragmentSeconds = 10;
        settings.pictureFormat = AV_PIX_FMT_NV12;
        settings.queueLength = 6;
        mediaexport::MovieFileWriter writer(settings);
        writer.startWriting();
        const auto begin = std::chrono::steady_clock::now();
        writer.startSession(MediaTime::zero());
        for (int i = 0; i < kFrames; ++i) {
            while (!writer.isReadyForMoreMediaData())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            writer.appendFrame(pictures[static_cast<std::size_t>(i) % pictures.size()], MediaTime(i, kRate));
        }
        writer.markAsFinished();
        writer.endSession(MediaTime(kFrames, kRate));
        std::promise<void> done;
        writer.finishWriting([&] { done.set_value(); });
        done.get_future().wait();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    const double video = static_cast<double>(state.iterations()) * kFrames / kRate;
    state.counters["real_time_x"] = video / seconds;
}
BENCHMARK(BM_TakeEncoder)->Arg(0)->Arg(1)->ArgNames({"hevc"})->Unit(benchmark::kMillisecond)->Iterations(2);

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// A step near the cursor: the last eight heard words follow the script just past it.
void BM_FollowNearTheCursor(benchmark::State& state)
{
    const ScriptWords script(testing::madeUpScript(300), kEnglish);
    std::vector<QString> heard;
    for (int i = 96; i < 104; ++i)
        heard.push_back(script.words()[static_cast<std::size_t>(i)].normalized);
    int reached = 0;
    for (auto _ : state) {
        ScriptFollower follower{script, 95};
        follower.follow(heard, true);
        reached = follower.cursor;
        benchmark::DoNotOptimize(reached);
    }
    state.counters["cursor"] = reached;
    if (reached != 103)
        state.SkipWithError("the near step did not reach the last heard word");
}
BENCHMARK(BM_FollowNearTheCursor)->Unit(benchmark::kMicrosecond);

// A far step over a 3,000-word script: the speaker jumped 2,000 words ahead. The words
// must differ as a real script's do: a script that repeats its words with only a digit
// changed hands the near step a convincing match a few dozen words on, and the far step
// never runs.
void BM_FollowFarStep(benchmark::State& state)
{
    const ScriptWords script(testing::madeUpScript(3000), kEnglish);
    std::vector<QString> heard;
    for (int i = 2100; i < 2108; ++i)
        heard.push_back(script.words()[static_cast<std::size_t>(i)].normalized);
    int reached = 0;
    for (auto _ : state) {
        ScriptFollower follower{script, 100};
        follower.follow(heard, false);
        reached = follower.cursor;
        benchmark::DoNotOptimize(reached);
    }
    state.counters["cursor"] = reached;
    // Anything else timed a local step, not the jump.
    if (reached != 2107)
        state.SkipWithError("the far step did not jump to the last heard word");
}
BENCHMARK(BM_FollowFarStep)->Unit(benchmark::kMillisecond);

// CPU time of the recognizer per 100 ms of speech, over a 29-word script read aloud.
void BM_RecognitionPerHundredMilliseconds(benchmark::State& state)
{
    const QString script = QStringLiteral(
        "Welcome back to the kitchen. Today we are building a wooden shelf for the spices, "
        "and I will show you how to hang the shelf on the kitchen wall.");
    QString error;
    const auto samples = speech::test::spokenSamples(
        script, speech::StreamingRecognizer::sampleRate, {.leadingSilence = 0.5, .speed = 150, .voice = "en-us+klatt"}, &error);
    if (samples.empty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    speech::StreamingRecognizer recognizer(speech::SpeechModel::usEnglish(),
                                           speech::StreamingRecognizer::dictionaryWords(script));
    const std::size_t block = speech::StreamingRecognizer::blockSamples;
    double cpu = 0;
    std::int64_t blocks = 0;
    for (auto _ : state) {
        recognizer.reset();
        const double begin = threadCpuSeconds();
        for (std::size_t at = 0; at + block <= samples.size(); at += block) {
            benchmark::DoNotOptimize(recognizer.hear(std::span(samples).subspan(at, block)));
            ++blocks;
        }
        benchmark::DoNotOptimize(recognizer.finish());
        cpu += threadCpuSeconds() - begin;
    }
    state.counters["cpu_ms_per_100ms"] = cpu * 1000 / static_cast<double>(blocks);
}
BENCHMARK(BM_RecognitionPerHundredMilliseconds)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
