// The audio clean-up's heavy passes on 10 minutes of 48 kHz mono speech under noise
// (the voice pass with full denoise and the low cut; the level pass with its expander
// and limiter), the loudness meter on an hour, and the meter beside libebur128 on two
// hours. Each reports "x_realtime": seconds of audio handled per second on one core.

#include <benchmark/benchmark.h>

#include "YDVideoEditorCore/audio/AudioFileChunks.h"
#include "YDVideoEditorCore/audio/CleanedFile.h"
#include "YDVideoEditorCore/audio/CleaningRender.h"
#include "YDVideoEditorCore/audio/LoudnessMeter.h"

#include "platform/audio/testing/TestAudio.h"
#include "temporary_folder.h"

#include <QDir>

#include <ebur128.h>

#include <chrono>

using namespace YDVideoEditorCore;

namespace {

constexpr int rate = 48000;
constexpr int tenMinutes = 600;

// Ten seconds of speech under room noise, repeated as often as needed.
const std::vector<float>& speechPiece()
{
    static const std::vector<float> piece = [] {
        auto voice = audio::testing::voice(rate * 10, rate, 0.3);
        const auto noise = audio::testing::roomNoise(rate * 10, rate, 0.01);
        for (std::size_t i = 0; i < voice.size(); ++i)
            voice[i] += noise[i];
        return voice;
    }();
    return piece;
}

// A cleaned-format file of `seconds` of speech, written once per run.
QString speechFile(bench::TemporaryFolder& dir, int seconds)
{
    const QString path = dir.filePath(QStringLiteral("speech-%1.caf").arg(seconds));
    if (QFile::exists(path))
        return path;
    auto file = CleanedFile::create(path, 1, CleanedFile::none);
    for (int at = 0; at < seconds; at += 10)
        file->write({speechPiece()});
    file->close();
    return path;
}

bench::TemporaryFolder& folder()
{
    static bench::TemporaryFolder dir;
    return dir;
}

void reportRealtime(benchmark::State& state, double seconds)
{
    state.counters["x_realtime"] =
        benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VoicePass(benchmark::State& state)
{
    const QString input = speechFile(folder(), tenMinutes);
    for (auto _ : state) {
        auto source = AudioFileChunks::open(input);
        ProgressReporter reporter({}, 0);
        auto output = CleanedFile::create(folder().filePath("voice.caf"), 1, CleanedFile::loudnessAndNoiseFloor);
        renderVoicePass(*source, true, *output, reporter, 1.0, 0.8, std::int64_t(tenMinutes) * rate);
        output->close();
    }
    reportRealtime(state, tenMinutes);
}
BENCHMARK(BM_VoicePass)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_LevelPass(benchmark::State& state)
{
    const QString input = speechFile(folder(), tenMinutes);
    const Expander::Curve curve{.open = -36, .closed = -44, .range = 9};
    for (auto _ : state) {
        ProgressReporter reporter({}, 0);
        renderLevelPass(input, curve, folder().filePath("level.caf"), CleanedFile::loudness, reporter, 2.5f, 0.8);
    }
    reportRealtime(state, tenMinutes);
}
BENCHMARK(BM_LevelPass)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_LoudnessOfAnHour(benchmark::State& state)
{
    const AudioChunk piece{speechPiece()};
    for (auto _ : state) {
        auto meter = LoudnessMeter::make(1, rate);
        for (int at = 0; at < 3600; at += 10)
            meter->add(piece);
        benchmark::DoNotOptimize(meter->integrated());
    }
    reportRealtime(state, 3600);
}
BENCHMARK(BM_LoudnessOfAnHour)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// Two hours in both meters; "difference_LU" is ours minus libebur128's.
void BM_TwoHoursBesideTheReference(benchmark::State& state)
{
    const AudioChunk piece{speechPiece()};
    double difference = 0;
    for (auto _ : state) {
        auto meter = LoudnessMeter::make(1, rate);
        ebur128_state* reference = ebur128_init(1, rate, EBUR128_MODE_I);
        ebur128_set_channel(reference, 0, EBUR128_DUAL_MONO);
        for (int at = 0; at < 7200; at += 10) {
            meter->add(piece);
            ebur128_add_frames_float(reference, piece[0].data(), piece[0].size());
        }
        double theirs = 0;
        ebur128_loudness_global(reference, &theirs);
        ebur128_destroy(&reference);
        difference = *meter->integrated() - theirs;
    }
    state.counters["difference_LU"] = difference;
}
BENCHMARK(BM_TwoHoursBesideTheReference)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
