#pragma once
// What a take is written with, fixed when it starts: the video settings the camera's
// format calls for (codec, its stored width and height, frame rate and pixel format),
// the sound's (48 kHz, the microphone's channels), the quarter turn that stands the
// picture upright and the video track's transform for it.
//
//   TakeRecipe recipe = TakeRecipe::make(video, TakeAudioSettings{.channels = 2}, 90);
//   recipe.transform;        // (0, 1, -1, 0, H, 0)
//
// A plain value; any thread.

#include "YDVideoCapture/settings/CaptureOptions.h"
#include "platform/capture/Camera.h"
#include "platform/media/AffineTransform.h"

#include <optional>

namespace YDVideoCapture {

struct TakeVideoSettings {
    CaptureCodec codec = CaptureCodec::h264;
    // The stored picture, as the camera sends it.
    int width = 0;
    int height = 0;
    double frameRate = 30;
    // How the camera sends it (decoded MJPEG comes as planar 4:2:2).
    capture::PixelFormat pixelFormat = capture::PixelFormat::nv12;
    bool operator==(const TakeVideoSettings&) const = default;
};

struct TakeAudioSettings {
    int sampleRate = 48000;
    int channels = 2;
    bool operator==(const TakeAudioSettings&) const = default;
};

struct TakeRecipe {
    TakeVideoSettings videoSettings;
    std::optional<TakeAudioSettings> audioSettings;
    // 0, 90, 180 or 270 degrees.
    double angle = 0;
    media::AffineTransform transform;

    // The quarter of an angle: divided by 90, rounded (halves away from zero), modulo 4
    // (-90 degrees is 3).
    static int quarter(double angle);
    // The track transform that turns a W x H picture by the angle's quarter:
    // (1,0,0,1,0,0), (0,1,-1,0,H,0), (-1,0,0,-1,W,H), (0,-1,1,0,0,W).
    static media::AffineTransform transformFor(double angle, int width, int height);
    static TakeRecipe make(TakeVideoSettings video, std::optional<TakeAudioSettings> audio, double angle);

    bool operator==(const TakeRecipe&) const = default;
};

} // namespace YDVideoCapture
