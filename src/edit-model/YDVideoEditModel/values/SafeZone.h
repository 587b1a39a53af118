#pragma once
// The parts of a vertical frame that a short-video platform covers with its own
// controls, and the rule that moves a caption out of them. Rectangles are in unit
// coordinates of the frame: x from the left edge, y from the top edge.

#include <array>

#include <QRectF>
#include <QString>

#include "edit-model/YDVideoEditModel/values/RawEnum.h"

namespace YDVideoEditModel {

struct SafeZone {
    enum class Platform { tikTok, reels, shorts };

    Platform platform = Platform::tikTok;
    QRectF top;    // the band across the top
    QRectF rail;   // the column of buttons at the right edge
    QRectF bottom; // the band across the bottom

    explicit SafeZone(Platform platform);

    // top, rail, bottom.
    std::array<QRectF, 3> regions() const { return {top, rail, bottom}; }

    // The nearest place for `rect` that overlaps none of the zones, moving it above,
    // below or to the left of each zone it overlaps (at most three passes); `rect` as
    // given when no such place is found.
    QRectF nearestClearRect(const QRectF& rect) const;

    bool operator==(const SafeZone&) const = default;
};

template <>
struct RawValues<SafeZone::Platform> {
    static constexpr std::array<std::string_view, 3> values{"tikTok", "reels", "shorts"};
};

// "TikTok", "Instagram", "Shorts".
QString title(SafeZone::Platform platform);

} // namespace YDVideoEditModel
