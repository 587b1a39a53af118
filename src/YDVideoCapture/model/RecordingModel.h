#pragma once
// The state machine behind the camera screen. It opens and closes the camera session,
// runs the countdown, starts and stops takes and keeps them with their posters, lets
// the user rewatch, delete, discard and restore takes, stops at the length limit,
// reacts to the session's interruptions and failures and words every user text about
// them (`message`). Its controls (camera, light, zoom, quality, grid, safe zone,
// teleprompter, tip) and voice follow (the teleprompter following the speaker) live in
// RecordingModelControls.cpp and RecordingModelVoice.cpp.
//
//   auto model = RecordingModel::make(configuration, session, listener,
//                                     TakeStore(configuration.directory), hostSeconds);
//   model->onChange = [view] { view->render(); };
//   model->onEvent = [owner](const RecordingModel::Event& event) { ... };
//   runtime::spawnOnMain([model] { return model->start(); });
//   model->toggleRecording();  ...  model->tick();          // on every display frame
//
// Threads: main thread only; the asynchronous operations are main-thread tasks that
// interleave only at their awaits. Nothing is thrown to the screen: failures end in
// `message` or in a phase. Times are seconds of the injected `now` (the host clock).
// The model's tasks hold it until they end, except the session's event handler, the
// voice preparation and the listening task, which hold it weakly.

#include "YDVideoCapture/model/RecordingLengths.h"
#include "YDVideoCapture/session/CaptureEvent.h"
#include "YDVideoCapture/session/CaptureSessionControlling.h"
#include "YDVideoCapture/settings/CaptureCapabilities.h"
#include "YDVideoCapture/settings/RecordedTake.h"
#include "YDVideoCapture/settings/RecordingConfiguration.h"
#include "YDVideoCapture/settings/RecordingSettings.h"
#include "YDVideoCapture/takes/TakeStore.h"
#include "YDVideoCapture/voice/ScriptFollower.h"
#include "YDVideoCapture/voice/VoiceListening.h"
#include "edit-model/YDVideoEditModel/values/SafeZone.h"
#include "platform/runtime/Task.h"

#include <QImage>
#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <variant>
#include <vector>

namespace defaults {
class Store;
}

namespace YDVideoCapture {

class RecordingModel : public std::enable_shared_from_this<RecordingModel> {
    struct Private {};

public:
    struct Phase {
        // The session is being opened.
        struct Starting {
            bool operator==(const Starting&) const = default;
        };
        // Camera or microphone access was not granted.
        struct Denied {
            CaptureAccess access = CaptureAccess::cameraDenied;
            bool operator==(const Denied&) const = default;
        };
        // No camera, or the session could not be configured.
        struct Unavailable {
            bool operator==(const Unavailable&) const = default;
        };
        // Live preview; a take can start.
        struct Ready {
            bool operator==(const Ready&) const = default;
        };
        // The countdown before a take; `stopAt` in seconds of total recording.
        struct CountingDown {
            double endsAt = 0;
            std::optional<double> stopAt;
            bool operator==(const CountingDown&) const = default;
        };
        struct Recording {
            double since = 0;
            std::optional<double> stopAt;
            bool operator==(const Recording&) const = default;
        };
        // A kept take is being rewatched.
        struct Reviewing {
            QUuid take;
            bool operator==(const Reviewing&) const = default;
        };
        // Finished or cancelled: nothing more happens.
        struct Finished {
            bool operator==(const Finished&) const = default;
        };

        using Value = std::variant<Starting, Denied, Unavailable, Ready, CountingDown, Recording, Reviewing, Finished>;
        Value value;

        template <typename Case>
            requires std::is_constructible_v<Value, Case>
        Phase(Case phase) : value(std::move(phase))
        {
        }
        template <typename Case>
        bool is() const { return std::holds_alternative<Case>(value); }
        template <typename Case>
        const Case* as() const { return std::get_if<Case>(&value); }
        bool operator==(const Phase&) const = default;
    };

    struct Event {
        // A kept take's file is finished (its final file, duration and size).
        struct TookTake {
            RecordedTake take;
            bool operator==(const TookTake&) const = default;
        };
        // A take was deleted and its file removed.
        struct DeletedTake {
            RecordedTake take;
            bool operator==(const DeletedTake&) const = default;
        };
        // `finish()` completed, with the takes in order.
        struct Finished {
            std::vector<RecordedTake> takes;
            bool operator==(const Finished&) const = default;
        };
        // `cancel()` completed.
        struct Cancelled {
            bool operator==(const Cancelled&) const = default;
        };
        // The user closed the tip.
        struct ClosedTip {
            bool operator==(const ClosedTip&) const = default;
        };

        using Value = std::variant<TookTake, DeletedTake, Finished, Cancelled, ClosedTip>;
        Value value;

        template <typename Case>
            requires std::is_constructible_v<Value, Case>
        Event(Case event) : value(std::move(event))
        {
        }
        template <typename Case>
        const Case* as() const { return std::get_if<Case>(&value); }
        bool operator==(const Event&) const = default;
    };

    // Voice follow while a take records.
    struct VoiceState {
        struct Following {
            ScriptFollower follower;
            bool operator==(const Following&) const = default;
        };
        // Not listening.
        struct Off {
            bool operator==(const Off&) const = default;
        };
        // Listening failed during this take.
        struct Unavailable {
            bool operator==(const Unavailable&) const = default;
        };

        using Value = std::variant<Following, Off, Unavailable>;
        Value value;

        template <typename Case>
            requires std::is_constructible_v<Value, Case>
        VoiceState(Case state) : value(std::move(state))
        {
        }
        template <typename Case>
        const Case* as() const { return std::get_if<Case>(&value); }
        bool operator==(const VoiceState&) const = default;
    };

    // What the voice button shows.
    enum class VoiceSwitch { on, off, gettingReady, unavailable };

    // The last discarded take and where it stood, until it is restored or forgotten.
    struct Discarded {
        RecordedTake take;
        std::size_t index = 0;
        bool operator==(const Discarded&) const = default;
    };

    // The features without rewatch, delete and lengths when the configuration replaces a
    // clip; the configuration's script, marks, tip, kept choices and default settings.
    static std::shared_ptr<RecordingModel> make(const RecordingConfiguration& configuration,
                                                std::shared_ptr<CaptureSessionControlling> session,
                                                std::shared_ptr<VoiceListening> listener, TakeStore store,
                                                std::function<double()> now);
    RecordingModel(Private, const RecordingConfiguration& configuration,
                   std::shared_ptr<CaptureSessionControlling> session, std::shared_ptr<VoiceListening> listener,
                   TakeStore store, std::function<double()> now);
    ~RecordingModel();
    RecordingModel(const RecordingModel&) = delete;
    RecordingModel& operator=(const RecordingModel&) = delete;

    // Called after every change the screen must show.
    std::function<void()> onChange;
    std::function<void(const Event&)> onEvent;

    // MARK: State

    const RecordingFeatures features;
    const bool replaces;
    const std::optional<QString> teleprompterScript;
    const std::vector<ui::TextRange> scriptMarks;
    const std::optional<RecordingTip> tip;
    const std::shared_ptr<CaptureSessionControlling> session;
    const std::shared_ptr<VoiceListening> listener;
    const std::shared_ptr<defaults::Store> keptChoices;

    const Phase& phase() const { return phase_; }
    const std::vector<RecordedTake>& takes() const { return takes_; }
    const std::map<QUuid, QImage>& posters() const { return posters_; }
    const RecordingSettings& settings() const { return settings_; }
    const CaptureCapabilities& capabilities() const { return capabilities_; }
    std::optional<CaptureInterruption> interruption() const { return interruption_; }
    bool torchOn() const { return torchOn_; }
    double zoom() const { return zoom_; }
    RecordingLength length() const { return length_; }
    bool isSuspended() const { return isSuspended_; }
    const std::optional<QImage>& heldFrame() const { return heldFrame_; }
    bool isSwitchingCamera() const;
    bool isChangingQuality() const { return isChangingQuality_; }
    std::optional<CaptureResolution> pickedResolution() const { return pickedResolution_; }
    const std::optional<Discarded>& discarded() const { return discarded_; }
    const std::optional<QString>& message() const { return message_; }
    int finishedTakes() const { return finishedTakes_; }
    bool tipClosed() const { return tipClosed_; }
    bool isCancelled() const { return cancelled_; }
    std::optional<YDVideoEditModel::SafeZone::Platform> safeZone() const { return safeZone_; }
    const TakeStore& store() const { return store_; }
    const std::optional<VoiceAvailability>& voiceAvailability() const { return voiceAvailability_; }
    const std::optional<ScriptWords>& scriptWords() const { return scriptWords_; }
    const VoiceState& voice() const { return voice_; }
    const std::vector<QString>& heardFinals() const { return heardFinals_; }
    // Whether the take is still being finished.
    bool isClosing(const QUuid& take) const { return closingTakes_.count(take) > 0; }
    // Whether any take is still being finished.
    bool hasClosingTakes() const { return !closingTakes_.empty(); }

    // The phase is ready or reviewing, nothing interrupts, and (replacing a clip) no take closes.
    bool isRecordable() const;
    // Recordable, and no camera switch or quality change under way.
    bool canStartTake() const;
    // The kept takes' durations plus the running take's elapsed time, seconds.
    double totalLength() const;
    // While counting down or recording: its stop, and the length's limit with `lengths`.
    std::optional<double> stopLimit() const;
    // While counting down: the seconds left rounded up, at least 1.
    std::optional<int> countdownSeconds() const;

    // Controls (RecordingModelControls.cpp).
    bool canSwitchCamera() const;
    bool switchesWhileRecording() const;
    bool offersQualityChoice() const;
    std::optional<QString> trimmedScript() const;
    std::vector<ui::TextRange> trimmedMarks() const;
    bool hasScript() const { return trimmedScript().has_value(); }
    bool showsTeleprompter() const;
    bool teleprompterRuns() const;
    bool showsTip() const;

    // Voice follow (RecordingModelVoice.cpp): none when the button is not offered.
    std::optional<VoiceSwitch> voiceSwitch() const;

    // MARK: Operations

    // Once, when the screen comes up: ends in ready, denied or unavailable.
    runtime::Task<void> start();
    // The screen went to the background: holds a still and stops the session.
    runtime::Task<void> suspend();
    // The screen is back: starts the session again and drops the still.
    runtime::Task<void> resume();
    // Stops the session and sends `finished` with the takes.
    runtime::Task<void> finish();
    // Stops everything, deletes the session folder and sends `cancelled`.
    runtime::Task<void> cancel();

    // The record button: starts a take, ends the running one, or cancels the countdown.
    void toggleRecording();
    // The hold ends: ends the running take or cancels the countdown.
    void stopRecording();
    // A take at once, without countdown.
    void startRecording();
    // `stopAt`: seconds of total recording at which the take stops.
    void startCountdown(CountdownLength length, std::optional<double> stopAt);
    void setLength(RecordingLength length);
    // On every display frame: the end of the countdown and the stop limit.
    void tick();
    void review(const QUuid& take);
    // Back to the live picture, keeping the rewatched take.
    void endReview();
    void deleteTake(const QUuid& take);
    // Removes a take with the possibility of `undoDiscard()`.
    void discardTake(const QUuid& take);
    void undoDiscard();
    // Deletes the discarded take for good.
    void forgetDiscarded();
    void deleteAllTakes();
    // A session event, on the main thread.
    void handle(const CaptureEvent& event);

    runtime::Task<void> switchCamera();
    runtime::Task<void> setTorch(bool on);
    runtime::Task<void> setZoom(double factor);
    // 1080p and 4K.
    runtime::Task<void> toggleQuality();
    void refreshSafeZone();
    void cycleSafeZone();
    void toggleGrid();
    void toggleTeleprompter();
    void stepTeleprompter(TeleprompterStep step);
    void closeTip();
    void toggleVoice();

    // The kept choices' keys.
    static constexpr const char* resolutionKey = "YDVideoCapture.resolution";
    static constexpr const char* followsVoiceKey = "YDTeleprompterFollowsVoice";

private:
    enum class FrameHold { cover, cameraSwitch };
    struct TakeInProgress {
        QUuid id;
        QUrl url;
        runtime::TaskHandle<void> started;
    };

    void notify();
    void send(const Event& event);
    void setPhase(Phase phase);
    bool isFinished() const { return phase_.is<Phase::Finished>(); }
    bool isAtLength() const;
    void beginTake(std::optional<double> stopAt);
    void endTake(std::optional<QString> message);
    void closeTake(TakeInProgress take, double stopped);
    void dropTake(const QUuid& take, const QString& message);
    runtime::Task<void> waitForTakes();
    runtime::Task<void> torchOffAndStop();
    void removeHold(FrameHold hold);
    // Takes may be deleted, discarded and restored: the feature, and ready or reviewing.
    bool editsTakes() const;
    // The index of a kept take that may be deleted or discarded now (not closing), once
    // a discarded take is forgotten; none otherwise.
    std::optional<std::size_t> editableTake(const QUuid& take);
    static void removeFile(const QUrl& url);

    // Voice follow.
    void prepareVoice();
    void setVoiceAvailability(VoiceAvailability availability);
    void phaseChanged(const Phase& old);
    void startListening();
    void stopListening();
    void hear(const Heard& heard, const QLocale& locale);

    const std::function<double()> now_;
    TakeStore store_;
    Phase phase_{Phase::Starting{}};
    std::optional<CaptureInterruption> interruption_;
    std::vector<RecordedTake> takes_;
    std::map<QUuid, QImage> posters_;
    RecordingSettings settings_;
    CaptureCapabilities capabilities_;
    bool torchOn_ = false;
    double zoom_ = 1.0;
    RecordingLength length_ = RecordingLength::free;
    bool isSuspended_ = false;
    std::optional<QImage> heldFrame_;
    std::set<FrameHold> frameHolds_;
    bool isChangingQuality_ = false;
    std::optional<CaptureResolution> pickedResolution_;
    std::optional<runtime::TaskHandle<void>> stopping_;
    std::optional<Discarded> discarded_;
    std::optional<QString> message_;
    std::optional<TakeInProgress> takeInProgress_;
    std::map<QUuid, runtime::TaskHandle<void>> closingTakes_;
    bool cancelled_ = false;
    int finishedTakes_ = 0;
    bool tipClosed_ = false;
    std::optional<YDVideoEditModel::SafeZone::Platform> safeZone_;
    std::optional<VoiceAvailability> voiceAvailability_;
    std::optional<ScriptWords> scriptWords_;
    VoiceState voice_{VoiceState::Off{}};
    std::optional<runtime::TaskHandle<void>> listening_;
    std::vector<QString> heardFinals_;
    // Voice follow is prepared once per screen, however often `start()` runs.
    bool voicePrepared_ = false;
};

} // namespace YDVideoCapture
