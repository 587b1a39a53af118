#pragma once
// The shared numbers of the interface: spacing steps, corner radii, control heights,
// shadows and elevations, and the press effect. All lengths are in points.

#include "platform/ui/Animator.h"
#include "platform/ui/Color.h"

#include <optional>

namespace ui {
class View;
}

namespace YDDesignSystem {

struct Spacing {
    double double_ = 32; // "double" is a C++ keyword
    double regularAndThreeQuarters = 28;
    double regularAndHalf = 24;
    double regularAndQuarter = 20;
    double regular = 16;
    double threeQuarters = 12;
    double half = 8;
    double quarter = 4;
    double overlayBlur = 4;
    double borderDouble = 2;
    double border = 1;
    double borderHalf = 0.5;
};

struct CornerRadius {
    double hero = 24;
    double card = 20;
    double tile = 16;
    double control = 14;
    double controlCompact = 12;
    double chip = 8;
};

struct ControlHeight {
    double primary = 56;
    double regular = 52;
    double compact = 48;
    double minimumTapTarget = 44;
};

// The one shared set of each (the design's CGFloat.spacing, Double.spacing, ...).
const Spacing& spacing();
const CornerRadius& radius();
const ControlHeight& controlHeight();

// One shadow; the colour's alpha is its strength.
struct ShadowLayer {
    ui::Color color;
    double radius = 0;
    double x = 0;
    double y = 0;

    bool operator==(const ShadowLayer&) const = default;
};

// Up to two shadow layers: a small, close one and a wide, soft one.
struct Elevation {
    std::optional<ShadowLayer> contact;
    ShadowLayer ambient;

    static const Elevation& card();
    static const Elevation& raised();
    static const Elevation& raisedPressed();
    static const Elevation& overlay();
    static const Elevation& chip();
};

// How an element reacts while pressed.
struct PressMotion {
    double scale = 1;
    double opacity = 1;
    ui::Animation animation;

    static const PressMotion& surface();
    static const PressMotion& primary();
    static const PressMotion& raised();
};

// Sets the view's layer shadow from `shadow`, its colour resolved for `traits`: an
// opaque colour with the colour's alpha as opacity. Without a shadow only the opacity
// becomes 0 (colour, radius and offset stay).
void applyShadow(ui::View& layer, const std::optional<ShadowLayer>& shadow, const ui::TraitCollection& traits);

// Draws the elevation's shadows behind the view: the contact shadow (when there is
// one), then the ambient one.
void elevation(ui::View& view, const Elevation& elevation);

} // namespace YDDesignSystem
