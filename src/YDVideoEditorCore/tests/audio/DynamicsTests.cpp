#include "YDVideoEditorCore/audio/Expander.h"
#include "YDVideoEditorCore/audio/LevelDetector.h"
#include "YDVideoEditorCore/audio/NoiseFloorMeter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace YDVideoEditorCore;

namespace {

constexpr int block = 48; // samples per level at 48 kHz

// Constant signals have a known level: 20·log10(value) dB.
std::vector<float> steady(double decibels, int blocks) { return std::vector<float>(std::size_t(blocks * block), float(std::pow(10.0, decibels / 20))); }

std::vector<float> joined(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(LevelDetectorTest, AveragesTheMeanSquareOfTheLastTenBlocks)
{
    LevelDetector detector(2, 48000);
    EXPECT_EQ(detector.tick(), 48);
    // Two channels of one block: 0.5 and 0 → mean square 0.125 over both.
    auto levels = detector.feed({std::vector<float>(48, 0.5f), std::vector<float>(48, 0.0f)});
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_NEAR(levels[0], 10 * std::log10(0.125), 1e-9);
    // Nine more loud blocks, then a silent one: the tenth and later average ten.
    levels = detector.feed({std::vector<float>(9 * 48 + 20, 0.5f), std::vector<float>(9 * 48 + 20, 0.0f)});
    ASSERT_EQ(levels.size(), 9u);
    EXPECT_NEAR(levels.back(), 10 * std::log10(0.125), 1e-9);
    levels = detector.feed({std::vector<float>(28, 0.0f), std::vector<float>(28, 0.0f)});
    ASSERT_EQ(levels.size(), 1u);
    // The block held 20 loud samples of 48: (9 × 0.125 + 20/48 × 0.125) / 10.
    EXPECT_NEAR(levels[0], 10 * std::log10((9 + 20.0 / 48) * 0.125 / 10), 1e-6);
    EXPECT_FALSE(detector.flush());

    LevelDetector perSample(1, 1000);
    EXPECT_EQ(perSample.feed({std::vector<float>(5, 1.0f)}).size(), 5u);
    LevelDetector partial(1, 48000);
    EXPECT_TRUE(partial.feed({std::vector<float>(10, 1.0f)}).empty());
    EXPECT_NEAR(*partial.flush(), 0.0, 1e-9);
    EXPECT_FALSE(partial.flush());
}

TEST(NoiseFloorMeterTest, BinsLevelsInHalfDecibels)
{
    EXPECT_EQ(NoiseFloorMeter::bin(-100), 0);
    EXPECT_EQ(NoiseFloorMeter::bin(-99.6), 0);
    EXPECT_EQ(NoiseFloorMeter::bin(-99.5), 1);
    EXPECT_EQ(NoiseFloorMeter::bin(0), 199);
    EXPECT_EQ(NoiseFloorMeter::bin(6), 199);
    EXPECT_EQ(NoiseFloorMeter::bin(-100.01), NoiseFloorMeter::silent);
    EXPECT_EQ(NoiseFloorMeter::bin(std::nan("")), NoiseFloorMeter::silent);
}

TEST(NoiseFloorMeterTest, EstimatesTheBackgroundFromSpeechOn)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        std::optional<double> floor; // at a loudness of -20
    };
    const Case cases[] = {
        {"silent throughout", std::vector<float>(48000, 0.0f), std::nullopt},
        {"nothing within 20 dB of the loudness", steady(-60.2, 500), std::nullopt},
        // 25th percentile of the quiet blocks above -85 dB; the silence before speech is ignored.
        {"enough background", joined({std::vector<float>(48000, 0.0f), steady(-20.2, 300), steady(-60.2, 300),
                                      steady(-90.2, 100)}),
         -60.25},
        // Fewer than 200 quiet blocks above -85 dB, but 200 quiet ones in all.
        {"quiet but mostly digital", joined({steady(-20.2, 300), steady(-60.2, 150), steady(-90.2, 300)}), -90.25},
        // Fewer than 200 quiet blocks: the 10th percentile of all levels from speech on.
        {"a short talk", joined({steady(-20.2, 300), steady(-50.2, 100)}), -50.25},
    };
    for (const Case& c : cases) {
        NoiseFloorMeter meter(1, 48000);
        for (std::size_t at = 0; at < c.samples.size(); at += 10000)
            meter.add({std::vector<float>(c.samples.begin() + std::ptrdiff_t(at),
                                          c.samples.begin() + std::ptrdiff_t(std::min(at + 10000, c.samples.size())))});
        const auto floor = meter.floor(-20);
        ASSERT_EQ(floor.has_value(), c.floor.has_value()) << c.name;
        if (floor)
            EXPECT_DOUBLE_EQ(*floor, *c.floor) << c.name;
    }
}

// Runs a whole stream through an expander in uneven chunks.
std::vector<float> expand(Expander& expander, const std::vector<float>& input, std::size_t step = 1000)
{
    std::vector<float> output;
    for (std::size_t at = 0; at < input.size(); at += step) {
        const auto chunk = expander.process(
            {std::vector<float>(input.begin() + std::ptrdiff_t(at), input.begin() + std::ptrdiff_t(std::min(at + step, input.size())))});
        output.insert(output.end(), chunk[0].begin(), chunk[0].end());
    }
    const auto rest = expander.flush();
    output.insert(output.end(), rest[0].begin(), rest[0].end());
    return output;
}

TEST(ExpanderTest, PassesSpeechAboveOpenUnchangedTenBlocksBehind)
{
    Expander expander(1, {.open = -30, .closed = -50, .range = 20}, 48000);
    const auto loud = steady(-6, 40);
    const auto first = expander.process({std::vector<float>(loud.begin(), loud.begin() + 1000)});
    EXPECT_EQ(first[0].size(), std::size_t((1000 / block - 10) * block));
    const auto rest = expander.process({std::vector<float>(loud.begin() + 1000, loud.end())});
    const auto flushed = expander.flush();
    std::vector<float> output = first[0];
    output.insert(output.end(), rest[0].begin(), rest[0].end());
    output.insert(output.end(), flushed[0].begin(), flushed[0].end());
    EXPECT_EQ(output, loud); // every gain exactly 1
}

TEST(ExpanderTest, HoldsThenClosesSlowlyAndOpensAheadOfABurst)
{
    const Expander::Curve curve{.open = -30, .closed = -50, .range = 20};
    // Background, a burst of speech, background again, a partial last block.
    const auto input = joined({steady(-60, 100), steady(-6, 100), steady(-60, 300), steady(-60, 0), std::vector<float>(7, 0.001f)});
    Expander expander(1, curve, 48000);
    const auto output = expand(expander, input, 777);
    ASSERT_EQ(output.size(), input.size());
    const auto gainAtEndOf = [&](int b) { return output[std::size_t(b * block + block - 1)] / input[std::size_t(b * block + block - 1)]; };
    const auto decibels = [&](int b) { return 20 * std::log10(gainAtEndOf(b)); };

    // Closing from the start: range / 100 per block.
    EXPECT_NEAR(decibels(49), -10.0, 1e-4);
    // The look-ahead sees the burst (block 100) while emitting block 90, and the gain is
    // fully open five blocks later, before the burst begins.
    EXPECT_NEAR(decibels(89), -18.0, 1e-4);
    EXPECT_NEAR(decibels(90), -14.0, 1e-4);
    EXPECT_LT(gainAtEndOf(93), 1.0f);
    for (int b = 94; b < 239; ++b)
        ASSERT_EQ(gainAtEndOf(b), 1.0f) << b;
    // The burst's last block (199) leaves the 10 ms average at block 209, so the last
    // open level is block 208's; it leaves the 30-block hold at 239, and closing takes
    // 100 blocks.
    EXPECT_NEAR(decibels(239), -0.2, 1e-4);
    EXPECT_NEAR(decibels(288), -10.0, 1e-3);
    EXPECT_NEAR(decibels(338), -20.0, 1e-3);
    EXPECT_NEAR(decibels(450), -20.0, 1e-3);
    // Within a block the gain ramps linearly to its new value.
    const float before = gainAtEndOf(89);
    const float after = gainAtEndOf(90);
    const float mid = output[std::size_t(90 * block + 23)] / input[std::size_t(90 * block + 23)];
    EXPECT_NEAR(mid, before + 24 * (after - before) / 48, 1e-5);
}

} // namespace
