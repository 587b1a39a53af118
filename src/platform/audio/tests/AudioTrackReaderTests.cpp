#include "platform/audio/AudioTrackReader.h"
#include "platform/audio/testing/TestAudio.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaError.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

using audio::AudioTrackReader;
using audio::SampleBuffer;

namespace {

media::AssetTrackPtr firstAudioTrack(const QString& path)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    auto tracks = runtime::test::runTask([asset] { return asset->loadTracks(media::MediaType::audio); });
    return tracks.empty() ? nullptr : tracks.front();
}

struct Decoded {
    std::vector<SampleBuffer> buffers;
    std::int64_t frames = 0;
};

Decoded readAll(AudioTrackReader& reader, int channels)
{
    Decoded decoded;
    while (auto buffer = reader.copyNextSampleBuffer()) {
        decoded.frames += std::int64_t(buffer->samples.size()) / channels;
        decoded.buffers.push_back(std::move(*buffer));
    }
    return decoded;
}

// Reads the whole of `reader` as one channel at 48 kHz.
void readMono(AudioTrackReader& reader, Decoded& decoded)
{
    ASSERT_TRUE(reader.setOutput(1, 48000));
    reader.startReading();
    decoded = readAll(reader, 1);
}

TEST(AudioTrackReaderTest, ResamplesToTheOutputRateWithContinuousTimes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.mkv");
    const auto tone = audio::testing::sine(1000, 0.5, 44100, 44100);
    audio::testing::writeTestAudio(path, {.sampleRate = 44100, .channels = {tone, tone}});
    const auto track = firstAudioTrack(path);
    ASSERT_TRUE(track);

    AudioTrackReader reader(*track);
    EXPECT_EQ(reader.sourceChannelCount(), 2);
    ASSERT_TRUE(reader.setOutput(1, 48000));
    reader.startReading();
    const Decoded decoded = readAll(reader, 1);
    EXPECT_EQ(reader.status(), AudioTrackReader::Status::completed);
    EXPECT_NEAR(double(decoded.frames), 48000, 48);
    // Each buffer starts where the one before ended: no gap from rounding.
    std::int64_t next = 0;
    for (const auto& buffer : decoded.buffers) {
        ASSERT_TRUE(buffer.presentationTime.isNumeric());
        EXPECT_EQ(buffer.presentationTime.value(), next);
        EXPECT_EQ(buffer.presentationTime.timescale(), 48000);
        next += std::int64_t(buffer.samples.size());
    }
    // Mixed down to one channel, the tone is still there at its level or above.
    float peak = 0;
    for (const auto& buffer : decoded.buffers)
        for (float sample : buffer.samples)
            peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.5f);
}

TEST(AudioTrackReaderTest, AJumpInTheTimestampsStartsABufferAtTheNewTime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gap.mkv");
    audio::testing::writeTestAudio(path, {.sampleRate = 48000,
                                          .channels = {std::vector<float>(48000, 0.25f)},
                                          .packetFrames = 4800,
                                          .jumpAtFrame = 24000,
                                          .jumpSeconds = 0.5});
    AudioTrackReader reader(*firstAudioTrack(path));
    ASSERT_TRUE(reader.setOutput(1, 48000));
    reader.startReading();
    const Decoded decoded = readAll(reader, 1);
    EXPECT_EQ(decoded.frames, 48000);
    std::vector<std::int64_t> starts;
    for (const auto& buffer : decoded.buffers)
        starts.push_back(buffer.presentationTime.value());
    EXPECT_NE(std::find(starts.begin(), starts.end(), 24000 + 24000), starts.end());
}

// An Opus track of a WebM file is read where its times put it, as ffmpeg plays it, whoever
// wrote it and whether a picture came with it: of a take that libavformat 59.27 wrote,
// which leaves the sound's codec delay out of its times, the picture is what is moved.
// The pre-skip is left out either way.
TEST(AudioTrackReaderTest, AnOpusTrackOfAWebmFileIsReadWhereItsTimesPutIt)
{
    const struct {
        const char* writer;
        QStringList options;
        bool picture;
    } takes[] = {
        {"libavformat 59.27, sound alone", {}, false},
        {"libavformat 59.27 without its name, sound alone", {"-fflags", "+bitexact"}, false},
        {"libavformat 59.27, with a picture", {}, true},
        {"libavformat 59.27 without its name, with a picture", {"-fflags", "+bitexact"}, true},
    };
    QTemporaryDir dir;
    int made = 0;
    for (const auto& take : takes) {
        SCOPED_TRACE(take.writer);
        const QString path = dir.filePath(QStringLiteral("take%1.webm").arg(++made));
        QStringList arguments{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1"};
        if (take.picture)
            arguments << QStringList{"-f", "lavfi", "-i", "color=c=black:s=64x48:r=30:d=1", "-c:v", "libvpx"};
        ASSERT_EQ(media::testing::runFfmpeg(arguments + QStringList{"-c:a", "libopus"} + take.options + QStringList{path}),
                  QString());
        const auto track = firstAudioTrack(path);
        ASSERT_TRUE(track);
        EXPECT_EQ(track->timeRange.start, media::MediaTime(-7, 1000));
        AudioTrackReader reader(*track);
        Decoded decoded;
        ASSERT_NO_FATAL_FAILURE(readMono(reader, decoded));
        ASSERT_FALSE(decoded.buffers.empty());
        EXPECT_EQ(decoded.buffers.front().presentationTime, media::MediaTime::zero());
        EXPECT_NEAR(double(decoded.frames), 48000, 960) << "the pre-skip is not played";
    }
}

TEST(AudioTrackReaderTest, RefusesFilesItCannotReadAndStopsWhenCancelled)
{
    QTemporaryDir dir;
    const QString video = dir.filePath("silent.mp4");
    media::testing::writeTestMedia(video, {.frameCount = 5});
    auto asset = media::Asset::make(QUrl::fromLocalFile(video));
    const auto videoTrack =
        runtime::test::runTask([asset] { return asset->loadTracks(media::MediaType::video); }).front();
    EXPECT_THROW(AudioTrackReader reader(*videoTrack), media::MediaError);

    media::AssetTrack missing;
    missing.url = QUrl::fromLocalFile(dir.filePath("gone.mkv"));
    missing.streamIndex = 0;
    EXPECT_THROW(AudioTrackReader reader(missing), media::MediaError);

    const QString path = dir.filePath("long.mkv");
    audio::testing::writeTestAudio(path, {.channels = {std::vector<float>(96000, 0.1f)}});
    AudioTrackReader reader(*firstAudioTrack(path));
    EXPECT_FALSE(reader.setOutput(0, 48000));
    ASSERT_TRUE(reader.setOutput(2, 48000));
    reader.startReading();
    ASSERT_TRUE(reader.copyNextSampleBuffer());
    reader.cancelReading();
    EXPECT_FALSE(reader.copyNextSampleBuffer());
    EXPECT_EQ(reader.status(), AudioTrackReader::Status::cancelled);
}

TEST(AudioTrackReaderTest, AFileCutShortFailsAndOneCutInsideItsLastFrameCompletes)
{
    QTemporaryDir dir;
    const auto tone = audio::testing::sine(440, 0.3, 3 * 48000, 48000);
    struct Case {
        const char* name;
        // What is left of the file.
        double keep;
        bool completes;
    };
    const Case cases[] = {
        {"half.wav", 0.5, false},
        {"half.mkv", 0.5, false},
        {"most.wav", 0.9, false},
        // 16 samples of the last packet gone: less than a frame.
        {"tail.wav", -64, true},
        {"whole.mkv", 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        audio::testing::writeTestAudio(path, {.channels = {tone}});
        QFile file(path);
        const qint64 size = file.size();
        ASSERT_TRUE(file.resize(c.keep < 0 ? size + qint64(c.keep) : qint64(double(size) * c.keep)));
        const auto track = firstAudioTrack(path);
        ASSERT_TRUE(track);
        AudioTrackReader reader(*track);
        Decoded decoded;
        ASSERT_NO_FATAL_FAILURE(readMono(reader, decoded));
        if (c.completes) {
            EXPECT_EQ(reader.status(), AudioTrackReader::Status::completed);
            EXPECT_NEAR(double(decoded.frames), 3 * 48000, 1024);
            continue;
        }
        EXPECT_EQ(reader.status(), AudioTrackReader::Status::failed) << decoded.frames << " frames";
        try {
            std::rethrow_exception(reader.error());
        } catch (const media::MediaError& error) {
            EXPECT_EQ(error.code(), media::MediaError::Code::cannotDecode);
        } catch (...) {
            ADD_FAILURE() << "not a decoding failure";
        }
    }
}

TEST(AudioTrackReaderTest, RefusesAScriptThatNamesOtherFiles)
{
    QTemporaryDir dir;
    audio::testing::writeTestAudio(dir.filePath("tone.wav"), {.channels = {audio::testing::sine(440, 0.3, 4800, 48000)}});
    QFile script(dir.filePath("list.ffconcat"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("ffconcat version 1.0\nfile 'tone.wav'\n");
    script.close();
    media::AssetTrack track;
    track.url = QUrl::fromLocalFile(script.fileName());
    track.streamIndex = 0;
    try {
        AudioTrackReader reader(track);
        ADD_FAILURE() << "the script was opened";
    } catch (const media::MediaError& error) {
        EXPECT_EQ(error.code(), media::MediaError::Code::cannotOpen);
    }
}

TEST(AudioTrackReaderTest, AFrameTheDecoderRefusesIsSkippedAndTheRestIsRead)
{
    QTemporaryDir dir;
    for (const auto refusal : {media::testing::FrameRefusal::bareMinusOne, media::testing::FrameRefusal::missingFeature}) {
        SCOPED_TRACE(int(refusal));
        const QString path = dir.filePath(QStringLiteral("damaged-%1.aac").arg(int(refusal)));
        const QString made = media::testing::writeToneWithOneRefusedFrame(path, 3, refusal);
        ASSERT_TRUE(made.isEmpty()) << made.toStdString();
        const auto track = firstAudioTrack(path);
        ASSERT_TRUE(track);
        AudioTrackReader reader(*track);
        Decoded decoded;
        ASSERT_NO_FATAL_FAILURE(readMono(reader, decoded));
        // The sound after the damage is there: the reader ran on to the end.
        EXPECT_EQ(reader.status(), AudioTrackReader::Status::completed) << "stopped at " << decoded.frames << " frames";
        EXPECT_NEAR(double(decoded.frames) / 48000, 3, 0.1);
    }
}

} // namespace
