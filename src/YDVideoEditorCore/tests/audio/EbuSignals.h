#pragma once
// The EBU Tech 3341 test signals, synthesised from their public definitions: the
// loudness signals 1-6 (1 kHz sines at set levels, stereo except signal 6, which is
// five channels L R C Ls Rs) and the true-peak signals 15-23 (stereo sines whose
// waveform peaks fall between samples, and 0 dBTP signals of several shapes).

#include "YDVideoEditorCore/audio/AudioChunks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace ebu {

constexpr int rate = 48000;

struct Signal {
    int number;
    YDVideoEditorCore::AudioChunk audio;
    double expected; // LUFS for 1-6, dBTP for 15-23
};

// The samples frame by frame, as libebur128 takes them.
inline std::vector<float> interleave(const YDVideoEditorCore::AudioChunk& audio)
{
    const std::size_t channels = audio.size();
    std::vector<float> out(YDVideoEditorCore::frameCount(audio) * channels);
    for (std::size_t i = 0; i < YDVideoEditorCore::frameCount(audio); ++i)
        for (std::size_t c = 0; c < channels; ++c)
            out[i * channels + c] = audio[c][i];
    return out;
}

inline double amplitude(double dBFS) { return std::pow(10.0, dBFS / 20.0); }

// A 1 kHz sine running through segments of (seconds, dBFS) with a continuous phase.
inline std::vector<float> toneSegments(const std::vector<std::pair<double, double>>& segments)
{
    std::vector<float> out;
    std::size_t at = 0;
    for (const auto& [seconds, level] : segments) {
        const auto frames = std::size_t(std::llround(seconds * rate));
        const double peak = amplitude(level);
        for (std::size_t i = 0; i < frames; ++i, ++at)
            out.push_back(float(peak * std::sin(2 * std::numbers::pi * 1000.0 * double(at) / rate)));
    }
    return out;
}

inline std::vector<Signal> loudnessSignals()
{
    const auto stereo = [](const std::vector<float>& channel) { return YDVideoEditorCore::AudioChunk{channel, channel}; };
    std::vector<Signal> signals;
    signals.push_back({1, stereo(toneSegments({{20, -23}})), -23.0});
    signals.push_back({2, stereo(toneSegments({{20, -33}})), -33.0});
    signals.push_back({3, stereo(toneSegments({{10, -36}, {60, -23}, {10, -36}})), -23.0});
    signals.push_back({4, stereo(toneSegments({{10, -72}, {10, -36}, {60, -23}, {10, -36}, {10, -72}})), -23.0});
    signals.push_back({5, stereo(toneSegments({{20, -26}, {20.1, -20}, {20, -26}})), -23.0});
    const auto front = toneSegments({{20, -28}});
    const auto surround = toneSegments({{20, -30}});
    signals.push_back({6, {front, front, toneSegments({{20, -24}}), surround, surround}, -23.0});
    return signals;
}

// A stereo sine of `cycle` samples per period, starting `phaseDegrees` in, whose
// waveform peaks at `peakDBFS`.
inline YDVideoEditorCore::AudioChunk phasedSine(double cycle, double phaseDegrees, double peakDBFS, double seconds = 0.1)
{
    std::vector<float> channel(std::size_t(seconds * rate));
    const double peak = amplitude(peakDBFS);
    for (std::size_t i = 0; i < channel.size(); ++i)
        channel[i] = float(peak * std::sin(2 * std::numbers::pi * double(i) / cycle + phaseDegrees * std::numbers::pi / 180));
    return {channel, channel};
}

// Signals 15-19 are sines at a quarter, a sixth and an eighth of the sample rate whose
// samples miss their peaks; 20-23 reach 0 dBTP. `scale` gives the true peak of a whole
// signal (a fine measurement), used to bring those to exactly 0 dBTP.
template <typename TruePeak>
std::vector<Signal> truePeakSignals(TruePeak&& truePeak)
{
    std::vector<Signal> signals;
    signals.push_back({15, phasedSine(4, 0, -6), -6.0});
    signals.push_back({16, phasedSine(4, 45, -6), -6.0});
    signals.push_back({17, phasedSine(6, 60, -6), -6.0});
    signals.push_back({18, phasedSine(8, 67.5, -6), -6.0});
    signals.push_back({19, phasedSine(4, 45, 3.01), 3.0}); // samples at 0 dBFS
    const auto atZeroDBTP = [&](int number, YDVideoEditorCore::AudioChunk audio) {
        double peak = 0;
        for (const auto& channel : audio)
            peak = std::max(peak, truePeak(channel));
        for (auto& channel : audio)
            for (float& sample : channel)
                sample = float(sample / peak);
        signals.push_back({number, std::move(audio), 0.0});
    };
    {
        // Single full-scale pulses of alternating sign, a tenth of a second apart.
        std::vector<float> pulses(rate / 4, 0.0f);
        for (std::size_t at = 2400, n = 0; at < pulses.size(); at += 4800, ++n)
            pulses[at] = n % 2 ? -1.0f : 1.0f;
        atZeroDBTP(20, {pulses, pulses});
    }
    {
        // Bursts of a 19 kHz sine: near the top of the band, where interpolation is hardest.
        std::vector<float> bursts(rate / 4, 0.0f);
        for (std::size_t i = 0; i < bursts.size(); ++i)
            if ((i / 2400) % 2)
                bursts[i] = float(std::sin(2 * std::numbers::pi * 19000.0 * double(i) / rate + 0.7));
        atZeroDBTP(21, {bursts, bursts});
    }
    {
        // A 1 kHz square made of its odd harmonics up to 23 kHz: it rings between samples.
        std::vector<float> square(rate / 4);
        for (std::size_t i = 0; i < square.size(); ++i) {
            double sum = 0;
            for (int h = 1; h * 1000 <= 23000; h += 2)
                sum += std::sin(2 * std::numbers::pi * 1000.0 * h * double(i) / rate + 0.3) / h;
            square[i] = float(sum);
        }
        atZeroDBTP(22, {square, square});
    }
    {
        // White noise, a different stream in each channel.
        std::mt19937 random(22);
        std::normal_distribution<double> normal(0, 0.25);
        YDVideoEditorCore::AudioChunk noise(2, std::vector<float>(rate / 4));
        for (auto& channel : noise)
            for (float& sample : channel)
                sample = float(normal(random));
        atZeroDBTP(23, std::move(noise));
    }
    return signals;
}

} // namespace ebu
