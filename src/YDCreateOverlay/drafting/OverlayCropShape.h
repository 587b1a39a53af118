#pragma once
// The shape the crop frame keeps, in the order of the crop screen's shape control.
// A made picture starts with `free`.
//
//   for (OverlayCropShape shape : allOverlayCropShapes()) addSegment(shape, aspect(shape));

#include <array>
#include <optional>

namespace YDCreateOverlay {

enum class OverlayCropShape { free, square, fourByFive, nineBySixteen, sixteenByNine };

// Every shape, in order.
inline constexpr std::array<OverlayCropShape, 5> allOverlayCropShapes()
{
    return {OverlayCropShape::free, OverlayCropShape::square, OverlayCropShape::fourByFive,
            OverlayCropShape::nineBySixteen, OverlayCropShape::sixteenByNine};
}

// The width-to-height ratio the shape keeps; none for `free`.
inline constexpr std::optional<double> aspect(OverlayCropShape shape)
{
    switch (shape) {
    case OverlayCropShape::free:
        return std::nullopt;
    case OverlayCropShape::square:
        return 1.0;
    case OverlayCropShape::fourByFive:
        return 0.8;
    case OverlayCropShape::nineBySixteen:
        return 0.5625;
    case OverlayCropShape::sixteenByNine:
        return 16.0 / 9.0;
    }
    return std::nullopt;
}

} // namespace YDCreateOverlay
