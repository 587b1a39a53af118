/*
 * Checks that audio read or written in chunks keeps its frames in number, order and time. The
 * tests write media into a temporary directory, open it through the fixture's helper, pull chunks
 * until read returns nothing and compare the joined samples with what went in. The CleanedFile
 * test goes the other way: it writes, closes and then reads back through AudioFileChunks. Progress
 * reporting is tested at the end on plain numbers, without files.
 */
#include "YDVideoEditorCore/audio/AudioDecoder.h"
#include "YDVideoEditorCore/audio/AudioFileChunks.h"
#include "YDVideoEditorCore/audio/CleanedFile.h"
#include "YDVideoEditorCore/audio/ProgressReporter.h"
#include "YDVideoEditorCore/report/AudioCleanerError.h"

#include "platform/audio/CafReader.h"
#include "platform/audio/testing/TestAudio.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace YDVideoEditorCore;
using runtime::Task;
using runtime::test::runTask;

namespace {

class AudioChunksTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Blocks until the coroutine ends, so tests can use the decoder in straight-line code. An
    // error thrown while opening comes out of this call, which the test with the silent file
    // relies on.
    std::shared_ptr<AudioDecoder> open(const QString& file, bool mono)
    {
        auto asset = media::Asset::make(QUrl::fromLocalFile(file));
        return runTask([asset, mono]() -> Task<std::shared_ptr<AudioDecoder>> {
            co_return co_await AudioDecoder::open(asset, mono);
        });
    }

    // Frames 0, 1, 2, ... as samples, so any lost or repeated frame shows.
    static std::vector<float> counting(int frames, float scale = 1e-6f)
    {
        // With the default scale the values stay small and still differ from frame to frame: frame
        // 99,999 becomes about 0.1, well inside full scale.
        std::vector<float> samples(static_cast<std::size_t>(frames));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(i) * scale;
        return samples;
    }

    QTemporaryDir dir_;
};

TEST_F(AudioChunksTest, HandsOutFullChunksThenTheRestAcrossCompaction)
{
    audio::testing::writeTestAudio(path("a.wav"), {.channels = {counting(100'000)}});
    auto decoder = open(path("a.wav"), false);
    EXPECT_EQ(decoder->channels(), 1);
    const auto first = decoder->read(65536);
    const auto second = decoder->read(65536);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(frameCount(*first), 65536u);
    // 100,000 frames less the first 65,536 leave 34,464, so the last chunk is shorter than asked
    // for and is not padded.
    EXPECT_EQ(frameCount(*second), 34'464u);
    EXPECT_FALSE(decoder->read(65536));
    // Asking again after the end must give nothing again rather than throw or start over.
    EXPECT_FALSE(decoder->read(65536));
    EXPECT_EQ(decoder->position(), 100'000);
    EXPECT_EQ(decoder->decoded(), 100'000);
    // The chunk after the compaction goes on exactly where the first ended.
    EXPECT_EQ((*second)[0][0], 65536 * 1e-6f);
    // Exact comparison works because the expected value is computed in float just as counting()
    // does it. It also requires that the samples pass through the file and the decoder unchanged.
    EXPECT_EQ((*second)[0].back(), 99'999 * 1e-6f);
}

TEST_F(AudioChunksTest, FillsAJumpInTheTimestampsWithSilence)
{
    // The jump comes after five packets of 4800 frames. Half a second at 48 kHz is 24,000 frames
    // of silence, so 48,000 written frames come back as 72,000: sound, silence, sound, a third
    // each.
    audio::testing::writeTestAudio(path("gap.mkv"), {.channels = {std::vector<float>(48'000, 0.5f)},
                                                     .packetFrames = 4800,
                                                     .jumpAtFrame = 24'000,
                                                     .jumpSeconds = 0.5});
    auto decoder = open(path("gap.mkv"), true);
    std::vector<float> all;
    // 10,000 is no multiple of the packet size, so chunks run across packet borders and across
    // both edges of the gap.
    while (auto chunk = decoder->read(10'000))
        all.insert(all.end(), (*chunk)[0].begin(), (*chunk)[0].end());
    ASSERT_EQ(all.size(), 72'000u);
    EXPECT_EQ(std::count(all.begin(), all.begin() + 24'000, 0.5f), 24'000);
    EXPECT_EQ(std::count(all.begin() + 24'000, all.begin() + 48'000, 0.0f), 24'000);
    EXPECT_EQ(std::count(all.begin() + 48'000, all.end(), 0.5f), 24'000);
}

// A beep at 2 s of the take, its sound starting late, early or jumping in its times: the
// decoded sound has it at 2 s, as the take plays it.
TEST_F(AudioChunksTest, LaysTheSoundOutOnTheSourcesTimeline)
{
    constexpr double beep = 2.0;
    for (const auto& layout : media::testing::soundLayouts()) {
        SCOPED_TRACE(layout.name);
        const QString take = path(QStringLiteral("take.") + layout.extension);
        ASSERT_EQ(media::testing::writeBeepTake(take, layout, beep), QString());
        const double heard = media::testing::firstLoudSound(take);
        // Guards the test material first: the take itself must have its beep near 2 s. The decoder
        // is then held to the measured time, within a tighter 5 ms.
        ASSERT_NEAR(heard, beep, 0.025);
        auto decoder = open(take, true);
        std::vector<float> all;
        while (auto chunk = decoder->read(48'000))
            all.insert(all.end(), (*chunk)[0].begin(), (*chunk)[0].end());
        // The first sample above 0.1 marks the start of the beep, and its index divided by the
        // sample rate is its time: index 96,000 at 48 kHz is 2 s.
        const auto loud = std::find_if(all.begin(), all.end(), [](float sample) { return std::abs(sample) > 0.1f; });
        ASSERT_NE(loud, all.end());
        EXPECT_NEAR(double(loud - all.begin()) / AudioDecoder::sampleRate, heard, 0.005);
    }
}

TEST_F(AudioChunksTest, ChoosesItsChannelCount)
{
    const auto tone = audio::testing::sine(440, 0.3, 4800, 48000);
    audio::testing::writeTestAudio(path("stereo.wav"), {.channels = {tone, tone}});
    audio::testing::writeTestAudio(path("six.wav"), {.channels = std::vector<std::vector<float>>(6, tone)});
    struct Case {
        const char* file;
        bool mono;
        int channels;
    };
    for (const Case& c : {Case{"stereo.wav", true, 1}, Case{"stereo.wav", false, 2}, Case{"six.wav", false, 2}}) {
        auto decoder = open(path(QString::fromLatin1(c.file)), c.mono);
        EXPECT_EQ(decoder->channels(), c.channels) << c.file;
        // The size of a chunk is its number of channels, not of frames, so it must agree with
        // channels(). Six channels come out as two when mono is not asked for.
        EXPECT_EQ(decoder->read(100)->size(), std::size_t(c.channels)) << c.file;
    }
}

TEST_F(AudioChunksTest, RefusesAssetsWithoutAudioAndStopsWhenCancelled)
{
    media::testing::writeTestMedia(path("silent.mp4"), {.frameCount = 5});
    try {
        open(path("silent.mp4"), false);
        ADD_FAILURE() << "opened";
    } catch (const AudioCleanerError& error) {
        EXPECT_EQ(error.code(), AudioCleanerError::Code::noAudio);
    }

    audio::testing::writeTestAudio(path("long.wav"), {.channels = {std::vector<float>(96'000, 0.1f)}});
    std::shared_ptr<AudioDecoder> decoder = open(path("long.wav"), false);
    // The decoder is opened beforehand, so the expected cancellation cannot come from opening. The
    // cancel is issued before the test waits for the task.
    auto handle = runtime::spawnOnMain([decoder]() -> Task<void> {
        decoder->read(1000);
        co_return;
    });
    handle.cancel();
    EXPECT_THROW(runtime::test::runUntilDone(handle), runtime::CancellationError);
}

TEST_F(AudioChunksTest, CleanedFilesReadBackAndFeedTheirMeters)
{
    // Asking for 0 channels still gives a file with one, and a chunk without channels or without
    // frames adds nothing to it.
    auto file = CleanedFile::create(path("c.caf"), 0, CleanedFile::loudnessAndNoiseFloor);
    EXPECT_EQ(file->channels(), 1);
    file->write({});
    file->write({std::vector<float>()});
    EXPECT_EQ(file->frames(), 0);
    EXPECT_FALSE(file->meter()); // a meter for 0 channels cannot be made
    ASSERT_TRUE(file->floorMeter());
    EXPECT_TRUE(file->floorMeter()->levels().empty());
    try {
        file->write({std::vector<float>(4), std::vector<float>(4)});
        ADD_FAILURE() << "wrote two channels into one";
    } catch (const AudioCleanerError& error) {
        EXPECT_EQ(error.code(), AudioCleanerError::Code::renderFailed);
    }
    file->close();
    auto empty = AudioFileChunks::open(path("c.caf"));
    EXPECT_FALSE(empty->read(65536));

    auto stereo = CleanedFile::create(path("s.caf"), 2, CleanedFile::loudness);
    const auto tone = audio::testing::sine(997, 0.1, 48000 * 3, 48000);
    stereo->write({tone, tone});
    stereo->close();
    // A sine of amplitude 0.1 peaks at -20 dB. One channel of it reads about -23 LUFS, and the
    // second, equal channel adds 3 dB.
    EXPECT_NEAR(*stereo->meter()->integrated(), -20.0, 0.1);
    auto chunks = AudioFileChunks::open(path("s.caf"));
    EXPECT_EQ(chunks->channels(), 2);
    std::vector<float> back;
    while (auto chunk = chunks->read(65536))
        back.insert(back.end(), (*chunk)[1].begin(), (*chunk)[1].end());
    EXPECT_EQ(back, tone);
    EXPECT_FALSE(chunks->read(65536));
}

TEST(ProgressReporterTest, PassesOnOnlyWholePercentRises)
{
    std::vector<double> passed;
    // The second argument is the percentage already reached. From 0, the values 0.004 and 0.009
    // are still 0 % and 0.499 falls behind 50 %. 1.2 is handed on unclamped but counts as 100 %,
    // so 1.5 is no further rise.
    ProgressReporter reporter([&](double p) { passed.push_back(p); }, 0);
    for (double fraction : {0.004, 0.009, 0.01, 0.5, 0.499, 1.2, 1.5})
        reporter.report(fraction);
    EXPECT_EQ(passed, (std::vector<double>{0.01, 0.5, 1.2}));

    std::vector<double> fromStart;
    // Starting at -1 makes 0 % itself a rise, so a caller hears about the start.
    ProgressReporter first([&](double p) { fromStart.push_back(p); }, -1);
    first.report(0.0);
    first.report(-0.5);
    EXPECT_EQ(fromStart, std::vector<double>{0.0});
}

} // namespace
