#include "platform/media/CompositionAudioReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace media {
namespace {

using runtime::test::runTask;

constexpr int kRate = 48000;
// A stereo tone of amplitude 0.5: its RMS level at volume 1.
const double kToneLevel = 0.5 / std::sqrt(2.0);

MediaTime seconds(double s) { return MediaTime::fromSeconds(s); }

// Everything a reader hands out, left channel only.
std::vector<float> readAll(CompositionAudioReader& reader)
{
    std::vector<float> all;
    std::vector<float> chunk;
    while (reader.read(chunk, 1000)) {
        for (std::size_t i = 0; i < chunk.size(); i += static_cast<std::size_t>(reader.channels()))
            all.push_back(chunk[i]);
    }
    return all;
}

// The first `length` seconds of the sound of the file at `path`, read as a cut of it alone.
std::vector<float> readSoundOf(const QString& path, double length)
{
    auto asset = Asset::make(QUrl::fromLocalFile(path));
    const AssetTrackPtr track = runTask([asset] { return asset->loadTracks(MediaType::audio); }).at(0);
    auto composition = std::make_shared<Composition>();
    composition->addMutableTrack(MediaType::audio)->insertTimeRange({seconds(0), seconds(length)}, track, seconds(0));
    CompositionAudioReader reader(composition, nullptr, {seconds(0), seconds(length)});
    return readAll(reader);
}

double level(const std::vector<float>& samples, double from, double to)
{
    const auto a = static_cast<std::size_t>(from * kRate);
    const auto b = std::min(static_cast<std::size_t>(to * kRate), samples.size());
    double sum = 0;
    for (std::size_t i = a; i < b; ++i)
        sum += double(samples[i]) * samples[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

// Rising zero crossings per second: the tone's frequency.
double frequency(const std::vector<float>& samples, double from, double to)
{
    const auto a = static_cast<std::size_t>(from * kRate);
    const auto b = std::min(static_cast<std::size_t>(to * kRate), samples.size());
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0)
            ++crossings;
    }
    return crossings / (double(b - a) / kRate);
}

class AudioReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        testing::writeTestMedia(dir_->filePath("tone.m4a"), {.frameCount = 0, .audioSeconds = 3, .channels = 2});
        testing::writeTestMedia(dir_->filePath("low.m4a"),
                                {.frameCount = 0, .audioSeconds = 3, .sampleRate = 44100, .channels = 1, .toneFrequency = 220});
        auto asset = Asset::make(QUrl::fromLocalFile(dir_->filePath("tone.m4a")));
        tone_ = new AssetTrackPtr(runTask([asset] { return asset->loadTracks(MediaType::audio); }).at(0));
        auto low = Asset::make(QUrl::fromLocalFile(dir_->filePath("low.m4a")));
        low_ = new AssetTrackPtr(runTask([low] { return low->loadTracks(MediaType::audio); }).at(0));
    }
    static void TearDownTestSuite()
    {
        delete tone_;
        delete low_;
        delete dir_;
    }

    static QTemporaryDir* dir_;
    static AssetTrackPtr* tone_;
    static AssetTrackPtr* low_;
};

QTemporaryDir* AudioReaderTest::dir_ = nullptr;
AssetTrackPtr* AudioReaderTest::tone_ = nullptr;
AssetTrackPtr* AudioReaderTest::low_ = nullptr;

TEST_F(AudioReaderTest, segmentsPlayWhereTheyArePlacedAndTracksAddUp)
{
    auto composition = std::make_shared<Composition>();
    const auto a = composition->addMutableTrack(MediaType::audio);
    // 0.5-1.5 s: the tone's second 1-2; 2-2.5 s: its first half second.
    a->insertTimeRange({seconds(1), seconds(1)}, *tone_, seconds(0.5));
    a->insertTimeRange({seconds(0), seconds(0.5)}, *tone_, seconds(2));
    // 1-2 s on a second track: a mono 44.1 kHz tone, converted.
    const auto b = composition->addMutableTrack(MediaType::audio);
    b->insertTimeRange({seconds(0), seconds(1)}, *low_, seconds(1));

    CompositionAudioReader reader(composition, nullptr, {seconds(0), seconds(3)});
    EXPECT_EQ(reader.totalFrames(), 3 * kRate);
    const auto samples = readAll(reader);
    ASSERT_EQ(samples.size(), std::size_t(3 * kRate));
    EXPECT_LT(level(samples, 0, 0.49), 1e-4);
    EXPECT_NEAR(level(samples, 0.52, 0.98), kToneLevel, 0.02);
    EXPECT_NEAR(frequency(samples, 0.52, 0.98), 440, 5);
    EXPECT_LT(level(samples, 2.52, 3), 1e-4);
    EXPECT_NEAR(level(samples, 2.02, 2.48), kToneLevel, 0.02);
    // Mono spreads to both channels a little lower (-3 dB); two tones of unrelated
    // frequencies add in power.
    const double low = level(samples, 1.52, 1.98);
    EXPECT_GT(low, 0.2);
    EXPECT_NEAR(level(samples, 1.02, 1.48), std::sqrt(kToneLevel * kToneLevel + low * low), 0.02);

    // A range starting later reads the same samples, from there.
    CompositionAudioReader later(composition, nullptr, {seconds(0.5), seconds(1)});
    const auto part = readAll(later);
    ASSERT_EQ(part.size(), std::size_t(kRate));
    for (std::size_t i = 0; i < part.size(); i += 4801)
        EXPECT_NEAR(part[i], samples[i + kRate / 2], 1e-3) << i;
}

// A frame of a take's sound that the decoder refuses is skipped, as players skip it: the
// cut plays on past it (the preview and the export both read through here).
TEST_F(AudioReaderTest, aFrameTheDecoderRefusesIsSkipped)
{
    for (const auto refusal : {testing::FrameRefusal::bareMinusOne, testing::FrameRefusal::missingFeature}) {
        SCOPED_TRACE(int(refusal));
        const QString path = dir_->filePath(QStringLiteral("damaged-%1.aac").arg(int(refusal)));
        ASSERT_EQ(testing::writeToneWithOneRefusedFrame(path, 3, refusal), QString());
        std::vector<float> samples;
        try {
            samples = readSoundOf(path, 2.5);
        } catch (const MediaError& error) {
            ADD_FAILURE() << "the read stopped at the damaged frame: " << error.what();
            continue;
        }
        ASSERT_EQ(samples.size(), std::size_t(2.5 * kRate));
        // The tone (lavfi's, at an eighth of full scale) goes on after the damage in the middle.
        EXPECT_NEAR(frequency(samples, 2, 2.45), 440, 5);
        EXPECT_GT(level(samples, 2, 2.45), 0.03);
    }
}

// A take whose end was written over on the disk: its sound plays up to the damage and the
// read goes on to the end. The noise (its seed found by trying) makes the decoder refuse
// packets when asked for the sound after them, not as they are sent.
TEST_F(AudioReaderTest, aSoundWrittenOverAtTheEndIsReadToTheEnd)
{
    const QString good = dir_->filePath(QStringLiteral("to-damage.mp4"));
    ASSERT_EQ(testing::writeTakeToDamage(good, 320, 180, 4), QString());
    const QString damaged = dir_->filePath(QStringLiteral("noise-at-the-end.mp4"));
    testing::writeNoiseOverEnd(good, damaged, 0.85, 17);
    std::vector<float> samples;
    try {
        samples = readSoundOf(damaged, 3.9);
    } catch (const MediaError& error) {
        FAIL() << "the read stopped at the damage: " << error.what();
    }
    ASSERT_EQ(samples.size(), std::size_t(3.9 * kRate));
    EXPECT_NEAR(frequency(samples, 1, 2.5), 440, 5);
}

// A beep at 2 s of a take whose sound starts late, early or jumps in its times: a cut of
// the take's first 3 s plays it at 2 s, as the take plays it.
TEST_F(AudioReaderTest, aSourceIsPlayedWhereItsTimelinePutsItsSound)
{
    constexpr double beep = 2.0;
    for (const auto& layout : testing::soundLayouts()) {
        SCOPED_TRACE(layout.name);
        const QString take = dir_->filePath(QStringLiteral("take.") + layout.extension);
        ASSERT_EQ(testing::writeBeepTake(take, layout, beep), QString());
        const double heard = testing::firstLoudSound(take);
        ASSERT_NEAR(heard, beep, 0.025);
        auto asset = Asset::make(QUrl::fromLocalFile(take));
        const auto sound = runTask([asset] { return asset->loadTracks(MediaType::audio); }).at(0);
        auto composition = std::make_shared<Composition>();
        composition->addMutableTrack(MediaType::audio)->insertTimeRange({seconds(0), seconds(3)}, sound, seconds(0));
        CompositionAudioReader reader(composition, nullptr, {seconds(0), seconds(3)});
        const auto samples = readAll(reader);
        const auto loud = std::find_if(samples.begin(), samples.end(), [](float sample) { return std::abs(sample) > 0.1f; });
        ASSERT_NE(loud, samples.end());
        EXPECT_NEAR(double(loud - samples.begin()) / kRate, heard, 0.005);
    }
}

TEST_F(AudioReaderTest, volumesAndRampsOfTheMix)
{
    auto composition = std::make_shared<Composition>();
    const auto track = composition->addMutableTrack(MediaType::audio);
    track->insertTimeRange({seconds(0), seconds(3)}, *tone_, seconds(0));
    AudioMixInputParameters parameters(track->trackID());
    parameters.setVolume(0.5f, seconds(0));
    parameters.setVolumeRamp(1.0f, 0.0f, {seconds(1), seconds(1)});
    auto mix = std::make_shared<AudioMix>();
    mix->setInputParameters({parameters});

    CompositionAudioReader reader(composition, mix, {seconds(0), seconds(3)});
    const auto samples = readAll(reader);
    EXPECT_NEAR(level(samples, 0.1, 0.9), 0.5 * kToneLevel, 0.01);
    // Over a ramp from 1 to 0 the level is the RMS of a line: 1/sqrt(3).
    EXPECT_NEAR(level(samples, 1, 2), kToneLevel / std::sqrt(3.0), 0.01);
    EXPECT_NEAR(level(samples, 1.0, 1.05), 0.975 * kToneLevel, 0.02);
    EXPECT_LT(level(samples, 2, 3), 1e-4);
}

TEST_F(AudioReaderTest, segmentsAtAnotherSpeedKeepOrMoveTheirPitch)
{
    struct Case {
        AudioTimePitchAlgorithm algorithm;
        double speed;
        double expectedFrequency;
    };
    const Case cases[] = {
        {AudioTimePitchAlgorithm::timeDomain, 0.5, 440},
        {AudioTimePitchAlgorithm::spectral, 2, 440},
        {AudioTimePitchAlgorithm::varispeed, 0.5, 220},
        {AudioTimePitchAlgorithm::varispeed, 2, 880},
    };
    for (const Case& c : cases) {
        auto composition = std::make_shared<Composition>();
        const auto track = composition->addMutableTrack(MediaType::audio);
        track->insertTimeRange({seconds(0), seconds(1)}, *tone_, seconds(0));
        track->scaleTimeRange({seconds(0), seconds(1)}, seconds(1 / c.speed));
        // The track's own setting wins over the reader's.
        AudioMixInputParameters parameters(track->trackID());
        parameters.setAudioTimePitchAlgorithm(c.algorithm);
        auto mix = std::make_shared<AudioMix>();
        mix->setInputParameters({parameters});

        const double length = 1 / c.speed;
        CompositionAudioReader reader(composition, mix, {seconds(0), seconds(length)},
                                      {.algorithm = AudioTimePitchAlgorithm::varispeed});
        const auto samples = readAll(reader);
        ASSERT_EQ(samples.size(), std::size_t(std::lround(length * kRate)));
        EXPECT_NEAR(frequency(samples, 0.1 * length, 0.9 * length), c.expectedFrequency, 0.03 * c.expectedFrequency)
            << int(c.algorithm) << ' ' << c.speed;
        EXPECT_NEAR(level(samples, 0.1 * length, 0.9 * length), kToneLevel, 0.05) << int(c.algorithm) << ' ' << c.speed;
    }
}

// Cuts of sources with others between them, on one track and across two, read the same
// samples as a reader opened for each source's run of cuts alone: at the cut edges, after
// a gap, at another rate (varispeed), with more sources than stay open, and from the
// start of an Opus take (its pre-skip) and across a jump in its times, twice.
TEST_F(AudioReaderTest, cutsBetweenOtherSourcesReadAsEachCutAlone)
{
    // Two more files of each tone, so that six sources take turns; then a beep at 2 s of
    // an Opus take whose sound jumps and of an AAC one whose sound starts late.
    std::vector<QString> paths;
    for (int copy = 0; copy < 4; ++copy) {
        const QString from = dir_->filePath(copy % 2 == 0 ? "tone.m4a" : "low.m4a");
        paths.push_back(dir_->filePath(QStringLiteral("copy-%1.m4a").arg(copy)));
        ASSERT_TRUE(QFile::exists(paths.back()) || QFile::copy(from, paths.back()));
    }
    const auto& layouts = testing::soundLayouts();
    paths.push_back(dir_->filePath("beep-opus.mkv"));
    ASSERT_EQ(testing::writeBeepTake(paths.back(), layouts.at(2), 2.0, "libopus"), QString());
    paths.push_back(dir_->filePath("beep-late.mp4"));
    ASSERT_EQ(testing::writeBeepTake(paths.back(), layouts.at(0), 2.0), QString());
    std::vector<AssetTrackPtr> sources = {*tone_, *low_};
    for (const QString& path : paths) {
        auto asset = Asset::make(QUrl::fromLocalFile(path));
        sources.push_back(runTask([asset] { return asset->loadTracks(MediaType::audio); }).at(0));
    }
    struct Cut {
        int track;
        std::size_t source;
        double from, length, at;
        double speed = 1;
    };
    const Cut cuts[] = {
        {0, 0, 0.2, 0.5, 0.0},      {0, 1, 0.5, 0.4, 0.5},  {0, 0, 1.0, 0.5, 0.9, 0.5}, // back at half speed
        {0, 2, 0.3, 0.3, 1.9},      {0, 3, 0.1, 0.3, 2.2},  {0, 4, 0.4, 0.3, 2.5},
        {0, 5, 0.6, 0.3, 2.8},      {0, 1, 1.2, 0.3, 3.1},  {0, 0, 2.0, 0.4, 3.4, 2}, // after four others
        {0, 0, 2.5, 0.2, 3.6},      // on at another rate
        {0, 2, 1.0, 0.3, 3.9},      // after a gap
        {0, 6, 0.0, 2.2, 4.3},      {0, 1, 0.2, 0.3, 6.5},  {0, 7, 1.8, 0.4, 6.8},
        {0, 6, 0.0, 2.2, 7.2},      // the Opus take from its start again
        {1, 0, 0.0, 0.6, 0.4},      {1, 3, 1.5, 0.5, 1.2},  {1, 0, 2.2, 0.5, 2.0},      // the other track's turns
    };
    constexpr double length = 9.5;
    const auto place = [&](CompositionTrack& track, const Cut& cut) {
        track.insertTimeRange({seconds(cut.from), seconds(cut.length)}, sources[cut.source], seconds(cut.at));
        if (cut.speed != 1)
            track.scaleTimeRange({seconds(cut.at), seconds(cut.length)}, seconds(cut.length / cut.speed));
    };
    for (const auto algorithm : {AudioTimePitchAlgorithm::varispeed, AudioTimePitchAlgorithm::spectral}) {
        SCOPED_TRACE(int(algorithm));
        const CompositionAudioReader::Options options{.algorithm = algorithm};
        auto together = std::make_shared<Composition>();
        const CompositionTrackPtr tracks[] = {together->addMutableTrack(MediaType::audio),
                                                     together->addMutableTrack(MediaType::audio)};
        for (const Cut& cut : cuts)
            place(*tracks[cut.track], cut);
        CompositionAudioReader reader(together, nullptr, {seconds(0), seconds(length)}, options);
        const auto samples = readAll(reader);

        // Each run of a track's cuts of one source read alone (a track's next cut of the
        // same source goes on with the codec it has), summed in the order the reader
        // adds its tracks.
        std::vector<float> alone(samples.size(), 0.0f);
        for (int track = 0; track < 2; ++track) {
            std::vector<std::vector<Cut>> runs;
            for (const Cut& cut : cuts) {
                if (cut.track != track)
                    continue;
                if (runs.empty() || runs.back().back().source != cut.source)
                    runs.emplace_back();
                runs.back().push_back(cut);
            }
            for (const auto& run : runs) {
                auto single = std::make_shared<Composition>();
                const auto only = single->addMutableTrack(MediaType::audio);
                for (const Cut& cut : run)
                    place(*only, cut);
                CompositionAudioReader one(single, nullptr, {seconds(0), seconds(length)}, options);
                const auto part = readAll(one);
                ASSERT_EQ(part.size(), alone.size());
                for (std::size_t i = 0; i < part.size(); ++i)
                    alone[i] += part[i];
            }
        }
        ASSERT_EQ(samples.size(), alone.size());
        std::size_t differ = 0;
        std::size_t first = samples.size();
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (samples[i] != alone[i]) {
                ++differ;
                first = std::min(first, i);
            }
        }
        EXPECT_EQ(differ, 0u) << "from " << double(first) / kRate << " s";
        EXPECT_GT(level(samples, 3.95, 4.15), 0.1);
        // The beeps sound.
        for (const double beep : {6.3, 7.0, 9.2})
            EXPECT_GT(level(samples, beep + 0.01, beep + 0.09), 0.1) << beep;
    }
}

// A source stays open while others play between its cuts: its file gone after the first
// cut, the later one still plays.
TEST_F(AudioReaderTest, aSourceStaysOpenWhileOthersPlayBetweenItsCuts)
{
    const QString path = dir_->filePath("going.m4a");
    ASSERT_TRUE(QFile::copy(dir_->filePath("tone.m4a"), path));
    auto asset = Asset::make(QUrl::fromLocalFile(path));
    const AssetTrackPtr going = runTask([asset] { return asset->loadTracks(MediaType::audio); }).at(0);
    auto composition = std::make_shared<Composition>();
    const auto track = composition->addMutableTrack(MediaType::audio);
    track->insertTimeRange({seconds(0), seconds(0.5)}, going, seconds(0));
    track->insertTimeRange({seconds(0), seconds(0.5)}, *low_, seconds(0.5));
    track->insertTimeRange({seconds(1), seconds(0.5)}, going, seconds(1));

    CompositionAudioReader reader(composition, nullptr, {seconds(0), seconds(1.5)});
    std::vector<float> chunk;
    ASSERT_TRUE(reader.read(chunk, int(0.75 * kRate)));
    ASSERT_TRUE(QFile::remove(path));
    std::vector<float> rest;
    try {
        rest = readAll(reader);
    } catch (const MediaError& error) {
        FAIL() << "the source was opened again: " << error.what();
    }
    ASSERT_EQ(rest.size(), std::size_t(0.75 * kRate));
    EXPECT_NEAR(level(rest, 0.27, 0.73), kToneLevel, 0.02);
    EXPECT_NEAR(frequency(rest, 0.27, 0.73), 440, 5);
}

TEST_F(AudioReaderTest, readsNothingWithoutAudioAndStopsWhenCancelled)
{
    auto empty = std::make_shared<Composition>();
    CompositionAudioReader silent(empty, nullptr, {seconds(0), seconds(1)});
    const auto samples = readAll(silent);
    EXPECT_EQ(samples.size(), std::size_t(kRate));
    EXPECT_LT(level(samples, 0, 1), 1e-9);

    auto composition = std::make_shared<Composition>();
    composition->addMutableTrack(MediaType::audio)->insertTimeRange({seconds(0), seconds(3)}, *tone_, seconds(0));
    CompositionAudioReader reader(composition, nullptr, {seconds(0), seconds(3)});
    std::vector<float> chunk;
    ASSERT_TRUE(reader.read(chunk, 100));
    reader.cancel();
    EXPECT_THROW(reader.read(chunk, 100), runtime::CancellationError);

    CompositionAudioReader invalid(composition, nullptr, MediaTimeRange::invalid());
    EXPECT_FALSE(invalid.read(chunk, 100));
}


// A reader made again at each seek, taking the files of the one before, reads the samples
// a fresh reader reads from there: at cut edges on either track, inside a cut, inside a
// stretched cut, at an Opus take's start (its pre-skip) and after the last cut, back and
// forth. The files are gone after the first reader opened them, so nothing opens one again.
TEST_F(AudioReaderTest, aReaderMadeAgainAtEachSeekReadsAsAFreshOneWithoutOpeningAgain)
{
    QTemporaryDir own;
    const QString tonePath = own.filePath("tone.m4a");
    const QString lowPath = own.filePath("low.m4a");
    const QString opusPath = own.filePath("beep.mkv");
    ASSERT_TRUE(QFile::copy(dir_->filePath("tone.m4a"), tonePath));
    ASSERT_TRUE(QFile::copy(dir_->filePath("low.m4a"), lowPath));
    ASSERT_EQ(testing::writeBeepTake(opusPath, testing::soundLayouts().at(2), 2.0, "libopus"), QString());
    std::vector<AssetTrackPtr> sources;
    for (const QString& path : {tonePath, lowPath, opusPath}) {
        auto asset = Asset::make(QUrl::fromLocalFile(path));
        sources.push_back(runTask([asset] { return asset->loadTracks(MediaType::audio); }).at(0));
    }
    auto composition = std::make_shared<Composition>();
    const CompositionTrackPtr a = composition->addMutableTrack(MediaType::audio);
    const CompositionTrackPtr b = composition->addMutableTrack(MediaType::audio);
    a->insertTimeRange({seconds(0), seconds(1)}, sources[0], seconds(0));
    a->insertTimeRange({seconds(0.2), seconds(0.6)}, sources[1], seconds(1.0));
    a->insertTimeRange({seconds(1.5), seconds(1.0)}, sources[2], seconds(1.8));
    a->insertTimeRange({seconds(0.4), seconds(0.5)}, sources[0], seconds(3.3));
    a->scaleTimeRange({seconds(3.3), seconds(0.5)}, seconds(1.0)); // half speed, to 4.3
    b->insertTimeRange({seconds(0), seconds(0.4)}, sources[1], seconds(0.5));
    b->insertTimeRange({seconds(0), seconds(0.8)}, sources[2], seconds(3.0));
    const double length = 4.6;
    // Up to 0.4 s from each seek, interleaved, as the player reads it.
    const auto readSome = [](CompositionAudioReader& reader) {
        std::vector<float> chunk;
        std::vector<float> samples;
        while (samples.size() < std::size_t(0.4 * kRate) * 2 && reader.read(chunk, 480))
            samples.insert(samples.end(), chunk.begin(), chunk.end());
        return samples;
    };
    const double seeks[] = {1.37, 0.0, 3.81, 1.0, 3.0, 0.5, 4.3, 1.8, 2.95, 3.3};
    std::vector<std::vector<float>> fresh;
    for (const double at : seeks) {
        CompositionAudioReader reader(composition, nullptr, {seconds(at), seconds(length - at)});
        fresh.push_back(readSome(reader));
    }

    // Every file open, then gone from the disk.
    auto last = std::make_unique<CompositionAudioReader>(composition, nullptr, MediaTimeRange{seconds(0), seconds(length)});
    readAll(*last);
    for (const QString& path : {tonePath, lowPath, opusPath})
        ASSERT_TRUE(QFile::remove(path));
    for (std::size_t i = 0; i < std::size(seeks); ++i) {
        SCOPED_TRACE(seeks[i]);
        auto reader = std::make_unique<CompositionAudioReader>(composition, nullptr,
                                                               MediaTimeRange{seconds(seeks[i]), seconds(length - seeks[i])});
        reader->takeSourcesOf(*last);
        const auto samples = readSome(*reader);
        ASSERT_EQ(samples.size(), fresh[i].size());
        const auto differ = std::mismatch(samples.begin(), samples.end(), fresh[i].begin());
        EXPECT_TRUE(differ.first == samples.end()) << "from frame " << (differ.first - samples.begin()) / 2;
        // The one before reads nothing more.
        std::vector<float> chunk;
        EXPECT_FALSE(last->read(chunk, 480));
        last = std::move(reader);
    }
}

// Nothing is taken from a reader that was cancelled or reads another channel count, nor
// by one that has read already: the new one reads as a fresh one.
TEST_F(AudioReaderTest, aReaderTakesNoFilesFromACancelledOrOtherReader)
{
    auto composition = std::make_shared<Composition>();
    composition->addMutableTrack(MediaType::audio)->insertTimeRange({seconds(0), seconds(2)}, *tone_, seconds(0));
    const MediaTimeRange range{seconds(0.5), seconds(1)};
    struct Case {
        const char* name;
        int previousChannels;
        bool cancel;
        bool takerHasRead;
    };
    for (const Case c : {Case{"cancelled", 2, true, false}, Case{"mono", 1, false, false},
                         Case{"taken after a read", 2, false, true}}) {
        SCOPED_TRACE(c.name);
        CompositionAudioReader previous(composition, nullptr, {seconds(0), seconds(2)}, {.channels = c.previousChannels});
        std::vector<float> chunk;
        ASSERT_TRUE(previous.read(chunk, 4800));
        if (c.cancel)
            previous.cancel();
        CompositionAudioReader fresh(composition, nullptr, range);
        CompositionAudioReader taking(composition, nullptr, range);
        if (c.takerHasRead) {
            ASSERT_TRUE(fresh.read(chunk, 4800));
            ASSERT_TRUE(taking.read(chunk, 4800));
        }
        taking.takeSourcesOf(previous);
        const auto expected = readAll(fresh);
        std::vector<float> got;
        ASSERT_NO_THROW(got = readAll(taking));
        EXPECT_EQ(got, expected);
    }
}

} // namespace
} // namespace media
