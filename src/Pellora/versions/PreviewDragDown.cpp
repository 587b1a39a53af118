/*
 * Judges a drag by its numbers alone: whether it may start, where it puts the screen, and what its
 * release does. Upward travel counts as zero distance in the last two.
 */
#include "Pellora/versions/PreviewDragDown.h"

#include <algorithm>
#include <cmath>

namespace Pellora::PreviewDragDown {

bool mayBegin(QPointF motion, QPointF location, double footTop)
{
    return motion.y() > 0 && std::abs(motion.x()) <= motion.y() && location.y() < footTop;
}

Follow follow(QPointF translation, double height)
{
    const double ty = std::max(translation.y(), 0.0);
    // At height 800, 200 points down give 1 - 0.5 * 0.25 = 0.875 and a downward offset of 175; a
    // height of zero keeps full scale instead of dividing by it.
    const double scale = height > 0 ? 1 - 0.5 * std::min(ty / height, 1.0) : 1;
    return {.scale = scale,
            .offset = QPointF(translation.x() * scale, ty * scale),
            .cornerRadius = std::min(ty / closingDistance, 1.0) * fullCornerRadius};
}

bool closes(double translationY, double velocityY)
{
    const double ty = std::max(translationY, 0.0);
    return velocityY > closingSpeed || (ty > closingDistance && velocityY >= 0);
}

} // namespace Pellora::PreviewDragDown
