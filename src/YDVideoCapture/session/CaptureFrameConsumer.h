#pragma once
// What the live session hands every microphone buffer to, after the takes had theirs:
// the speech feed of voice follow.
//
//   live->setFrameConsumer(listener->feed());
//
// `consume` is called on the session's output executor; it must not wait.

#include "platform/capture/CameraFrame.h"

namespace YDVideoCapture {

class CaptureFrameConsumer {
public:
    virtual ~CaptureFrameConsumer() = default;
    virtual void consume(const capture::AudioBuffer& buffer) = 0;
};

} // namespace YDVideoCapture
