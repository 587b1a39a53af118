/*
 * Checks how a source file is turned into tracks, sizes and an audible span, and how the start of
 * its sound is found. The search for sound is tested first, on samples held in memory, so expected
 * times can be compared exactly. The fixture tests then write small media files into a temporary
 * folder, load them through a task that is run to its end, and allow small tolerances on times
 * that come from real files. The last tests load several assets at once and look at the result
 * map, at failure and at cancellation.
 */
#include "YDVideoEditorCore/audio/AudioChunks.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"

#include "platform/audio/testing/TestAudio.h"
#include "platform/media/MediaError.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <numbers>

using namespace YDVideoEditorCore;

namespace {

// At this rate a 10 ms chunk is 480 samples, which is the step the expected times and read counts
// below are built on.
constexpr int rate = 48000;

// Mono chunks handed out as given.
class ScriptedChunks final : public AudioChunks {
public:
    explicit ScriptedChunks(std::vector<float> samples) : samples_(std::move(samples)) {}
    int channels() const override { return 1; }
    // Copies out at most maxFrames samples from the current position and moves on. The last chunk
    // may be shorter than asked for, and after it the answer is nullopt. With one channel, a frame
    // is one sample, so maxFrames can be used as an index step.
    std::optional<AudioChunk> read(int maxFrames) override
    {
        if (position_ >= samples_.size())
            return std::nullopt;
        const std::size_t end = std::min(samples_.size(), position_ + static_cast<std::size_t>(maxFrames));
        AudioChunk chunk{std::vector<float>(samples_.begin() + static_cast<std::ptrdiff_t>(position_),
                                            samples_.begin() + static_cast<std::ptrdiff_t>(end))};
        position_ = end;
        reads++;
        return chunk;
    }
    // Counts only the calls that returned samples; the call that meets the end is not included.
    int reads = 0;

private:
    std::vector<float> samples_;
    std::size_t position_ = 0;
};

// Silence, then a tone from `soundAt` seconds.
std::vector<float> silenceThenTone(double seconds, double soundAt, float amplitude = 0.2f)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.0f);
    // The phase follows the absolute index, not the distance from soundAt. If soundAt lies past
    // the end, the loop never runs and the result is pure silence.
    for (std::size_t i = static_cast<std::size_t>(soundAt * rate); i < samples.size(); ++i)
        samples[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * double(i) / rate));
    return samples;
}

LoadedSource loadFile(const QString& path)
{
    // The path is captured by value, so the task holds its own copy while it runs.
    return runtime::test::runTask([path]() { return LoadedSource::load(media::Asset::make(QUrl::fromLocalFile(path))); });
}

} // namespace

TEST(LoadedSourceFirstSound, FindsTheChunkWhereSoundStartsWithinASecondOfTheSegment)
{
    struct Case {
        const char* name;
        std::vector<float> samples;
        double segmentStart;
        double segmentEnd;
        std::optional<double> expected;
    };
    // Times count from the first sample of the stream, not from the segment start: with a segment
    // from 1 to 3 s, a tone at 1.5 s gives 1.5, not 0.5. A tone at 0.255 s starts at sample 12240,
    // inside the chunk of samples 12000 to 12479, so the chunk's start, 0.25, is reported.
    // Amplitude 0.00003 is about -90 dB relative to full scale.
    const std::vector<Case> cases = {
        {"sound from the start", silenceThenTone(2, 0), 0, 2, 0.0},
        {"sound at 0.25 s lands on its 10 ms chunk", silenceThenTone(2, 0.255), 0, 2, 0.25},
        {"sound only after the first second", silenceThenTone(3, 1.5), 0, 3, std::nullopt},
        {"a later segment searches a second past its start", silenceThenTone(3, 1.5), 1, 3, 1.5},
        {"whisper at -90 dBFS is silence", silenceThenTone(2, 0, 0.00003f), 0, 2, std::nullopt},
        {"track shorter than a second ends the search", silenceThenTone(0.4, 0.5), 0, 0.4, std::nullopt},
    };
    for (const Case& c : cases) {
        ScriptedChunks chunks(c.samples);
        EXPECT_EQ(LoadedSource::firstSound(chunks, c.segmentStart, c.segmentEnd), c.expected) << c.name;
    }
}

TEST(LoadedSourceFirstSound, ReadsNoFurtherThanTheSearchLimit)
{
    // Ten seconds of silence never end the search early, so the read count shows the limit itself:
    // start 0.5 s plus one second, read from the beginning of the stream.
    ScriptedChunks chunks(std::vector<float>(10 * rate, 0.0f));
    EXPECT_EQ(LoadedSource::firstSound(chunks, 0.5, 10), std::nullopt);
    EXPECT_EQ(chunks.reads, 150); // 1.5 s in 10 ms chunks, not the whole ten seconds
}

class LoadedSourceTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test writes to an invalid
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(LoadedSourceTest, AMovieWithSoundHasItsTracksSizesAndAudibleSpan)
{
    // The matrix is a quarter turn, and its offset of 90 moves the turned picture back to
    // non-negative coordinates.
    media::testing::writeTestMedia(path("talk.mov"),
                                   {.width = 160, .height = 90, .frameCount = 60,
                                    .displayTransform = media::AffineTransform{0, 1, -1, 0, 90, 0},
                                    .audioSeconds = 2});
    const LoadedSource source = loadFile(path("talk.mov"));
    ASSERT_TRUE(source.videoTrack);
    ASSERT_TRUE(source.audioTrack);
    EXPECT_NEAR(source.duration, 2, 0.05);
    EXPECT_EQ(source.naturalSize, QSizeF(160, 90));
    EXPECT_EQ(source.orientedSize(), QSizeF(90, 160)); // a quarter turn swaps the sides
    EXPECT_EQ(source.videoTimeRange, source.videoTrack->timeRange);
    EXPECT_EQ(source.audioTimeRange, source.audioTrack->timeRange);
    ASSERT_TRUE(source.audible);
    // The tolerance is one 10 ms chunk plus a millisecond, because the start is only known to the
    // chunk.
    EXPECT_NEAR(source.audible->lowerBound, source.audioTimeRange.start.seconds(), 0.011);
    EXPECT_DOUBLE_EQ(source.audible->upperBound, source.audioTimeRange.end().seconds());
}

TEST_F(LoadedSourceTest, AnAudioOnlyFileHasNoPictureAndItsSoundStartsWhereTheVoiceDoes)
{
    audio::testing::writeTestAudio(path("voice.mkv"), {.channels = {silenceThenTone(3, 0.5)}});
    const LoadedSource source = loadFile(path("voice.mkv"));
    EXPECT_FALSE(source.videoTrack);
    EXPECT_EQ(source.naturalSize, QSizeF(0, 0));
    EXPECT_TRUE(source.preferredTransform.isIdentity());
    // Without a video track the picture fields hold neutral values: zero size, identity transform
    // and an empty time range.
    EXPECT_EQ(source.videoTimeRange, media::MediaTimeRange::zero());
    ASSERT_TRUE(source.audible);
    EXPECT_NEAR(source.audible->lowerBound, 0.5, 0.011);
    EXPECT_NEAR(source.audible->upperBound, 3, 0.03);
}

TEST_F(LoadedSourceTest, SilenceThroughTheFirstSecondKeepsTheSegmentStart)
{
    // The tone at 2 s lies beyond the one second searched. Finding nothing does not remove the
    // span; its lower bound falls back to the start of the audio.
    audio::testing::writeTestAudio(path("late.mkv"), {.channels = {silenceThenTone(3, 2)}});
    const LoadedSource source = loadFile(path("late.mkv"));
    ASSERT_TRUE(source.audible);
    EXPECT_NEAR(source.audible->lowerBound, source.audioTimeRange.start.seconds(), 1e-9);
}

TEST_F(LoadedSourceTest, AMovieWithoutSoundHasNoAudibleSpan)
{
    media::testing::writeTestMedia(path("silent.mp4"), {.frameCount = 10});
    const LoadedSource source = loadFile(path("silent.mp4"));
    EXPECT_TRUE(source.videoTrack);
    EXPECT_FALSE(source.audioTrack);
    // A missing audio track differs from a silent one: here there is no audible span at all.
    EXPECT_EQ(source.audioTimeRange, media::MediaTimeRange::zero());
    EXPECT_FALSE(source.audible);
}

TEST_F(LoadedSourceTest, LoadAllKeysEverySourceAndFailsWholeOnAnUnreadableOne)
{
    media::testing::writeTestMedia(path("a.mp4"), {.frameCount = 10});
    audio::testing::writeTestAudio(path("b.mkv"), {.channels = {silenceThenTone(1, 0)}});
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    std::map<QUuid, std::shared_ptr<media::Asset>> assets{
        {a, media::Asset::make(QUrl::fromLocalFile(path("a.mp4")))},
        {b, media::Asset::make(QUrl::fromLocalFile(path("b.mkv")))}};
    // The lambda holds its own copy of the map, so the entry added further down affects only the
    // second load.
    const LoadedSources loaded = runtime::test::runTask([assets]() { return LoadedSource::loadAll(assets); });
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(loaded.at(a).videoTrack);
    EXPECT_TRUE(loaded.at(b).audioTrack);

    // Two of the three assets can still be loaded, yet the call throws instead of returning those
    // two.
    assets.emplace(QUuid::createUuid(), media::Asset::make(QUrl::fromLocalFile(path("missing.mp4"))));
    EXPECT_THROW(runtime::test::runTask([assets]() { return LoadedSource::loadAll(assets); }), media::MediaError);
}

TEST_F(LoadedSourceTest, CancellingLoadAllThrowsCancellationWithoutAResult)
{
    media::testing::writeTestMedia(path("a.mp4"), {.frameCount = 10});
    std::map<QUuid, std::shared_ptr<media::Asset>> assets{
        {QUuid::createUuid(), media::Asset::make(QUrl::fromLocalFile(path("a.mp4")))}};
    auto handle = runtime::spawnOnMain([assets]() { return LoadedSource::loadAll(assets); });
    // Cancellation is requested before the test waits on the handle, so the wait has to end in the
    // exception.
    handle.cancel();
    EXPECT_THROW(runtime::test::runUntilDone(handle), runtime::CancellationError);
}
