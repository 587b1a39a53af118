// The values that cross the session's interface compare by case and payload; the audio
// set-up is remembered and put back once; haptics reach their observer first.
#include "YDVideoCapture/session/CameraHaptics.h"
#include "YDVideoCapture/session/CaptureAudioSession.h"
#include "YDVideoCapture/session/CaptureSessionControlling.h"

#include <gtest/gtest.h>

namespace YDVideoCapture {
namespace {

// Builds the session's small value types, the audio set-up holder and the haptics wrapper directly
// and checks what a caller can observe of them. The audio test runs save, allow and restore in
// three different orders on separate objects, because a restore depends on whether a set-up is
// currently remembered. The haptics test lets the player and the observer append to one vector, so
// the order of the two calls can be read back as a list.
TEST(CaptureVocabulary, EventsAndResultsCompareByCaseAndPayload)
{
    const QString text = QStringLiteral("the camera stopped it");
    EXPECT_EQ(CaptureEvent::takeEnded(text), CaptureEvent::takeEnded(text));
    EXPECT_NE(CaptureEvent::takeEnded(text), CaptureEvent::failed(text, false));
    // Both sides carry the same text and case here, so only the flag can make them differ.
    EXPECT_NE(CaptureEvent::failed(text, true), CaptureEvent::failed(text, false));
    EXPECT_NE(CaptureEvent::interrupted(CaptureInterruption::other), CaptureEvent::interrupted(CaptureInterruption::background));
    const QUrl take = QUrl::fromLocalFile(QStringLiteral("/takes/take-01.mov"));
    // Width and height are swapped while the file and duration stay equal, so portrait and
    // landscape takes must not compare equal.
    EXPECT_NE((CaptureTakeResult{take, 2, {1080, 1920}}), (CaptureTakeResult{take, 2, {1920, 1080}}));
    EXPECT_EQ(message(CaptureInterruption::systemPressure),
              QStringLiteral("Recording stopped: the computer is too warm. Let it cool down for a moment."));
    EXPECT_EQ(CaptureError::recordingFailed(text), CaptureError::recordingFailed(text));
    EXPECT_NE(CaptureError(CaptureError::Code::notRecording), CaptureError(CaptureError::Code::alreadyRecording));
}

TEST(AppAudioSession, RemembersOneSetupAndPutsItBackOnce)
{
    AppAudioSession audio;
    // Nothing remembered: restoring does nothing.
    audio.allowHapticsWhileRecording();
    audio.restoreSavedSetup();
    EXPECT_TRUE(audio.current().allowsHaptics);

    AppAudioSession fresh;
    fresh.saveCurrentSetup();
    fresh.allowHapticsWhileRecording();
    // By now haptics are already allowed, so this is the set-up a restore returns to: current
    // stays true at the end, where the first save would have given false.
    fresh.saveCurrentSetup(); // the second save replaces the first
    EXPECT_TRUE(fresh.saved()->allowsHaptics);
    fresh.restoreSavedSetup();
    EXPECT_FALSE(fresh.saved());
    EXPECT_TRUE(fresh.current().allowsHaptics);

    AppAudioSession cycle;
    cycle.saveCurrentSetup();
    cycle.allowHapticsWhileRecording();
    cycle.restoreSavedSetup();
    EXPECT_FALSE(cycle.current().allowsHaptics);
    cycle.allowHapticsWhileRecording();
    // The restore above used up the saved set-up, so the haptics allowed since then stay on.
    cycle.restoreSavedSetup(); // the second restore does nothing
    EXPECT_TRUE(cycle.current().allowsHaptics);
}

// Stands in for the real player and writes "played" into a vector it does not own, which must
// outlive it.
class RecordedFeels final : public YDVideoEditorCore::VideoHaptics {
public:
    std::vector<QString>* order;
    explicit RecordedFeels(std::vector<QString>* o) : order(o) {}
    void play(YDVideoEditorCore::VideoFeel) override { order->push_back(QStringLiteral("played")); }
    void prepare(const std::vector<YDVideoEditorCore::VideoFeel>&) override {}
};

TEST(CameraHaptics, TheObserverSeesAFeelBeforeItPlays)
{
    std::vector<QString> order;
    CameraHaptics haptics(std::make_shared<RecordedFeels>(&order));
    // No observer is set yet, and the feel must still be played.
    haptics.play(YDVideoEditorCore::VideoFeel::tap);
    EXPECT_EQ(order, std::vector<QString>{"played"});
    haptics.onFeel = [&](YDVideoEditorCore::VideoFeel feel) {
        EXPECT_EQ(feel, YDVideoEditorCore::VideoFeel::countdownTick);
        order.push_back(QStringLiteral("seen"));
    };
    haptics.play(YDVideoEditorCore::VideoFeel::countdownTick);
    EXPECT_EQ(order, (std::vector<QString>{"played", "seen", "played"}));
}

} // namespace
} // namespace YDVideoCapture
