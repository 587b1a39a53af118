#include "PelloraUI/tokens/PelloraMetrics.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Traits.h"

#include <cmath>

namespace PelloraUI {

namespace PelloraElevation {
ShadowLayer card(const ColorTokens& tokens) { return {PelloraColors::cardShadow(tokens), 10, 0, 5}; }
ShadowLayer cardUpward(const ColorTokens& tokens) { return {PelloraColors::cardShadow(tokens), 8, 0, -3}; }
ShadowLayer floating(const ColorTokens& tokens) { return {PelloraColors::floatingShadow(tokens), 14, 0, 10}; }
ShadowLayer accent(const ColorTokens& tokens) { return {PelloraColors::accentShadow(tokens), 11, 0, 8}; }
} // namespace PelloraElevation

namespace PelloraGradient {

SkyPoints skyPoints(double width, double height)
{
    if (!(width > 0) || !(height > 0))
        return {QPointF(0, 0), QPointF(1, 1)};
    // The axis in points: 60 degrees below the horizontal.
    const double s = 0.49999999999999994, c = 0.8660254037844387;
    const double length = std::abs(width * s) + std::abs(height * c);
    const double dx = length * s * 0.5 / width;
    const double dy = length * c * 0.5 / height;
    return {QPointF(0.5 - dx, 0.5 - dy), QPointF(0.5 + dx, 0.5 + dy)};
}

QLinearGradient sky(const YDDesignSystem::ColorTokens& tokens, double width, double height,
                    const ui::TraitCollection& traits)
{
    const SkyPoints points = skyPoints(width, height);
    const double w = width > 0 ? width : 1, h = height > 0 ? height : 1;
    QLinearGradient gradient(QPointF(points.start.x() * w, points.start.y() * h),
                             QPointF(points.end.x() * w, points.end.y() * h));
    const auto colors = PelloraColors::sky(tokens);
    for (std::size_t i = 0; i < colors.size(); ++i)
        gradient.setColorAt(skyLocations[i], colors[i].qColor(traits));
    return gradient;
}

} // namespace PelloraGradient

namespace PelloraMotion {
double pressScale()
{
    static const double scale = YDDesignSystem::PressMotion::primary().scale;
    return scale;
}
double pressOpacity()
{
    static const double opacity = YDDesignSystem::PressMotion::primary().opacity;
    return opacity;
}
bool isReduced() { return ui::isReduceMotionEnabled(); }
} // namespace PelloraMotion

} // namespace PelloraUI
