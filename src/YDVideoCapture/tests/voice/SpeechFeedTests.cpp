// The speech feed hands microphone sound on only while a run listens, keeps the newest
// 96 buffers when the listener falls behind (counting what it dropped), and a new run
// ends the one before. The listener's availability follows the model and the script's
// language, and its converter's capacity follows the 16 kHz rule.
#include "YDVideoCapture/voice/SpeechFeed.h"
#include "YDVideoCapture/voice/SpeechListener.h"
#include "platform/speech/StreamingRecognizer.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace YDVideoCapture {
namespace {

capture::AudioBuffer buffer(int frames, int channels = 1, std::int64_t time = 0)
{
    return {std::make_shared<std::vector<float>>(static_cast<std::size_t>(frames * channels), 0.1f), channels, 48000, time};
}

TEST(SpeechFeed, PassesSoundOnOnlyWhileARunListens)
{
    SpeechFeed feed;
    feed.consume(buffer(480));
    EXPECT_EQ(feed.stop(), SpeechFeed::RunReport{});

    auto stream = feed.start();
    for (int i = 0; i < 100; ++i)
        feed.consume(buffer(480, 1, i));
    feed.consume(capture::AudioBuffer{});
    EXPECT_EQ(stream.bufferedCount(), SpeechFeed::kept);
    const auto report = feed.stop();
    // Four pushed out of the stream, one without samples.
    EXPECT_EQ(report.dropped, 5);
    EXPECT_GE(report.slowestConsume, 0);
    EXPECT_TRUE(stream.isFinished());
    // The newest are the ones kept, in order, then the end.
    const auto first = runtime::test::runTask([stream]() { return stream.next(); });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->time, 4);
    EXPECT_FALSE(feed.isListening());
}

TEST(SpeechFeed, ANewRunEndsTheOneBefore)
{
    SpeechFeed feed;
    auto first = feed.start();
    feed.consume(buffer(480));
    auto second = feed.start();
    EXPECT_TRUE(first.isFinished());
    EXPECT_FALSE(second.isFinished());
    feed.consume(buffer(480));
    EXPECT_EQ(second.bufferedCount(), 1u);
    EXPECT_EQ(first.bufferedCount(), 1u);
    feed.stop();
}

TEST(SpeechListener, ConvertedCapacityRoundsUp)
{
    EXPECT_EQ(SpeechListener::convertedCapacity(1024, 48000), 342);
    EXPECT_EQ(SpeechListener::convertedCapacity(480, 48000), 160);
    EXPECT_EQ(SpeechListener::convertedCapacity(1600, 16000), 1600);
    EXPECT_EQ(SpeechListener::convertedCapacity(0, 48000), 0);
}

TEST(SpeechListener, AvailabilityFollowsTheModelAndTheScriptsLanguage)
{
    const QString english = QStringLiteral("Today I want to show you the new kitchen in our house and how we built it.");
    const QString french = QStringLiteral("Aujourd'hui je veux vous montrer la nouvelle cuisine de notre maison.");
    const struct {
        const char* name;
        bool model;
        QLocale current;
        QString script;
        VoiceAvailability availability;
    } cases[] = {
        {"British English keeps its locale", true, QLocale(QLocale::English, QLocale::UnitedKingdom), english,
         VoiceAvailability::ready(QLocale(QLocale::English, QLocale::UnitedKingdom))},
        {"a German user gets plain English", true, QLocale(QLocale::German, QLocale::Germany), english,
         VoiceAvailability::ready(QLocale(QLocale::English))},
        {"a French script", true, QLocale(QLocale::French, QLocale::France), french,
         VoiceAvailability::unsupportedLanguage()},
        {"no speech model", false, QLocale(QLocale::English), english, VoiceAvailability::unsupportedPhone()},
    };
    for (const auto& c : cases) {
        SpeechListener::Options options{.current = c.current};
        if (!c.model)
            options.model = speech::SpeechModel{QStringLiteral("/nonexistent/hmm"), QString(), QStringLiteral("/nonexistent/dict")};
        else if (!speech::isInstalled(options.model))
            continue;
        auto listener = std::make_shared<SpeechListener>(std::make_shared<SpeechFeed>(), options);
        const auto availability = runtime::test::runTask([&] { return listener->availability(c.script); });
        EXPECT_EQ(availability, c.availability) << c.name;
    }
}

} // namespace
} // namespace YDVideoCapture
