// The capture engine end to end: the live session records a take from a synthetic
// camera and the microphone of a private sound server speaking with espeak-ng's voice
// (the take holds the picture and the words, and ends where it was stopped); a take
// whose process is killed keeps its written fragments; the recording model words a
// camera unplugged mid-take; and voice follow carries the teleprompter to the end of a
// spoken script while speech off the script moves nothing.
#include "LiveSessionFixture.h"

#include "YDVideoCapture/model/RecordingModel.h"
#include "YDVideoCapture/voice/SpeechListener.h"
#include "platform/capture/PulseMicrophone.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/player/testing/PrivateSoundServer.h"
#include "platform/runtime/testing/CrashChild.h"
#include "platform/speech/Recognizer.h"
#include "platform/speech/StreamingRecognizer.h"
#include "platform/speech/testing/SpokenMedia.h"

#include <QFileInfo>

#include <csignal>
#include <iostream>

namespace YDVideoCapture::testing {
namespace {

using namespace std::chrono_literals;

// 29 words, read aloud by espeak-ng.
const QString kScript = QStringLiteral(
    "Welcome back to the kitchen. Today we are building a wooden shelf for the spices, "
    "and I will show you how to hang the shelf on the kitchen wall.");
const QString kOffScript = QStringLiteral("my neighbour plays the trumpet loudly every single morning at seven");

class CaptureEndToEndTest : public ::testing::Test, protected LiveSessionFixture {
protected:
    void SetUp() override
    {
        server = std::make_unique<player::testing::PrivateSoundServer>(10s, player::testing::PrivateSoundServer::Microphone{});
        if (!server->reason().empty())
            GTEST_SKIP() << server->reason();
        microphone = std::make_shared<capture::PulseMicrophone>();
        devices = std::make_shared<capture::SyntheticDevices>(std::vector<std::shared_ptr<capture::Camera>>{front}, microphone);
        // Real waits: the session's end waits and frame waits run on the host clock here.
        waitClock = runtime::suspendingClock();
    }
    std::vector<std::int16_t> spoken(const QString& text)
    {
        QString error;
        auto samples = speech::test::spokenSamples(
            text, 48000, {.leadingSilence = 0.3, .speed = 150, .voice = QStringLiteral("en-us+klatt")}, &error);
        EXPECT_FALSE(samples.empty()) << error.toStdString();
        return samples;
    }
    void waitUntilSpoken() { runtime::test::runUntil([&] { return server->pendingSamples() == 0; }, 60s); }
    // Turns the main thread's loop for a while, as the screen's would.
    static void turnFor(double seconds)
    {
        const double until = hostNow() + seconds;
        runtime::test::runUntil([&] { return hostNow() > until; });
    }

    std::unique_ptr<player::testing::PrivateSoundServer> server;
};

TEST_F(CaptureEndToEndTest, ATakeHoldsThePictureAndTheSpokenWordsAndEndsAtItsStop)
{
    make();
    ready();
    // A user records once the preview shows the camera: before its first frame there is
    // nothing to start the take at, and it would start at that frame.
    ASSERT_TRUE(runtime::test::runUntil([&] { return showsTheCamera(); })) << "the camera sent no frame";
    const QUrl take = takeURL(QStringLiteral("take-01.mov"));
    // Asked to start now, as the recording model asks: on a busy computer the file opens
    // some frames later, and the take still starts at the time asked for.
    const double started = hostNow();
    runtime::test::runTask([&] { return session->startTake(take, started); });
    server->speak(spoken(QStringLiteral("show you my new kitchen")));
    waitUntilSpoken();
    turnFor(0.5);
    const double stopped = hostNow();
    const CaptureTakeResult result = runtime::test::runTask([&] { return session->stopTake(take, stopped); });
    EXPECT_NEAR(result.duration, stopped - started, 2.0 / 30);

    const QStringList streams =
        media::testing::probeFile(take.toLocalFile(), QStringLiteral("stream=codec_type,codec_name,duration"));
    ASSERT_EQ(streams.size(), 2) << streams.join(u'|').toStdString();
    // ffprobe names the codec, then its type.
    EXPECT_TRUE(streams[0].startsWith(QStringLiteral("h264,video"))) << streams[0].toStdString();
    EXPECT_TRUE(streams[1].startsWith(QStringLiteral("aac,audio"))) << streams[1].toStdString();
    EXPECT_NEAR(streams[0].split(u',').value(2).toDouble(), result.duration, 1.0 / 30);
    const QStringList formats = media::testing::probeFile(take.toLocalFile(), QStringLiteral("format=duration"));
    EXPECT_NEAR(formats.value(0).toDouble(), result.duration, 1.0 / 30);

    // The sound is the words spoken, not silence. A busy computer can make the sound
    // server miss a moment of its pipe, and the recogniser hears a rough take only in
    // part ("shoulder but kitchen"), so one of the five words must come back, not each.
    speech::Recognizer recognizer;
    QStringList heard;
    for (const auto& word : recognizer.recognizeFile(take.toLocalFile()))
        heard << word.text;
    int spokenHeard = 0;
    for (const char* word : {"show", "you", "my", "new", "kitchen"})
        spokenHeard += heard.contains(QString::fromLatin1(word));
    EXPECT_GE(spokenHeard, 1) << heard.join(u' ').toStdString();
}

TEST(CaptureCrash, AKilledRecordingKeepsItsWholeFragments)
{
    QTemporaryDir folder;
    const QString take = folder.filePath(QStringLiteral("take-01.mov"));
    auto child = runtime::test::launchCrashHelper(TAKE_RECORDER_HELPER, take, "25");
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(runtime::test::readChildLine(child), "reached");
    ::kill(child.pid, SIGKILL);
    const int status = runtime::test::reapChild(child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Fragments of 10 s: the first two are whole.
    const QStringList streams = media::testing::probeFile(take, QStringLiteral("stream=codec_type,duration"));
    ASSERT_FALSE(streams.isEmpty());
    const double kept = streams[0].split(u',').value(1).toDouble();
    EXPECT_GE(kept, 19.9);
    EXPECT_LT(kept, 25);
}

TEST_F(CaptureEndToEndTest, AWebcamUnpluggedMidTakeIsWordedForTheUser)
{
    make();
    RecordingConfiguration configuration;
    configuration.directory = QUrl::fromLocalFile(folder.path());
    configuration.defaults.resolution = CaptureResolution::p720;
    auto model = RecordingModel::make(configuration, session, nullptr, TakeStore(configuration.directory),
                                      [] { return hostNow(); });
    runtime::test::runTask([&] { return model->start(); });
    ASSERT_TRUE(model->phase().is<RecordingModel::Phase::Ready>());
    model->startRecording();
    turnFor(1);
    front->unplug();
    runtime::test::runUntil([&] { return model->message().has_value(); });
    EXPECT_EQ(model->message(), QStringLiteral("The camera stopped (the camera was disconnected). Close it and open it again."));
    EXPECT_TRUE(model->phase().is<RecordingModel::Phase::Ready>());
    // What was recorded before the camera went is kept.
    runtime::test::runUntil([&] { return !model->takes().empty() && !model->isClosing(model->takes().back().id); });
    ASSERT_EQ(model->takes().size(), 1u);
    EXPECT_GT(model->takes().front().duration, 0.5);
}

TEST_F(CaptureEndToEndTest, VoiceFollowCarriesTheTeleprompterToTheEndOfASpokenScript)
{
    if (!speech::isInstalled(speech::SpeechModel::usEnglish()))
        GTEST_SKIP() << "no speech model";
    make();
    auto feed = std::make_shared<SpeechFeed>();
    auto listener = std::make_shared<SpeechListener>(
        feed, SpeechListener::Options{.current = QLocale(QLocale::English, QLocale::UnitedStates)});
    runtime::test::runTask([&] { return session->setFrameConsumer(feed); });
    RecordingConfiguration configuration;
    configuration.directory = QUrl::fromLocalFile(folder.path());
    configuration.defaults.resolution = CaptureResolution::p720;
    configuration.teleprompterScript = kScript;
    auto model = RecordingModel::make(configuration, session, listener, TakeStore(configuration.directory),
                                      [] { return hostNow(); });
    runtime::test::runTask([&] { return model->start(); });
    runtime::test::runUntil([&] { return model->scriptWords().has_value(); });
    ASSERT_EQ(model->scriptWords()->size(), 29u);
    const auto cursor = [&] {
        const auto* following = model->voice().as<RecordingModel::VoiceState::Following>();
        return following ? following->follower.cursor : -2;
    };

    // Speech off the script never moves the cursor.
    model->startRecording();
    server->speak(spoken(kOffScript));
    waitUntilSpoken();
    turnFor(1.5);
    EXPECT_EQ(cursor(), -1);
    model->toggleRecording();

    model->startRecording();
    server->speak(spoken(kScript));
    waitUntilSpoken();
    runtime::test::runUntil([&] { return cursor() >= 26; });
    std::cout << "followed to word " << cursor() << " of 28\n";
    EXPECT_GE(cursor(), 26);
    model->toggleRecording();
    runtime::test::runTask([&] { return model->finish(); });
    // The take's file and its folder stay for the owner.
    EXPECT_EQ(model->takes().size(), 2u);
}

} // namespace
} // namespace YDVideoCapture::testing
