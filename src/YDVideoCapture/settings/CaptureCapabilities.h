#pragma once
// What the cameras and the microphone can do: per camera position its resolutions and
// frame rates, its lens buttons, its torch and its highest zoom; whether HEVC and stereo
// sound can be recorded.
//
//   if (auto camera = capabilities.camera(CameraPosition::back))
//       for (CaptureLens lens : camera->lenses) button(lens.label());
//
// Plain values; any thread.

#include "YDVideoCapture/settings/CaptureOptions.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace YDVideoCapture {

// A lens button: the zoom it shows, in "1×" units.
struct CaptureLens {
    double factor = 1;

    static CaptureLens ultraWide() { return {0.5}; }
    static CaptureLens wide() { return {1.0}; }
    static CaptureLens telephoto() { return {2.0}; }

    // "1×", "2×", "0.5×": whole numbers without decimals.
    QString label() const;

    bool operator==(const CaptureLens&) const = default;
};

struct CaptureCapabilities {
    struct Camera {
        // The frame rates of each offered resolution, ascending.
        std::map<CaptureResolution, std::vector<int>> formats;
        std::vector<CaptureLens> lenses;
        bool hasTorch = false;
        // In "1×" units.
        double maximumZoom = 1;

        // The smallest lens factor, 1 without lenses.
        double minimumZoom() const;

        bool operator==(const Camera&) const = default;
    };

    // One entry per camera the computer has at that position.
    std::map<CameraPosition, Camera> cameras;
    bool supportsHEVC = false;
    bool supportsStereoAudio = false;

    // No cameras, neither flag: what the recording model holds until the session answers.
    static CaptureCapabilities empty() { return {}; }

    const Camera* camera(CameraPosition position) const;

    bool operator==(const CaptureCapabilities&) const = default;
};

} // namespace YDVideoCapture
