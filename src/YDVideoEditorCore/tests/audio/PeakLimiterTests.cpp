#include "YDVideoEditorCore/audio/PeakLimiter.h"

#include "platform/audio/testing/TestAudio.h"

#include "EbuSignals.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ebur128.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <string>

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
// interpolation over ±32 samples: a finer look than the limiter's own. Windows whose
// samples are too small to beat the largest point so far are skipped.
double truePeak(const std::vector<float>& x)
{
    constexpr int reach = 32;
    constexpr int phases = 16;
    static const auto table = [] {
        std::array<std::array<double, 2 * reach + 1>, phases> built{};
        for (int phase = 0; phase < phases; ++phase)
            for (int k = -reach; k <= reach; ++k) {
                const double d = phase / double(phases) - k;
                const double sinc = d == 0 ? 1 : std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
                built[std::size_t(phase)][std::size_t(k + reach)] = sinc * (0.5 + 0.5 * std::cos(std::numbers::pi * d / 33));
            }
        return built;
    }();
    static const double bound = [] {
        double largest = 0;
        for (const auto& phase : table) {
            double sum = 0;
            for (double tap : phase)
                sum += std::fabs(tap);
            largest = std::max(largest, sum);
        }
        return largest;
    }();
    double peak = 0;
    for (std::size_t i = reach; i + reach + 1 < x.size(); ++i) {
        float window = 0;
        for (std::size_t k = i - reach; k <= i + reach; ++k)
            window = std::max(window, std::fabs(x[k]));
        if (window * bound <= peak)
            continue;
        for (const auto& phase : table) {
            double sum = 0;
            for (std::size_t k = 0; k < phase.size(); ++k)
                sum += x[i - reach + k] * phase[k];
            peak = std::max(peak, std::fabs(sum));
        }
    }
    return peak;
}

double decibels(double linear) { return 20 * std::log10(linear); }

// The true peak over all channels in dBTP: by the fine look above, and by libebur128.
double finePeak(const AudioChunk& audio)
{
    double peak = 0;
    for (const auto& channel : audio)
        peak = std::max(peak, truePeak(channel));
    return decibels(peak);
}

double referencePeak(const AudioChunk& audio)
{
    const auto channels = unsigned(audio.size());
    ebur128_state* state = ebur128_init(channels, 48000, EBUR128_MODE_TRUE_PEAK);
    const std::vector<float> interleaved = ebu::interleave(audio);
    ebur128_add_frames_float(state, interleaved.data(), frameCount(audio));
    double peak = 0;
    for (unsigned c = 0; c < channels; ++c) {
        double value = 0;
        ebur128_true_peak(state, c, &value);
        peak = std::max(peak, value);
    }
    ebur128_destroy(&state);
    return decibels(peak);
}

// The limiter's ceiling and the tolerance a finer measurement of its output is held to.
constexpr double ceilingDB = -1.5;
constexpr double toleranceDB = 0.1;

TEST(PeakLimiterTest, TheInterpolatorIsNormalisedAndSymmetric)
{
    const auto& interpolator = PeakLimiter::interpolator();
    constexpr auto taps = std::size_t(PeakLimiter::taps);
    const auto& phases = interpolator.phases;
    for (std::size_t j = 0; j < phases.size(); ++j) {
        float sum = 0;
        for (float tap : phases[j])
            sum += tap;
        EXPECT_NEAR(sum, 1.0f, 1e-6) << j;
        // The point j/8 after sample 31 mirrors the point j/8 before sample 32.
        for (std::size_t k = 0; k < taps; ++k)
            ASSERT_FLOAT_EQ(phases[j][k], phases[phases.size() - 1 - j][taps - 1 - k]) << j << " " << k;
    }
    for (std::size_t k = 0; k < taps; ++k) {
        EXPECT_EQ(interpolator.lanes[k][0], phases[0][k]);
        EXPECT_EQ(interpolator.lanes[k][7], k == taps / 2 - 1 ? 1.0f : 0.0f);
    }
    EXPECT_GT(interpolator.worstCaseGain, 1.0f);
    PeakLimiter limiter(1, 1.0f);
    EXPECT_FLOAT_EQ(limiter.ceiling(), 0.8413951f);
}

TEST(PeakLimiterTest, BelowSafeItOnlyAppliesTheGainItsDelayLate)
{
    PeakLimiter limiter(2, 2.0f);
    const float quiet = limiter.safe() * 0.99f;
    const auto left = audio::testing::sine(1000, quiet, 10'000, 48000);
    const auto right = audio::testing::sine(300, quiet, 10'000, 48000);
    const auto first = limiter.process({left, right});
    EXPECT_EQ(first[0].size(), 10'000u - std::size_t(PeakLimiter::delay));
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
    // Held the margin under the ceiling.
    EXPECT_NEAR(decibels(gain[10'000]), ceilingDB - PeakLimiter::margin, 1e-3);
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
    EXPECT_LE(decibels(truePeak(std::vector<float>(output.begin() + 2000, output.end() - 2000))), ceilingDB + toleranceDB);
}

TEST(PeakLimiterTest, AGainThatOverdrivesMusicIsHeldAtTheCeiling)
{
    const auto music = audio::testing::voice(96'000, 48000, 0.5);
    PeakLimiter limiter(1, 4.0f); // +12 dB: peaks at 2.0 before limiting
    const auto output = limit(limiter, {music}, 4096)[0];
    ASSERT_EQ(output.size(), music.size());
    EXPECT_LE(decibels(truePeak(output)), ceilingDB + toleranceDB);
}

// The EBU true-peak signals: read as published by the fine look, then limited at unity
// gain and pushed +6 dB: both the fine look and libebur128 find the result within a
// tenth of a dB of the ceiling.
TEST(PeakLimiterTest, HoldsTheEbuTruePeakSignalsUnderTheCeilingByAFinerMeasurement)
{
    for (const auto& signal : ebu::truePeakSignals(truePeak)) {
        const double expected = signal.expected;
        EXPECT_NEAR(finePeak(signal.audio), expected, 0.05) << signal.number;
        for (const float gain : {1.0f, 2.0f}) {
            PeakLimiter limiter(2, gain);
            const auto output = limit(limiter, signal.audio);
            ASSERT_EQ(frameCount(output), frameCount(signal.audio));
            const double wanted = std::min(ceilingDB, expected + decibels(gain));
            const double fine = finePeak(output);
            EXPECT_LE(fine, ceilingDB + toleranceDB) << signal.number << " at " << gain;
            EXPECT_LE(referencePeak(output), ceilingDB + toleranceDB) << signal.number << " at " << gain;
            // Not limited much further than needed either.
            EXPECT_GE(fine, wanted - 0.5) << signal.number << " at " << gain;
        }
    }
}

TEST(PeakLimiterTest, HoldsNoiseClicksAndClippedTonesUnderTheCeilingByAFinerMeasurement)
{
    struct Case {
        std::string name;
        AudioChunk audio;
        float gain;
    };
    std::vector<Case> cases;
    std::mt19937 random(9);
    std::normal_distribution<double> normal(0, 0.3);
    for (int seed = 0; seed < 3; ++seed) {
        AudioChunk noise(2, std::vector<float>(12'000));
        for (auto& channel : noise)
            for (float& sample : channel)
                sample = float(std::clamp(normal(random), -1.0, 1.0));
        cases.push_back({"white noise +6 dB, " + std::to_string(seed), std::move(noise), 2.0f});
    }
    std::vector<float> clicks(24'000, 0.0f);
    for (std::size_t at = 1000; at + 8 < clicks.size(); at += 3001) {
        clicks[at] = 1.0f;
        clicks[at + 1] = -1.0f; // a full-scale step: rings far above the samples
        clicks[at + 7] = 0.8f;
    }
    cases.push_back({"clicks", {clicks, clicks}, 1.0f});
    cases.push_back({"clicks +6 dB", {clicks, clicks}, 2.0f});
    for (const double frequency : {997.0, 5001.0, 11025.0}) {
        std::vector<float> clipped(24'000);
        for (std::size_t i = 0; i < clipped.size(); ++i)
            clipped[i] = float(std::clamp(2.0 * std::sin(2 * std::numbers::pi * frequency * double(i) / 48000 + 0.3), -1.0, 1.0));
        cases.push_back({"clipped " + std::to_string(int(frequency)) + " Hz", {clipped, clipped}, 1.0f});
    }
    for (const auto& c : cases) {
        PeakLimiter limiter(2, c.gain);
        const auto output = limit(limiter, c.audio);
        const double fine = finePeak(output);
        EXPECT_LE(fine, ceilingDB + toleranceDB) << c.name;
        EXPECT_LE(referencePeak(output), ceilingDB + toleranceDB) << c.name;
        EXPECT_GE(fine, ceilingDB - 0.5) << c.name;
    }
}

// FFmpeg's own true-peak meter (the ebur128 filter, which reads to a tenth of a dB)
// agrees: limited noise and the 0 dBTP signals read at most a tenth over the ceiling.
TEST(PeakLimiterTest, FfmpegsTruePeakMeterFindsTheCeilingHeld)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto ffmpegPeak = [&](const AudioChunk& audio) -> std::optional<double> {
        const QString path = folder.filePath(QStringLiteral("limited.wav"));
        audio::testing::writeTestAudio(path, {.sampleRate = 48000, .channels = audio});
        QProcess process;
        process.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-nostats", "-i", path, "-af", "ebur128=peak=true",
                                                 "-f", "null", "-"});
        if (!process.waitForFinished(60000))
            return std::nullopt;
        const QString log = QString::fromUtf8(process.readAllStandardError());
        const auto match = QRegularExpression(QStringLiteral(R"(True peak:\s*Peak:\s*(-?[0-9.]+) dBFS)")).match(log);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toDouble();
    };
    std::vector<std::pair<std::string, AudioChunk>> inputs;
    std::mt19937 random(5);
    std::normal_distribution<double> normal(0, 0.3);
    AudioChunk noise(2, std::vector<float>(48'000));
    for (auto& channel : noise)
        for (float& sample : channel)
            sample = float(std::clamp(normal(random), -1.0, 1.0));
    inputs.emplace_back("white noise", std::move(noise));
    for (auto& signal : ebu::truePeakSignals(truePeak))
        if (signal.number >= 20)
            inputs.emplace_back("signal " + std::to_string(signal.number), std::move(signal.audio));
    for (const auto& [name, audio] : inputs) {
        PeakLimiter limiter(2, 2.0f);
        const auto peak = ffmpegPeak(limit(limiter, audio));
        ASSERT_TRUE(peak) << name;
        EXPECT_LE(*peak, ceilingDB + toleranceDB) << name;
    }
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
