/*
 * Runs the noise suppressor on synthetic voice and room noise, and checks how it is looked up in
 * the unit registry. The signal tests prepare a unit for one channel, push the whole signal
 * through it in blocks, and then shift the output back by the reported latency before comparing it
 * with the input.
 */
#include "platform/audio/AudioUnitRegistry.h"
#include "platform/audio/NoiseSuppressorUnit.h"
#include "platform/audio/testing/TestAudio.h"

#include <gtest/gtest.h>

#include <cmath>

using audio::AudioUnitRegistry;
using audio::fourCharCode;
using audio::NoiseSuppressorUnit;

namespace {

constexpr int rate = 48000;

// Processes its own copy in place, so the caller's input stays intact for comparison. Blocks hold
// at most the 4096 frames given to prepare(); one second is eleven full blocks and a last one of
// 2944.
std::vector<float> run(NoiseSuppressorUnit& unit, std::vector<float> samples)
{
    for (std::size_t at = 0; at < samples.size(); at += 4096) {
        float* channels[] = {samples.data() + at};
        unit.process(channels, int(std::min<std::size_t>(4096, samples.size() - at)));
    }
    return samples;
}

TEST(NoiseSuppressorUnitTest, IsFoundByTheVoiceIsolationDescription)
{
    const audio::UnitDescription voice{fourCharCode("aufx"), fourCharCode("vois"), fourCharCode("appl"), 0, 0};
    EXPECT_TRUE(AudioUnitRegistry::contains(voice));
    EXPECT_TRUE(AudioUnitRegistry::instantiate(voice));
    EXPECT_FALSE(AudioUnitRegistry::contains({fourCharCode("aufx"), fourCharCode("nope"), 0, 0, 0}));
    auto unit = AudioUnitRegistry::instantiate(voice);
    EXPECT_TRUE(unit->setParameter(0, 50));
    EXPECT_TRUE(unit->setParameter(1, 0));
    EXPECT_FALSE(unit->setParameter(7, 1));
}

TEST(NoiseSuppressorUnitTest, TheDrySignalComesOutExactlyTheReportedLatencyLate)
{
    NoiseSuppressorUnit unit;
    unit.prepare(1, rate, 4096);
    unit.setParameter(0, 0); // all dry
    const auto latency = int(std::lround(unit.latency() * rate));
    // 960 frames at 48 kHz are 20 ms.
    EXPECT_EQ(latency, 960);
    const auto input = audio::testing::voice(rate, rate, 0.5);
    const auto output = run(unit, input);
    for (int i = 0; i < latency; ++i)
        ASSERT_EQ(output[std::size_t(i)], 0.0f);
    // Equality is exact: with parameter 0 at zero the samples must pass through unchanged, only
    // delayed.
    for (std::size_t i = std::size_t(latency); i < input.size(); ++i)
        ASSERT_EQ(output[i], input[i - std::size_t(latency)]) << i;
}

TEST(NoiseSuppressorUnitTest, LowersTheNoiseBetweenWordsAndKeepsTheVoice)
{
    const int frames = rate * 12;
    const auto voice = audio::testing::voice(frames, rate, 0.5);
    const auto noise = audio::testing::roomNoise(frames, rate, 0.03);
    std::vector<float> mix(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < mix.size(); ++i)
        mix[i] = voice[i] + noise[i];
    NoiseSuppressorUnit unit;
    unit.prepare(1, rate, 4096);
    const auto latency = std::size_t(std::lround(unit.latency() * rate));
    const auto output = run(unit, mix);

    // Pauses (no voice) after the first two seconds, when the noise estimate has settled.
    double noiseIn = 0, noiseOut = 0, voiceEnergy = 0, error = 0;
    // The bound keeps the delayed index inside the output, so the last 960 input frames are not
    // measured.
    for (std::size_t i = 2 * rate; i + latency < mix.size(); ++i) {
        const float out = output[i + latency];
        // The generated voice is exactly zero in its pauses, so there the mix is noise alone.
        if (voice[i] == 0.0f) {
            noiseIn += double(mix[i]) * mix[i];
            noiseOut += double(out) * out;
        }
        voiceEnergy += double(voice[i]) * voice[i];
        // Counts both the noise left over and any damage to the voice, so muting everything would
        // not pass.
        error += double(out - voice[i]) * (out - voice[i]);
    }
    double noiseEnergy = 0;
    for (std::size_t i = 2 * rate; i + latency < mix.size(); ++i)
        noiseEnergy += double(noise[i]) * noise[i];
    // More than 8 dB means the noise power in the pauses falls to less than about a sixth.
    EXPECT_GT(10 * std::log10(noiseIn / noiseOut), 8.0);
    // Closer to the clean voice than the mix was.
    EXPECT_GT(10 * std::log10(voiceEnergy / error), 10 * std::log10(voiceEnergy / noiseEnergy) + 3.0);
}

} // namespace
