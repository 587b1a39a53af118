#pragma once
// The settings a camera screen records with: the camera, its picture, the sound, the
// grid and the teleprompter. `fitted(to:)` moves them onto what the cameras offer.
//
//   RecordingSettings settings = RecordingSettings::standard();
//   settings.resolution = CaptureResolution::p2160;
//   settings = settings.fitted(capabilities);            // p1080 on a camera without 4K
//   if (auto faster = settings.teleprompter.applying(TeleprompterStep::faster)) ...
//
// Plain values; any thread.

#include "YDVideoCapture/settings/CaptureOptions.h"

#include <QString>

#include <optional>
#include <vector>

namespace YDVideoCapture {

struct CaptureCapabilities;

// One press of a teleprompter control.
enum class TeleprompterStep { slower, faster, smaller, larger };

struct TeleprompterSettings {
    bool isShown = true;
    // Times the base scrolling speed.
    double speed = 1.0;
    // Points.
    double textSize = 30;
    bool followsVoice = true;

    static TeleprompterSettings standard() { return {}; }
    // 0.5 to 2.0 in steps of 0.1 (16 values).
    static const std::vector<double>& speeds();
    // 22, 26, 30, 36, 44.
    static const std::vector<double>& textSizes();

    // The settings after one step, or none at the end of its range; only the speed or
    // the text size changes, to the neighbouring listed value in the step's direction.
    std::optional<TeleprompterSettings> applying(TeleprompterStep step) const;
    // What is announced after a step: "Speed 1.5 times", "Text size 36".
    QString announcement(TeleprompterStep step) const;

    bool operator==(const TeleprompterSettings&) const = default;
};

struct RecordingSettings {
    CameraPosition position = CameraPosition::front;
    CaptureResolution resolution = CaptureResolution::p1080;
    // Frames per second.
    int frameRate = 30;
    CaptureCodec codec = CaptureCodec::hevc;
    bool stereo = true;
    CaptureStabilization stabilization = CaptureStabilization::standard;
    bool showsGrid = false;
    TeleprompterSettings teleprompter;

    static RecordingSettings standard() { return {}; }

    // These settings on what the cameras offer: another position when this one has no
    // camera, the nearest offered resolution and frame rate below (else the lowest),
    // H.264 without HEVC, mono without stereo; unchanged when there is no camera.
    RecordingSettings fitted(const CaptureCapabilities& capabilities) const;

    bool operator==(const RecordingSettings&) const = default;
};

} // namespace YDVideoCapture
