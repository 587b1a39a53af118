/*
 * Builds the three covered zones of a platform from four fractions of the frame, and shifts a
 * caption rectangle out of them without resizing it. The constructor turns the fractions into
 * rectangles, which nearestClearRect then tests one after another, carrying each shift into the
 * next test. Its result is either clear of all three zones or the input unchanged.
 */
#include "edit-model/YDVideoEditModel/values/SafeZone.h"

#include <algorithm>
#include <cmath>

namespace YDVideoEditModel {

namespace {

struct PlatformBands {
    double topHeight;
    double railLeft;
    double railTop;
    double bottomTop;
};

PlatformBands bands(SafeZone::Platform platform)
{
    switch (platform) {
    case SafeZone::Platform::tikTok:
        return {0.11, 0.84, 0.38, 0.80};
    case SafeZone::Platform::reels:
        return {0.09, 0.85, 0.48, 0.82};
    case SafeZone::Platform::shorts:
        break;
    }
    return {0.10, 0.83, 0.42, 0.78};
}

// Absorbs rounding, so a rectangle just placed against a zone's edge does not count as overlapping
// it again.
constexpr double overlapTolerance = 0.000001;
constexpr double frameTolerance = 0.0001;

// Overlapping means sharing more than a hair in both directions; touching is clear.
bool overlaps(const QRectF& a, const QRectF& b)
{
    // Negative when the rectangles lie apart horizontally, which the comparison below treats as no
    // overlap.
    const double width = std::min(a.x() + a.width(), b.x() + b.width()) - std::max(a.x(), b.x());
    const double height = std::min(a.y() + a.height(), b.y() + b.height()) - std::max(a.y(), b.y());
    return width > overlapTolerance && height > overlapTolerance;
}

// The right edge is not checked: a caption may run off to the right.
bool liesInFrame(const QRectF& rect)
{
    return rect.x() >= -frameTolerance && rect.y() >= -frameTolerance
        && rect.y() + rect.height() <= 1 + frameTolerance;
}

} // namespace

SafeZone::SafeZone(Platform platform)
    : platform(platform)
{
    const PlatformBands b = bands(platform);
    top = QRectF(0, 0, 1, b.topHeight);
    // The rail ends where the bottom band starts: for tikTok it spans x 0.84 to 1 and y 0.38 to
    // 0.80.
    rail = QRectF(b.railLeft, b.railTop, 1 - b.railLeft, b.bottomTop - b.railTop);
    bottom = QRectF(0, b.bottomTop, 1, 1 - b.bottomTop);
}

QRectF SafeZone::nearestClearRect(const QRectF& rect) const
{
    QRectF moved = rect;
    // Leaving one zone can push the rectangle into another already tested, hence the repeated
    // passes.
    for (int pass = 0; pass < 3; ++pass) {
        bool movedInPass = false;
        for (const QRectF& zone : regions()) {
            if (!overlaps(moved, zone))
                continue;
            const QRectF candidates[3] = {
                QRectF(moved.x(), zone.y() - moved.height(), moved.width(), moved.height()),
                QRectF(moved.x(), zone.y() + zone.height(), moved.width(), moved.height()),
                QRectF(zone.x() - moved.width(), moved.y(), moved.width(), moved.height()),
            };
            const QRectF* best = nullptr;
            double bestDistance = 0;
            for (const QRectF& candidate : candidates) {
                if (!liesInFrame(candidate))
                    continue;
                const double distance = std::abs(candidate.x() - moved.x()) + std::abs(candidate.y() - moved.y());
                // The strict comparison keeps the earlier candidate on a tie: above, then below,
                // then left. On tikTok, a rectangle at (0.1, 0.75) sized 0.5 by 0.1 moves up to y
                // 0.70, since below and left both leave the frame.
                if (!best || distance < bestDistance) {
                    best = &candidate;
                    bestDistance = distance;
                }
            }
            if (best) {
                moved = *best;
                movedInPass = true;
            }
        }
        if (!movedInPass)
            break;
    }
    // Needed because the loop can end with an overlap left, when no candidate fits the frame or
    // the passes run out.
    for (const QRectF& zone : regions())
        if (overlaps(moved, zone))
            return rect;
    return moved;
}

QString title(SafeZone::Platform platform)
{
    switch (platform) {
    case SafeZone::Platform::tikTok:
        return QStringLiteral("TikTok");
    case SafeZone::Platform::reels:
        return QStringLiteral("Instagram");
    case SafeZone::Platform::shorts:
        break;
    }
    return QStringLiteral("Shorts");
}

} // namespace YDVideoEditModel
