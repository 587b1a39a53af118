#pragma once
// The kit's tokens under every kit view: corner radii and layout metrics, the four
// shadows (PelloraElevation), the sky gradient (PelloraGradient) and motion
// (PelloraMotion) with the kit's one Reduce Motion switch. Main thread, except the
// pure functions.
//
//     PelloraMotion::animate(alpha_, 1.0, PelloraMotion::standard);
//     const SkyPoints points = PelloraGradient::skyPoints(width, height);

#include "design-system/YDDesignSystem/ColorTokens.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/AnimatedValue.h"

#include <QLinearGradient>
#include <QPointF>
#include <QSizeF>
#include <array>
#include <functional>

namespace PelloraUI {

// The corner radii several kit views share. A view's own number, stated for that view
// alone, stays in the view's metrics; the design system's CornerRadius is the design
// system's own set and is not the kit's.
namespace PelloraRadius {
// Chips, badges, search fields, toolbar buttons and sidebar rows.
inline constexpr double small = 8;
// Buttons, text entry and steppers.
inline constexpr double control = 10;
// Cards and grouped lists, tiles, toasts and popovers (at most).
inline constexpr double card = 10;
} // namespace PelloraRadius

namespace PelloraLayout {
// Small controls take touches in at least this square about their centre.
inline constexpr QSizeF minimumTouch{44, 44};
} // namespace PelloraLayout

namespace PelloraDesktopLayout {
inline constexpr double sidebarWidth = 248;
inline constexpr double toolbarHeight = 52;
} // namespace PelloraDesktopLayout

namespace PelloraElevation {
using YDDesignSystem::ColorTokens;
using YDDesignSystem::ShadowLayer;
ShadowLayer card(const ColorTokens& tokens);
ShadowLayer cardUpward(const ColorTokens& tokens);
ShadowLayer floating(const ColorTokens& tokens);
ShadowLayer accent(const ColorTokens& tokens);
} // namespace PelloraElevation

namespace PelloraGradient {
// The stops of the sky colours.
inline constexpr std::array<double, 3> skyLocations{0, 0.55, 1};

// Start and end of the sky gradient in unit coordinates of a w × h box: the axis runs 60
// degrees below the horizontal and spans the whole box at any aspect ratio (so points
// may fall outside 0...1). (0, 0) to (1, 1) for an empty box.
struct SkyPoints {
    QPointF start;
    QPointF end;
};
SkyPoints skyPoints(double width, double height);

// The sky gradient fitted to a box of that size at the origin, in its coordinates.
QLinearGradient sky(const YDDesignSystem::ColorTokens& tokens, double width, double height,
                    const ui::TraitCollection& traits);
} // namespace PelloraGradient

namespace PelloraMotion {
inline constexpr double quick = 0.12;
inline constexpr double standard = 0.25;
inline constexpr double slow = 0.4;
// The shared press look of the design system (0.97 and 0.9).
double pressScale();
double pressOpacity();
// Whether Reduce Motion is on, read afresh each call.
bool isReduced();

// Moves `value` to `to` with an ease-out over `duration`, or at once under Reduce Motion
// (then the completion gets true before this returns).
template <class T>
void animate(ui::AnimatedValue<T>& value, T to, double duration, std::function<void(bool)> completion = {},
             QString label = {})
{
    if (isReduced()) {
        value.set(to);
        if (completion)
            completion(true);
        return;
    }
    value.animateTo(to, ui::Animation::easeOut(duration, std::move(label)), std::move(completion));
}

// A spring with the damping ratio; the completion runs when it ends, finished or not.
template <class T>
void spring(ui::AnimatedValue<T>& value, T to, double duration, double dampingRatio,
            std::function<void()> completion = {}, QString label = {})
{
    if (isReduced()) {
        value.set(to);
        if (completion)
            completion();
        return;
    }
    value.animateTo(to, ui::Animation::spring(duration, dampingRatio, 0, std::move(label)), [completion](bool) {
        if (completion)
            completion();
    });
}
} // namespace PelloraMotion

} // namespace PelloraUI
