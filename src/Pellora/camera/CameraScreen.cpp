#include "Pellora/camera/CameraScreen.h"

#include "YDVideoCapture/live-session/LiveCaptureSession.h"

namespace Pellora {

YDVideoCapture::RecordingViewController* cameraScreen(const YDVideoCapture::RecordingConfiguration& configuration,
                                                      const CameraSession& camera)
{
    using YDVideoCapture::RecordingViewController;
    if (!configuration.session && camera) {
        if (auto session = camera()) {
            // The stand-in camera takes the computer's place: the configuration keeps no
            // session of its own, so voice follow listens as it would to the computer's
            // microphone, wherever the session's sound reaches a listener.
            const bool heard = std::dynamic_pointer_cast<YDVideoCapture::LiveCaptureSession>(session) != nullptr;
            return new RecordingViewController(configuration, session,
                                               heard ? RecordingViewController::makeVoiceListener(configuration) : nullptr);
        }
    }
    return new RecordingViewController(configuration);
}

} // namespace Pellora
