// Speech heard as it is spoken: espeak-ng's voice reading a script comes back as
// volatile guesses that grow and final words at the pauses, drawn from the script's
// words; the script's words are spelled as the dictionary spells them.
#include "platform/speech/StreamingRecognizer.h"
#include "platform/speech/testing/SpokenMedia.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <iostream>

namespace speech {
namespace {

TEST(StreamingRecognizerWords, AScriptIsSpelledAsTheDictionarySpellsIt)
{
    const struct {
        const char* text;
        std::vector<QString> words;
    } cases[] = {
        {"Hello there, world.", {"hello", "there", "world"}},
        {"I'm 25 and I don't stop", {"i'm", "twenty", "five", "and", "i", "don't", "stop"}},
        {"Don’t  panic — don't", {"don't", "panic"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreamingRecognizer::dictionaryWords(QString::fromUtf8(c.text)), c.words) << c.text;
}

class StreamingRecognizerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!isInstalled(SpeechModel::usEnglish()))
            GTEST_SKIP() << "no speech model";
    }
};

TEST_F(StreamingRecognizerTest, TheLoopHoldsTheScriptsWordsTheDictionaryKnowsAndTheCommonWords)
{
    StreamingRecognizer recognizer(SpeechModel::usEnglish(),
                                   StreamingRecognizer::dictionaryWords(QStringLiteral("Camera zzxqv tomorrow")));
    const auto& vocabulary = recognizer.vocabulary();
    EXPECT_EQ(vocabulary.front(), QStringLiteral("camera"));
    EXPECT_EQ(vocabulary[1], QStringLiteral("tomorrow"));
    EXPECT_EQ(std::count(vocabulary.begin(), vocabulary.end(), QStringLiteral("zzxqv")), 0);
    EXPECT_GT(vocabulary.size(), std::size_t(130));
}

TEST_F(StreamingRecognizerTest, SpokenWordsComeAsGrowingGuessesThenAFinalAtThePause)
{
    const QString script = QStringLiteral("today I want to show you the new kitchen in our house");
    QString error;
    auto samples = test::spokenSamples(script, StreamingRecognizer::sampleRate,
                                       {.leadingSilence = 0.5, .voice = QStringLiteral("en-us+klatt")}, &error);
    ASSERT_FALSE(samples.empty()) << error.toStdString();
    // A second of silence after the words lets the voice detector fall silent.
    samples.resize(samples.size() + StreamingRecognizer::sampleRate, 0);

    StreamingRecognizer recognizer(SpeechModel::usEnglish(), StreamingRecognizer::dictionaryWords(script));
    std::vector<StreamingRecognizer::Hypothesis> heard;
    // Fed in uneven pieces, as a microphone delivers.
    for (std::size_t at = 0; at < samples.size(); at += 700) {
        const auto piece = std::span(samples).subspan(at, std::min<std::size_t>(700, samples.size() - at));
        for (auto& hypothesis : recognizer.hear(piece))
            heard.push_back(hypothesis);
    }
    for (auto& hypothesis : recognizer.finish())
        heard.push_back(hypothesis);

    ASSERT_FALSE(heard.empty());
    const auto final = std::find_if(heard.begin(), heard.end(), [](const auto& h) { return h.isFinal; });
    ASSERT_NE(final, heard.end());
    // Volatile guesses come first and differ from each other.
    EXPECT_FALSE(heard.front().isFinal);
    for (auto it = heard.begin(); it + 1 < final; ++it)
        EXPECT_NE(it->text, (it + 1)->text);
    // Most of the script's content words are heard in the final words.
    QStringList finals;
    for (const auto& hypothesis : heard)
        if (hypothesis.isFinal)
            finals << hypothesis.text;
    std::cout << "final: " << finals.join(u" | ").toStdString() << '\n';
    const QStringList words = finals.join(u' ').split(u' ');
    int found = 0;
    for (const char* word : {"today", "show", "new", "kitchen", "house"})
        found += words.contains(QString::fromLatin1(word)) ? 1 : 0;
    EXPECT_GE(found, 4) << finals.join(u" | ").toStdString();
}

TEST_F(StreamingRecognizerTest, SilenceGivesNothingAndAResetDropsAnUnfinishedUtterance)
{
    StreamingRecognizer recognizer(SpeechModel::usEnglish(), {QStringLiteral("hello")});
    const std::vector<std::int16_t> silence(StreamingRecognizer::sampleRate * 2, 0);
    EXPECT_TRUE(recognizer.hear(silence).empty());
    EXPECT_TRUE(recognizer.finish().empty());

    QString error;
    const auto samples = test::spokenSamples(QStringLiteral("hello hello"), StreamingRecognizer::sampleRate, {}, &error);
    ASSERT_FALSE(samples.empty()) << error.toStdString();
    recognizer.hear(std::span(samples).first(samples.size() / 2));
    recognizer.reset();
    EXPECT_TRUE(recognizer.finish().empty());
}

} // namespace
} // namespace speech
