#include "YDVideoEditorCore/audio/PeakLimiter.h"

#include "platform/audio/testing/TestAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace YDVideoEditorCore;

namespace {

// Runs a whole stream through a limiter in uneven chunks.
AudioChunk limit(PeakLimiter& limiter, const AudioChunk& input, std::size_t step = 3001)
{
    AudioChunk output(input.size());
    const auto append = [&](const AudioChunk& chunk) {
        for (std::size_t c = 0; c < output.size(); ++c)
            output[c].insert(output[c].end(), chunk[c].begin(), chunk[c].end());
    };
    for (std::size_t at = 0; at < frameCount(input); at += step) {
        AudioChunk chunk;
        for (const auto& channel : input)
            chunk.emplace_back(channel.begin() + std::ptrdiff_t(at),
                               channel.begin() + std::ptrdiff_t(std::min(at + step, channel.size())));
        append(limiter.process(chunk));
    }
    append(limiter.flush());
    return output;
}

// The largest magnitude of a signal evaluated 16 times per sample by band-limited
// interpolation over ±32 samples: a finer look than the limiter's own.
double truePeak(const std::vector<float>& x)
{
    double peak = 0;
    for (std::size_t i = 32; i + 33 < x.size(); ++i) {
        for (int phase = 0; phase < 16; ++phase) {
            const double t = phase / 16.0;
            double sum = 0;
            for (int k = -32; k <= 32; ++k) {
                const double d = t - k;
                const double sinc = d == 0 ? 1 : std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
                const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * d / 33);
                sum += x[std::size_t(std::ptrdiff_t(i) + k)] * sinc * window;
            }
            peak = std::max(peak, std::fabs(sum));
        }
    }
    return peak;
}

TEST(PeakLimiterTest, TheInterpolatorIsNormalisedAndSymmetric)
{
    const auto& interpolator = PeakLimiter::interpolator();
    for (const auto& phase : interpolator.phases) {
        float sum = 0;
        for (float tap : phase)
            sum += tap;
        EXPECT_NEAR(sum, 1.0f, 1e-6);
    }
    for (int k = 0; k < 12; ++k) {
        EXPECT_FLOAT_EQ(interpolator.phases[1][std::size_t(k)], interpolator.phases[1][std::size_t(11 - k)]);
        EXPECT_FLOAT_EQ(interpolator.phases[2][std::size_t(k)], interpolator.phases[0][std::size_t(11 - k)]);
    }
    EXPECT_NEAR(interpolator.worstCaseGain, 1.8625, 0.01);
    PeakLimiter limiter(1, 1.0f);
    EXPECT_FLOAT_EQ(limiter.ceiling(), 0.8413951f);
}

TEST(PeakLimiterTest, BelowSafeItOnlyAppliesTheGainTwoHundredFiftySamplesLate)
{
    PeakLimiter limiter(2, 2.0f);
    const float quiet = limiter.safe() * 0.99f;
    const auto left = audio::testing::sine(1000, quiet, 10'000, 48000);
    const auto right = audio::testing::sine(300, quiet, 10'000, 48000);
    const auto first = limiter.process({left, right});
    EXPECT_EQ(first[0].size(), 10'000u - 250u);
    const auto rest = limiter.flush();
    EXPECT_EQ(first[0].size() + rest[0].size(), 10'000u);
    for (std::size_t i = 0; i < first[0].size(); ++i) {
        ASSERT_EQ(first[0][i], left[i] * 2.0f) << i;
        ASSERT_EQ(first[1][i], right[i] * 2.0f) << i;
    }
    EXPECT_EQ(rest[0].back(), left.back() * 2.0f);
    // A second flush gives empty channels.
    const auto again = limiter.flush();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_TRUE(again[0].empty());
}

TEST(PeakLimiterTest, HoldsASingleFullScaleSampleAtTheCeilingWithRampAndRelease)
{
    std::vector<float> input(20'000, 0.0f);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = 0.01f;
    input[10'000] = 1.0f;
    PeakLimiter limiter(1, 1.0f);
    const auto output = limit(limiter, {input})[0];
    ASSERT_EQ(output.size(), input.size());
    std::vector<double> gain(input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
        gain[i] = double(output[i]) / input[i];
    EXPECT_LE(output[10'000], limiter.ceiling());
    EXPECT_NEAR(gain[10'000], limiter.ceiling(), 1e-4);
    // Untouched well before; falling over the 240 samples before the peak.
    EXPECT_DOUBLE_EQ(gain[9'700], 1.0);
    EXPECT_GT(gain[9'770], gain[9'880]);
    EXPECT_GT(gain[9'880], gain[9'990]);
    // Recovering afterwards: an 80 ms time constant (3840 samples).
    const double dip = 1 - gain[10'010];
    EXPECT_NEAR((1 - gain[10'010 + 3840]) / dip, std::exp(-1.0), 0.02);
    EXPECT_LT(gain[10'010], gain[11'000]);
}

TEST(PeakLimiterTest, CatchesOversBetweenSamples)
{
    // A quarter of the sample rate, 45° off: every sample sits at 0.707 of the peak, so
    // the samples stay under the ceiling while the waveform peaks at 0.99.
    std::vector<float> tone(48'000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.99 * std::sin(std::numbers::pi / 2 * double(i) + std::numbers::pi / 4));
    PeakLimiter limiter(1, 1.0f);
    ASSERT_GT(truePeak(tone), 0.95);
    float samplePeak = 0;
    for (float s : tone)
        samplePeak = std::max(samplePeak, std::fabs(s));
    ASSERT_LT(samplePeak, limiter.ceiling());
    const auto output = limit(limiter, {tone})[0];
    EXPECT_LE(truePeak(std::vector<float>(output.begin() + 2000, output.end() - 2000)), limiter.ceiling() * 1.005);
}

TEST(PeakLimiterTest, AGainThatOverdrivesMusicIsHeldAtTheCeiling)
{
    const auto music = audio::testing::voice(96'000, 48000, 0.5);
    PeakLimiter limiter(1, 4.0f); // +12 dB: peaks at 2.0 before limiting
    const auto output = limit(limiter, {music}, 4096)[0];
    ASSERT_EQ(output.size(), music.size());
    EXPECT_LE(truePeak(output), limiter.ceiling() * 1.005);
}

TEST(PeakLimiterTest, AStreamShorterThanTheHistoryComesOutWhole)
{
    PeakLimiter limiter(1, 1.0f);
    const std::vector<float> input{0.1f, -0.2f, 0.3f, 0.9f, -1.0f};
    EXPECT_TRUE(limiter.process({input})[0].empty());
    const auto output = limiter.flush()[0];
    ASSERT_EQ(output.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
        EXPECT_LE(std::fabs(output[i]), limiter.ceiling() + 1e-6f);
    EXPECT_EQ(output[0], input[0] * (output[0] / input[0]));
    PeakLimiter empty(2, 1.0f);
    const auto nothing = empty.flush();
    ASSERT_EQ(nothing.size(), 2u);
    EXPECT_TRUE(nothing[0].empty());
    EXPECT_EQ(empty.process({}).size(), 2u);
}

} // namespace
