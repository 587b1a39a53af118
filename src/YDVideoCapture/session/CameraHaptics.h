#pragma once
// The camera screens' one haptics object: every feel of a camera screen and its views
// plays through it, and an observer may watch each feel before it plays.
//
//   auto haptics = std::make_shared<CameraHaptics>(configuration.haptics);
//   haptics->play(YDVideoEditorCore::VideoFeel::tap);
//
// Main thread.

#include "YDVideoEditorCore/host/VideoHaptics.h"

#include <functional>
#include <memory>

namespace YDVideoCapture {

class CameraHaptics {
public:
    explicit CameraHaptics(std::shared_ptr<YDVideoEditorCore::VideoHaptics> player);

    // Told of every feel before it plays; none when made.
    std::function<void(YDVideoEditorCore::VideoFeel)> onFeel;
    const std::shared_ptr<YDVideoEditorCore::VideoHaptics> player;

    void play(YDVideoEditorCore::VideoFeel feel);
};

} // namespace YDVideoCapture
