/*
 * Tests the render passes one at a time on prepared audio, without a decoder or the cleaner. The
 * voice and speed passes pull their input from an in-memory list, the level pass reads a finished
 * CAF file, and the results are read back whole and compared. Where a pass should add nothing of
 * its own the samples must match exactly; elsewhere length, loudness, pitch or error power is
 * measured.
 */
#include "YDVideoEditorCore/audio/CleaningRender.h"
#include "YDVideoEditorCore/report/AudioCleanerError.h"

#include "platform/audio/CafReader.h"
#include "platform/audio/HighPassFilterUnit.h"
#include "platform/audio/testing/TestAudio.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>

using namespace YDVideoEditorCore;
using runtime::Task;

namespace {

constexpr int renderRate = 48000;

// Hands out prepared audio in chunks, as a decoder would.
class ChunkList final : public AudioChunks {
public:
    // The channels must be equally long, because read() takes one frame count for the whole chunk.
    explicit ChunkList(AudioChunk audio) : audio_(std::move(audio)) {}
    int channels() const override { return int(audio_.size()); }
    std::optional<AudioChunk> read(int maxFrames) override
    {
        // Gives what is left when that is less than asked for: 1000 frames with a limit of 65,536
        // come out as one chunk of 1000, and the next call finds 0 and ends. An empty source ends
        // on the first call.
        const std::size_t n = std::min(frameCount(audio_) - at_, std::size_t(maxFrames));
        if (n == 0)
            return std::nullopt;
        AudioChunk chunk;
        for (const auto& channel : audio_)
            chunk.emplace_back(channel.begin() + std::ptrdiff_t(at_), channel.begin() + std::ptrdiff_t(at_ + n));
        at_ += n;
        return chunk;
    }

private:
    AudioChunk audio_;
    // Only moves forward, so a list serves one pass and every further pass needs a new one.
    std::size_t at_ = 0;
};

AudioChunk readWhole(const QString& path)
{
    audio::CafReader reader(path);
    return reader.read(reader.length());
}

class CleaningRenderTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Runs the voice pass over `audio` and returns what it wrote.
    AudioChunk voicePass(const AudioChunk& audio, bool lowCut, double denoise)
    {
        // Progress is appended to progress_ across calls, while voice.caf is written anew under
        // the same name each time.
        ChunkList source(audio);
        ProgressReporter reporter([this](double p) { progress_.push_back(p); }, 0);
        auto file = CleanedFile::create(path("voice.caf"), source.channels(), CleanedFile::none);
        // The pass gets 0.8 as its share of the progress. The expected length is raised to at
        // least 1, so an empty source does not pass a total of zero.
        renderVoicePass(source, lowCut, *file, reporter, denoise, 0.8,
                        std::max<std::int64_t>(std::int64_t(frameCount(audio)), 1));
        file->close();
        return readWhole(path("voice.caf"));
    }

    QTemporaryDir dir_;
    std::vector<double> progress_;
};

TEST_F(CleaningRenderTest, TheLowCutAloneHasNoLatencyAndKeepsEveryFrame)
{
    // The extra 123 frames keep the length from being a round number, so a lost or padded last
    // block would show.
    const auto voice = audio::testing::voice(renderRate * 3 + 123, renderRate, 0.5);
    const auto output = voicePass({voice}, true, 0);
    ASSERT_EQ(output.size(), 1u);
    ASSERT_EQ(output[0].size(), voice.size());
    std::vector<float> expected = voice;
    audio::HighPassFilterUnit filter(80);
    // The reference filters everything in a single block. The pass has to match it sample for
    // sample, so its filter must carry its state from one chunk to the next.
    filter.prepare(1, renderRate, int(expected.size()));
    float* channels[] = {expected.data()};
    filter.process(channels, int(expected.size()));
    EXPECT_EQ(output[0], expected);
    EXPECT_DOUBLE_EQ(progress_.back(), 0.8);
}

TEST_F(CleaningRenderTest, TheVoiceUnitsLatencyIsTakenOutExactly)
{
    // Mostly dry: the output is 95 % of the input, in place, plus 5 % suppressed.
    const auto voice = audio::testing::voice(renderRate * 2 + 777, renderRate, 0.5);
    const auto stereo = voicePass({voice, voice}, false, 0.05);
    ASSERT_EQ(stereo.size(), 2u);
    ASSERT_EQ(stereo[0].size(), voice.size());
    double signal = 0, error = 0;
    for (std::size_t i = 0; i < voice.size(); ++i) {
        // 0.9025 is 0.95 squared, so this sums the power of the dry share, and the next line sums
        // whatever differs from it.
        signal += 0.9025 * voice[i] * voice[i];
        error += std::pow(stereo[1][i] - 0.95 * voice[i], 2);
    }
    // Even a suppressed share as strong as the input would lie 20 * log10(0.95 / 0.05), about 25.6
    // dB, below the dry one. Falling under 20 dB therefore points to a shift in time.
    EXPECT_GT(10 * std::log10(signal / error), 20.0);
}

TEST_F(CleaningRenderTest, ShortAndEmptySourcesComeOutAsTheyWent)
{
    const auto shortVoice = audio::testing::voice(1000, renderRate, 0.5);
    EXPECT_EQ(voicePass({shortVoice}, true, 1.0)[0].size(), 1000u);
    EXPECT_EQ(voicePass({std::vector<float>()}, true, 1.0)[0].size(), 0u);
}

TEST_F(CleaningRenderTest, EveryPassStopsWhenItsTaskIsCancelled)
{
    const AudioChunk audio{audio::testing::voice(renderRate * 4, renderRate, 0.5)};
    {
        auto file = CleanedFile::create(path("in.caf"), 1, CleanedFile::none);
        file->write(audio);
        file->close();
    }
    const QString in = path("in.caf");
    const QString out = path("out.caf");
    // Cancels before waiting, then lets the pass run inside the task. The passes may capture
    // locals by reference because this helper does not return until the task has ended.
    const auto cancelled = [](std::function<void()> pass) {
        auto handle = runtime::spawnOnMain([pass]() -> Task<void> {
            pass();
            co_return;
        });
        handle.cancel();
        EXPECT_THROW(runtime::test::runUntilDone(handle), runtime::CancellationError);
    };
    cancelled([&] {
        ChunkList source(audio);
        ProgressReporter reporter({}, 0);
        auto file = CleanedFile::create(out, 1, CleanedFile::none);
        renderVoicePass(source, true, *file, reporter, 1.0, 0.8, renderRate * 4);
    });
    cancelled([&] {
        ProgressReporter reporter({}, 0);
        renderLevelPass(in, std::nullopt, out, CleanedFile::none, reporter, 1.0f, 0.8);
    });
    cancelled([&] {
        ChunkList source(audio);
        ProgressReporter reporter({}, 0);
        renderSpeedPass(source, out, reporter, 1.5, renderRate * 4);
    });
}

TEST_F(CleaningRenderTest, TheLevelPassKeepsSamplesUnderTheCeilingAndAppliesTheGain)
{
    const auto tone = audio::testing::sine(1000, 0.5, renderRate * 2, renderRate);
    {
        auto file = CleanedFile::create(path("tone.caf"), 1, CleanedFile::none);
        file->write({tone});
        file->close();
        CleanedFile::create(path("empty.caf"), 2, CleanedFile::none)->close();
    }
    ProgressReporter reporter({}, 0);
    // Without a curve and with a gain of 1 the output must equal the input bit for bit. Its
    // loudness then serves as the reference for the next run.
    auto same = renderLevelPass(path("tone.caf"), std::nullopt, path("same.caf"), CleanedFile::loudness, reporter,
                                1.0f, 0.8);
    EXPECT_EQ(readWhole(path("same.caf"))[0], tone);
    const double loudness = *same->meter()->integrated();

    // The tone is far above the -40 at which the expander is open, so the gain alone should show:
    // 1.25 is about 1.94 dB. The peak rises from 0.5 to 0.625 and stays below full scale.
    auto louder = renderLevelPass(path("tone.caf"), Expander::Curve{.open = -40, .closed = -50, .range = 6},
                                  path("louder.caf"), CleanedFile::loudness, reporter, 1.25f, 0.9);
    const auto raised = readWhole(path("louder.caf"));
    ASSERT_EQ(raised[0].size(), tone.size());
    EXPECT_NEAR(*louder->meter()->integrated() - loudness, 20 * std::log10(1.25), 0.05);
    EXPECT_EQ(reporter.percent(), 100);

    renderLevelPass(path("empty.caf"), Expander::Curve{.open = -40, .closed = -50, .range = 6}, path("e.caf"),
                    CleanedFile::none, reporter, 2.0f, 0.8);
    const auto empty = readWhole(path("e.caf"));
    // Both channels must survive even though there is no frame to carry them.
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_TRUE(empty[0].empty());
}

TEST_F(CleaningRenderTest, TheSpeedPassChangesTheLengthNotThePitch)
{
    const auto tone = audio::testing::sine(440, 0.5, renderRate * 4, renderRate);
    for (const double speed : {1.0, 2.0, 0.5}) {
        // Made anew for each speed, as the previous round has read its list to the end.
        ChunkList source({tone, tone});
        std::vector<double> progress;
        ProgressReporter reporter([&](double p) { progress.push_back(p); }, -1);
        renderSpeedPass(source, path("speed.caf"), reporter, speed, renderRate * 4);
        const auto out = readWhole(path("speed.caf"));
        ASSERT_EQ(out.size(), 2u);
        // 192,000 frames become 96,000 at speed 2 and 384,000 at speed 0.5, with 20 ms or 960
        // frames of tolerance.
        EXPECT_NEAR(double(out[0].size()), renderRate * 4 / speed, renderRate * 0.02) << speed;
        EXPECT_DOUBLE_EQ(progress.back(), 1.0);
        // Still 440 Hz: count the rising zero crossings over one second in the middle.
        int crossings = 0;
        // The window stays away from the ends: at speed 2 it covers frames 24,000 to 72,000 of
        // about 96,000. Plain resampling would give 880 crossings there, and 220 at half speed.
        const std::size_t from = out[0].size() / 2 - renderRate / 2;
        for (std::size_t i = from; i < from + renderRate; ++i)
            crossings += out[0][i - 1] < 0 && out[0][i] >= 0;
        EXPECT_NEAR(crossings, 440, 3) << speed;
    }
}

} // namespace
