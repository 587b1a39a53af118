// Speech heard by the recognizer: a sentence espeak-ng spoke into a movie comes back as
// its words in order with rising times; silence gives no words; cancelling stops.
#include "platform/speech/Recognizer.h"
#include "platform/speech/testing/SpokenMedia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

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

} // namespace
} // namespace speech
