// The true-peak limiter on a minute of 48 kHz stereo: white noise pushed +6 dB (every
// position near the ceiling, the worst case), speech-like bursts pushed +12 dB (limited
// now and then) and quiet audio (never near the ceiling: the cheap bound decides).
// Each reports "x_realtime": seconds of audio limited per second on one core.

#include <benchmark/benchmark.h>

#include "YDVideoEditorCore/audio/PeakLimiter.h"

#include <cmath>
#include <random>

using namespace YDVideoEditorCore;

namespace {

constexpr int rate = 48000;
constexpr int seconds = 60;
constexpr std::size_t chunkFrames = 4096;

std::vector<float> noise(double rms, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0, rms);
    std::vector<float> out(std::size_t(rate) * seconds);
    for (float& sample : out)
        sample = float(std::clamp(normal(random), -1.0, 1.0));
    return out;
}

// Noise in half-second swells with pauses: limited at the loud moments only.
std::vector<float> bursts(unsigned seed)
{
    auto out = noise(0.15, seed);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double phase = double(i % std::size_t(rate)) / rate;
        out[i] = float(out[i] * (phase < 0.5 ? std::sin(2 * M_PI * phase) : 0.0));
    }
    return out;
}

void run(benchmark::State& state, const AudioChunk& audio, float gain)
{
    for (auto _ : state) {
        PeakLimiter limiter(int(audio.size()), gain);
        std::size_t frames = 0;
        for (std::size_t at = 0; at < frameCount(audio); at += chunkFrames) {
            AudioChunk chunk;
            for (const auto& channel : audio)
                chunk.emplace_back(channel.begin() + std::ptrdiff_t(at),
                                   channel.begin() + std::ptrdiff_t(std::min(at + chunkFrames, channel.size())));
            frames += frameCount(limiter.process(chunk));
        }
        frames += frameCount(limiter.flush());
        benchmark::DoNotOptimize(frames);
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(seconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LimitLoudNoise(benchmark::State& state)
{
    static const AudioChunk audio{noise(0.3, 1), noise(0.3, 2)};
    run(state, audio, 2.0f);
}
BENCHMARK(BM_LimitLoudNoise)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LimitSwells(benchmark::State& state)
{
    static const AudioChunk audio{bursts(3), bursts(4)};
    run(state, audio, 4.0f);
}
BENCHMARK(BM_LimitSwells)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LimitQuietAudio(benchmark::State& state)
{
    static const AudioChunk audio{noise(0.02, 5), noise(0.02, 6)};
    run(state, audio, 1.0f);
}
BENCHMARK(BM_LimitQuietAudio)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
