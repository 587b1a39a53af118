#pragma once
// The small vocabulary of the recording settings: which camera, the picture's
// resolution, the codec of the takes and the stabilization asked for. Each travels as
// its raw text ("front", "p1080", "hevc", "standard") where it is kept.
//
//   const auto kept = YDVideoEditModel::fromRaw<CaptureResolution>(QStringView(stored));
//   QSizeF portrait = size(CaptureResolution::p1080);   // 1080 x 1920
//
// Plain values; any thread.

#include "edit-model/YDVideoEditModel/values/RawEnum.h"

#include <QSizeF>

namespace YDVideoCapture {

enum class CameraPosition { front, back };

// Ordered by size: the enumeration's order compares the long sides (1280, 1920, 3840).
enum class CaptureResolution { p720, p1080, p2160 };

enum class CaptureCodec { hevc, h264 };

enum class CaptureStabilization { standard, cinematic };

// The camera on the other side.
CameraPosition otherPosition(CameraPosition position);

// The upright picture of a resolution, width by height: 720 x 1280, 1080 x 1920, 2160 x 3840.
QSizeF size(CaptureResolution resolution);

} // namespace YDVideoCapture

namespace YDVideoEditModel {

template <>
struct RawValues<YDVideoCapture::CameraPosition> {
    static constexpr std::array<std::string_view, 2> values{"front", "back"};
};
template <>
struct RawValues<YDVideoCapture::CaptureResolution> {
    static constexpr std::array<std::string_view, 3> values{"p720", "p1080", "p2160"};
};
template <>
struct RawValues<YDVideoCapture::CaptureCodec> {
    static constexpr std::array<std::string_view, 2> values{"hevc", "h264"};
};
template <>
struct RawValues<YDVideoCapture::CaptureStabilization> {
    static constexpr std::array<std::string_view, 2> values{"standard", "cinematic"};
};

} // namespace YDVideoEditModel
