#include "DAVuvuvoziz/uploads/AudioTrackFile.h"
#include "platform/audiotrack/AudioTrackFiles.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

using namespace DAVuvuvoziz;

namespace {

// A plain 16-bit PCM WAV file: a track that is not AAC.
// `frames` sample frames when given, otherwise `seconds` of them.
void writeWave(const QString& path, int seconds, int rate = 44100, int channels = 2, std::uint32_t frames = 0)
{
    const std::uint32_t samples = frames > 0 ? frames : static_cast<std::uint32_t>(seconds * rate);
    const std::uint32_t dataBytes = samples * static_cast<std::uint32_t>(channels) * 2;
    QByteArray out;
    const auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(std::uint64_t(rate) * std::uint64_t(channels) * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out += "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) {
        const auto value = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        for (int c = 0; c < channels; ++c)
            u16(static_cast<std::uint16_t>(value));
    }
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(out);
}

TEST(AudioTrackFile, BitRateLadderAndCopyRule)
{
    // Past 40 kbit/s a long take steps down to what still fits: 45 minutes at 24 kbit/s.
    const std::pair<double, int> ladder[] = {{1146, 64000}, {1146.88, 64000}, {1147, 56000}, {1200, 56000},
                                             {1400, 48000}, {1529, 48000},   {1600, 40000},  {1835, 40000},
                                             {1836, 32000}, {2293, 32000},   {2700, 24000},  {3058, 24000},
                                             {3059, 16000}, {9000, 16000}};
    for (const auto& [seconds, rate] : ladder)
        EXPECT_EQ(AudioTrackFile::encoderBitRate(seconds, 10485760), rate) << seconds;
    // A take's limits hold any length the lowest rate fits: 4587 s of 16 kbit/s in 10 MiB.
    EXPECT_EQ(AudioTrackFile::forTakes(10485760), (AudioTrackFile{.maxBytes = 10485760, .maxSeconds = 4588}));
    EXPECT_TRUE(AudioTrackFile::canCopy(true, 128000, 655, 10485760));
    EXPECT_FALSE(AudioTrackFile::canCopy(true, 128000, 656, 10485760));
    EXPECT_TRUE(AudioTrackFile::canCopy(true, 0, 1700, 10485760)); // unknown rate: the size check after decides
    EXPECT_FALSE(AudioTrackFile::canCopy(false, 1, 1, 10485760));
    EXPECT_EQ(audioTrackKindFromRaw("encoded"), AudioTrackFile::Kind::encoded);
    EXPECT_EQ(audioTrackKindFromRaw("Encoded"), std::nullopt);
    EXPECT_EQ(toRaw(AudioTrackFile::Kind::copied), "copied");
}

class AudioTrackFileTest : public ::testing::Test {
protected:
    std::optional<AudioTrackFile::Kind> make(const AudioTrackFile& file, const QString& source)
    {
        return runtime::test::runTask(
            [&] { return file.make(QUrl::fromLocalFile(source), QUrl::fromLocalFile(destination())); });
    }
    QString destination() const { return dir.filePath("audio.m4a"); }
    void leaveAnOldFile()
    {
        QFile file(destination());
        file.open(QIODevice::WriteOnly);
        file.write("old");
    }

    QTemporaryDir dir;
    const AudioTrackFile contract{.maxBytes = 10485760, .maxSeconds = 1800};
};

TEST_F(AudioTrackFileTest, AnAACTrackThatFitsIsCopied)
{
    const QString movie = dir.filePath("take.mp4");
    media::testing::writeTestMedia(movie, {.frameCount = 30, .audioSeconds = 2});
    leaveAnOldFile();
    EXPECT_EQ(make(contract, movie), AudioTrackFile::Kind::copied);
    EXPECT_GT(QFileInfo(destination()).size(), 100);
    EXPECT_LT(QFileInfo(destination()).size(), QFileInfo(movie).size());
}

TEST_F(AudioTrackFileTest, OtherTracksAndTracksTooLargeAreEncoded)
{
    const QString wave = dir.filePath("take.wav");
    writeWave(wave, 2);
    leaveAnOldFile();
    EXPECT_EQ(make(contract, wave), AudioTrackFile::Kind::encoded);
    // Two seconds of 64 kbit/s mono, give or take the container.
    EXPECT_GT(QFileInfo(destination()).size(), 8000);
    EXPECT_LT(QFileInfo(destination()).size(), 24000);

    const QString movie = dir.filePath("take.mp4");
    media::testing::writeTestMedia(movie, {.frameCount = 30, .audioSeconds = 2, .channels = 2});
    // 64 kbit/s for 2 s is 16,000 bytes: too large to copy, small enough at 48 kbit/s.
    EXPECT_EQ(make(AudioTrackFile{.maxBytes = 15000, .maxSeconds = 1800}, movie), AudioTrackFile::Kind::encoded);
    EXPECT_LE(QFileInfo(destination()).size(), 15000);
}

// A beep at 2 s of the movie, its sound starting late, early or jumping in its times:
// copied or encoded, the file has the beep where the movie has it.
TEST_F(AudioTrackFileTest, TheSoundKeepsItsPlaceOnTheMoviesTimeline)
{
    constexpr double beep = 2.0;
    const std::pair<const char*, AudioTrackFile::Kind> codecs[] = {{"aac", AudioTrackFile::Kind::copied},
                                                                   {"alac", AudioTrackFile::Kind::encoded}};
    for (const auto& layout : media::testing::soundLayouts()) {
        for (const auto& [codec, kind] : codecs) {
            SCOPED_TRACE(std::string(layout.name) + ", " + codec);
            const QString movie = dir.filePath(QStringLiteral("take.") + layout.extension);
            ASSERT_EQ(media::testing::writeBeepTake(movie, layout, beep, QString::fromLatin1(codec)), QString());
            const double heard = media::testing::firstLoudSound(movie);
            ASSERT_NEAR(heard, beep, 0.025);
            EXPECT_EQ(make(contract, movie), kind);
            EXPECT_NEAR(media::testing::firstLoudSound(destination()), heard, 0.005);
        }
    }
}

// A 45-minute take has its track as a short one does: copied when its AAC fits the
// size, else encoded at the lower rate that fits (here a minute into a quarter of a
// megabyte, where 40 kbit/s would not).
TEST_F(AudioTrackFileTest, ALongTakeHasATrackToo)
{
    const QString piece = dir.filePath("piece.m4a");
    ASSERT_EQ(media::testing::runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=220:sample_rate=16000:duration=10", "-ac",
                                         "1", "-c:a", "aac", "-b:a", "16k", piece}),
              QString());
    const QString long45 = dir.filePath("long.m4a");
    ASSERT_EQ(media::testing::runFfmpeg({"-stream_loop", "269", "-i", piece, "-c", "copy", long45}), QString());
    const double seconds = media::testing::probeFile(long45, "format=duration").value(0).toDouble();
    ASSERT_GT(seconds, 2690);
    EXPECT_EQ(make(AudioTrackFile::forTakes(10485760), long45), AudioTrackFile::Kind::copied);
    EXPECT_EQ(make(contract, long45), std::nullopt) << "a reference keeps the contract's length";

    const QString wave = dir.filePath("minute.wav");
    writeWave(wave, 60, 48000, 1);
    const AudioTrackFile small = AudioTrackFile::forTakes(240000);
    EXPECT_EQ(make(small, wave), AudioTrackFile::Kind::encoded);
    EXPECT_LE(QFileInfo(destination()).size(), 240000);
}

TEST_F(AudioTrackFileTest, NothingWhenThereIsNoAcceptableFile)
{
    const QString silent = dir.filePath("silent.mp4");
    media::testing::writeTestMedia(silent, {.frameCount = 30});
    leaveAnOldFile();
    EXPECT_EQ(make(contract, silent), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(destination())); // untouched without audio

    const QString wave = dir.filePath("take.wav");
    writeWave(wave, 3);
    EXPECT_EQ(make(AudioTrackFile{.maxBytes = 10485760, .maxSeconds = 4}, wave), AudioTrackFile::Kind::encoded);
    EXPECT_EQ(make(AudioTrackFile{.maxBytes = 10485760, .maxSeconds = 3}, wave), std::nullopt); // 3 s > 3 - 1
    // Even the lowest rate does not fit: no file is left.
    leaveAnOldFile();
    EXPECT_EQ(make(AudioTrackFile{.maxBytes = 2000, .maxSeconds = 1800}, wave), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(destination()));

    // A file that states a rate no recording has: the resampler for it would take
    // gigabytes, so it is refused before one is made.
    const QString absurd = dir.filePath("absurd.wav");
    writeWave(absurd, 0, 909'455'936, 5, 4800);
    EXPECT_EQ(make(contract, absurd), std::nullopt);

    const QString notMovie = dir.filePath("notes.mov");
    QFile text(notMovie);
    text.open(QIODevice::WriteOnly);
    text.write("words");
    text.close();
    EXPECT_EQ(make(contract, notMovie), std::nullopt);
}

TEST_F(AudioTrackFileTest, CancellingTheCallerGivesNothing)
{
    const QString wave = dir.filePath("take.wav");
    writeWave(wave, 2);
    auto handle = runtime::spawnOnMain([this, wave] {
        return contract.make(QUrl::fromLocalFile(wave), QUrl::fromLocalFile(destination()));
    });
    handle.cancel();
    EXPECT_EQ(runtime::test::runUntilDone(handle), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(destination()));
}

// A sound an hour into its movie: the encode fills the gap with silence, seconds of
// encoding; the caller's cancel is heard within the gap, not only between packets (the
// file holds about 50).
TEST_F(AudioTrackFileTest, AnEncodeIsCancelledInsideALongGapInTheSound)
{
    const QString movie = dir.filePath("gap.m4a");
    ASSERT_EQ(media::testing::runFfmpeg({"-f", "lavfi", "-i", "sine=d=1:sample_rate=48000", "-af",
                                         "asetpts='if(gte(N,20),PTS+3600*SR,PTS)'", "-c:a", "aac", "-f", "mp4",
                                         movie}),
              QString());
    int asked = 0;
    EXPECT_FALSE(audiotrack::encode(movie, destination(), 48000, [&] { return ++asked > 200; }));
    EXPECT_EQ(asked, 201);
    EXPECT_FALSE(QFileInfo::exists(destination()));
}

} // namespace
