#pragma once
// The live session's stills: a take's poster (its first frame, upright, 160 pixels on
// its long side) and the frozen frame shown while the camera changes (the newest frame
// turned and mirrored like the preview, at most 480 pixels on its long side, blurred).
// Both are scaled with Lanczos.
//
//   capture::FramePictures pictures;
//   QImage poster = Stills::poster(pictures, *frame.picture, recipe.angle);
//
// One thread at a time per FramePictures.

#include "platform/capture/FramePictures.h"

#include <QImage>

namespace YDVideoCapture::Stills {

inline constexpr int posterSide = 160;
inline constexpr int largestFrozenSide = 480;
inline constexpr double frozenBlur = 20;

// Null when the picture cannot be converted.
QImage poster(capture::FramePictures& pictures, const AVFrame& picture, double angle);
QImage frozen(capture::FramePictures& pictures, const AVFrame& picture, double angle, bool mirrored);

} // namespace YDVideoCapture::Stills
