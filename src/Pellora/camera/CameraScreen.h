#pragma once
// The camera screen every recording of the application opens (a video's takes, a replaced
// clip): over the computer's camera, or over the camera a build with tests stands in for
// it (`pellora --camera=synthetic:<movie>`), whose microphone voice follow hears as it
// hears the computer's. A configuration that brings a session of its own (a canned one)
// is shown over it, and nothing listens.
//
//   auto* screen = Pellora::cameraScreen(configuration, dependencies.cameraSession);
//   screen->setDelegate(flow);
//
// Main thread.

#include "YDVideoCapture/screen/RecordingViewController.h"

#include <functional>
#include <memory>

namespace Pellora {

// A camera of the build's own; none, or none answered: the computer's camera.
using CameraSession = std::function<std::shared_ptr<YDVideoCapture::CaptureSessionControlling>()>;

YDVideoCapture::RecordingViewController* cameraScreen(const YDVideoCapture::RecordingConfiguration& configuration,
                                                      const CameraSession& camera);

} // namespace Pellora
