// Speech heard by the recognizer: a sentence espeak-ng spoke into a movie comes back as
// its words in order with rising times, at their places in the take however its sound
// lies and however long its pauses; silence gives no words; cancelling stops.
#include "platform/speech/Recognizer.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/ondemand/testing/BrokenLibrary.h"
#include "platform/speech/StreamingRecognizer.h"
#include "platform/speech/testing/SpokenMedia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>

namespace speech {
namespace {

Recognizer& sharedRecognizer()
{
    static Recognizer recognizer;
    return recognizer;
}

TEST(DictionaryWordTest, KeepsWordsAndDropsFillersAndSilences)
{
    const struct {
        const char* entry;
        std::optional<QString> word;
    } cases[] = {
        {"hello", QStringLiteral("hello")},       {"read(2)", QStringLiteral("read")},
        {"<sil>", std::nullopt},                  {"<s>", std::nullopt},
        {"</s>", std::nullopt},                   {"[NOISE]", std::nullopt},
        {"++um++", std::nullopt},                 {"", std::nullopt},
        {"(2)", QStringLiteral("(2)")},           {"don't", QStringLiteral("don't")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dictionaryWord(c.entry), c.word) << c.entry;
    EXPECT_EQ(dictionaryWord(nullptr), std::nullopt);
}

TEST(RecognizerTest, ASpokenSentenceComesBackAsWordsInOrder)
{
    QTemporaryDir folder;
    const QStringList spoken = {"i", "want", "to", "show", "you", "my", "new", "house"};
    QString error;
    const QString movie = test::spokenMovie(folder.filePath("house.mp4"), spoken.join(u' '), {.speed = 160}, &error);
    ASSERT_FALSE(movie.isEmpty()) << error.toStdString();

    const auto words = sharedRecognizer().recognizeFile(movie);
    QStringList heard;
    for (const auto& word : words)
        heard << word.text;
    std::cout << "heard: " << heard.join(u' ').toStdString() << '\n';

    ASSERT_FALSE(words.empty());
    // Times rise and stay within the movie (0.3 s of silence, then the sentence).
    EXPECT_GE(words.front().start, 0.2);
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_LT(words[i].start, words[i].end) << i;
        if (i > 0)
            EXPECT_LE(words[i - 1].end, words[i].start + 1e-9) << i;
    }
    EXPECT_LT(words.back().end, 6.0);
    // Most of the words are right, in order: the longest common run of the two lists.
    std::vector<std::vector<int>> common(spoken.size() + 1, std::vector<int>(heard.size() + 1));
    for (qsizetype a = 1; a <= spoken.size(); ++a)
        for (qsizetype b = 1; b <= heard.size(); ++b)
            common[a][b] = spoken[a - 1] == heard[b - 1] ? common[a - 1][b - 1] + 1
                                                         : std::max(common[a - 1][b], common[a][b - 1]);
    EXPECT_GE(common[spoken.size()][heard.size()] * 2, int(spoken.size())) << heard.join(u' ').toStdString();
}

// A recognizer kept for many inputs gives each one times from its own start: a second
// file heard after a first one of six seconds is heard inside its own four seconds,
// where a fresh recognizer hears it (the words may differ a little, as the decoder's
// channel estimate carries over), and so is the same file heard after raw silence.
TEST(RecognizerTest, EachInputsTimesCountFromItsOwnStart)
{
    QTemporaryDir folder;
    QString error;
    const QString first = test::spokenMovie(folder.filePath("first.mp4"), "hello there this is the first take",
                                            {.leadingSilence = 0.3, .speed = 150, .minimumDuration = 6}, &error);
    ASSERT_FALSE(first.isEmpty()) << error.toStdString();
    const QString second = test::spokenMovie(folder.filePath("second.mp4"), "and here is the second take",
                                             {.leadingSilence = 1.0, .speed = 150, .minimumDuration = 4}, &error);
    ASSERT_FALSE(second.isEmpty()) << error.toStdString();

    Recognizer fresh;
    const auto alone = fresh.recognizeFile(second);
    ASSERT_FALSE(alone.empty());

    Recognizer kept;
    ASSERT_FALSE(kept.recognizeFile(first).empty());
    std::vector<std::int16_t> silence(Recognizer::sampleRate * 3, 0);
    EXPECT_TRUE(kept.recognize(silence).empty());
    for (const char* after : {"after the first file", "after the silence too"}) {
        SCOPED_TRACE(after);
        const auto heard = kept.recognizeFile(second);
        ASSERT_FALSE(heard.empty());
        // Spoken after a second of silence, inside a file of about four seconds.
        EXPECT_NEAR(heard.front().start, alone.front().start, 0.25);
        EXPECT_GE(heard.front().start, 0.8);
        EXPECT_NEAR(heard.back().end, alone.back().end, 0.25);
        EXPECT_LT(heard.back().end, 4.2);
    }
}

// Where a spoken stretch of samples begins and ends: the first and last sample louder
// than a quiet room.
std::pair<std::size_t, std::size_t> voicedSpan(const std::vector<std::int16_t>& samples)
{
    constexpr int loud = 600;
    const auto isLoud = [](std::int16_t sample) { return std::abs(int(sample)) > loud; };
    const auto first = std::find_if(samples.begin(), samples.end(), isLoud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), isLoud);
    if (first == samples.end())
        return {0, 0};
    return {std::size_t(first - samples.begin()), samples.size() - std::size_t(last - samples.rbegin())};
}

struct Stretch {
    double start, end;
};

// A take of `phrase` said `times` times, after `lead` seconds and each followed by
// `pause` seconds of silence, and where its voice lies in it.
std::vector<std::int16_t> repeated(const std::vector<std::int16_t>& phrase, int times, double lead, double pause,
                                   std::vector<Stretch>& spoken)
{
    const auto [voiceStart, voiceEnd] = voicedSpan(phrase);
    std::vector<std::int16_t> take(std::size_t(lead * Recognizer::sampleRate), 0);
    for (int time = 0; time < times; ++time) {
        const double at = double(take.size()) / Recognizer::sampleRate;
        spoken.push_back({at + double(voiceStart) / Recognizer::sampleRate, at + double(voiceEnd) / Recognizer::sampleRate});
        take.insert(take.end(), phrase.begin(), phrase.end());
        take.insert(take.end(), std::size_t(pause * Recognizer::sampleRate), 0);
    }
    return take;
}

// Every word lies within a spoken stretch, and something begins at each stretch.
void expectWordsInTheirStretches(const std::vector<RecognizedWord>& words, const std::vector<Stretch>& spoken)
{
    QStringList heard;
    for (const auto& word : words)
        heard << QStringLiteral("%1@%2").arg(word.text).arg(word.start, 0, 'f', 2);
    SCOPED_TRACE(heard.join(u' ').toStdString());
    ASSERT_GE(words.size(), spoken.size());
    // The decoder places a word's edges within a few of its 10 ms frames.
    constexpr double slack = 0.3;
    EXPECT_NEAR(words.front().start, spoken.front().start, slack);
    for (const auto& word : words) {
        const bool inside = std::any_of(spoken.begin(), spoken.end(), [&](const Stretch& stretch) {
            return word.start >= stretch.start - slack && word.end <= stretch.end + slack;
        });
        EXPECT_TRUE(inside) << word.text.toStdString() << " at " << word.start << " to " << word.end;
    }
    for (const Stretch& stretch : spoken)
        EXPECT_TRUE(std::any_of(words.begin(), words.end(), [&](const RecognizedWord& word) {
            return std::abs(word.start - stretch.start) <= slack;
        })) << "nothing begins at " << stretch.start;
}

// "Go forward ten meters", spoken once for every test that needs it.
const std::vector<std::int16_t>& goForward()
{
    static const std::vector<std::int16_t> phrase = test::spokenSamples(
        QStringLiteral("go forward ten meters"), Recognizer::sampleRate,
        {.leadingSilence = 0, .speed = 150, .voice = "en-us+klatt"});
    return phrase;
}

// A take with natural pauses: one phrase said four times, a second and a half of
// silence after each. Every word is heard where it is spoken in the take, not where it
// would be were the pauses cut out, so each phrase's words fall within its own stretch.
TEST(RecognizerTest, WordTimesArePlacesInTheTakeAcrossPauses)
{
    const auto& phrase = goForward();
    ASSERT_FALSE(phrase.empty());
    std::vector<Stretch> spoken;
    const auto take = repeated(phrase, 4, 0.4, 1.5, spoken);
    expectWordsInTheirStretches(sharedRecognizer().recognize(take), spoken);
}

// A long take that is mostly pauses, under the low hiss of a room: the pauses are not
// decoded, and the words after each keep their places in the take.
TEST(RecognizerTest, LongPausesAreNotHeardAndTheWordsKeepTheirPlaces)
{
    const auto& phrase = goForward();
    ASSERT_FALSE(phrase.empty());
    std::vector<Stretch> spoken;
    auto take = repeated(phrase, 3, 12, 20, spoken);
    // -50 dBFS of white noise over all of it.
    std::minstd_rand noise(7);
    std::uniform_int_distribution<int> hiss(-180, 180);
    for (auto& sample : take)
        sample = std::int16_t(std::clamp(int(sample) + hiss(noise), -32768, 32767));

    expectWordsInTheirStretches(sharedRecognizer().recognize(take), spoken);
    // Each phrase with at most a second around it, of more than a minute.
    double voiced = 0;
    for (const Stretch& stretch : spoken)
        voiced += stretch.end - stretch.start + 1;
    EXPECT_LE(sharedRecognizer().heardSeconds(), voiced);
    EXPECT_GT(double(take.size()) / Recognizer::sampleRate, 60);
}

// A take whose sound starts late, early or jumps in its times: the words are heard where
// the take's timeline puts them, as a player plays them, each layout's words where the
// same sound alone has them, moved by the layout.
TEST(RecognizerTest, AFilesWordsLieWhereItsSoundsTimesPutThem)
{
    QTemporaryDir folder;
    QString error;
    // Spoken 1.5 s into the sound, past the gap of the layout with one.
    const QString sound = test::spokenMovie(folder.filePath("sound.m4a"), "hello there this is the first take",
                                            {.leadingSilence = 1.5, .speed = 150, .voice = "en-us+klatt",
                                             .withPicture = false},
                                            &error);
    ASSERT_FALSE(sound.isEmpty()) << error.toStdString();
    const auto alone = sharedRecognizer().recognizeFile(sound);
    ASSERT_GE(alone.size(), 3u);

    for (const auto& layout : media::testing::soundLayouts()) {
        SCOPED_TRACE(layout.name);
        const QString take = folder.filePath(QStringLiteral("take.") + layout.extension);
        ASSERT_EQ(media::testing::writeLaidOutTake(take, layout, QStringLiteral("color=c=gray:size=64x64:rate=10:duration=5"),
                                                   {"-i", sound}),
                  QString());
        const auto heard = sharedRecognizer().recognizeFile(take);
        ASSERT_FALSE(heard.empty());
        EXPECT_NEAR(heard.front().start, layout.takeTime(alone.front().start), 0.13);
        EXPECT_NEAR(heard.back().end, layout.takeTime(alone.back().end), 0.13);
    }
}

TEST(RecognizerTest, SilenceAndCancellingGiveNoWords)
{
    const std::vector<std::int16_t> silence(Recognizer::sampleRate * 2, 0);
    EXPECT_TRUE(sharedRecognizer().recognize(silence).empty());
    EXPECT_TRUE(sharedRecognizer().recognize({}).empty());

    int asked = 0;
    EXPECT_THROW(sharedRecognizer().recognize(silence, [&] { return ++asked > 1; }), SpeechError);
    EXPECT_EQ(asked, 2);
    // The recognizer is usable again afterwards.
    EXPECT_TRUE(sharedRecognizer().recognize(silence).empty());
}

TEST(RecognizerTest, RefusesWhatIsNoAudio)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("not-media.mp4");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no movie at all");
    }
    EXPECT_THROW(sharedRecognizer().recognizeFile(path), SpeechError);
    EXPECT_THROW(sharedRecognizer().recognizeFile(folder.path()), SpeechError);
    EXPECT_THROW(Recognizer(SpeechModel{folder.path(), folder.filePath("none.lm"), folder.filePath("none.dict")}),
                 SpeechError);
}

// A recognizer library that cannot be loaded turns recognition off: making either
// recognizer says why, and the process goes on.
TEST(RecognizerLibraryTest, ABrokenLibraryMakesNoRecognizerAndEndsNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string words;
            const bool cut = ondemand::testing::withCutShortLibrary("libpocketsphinx.so.3", [&] {
                if (libraryProblem())
                    words += "off; ";
                try {
                    Recognizer recognizer;
                } catch (const SpeechError& error) {
                    words += error.what() + std::string("; ");
                }
                try {
                    StreamingRecognizer streaming(SpeechModel::usEnglish(), {QStringLiteral("hello")});
                } catch (const SpeechError& error) {
                    words += error.what();
                }
            });
            std::fprintf(stderr, "%s\n", words.c_str());
            std::_Exit(cut ? 3 : 0);
        },
        ::testing::ExitedWithCode(3),
        "off; speech recognition cannot run: libpocketsphinx.so.3 is cut short [^;]*; "
        "speech recognition cannot run: libpocketsphinx.so.3 is cut short");
    GTEST_FLAG_SET(death_test_style, "fast");
}

} // namespace
} // namespace speech
