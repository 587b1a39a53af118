#pragma once
// The camera screen: a portrait camera (a 9:16 column as tall as the window, black
// beside it) with the live preview, the tool rail, the record zone with its button,
// length strip and take buttons, the countdown sheet, the teleprompter with its
// controls, the rewatch view with its undo pill, tips, notices and the permission view;
// in a clip replacement, the clip-window picker over the kept takes after each take.
// It builds its recording model from the configuration, renders only from it, forwards
// the controls to it and reports to its delegate.
//
//   auto* screen = new RecordingViewController(configuration);        // the live camera
//   auto* intro = new RecordingViewController(configuration, cannedSession, nullptr);
//   screen->setDelegate(flow);                                         // held weakly
//   presenter->present(screen, true);
//
// Threads: main thread only. The screen starts its model once, after it is first
// shown; its display link renders the clock and ticks the model on every frame (10 a
// second, 30 while recording). It never dismisses itself: the owner removes it after
// `finished`, `cancelled` or a used window. Tasks it starts hold it weakly.

#include "YDVideoCapture/screen/RecordingClocks.h"
#include "YDVideoCapture/session/CaptureSessionControlling.h"
#include "YDVideoCapture/settings/RecordingConfiguration.h"
#include "YDVideoCapture/settings/RecordingDelegate.h"
#include "YDVideoCapture/voice/VoiceListening.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QPointF>

#include <memory>
#include <optional>

namespace YDVideoCapture {

class CameraHaptics;
class RecordingScreen;

class RecordingViewController : public ui::ViewController {
public:
    // The configuration's own session, else the live camera with the listener voice
    // follow needs (none when it cannot run).
    explicit RecordingViewController(RecordingConfiguration configuration);
    // Any session: the welcome intro's canned one, a test's fake.
    RecordingViewController(RecordingConfiguration configuration, std::shared_ptr<CaptureSessionControlling> session,
                            std::shared_ptr<VoiceListening> listener, RecordingClocks clocks = {});
    ~RecordingViewController() override;

    void setDelegate(std::weak_ptr<RecordingDelegate> delegate);
    // The configuration as the screen uses it: a clip replacement loses rewatch, delete
    // and lengths.
    const RecordingConfiguration& configuration() const;
    // Every feel of the screen plays through it; `onFeel` sees each one.
    CameraHaptics& haptics();

    // For a host that embeds the screen (the welcome intro).
    void setFootagePoster(std::optional<QImage> poster);
    // False pauses the rewatch and suspends the camera; true resumes it.
    void setActive(bool active);
    // Whether a press at `point` (in the screen's view) may go to what lies under the
    // screen: it is idle and the point is on none of its controls.
    bool allowsPassThrough(QPointF point);
    QWidget* recordButton() const;

    // The listener voice follow needs: only with voice follow and the teleprompter on,
    // no session of the configuration's own, and a script with words.
    static std::shared_ptr<VoiceListening> makeVoiceListener(const RecordingConfiguration& configuration);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool accessibilityPerformEscape() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    friend class RecordingScreen;
    // The benchmark of the screen's rendering pass reaches its parts.
    friend struct RecordingScreenBenchmark;
    std::unique_ptr<RecordingScreen> screen_;
};

} // namespace YDVideoCapture
