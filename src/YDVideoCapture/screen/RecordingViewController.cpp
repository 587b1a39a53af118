/*
 * Puts a view controller's face on RecordingScreen: the constructors choose the camera session and
 * the voice listener and build the screen, and the methods after them hand their calls to it. The
 * class adds no state besides screen_, so the screen lives as long as its controller.
 */
#include "YDVideoCapture/screen/RecordingViewController.h"

#include "YDVideoCapture/screen/RecordingScreen.h"
#include "YDVideoCapture/live-session/LiveCaptureSession.h"
#include "YDVideoCapture/voice/SpeechListener.h"

namespace YDVideoCapture {

namespace {

std::shared_ptr<CaptureSessionControlling> sessionFor(const RecordingConfiguration& configuration)
{
    // A session given by the caller wins, and the live one and its audio session are then never
    // created.
    if (configuration.session)
        return configuration.session;
    return LiveCaptureSession::make(std::make_shared<AppAudioSession>());
}

} // namespace

std::shared_ptr<VoiceListening> RecordingViewController::makeVoiceListener(const RecordingConfiguration& configuration)
{
    if (!configuration.features.contains(RecordingFeatures::voiceFollow | RecordingFeatures::teleprompter))
        return nullptr;
    // The same test as in sessionFor(): a listener is made for the live session alone. A caller
    // with its own session passes a listener through the other constructor.
    if (configuration.session)
        return nullptr;
    // Trimming makes a script of nothing but spaces and line breaks count as no script.
    if (!configuration.teleprompterScript || configuration.teleprompterScript->trimmed().isEmpty())
        return nullptr;
    return std::make_shared<SpeechListener>(std::make_shared<SpeechFeed>());
}

// The configuration is copied, not moved, because C++ leaves the order of the arguments open and
// both helpers still have to read it.
RecordingViewController::RecordingViewController(RecordingConfiguration configuration)
    : RecordingViewController(configuration, sessionFor(configuration), makeVoiceListener(configuration))
{
}

// The screen gets *this while screen_ is still being initialised, so its constructor must not call
// the forwarding methods below.
RecordingViewController::RecordingViewController(RecordingConfiguration configuration,
                                                 std::shared_ptr<CaptureSessionControlling> session,
                                                 std::shared_ptr<VoiceListening> listener, RecordingClocks clocks)
    : screen_(std::make_unique<RecordingScreen>(*this, std::move(configuration), std::move(session), std::move(listener),
                                                clocks.resolved()))
{
}

// Defined here because the header only declares RecordingScreen, and unique_ptr needs the full
// type to delete it.
RecordingViewController::~RecordingViewController() = default;

void RecordingViewController::setDelegate(std::weak_ptr<RecordingDelegate> delegate)
{
    screen_->delegate = std::move(delegate);
}

const RecordingConfiguration& RecordingViewController::configuration() const
{
    return screen_->configuration;
}

CameraHaptics& RecordingViewController::haptics()
{
    return *screen_->haptics;
}

void RecordingViewController::setFootagePoster(std::optional<QImage> poster)
{
    screen_->footageButton->setPoster(std::move(poster));
}

void RecordingViewController::setActive(bool active)
{
    screen_->setActive(active);
}

bool RecordingViewController::allowsPassThrough(QPointF point)
{
    return screen_->allowsPassThrough(point);
}

QWidget* RecordingViewController::recordButton() const
{
    return screen_->zone->button();
}

void RecordingViewController::loadView()
{
    screen_->loadView();
}

void RecordingViewController::viewDidLoad()
{
    screen_->viewDidLoad();
}

void RecordingViewController::viewWillAppear(bool)
{
    screen_->viewWillAppear();
}

void RecordingViewController::viewDidAppear(bool)
{
    screen_->viewDidAppear();
}

void RecordingViewController::viewWillDisappear(bool)
{
    screen_->viewWillDisappear();
}

bool RecordingViewController::accessibilityPerformEscape()
{
    // The sheet comes first: one escape closes just the sheet, and a later one can reach the close
    // button.
    if (screen_->sheetShown) {
        screen_->hideSheet();
        return true;
    }
    // Otherwise the escape is the close button's, while the screen shows it (it asks
    // before takes are thrown away).
    if (screen_->closeButton && screen_->closeButton->isVisible() && screen_->closeButton->isEnabled()) {
        screen_->closeTapped();
        return true;
    }
    return false;
}

} // namespace YDVideoCapture
