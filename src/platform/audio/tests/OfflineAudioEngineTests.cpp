/*
 * Drives the offline engine by hand, block by block, and measures the high-pass filter's gain with
 * sine tones. In the engine tests a player node queues chunks and the engine pulls them into a
 * caller's buffer; manual rendering has to be enabled before start(), and the player gives sound
 * only after play(). The filter is tested on its own, without an engine.
 */
#include "platform/audio/AudioPlayerNode.h"
#include "platform/audio/HighPassFilterUnit.h"
#include "platform/audio/OfflineAudioEngine.h"
#include "platform/audio/testing/TestAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using audio::AudioPlayerNode;
using audio::HighPassFilterUnit;
using audio::OfflineAudioEngine;
using audio::PCMBuffer;

namespace {

TEST(OfflineAudioEngineTest, RendersScheduledChunksBackToBackThenSilence)
{
    auto player = std::make_shared<AudioPlayerNode>(2);
    OfflineAudioEngine engine(player);
    engine.enableManualRenderingMode({.channels = 2, .sampleRate = 48000}, 4);
    engine.start();
    std::vector<float> ramp(6);
    std::iota(ramp.begin(), ramp.end(), 1.0f);
    // Chunks of three frames against blocks of four make the first audible block cross from one
    // chunk into the next.
    player->scheduleChunk({std::vector<float>(ramp.begin(), ramp.begin() + 3), std::vector<float>(3, -1.0f)});
    player->scheduleChunk({std::vector<float>(ramp.begin() + 3, ramp.end()), std::vector<float>(3, -2.0f)});
    EXPECT_EQ(player->scheduledFrames(), 6);

    PCMBuffer out(2, 4);
    // Not playing yet: silence, and the time still moves.
    ASSERT_EQ(engine.renderOffline(2, out), OfflineAudioEngine::RenderStatus::success);
    EXPECT_EQ(out.channels[0][0], 0.0f);
    // The two silent frames before this took nothing from the queue, so the next block begins with
    // the ramp's first sample.
    player->play();
    ASSERT_EQ(engine.renderOffline(4, out), OfflineAudioEngine::RenderStatus::success);
    EXPECT_EQ(std::vector<float>(out.channels[0].begin(), out.channels[0].begin() + 4),
              (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<float>(out.channels[1].begin(), out.channels[1].begin() + 4),
              (std::vector<float>{-1, -1, -1, -2}));
    ASSERT_EQ(engine.renderOffline(4, out), OfflineAudioEngine::RenderStatus::success);
    EXPECT_EQ(std::vector<float>(out.channels[0].begin(), out.channels[0].begin() + 4),
              (std::vector<float>{5, 6, 0, 0}));
    // 2 + 4 + 4 frames: silence counts towards the time just as sound does.
    EXPECT_EQ(engine.manualRenderingSampleTime(), 10);

    // More than a block, or a buffer too small, is an error; so is rendering stopped.
    EXPECT_EQ(engine.renderOffline(5, out), OfflineAudioEngine::RenderStatus::error);
    // Three frames are within the block limit of four, so it is the buffer's room for two that
    // makes this render fail.
    PCMBuffer small(2, 2);
    EXPECT_EQ(engine.renderOffline(3, small), OfflineAudioEngine::RenderStatus::error);
    engine.stop();
    EXPECT_EQ(engine.renderOffline(1, out), OfflineAudioEngine::RenderStatus::error);
}

TEST(OfflineAudioEngineTest, RefusesChunksAndFormatsThatDoNotFit)
{
    auto player = std::make_shared<AudioPlayerNode>(1);
    EXPECT_THROW(player->scheduleChunk({}), audio::AudioEngineError);
    EXPECT_THROW(player->scheduleChunk({std::vector<float>()}), audio::AudioEngineError);
    EXPECT_THROW(player->scheduleChunk({std::vector<float>(2), std::vector<float>(2)}), audio::AudioEngineError);
    OfflineAudioEngine engine(player);
    // No rendering format has been set yet.
    EXPECT_THROW(engine.start(), audio::AudioEngineError);
    EXPECT_THROW(engine.enableManualRenderingMode({.channels = 0}, 4096), audio::AudioEngineError);
    engine.enableManualRenderingMode({.channels = 2}, 4096);
    // The player has one channel and the format two, a mismatch reported at start() and not when
    // the mode is enabled.
    EXPECT_THROW(engine.start(), audio::AudioEngineError);
}

// The steady-state gain in dB of the high-pass at a frequency.
double gainAt(double frequency)
{
    HighPassFilterUnit filter(80.0);
    // The tone goes through in a single call, so the filter is prepared for a block of all four
    // seconds.
    filter.prepare(1, 48000, 48000 * 4);
    auto tone = audio::testing::sine(frequency, 0.5, 48000 * 4, 48000);
    float* channels[] = {tone.data()};
    filter.process(channels, int(tone.size()));
    double in = 0, out = 0;
    // process() overwrote the tone, so the input is generated again for the comparison.
    const auto reference = audio::testing::sine(frequency, 0.5, 48000 * 4, 48000);
    // Leaves out the first two seconds, where the filter's response to the tone's onset would blur
    // the steady gain.
    for (std::size_t i = 48000 * 2; i < tone.size(); ++i) {
        in += double(reference[i]) * reference[i];
        out += double(tone[i]) * tone[i];
    }
    // These are sums of squares, a power ratio, hence 10 and not 20 times the logarithm.
    return 10 * std::log10(out / in);
}

TEST(HighPassFilterUnitTest, IsASecondOrderButterworthAt80Hz)
{
    EXPECT_NEAR(gainAt(80), -3.01, 0.05);     // the cut-off
    // With f = 40 and fc = 80 the formula gives 1 / (1 + 16) = 1/17, or -12.3 dB; at 20 Hz it
    // gives 1/257, or -24.1 dB.
    EXPECT_NEAR(gainAt(40), -12.3, 0.2);      // |H|² = f⁴ / (f⁴ + fc⁴)
    EXPECT_NEAR(gainAt(20), -24.1, 0.3);      // 12 dB per octave
    // Far above the cut-off the loss is under a thousandth of a decibel, so the passband must stay
    // flat.
    EXPECT_NEAR(gainAt(1000), 0.0, 0.01);
}

} // namespace
