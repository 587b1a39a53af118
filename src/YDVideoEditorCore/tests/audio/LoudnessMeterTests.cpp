#include "YDVideoEditorCore/audio/LoudnessMeter.h"

#include "platform/audio/testing/TestAudio.h"
#include "EbuSignals.h"

#include <gtest/gtest.h>

#include <ebur128.h>

#include <cmath>
#include <random>

using namespace YDVideoEditorCore;
using audio::testing::sine;

namespace {

constexpr int kMeterRate = 48000;

std::optional<double> measure(const AudioChunk& audio, std::size_t step = 65536)
{
    auto meter = LoudnessMeter::make(int(audio.size()), kMeterRate);
    for (std::size_t at = 0; at < frameCount(audio); at += step) {
        AudioChunk chunk;
        for (const auto& channel : audio)
            chunk.emplace_back(channel.begin() + std::ptrdiff_t(at),
                               channel.begin() + std::ptrdiff_t(std::min(at + step, channel.size())));
        meter->add(chunk);
    }
    return meter->integrated();
}

// The reference: libebur128 on the same samples, a mono channel counting twice.
std::optional<double> reference(const AudioChunk& audio)
{
    const auto channels = unsigned(audio.size());
    ebur128_state* state = ebur128_init(channels, kMeterRate, EBUR128_MODE_I);
    if (channels == 1)
        ebur128_set_channel(state, 0, EBUR128_DUAL_MONO);
    const std::vector<float> interleaved = ebu::interleave(audio);
    ebur128_add_frames_float(state, interleaved.data(), frameCount(audio));
    double loudness = 0;
    ebur128_loudness_global(state, &loudness);
    ebur128_destroy(&state);
    if (!std::isfinite(loudness))
        return std::nullopt;
    return loudness;
}

// Speech-like noise bursts: half-second bursts of filtered noise at varying levels
// with pauses between them.
std::vector<float> noiseBursts(int seconds)
{
    std::mt19937 random(3);
    std::normal_distribution<double> normal(0, 1);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::vector<float> out(std::size_t(seconds * kMeterRate), 0.0f);
    double low = 0;
    for (std::size_t at = 0; at < out.size();) {
        const auto burst = std::size_t(kMeterRate * (0.2 + 0.5 * uniform(random)));
        const double level = 0.05 + 0.3 * uniform(random);
        for (std::size_t i = 0; i < burst && at < out.size(); ++i, ++at) {
            low = 0.9 * low + 0.1 * normal(random);
            out[at] = float(level * low * std::sin(3.14159 * double(i) / double(burst)));
        }
        at += std::size_t(kMeterRate * 0.3 * uniform(random));
    }
    return out;
}

TEST(LoudnessMeterTest, A997HzSineAtMinus20dBFSReadsMinus20LUFSInStereoAndMono)
{
    const auto tone = sine(997, 0.1, kMeterRate * 10, kMeterRate);
    EXPECT_NEAR(*measure({tone, tone}), -20.0, 0.1);
    EXPECT_NEAR(*measure({tone}), -20.0, 0.1); // its one channel counts twice
    EXPECT_NEAR(*measure({tone, tone}, 1000), -20.0, 0.1); // however it is chunked
}

TEST(LoudnessMeterTest, AgreesWithTheReferenceMeterWithinATenthOfALoudnessUnit)
{
    struct Case {
        const char* name;
        AudioChunk audio;
    };
    const auto bursts = noiseBursts(60);
    std::vector<float> rising(std::size_t(kMeterRate * 20));
    for (std::size_t i = 0; i < rising.size(); ++i)
        rising[i] = float(std::pow(10.0, (-60 + 55 * double(i) / double(rising.size())) / 20)
                          * std::sin(2 * 3.141592653589793 * 440 * double(i) / kMeterRate));
    const Case cases[] = {
        {"tone", {sine(997, 0.1, kMeterRate * 10, kMeterRate), sine(997, 0.1, kMeterRate * 10, kMeterRate)}},
        {"low tone", {sine(60, 0.5, kMeterRate * 10, kMeterRate)}},
        {"noise bursts", {bursts}},
        {"noise bursts, stereo", {bursts, std::vector<float>(bursts.rbegin(), bursts.rend())}},
        {"rising through the gates", {rising}},
    };
    for (const Case& c : cases) {
        const auto ours = measure(c.audio);
        const auto theirs = reference(c.audio);
        ASSERT_TRUE(ours && theirs) << c.name;
        EXPECT_NEAR(*ours, *theirs, 0.1) << c.name;
    }
    // Both find nothing to measure in silence.
    EXPECT_FALSE(measure({std::vector<float>(kMeterRate * 5, 0.0f)}));
    EXPECT_FALSE(reference({std::vector<float>(kMeterRate * 5, 0.0f)}));
}

TEST(LoudnessMeterTest, ReadsTheEbuLoudnessSignalsAsPublishedAndAsTheReferenceDoes)
{
    for (const auto& signal : ebu::loudnessSignals()) {
        const auto ours = measure(signal.audio);
        const auto theirs = reference(signal.audio);
        ASSERT_TRUE(ours && theirs) << signal.number;
        EXPECT_NEAR(*ours, signal.expected, 0.1) << signal.number;
        EXPECT_NEAR(*ours, *theirs, 0.1) << signal.number;
    }
}

TEST(LoudnessMeterTest, WeighsEachChannelByItsPlaceInTheLayout)
{
    using enum LoudnessMeter::Channel;
    const auto tone = sine(997, 0.1, kMeterRate * 5, kMeterRate);
    const std::vector<float> silence(tone.size(), 0.0f);
    const auto measureWith = [](std::vector<LoudnessMeter::Channel> layout, const AudioChunk& audio) {
        auto meter = LoudnessMeter::make(std::move(layout), kMeterRate);
        meter->add(audio);
        return *meter->integrated();
    };
    const double front = measureWith({left, right}, {tone, silence});
    // A surround channel counts +1.5 dB (1.41), the centre as the front, the
    // low-frequency channel not at all.
    EXPECT_NEAR(measureWith({left, right, centre, lowFrequency, surround, surround},
                            {silence, silence, silence, silence, tone, silence}) - front,
                10 * std::log10(1.41), 0.01);
    EXPECT_NEAR(measureWith({left, right, centre}, {silence, silence, tone}), front, 0.01);
    EXPECT_NEAR(measureWith({left, right, centre, lowFrequency, surround, surround},
                            {tone, silence, silence, tone, silence, silence}),
                front, 0.01);
    // A count alone implies the usual layouts.
    EXPECT_EQ(LoudnessMeter::layout(1), (std::vector{mono}));
    EXPECT_EQ(LoudnessMeter::layout(2), (std::vector{left, right}));
    EXPECT_EQ(LoudnessMeter::layout(5), (std::vector{left, right, centre, surround, surround}));
    EXPECT_EQ(LoudnessMeter::layout(6), (std::vector{left, right, centre, lowFrequency, surround, surround}));
    EXPECT_EQ(LoudnessMeter::layout(8).back(), surround);
    EXPECT_TRUE(LoudnessMeter::layout(0).empty());
    EXPECT_FALSE(LoudnessMeter::make(std::vector<LoudnessMeter::Channel>{}, kMeterRate));
    // Six channels as files carry 5.1 agree with the reference meter's own map.
    const AudioChunk surroundSound{tone, tone, tone, sine(60, 0.5, kMeterRate * 5, kMeterRate), tone, tone};
    EXPECT_NEAR(*measure(surroundSound), *reference(surroundSound), 0.1);
}

TEST(LoudnessMeterTest, GatesTheQuietOut)
{
    // Below -70 LUFS throughout: nothing passes the absolute gate.
    EXPECT_FALSE(measure({sine(997, 0.0001, kMeterRate * 5, kMeterRate)}));
    // Ten seconds of speech at -20 LUFS and a hundred of background at -50: the
    // background falls under the relative gate.
    auto talk = noiseBursts(10);
    const double scale = std::pow(10.0, (-20 - *measure({talk})) / 20);
    for (float& sample : talk)
        sample = float(sample * scale);
    auto background = sine(997, 0.1 * std::pow(10.0, -30.0 / 20), kMeterRate * 100, kMeterRate);
    talk.insert(talk.end(), background.begin(), background.end());
    EXPECT_NEAR(*measure({talk}), -20.0, 0.5);
}

TEST(LoudnessMeterTest, MeasuresShortFilesFromWhatItHas)
{
    // 250 ms: two parts per channel and one block from their mean.
    const auto quarter = sine(997, 0.1, kMeterRate / 4, kMeterRate);
    const auto measured = measure({quarter, quarter});
    ASSERT_TRUE(measured);
    EXPECT_NEAR(*measured, -20.0, 0.3);
    // Under 100 ms: its pending samples alone.
    EXPECT_TRUE(measure({sine(997, 0.1, kMeterRate / 20, kMeterRate)}));
    EXPECT_FALSE(LoudnessMeter::make(0, kMeterRate));
    EXPECT_FALSE(LoudnessMeter::make(1, 0));
    EXPECT_FALSE(LoudnessMeter::make(1, kMeterRate)->integrated()); // no frames
}

} // namespace
