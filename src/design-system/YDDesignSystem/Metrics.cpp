/*
 * Holds the shared metric sets and presets as function-local statics, each built on first use and
 * returned by reference for the rest of the program. Shadows reach a view by two routes:
 * applyShadow sets its single layer shadow, while elevation hands it a list of one or two. Both
 * convert through toShadow, which fixes the colour for one trait collection, so they must be
 * called again after a light, dark or contrast change.
 */
#include "design-system/YDDesignSystem/Metrics.h"

#include "platform/ui/View.h"

namespace YDDesignSystem {

namespace {

ShadowLayer black(double opacity, double radius, double x, double y)
{
    return ShadowLayer{ui::Color::rgba(0, 0, 0, opacity), radius, x, y};
}

ui::Shadow toShadow(const ShadowLayer& layer, const ui::TraitCollection& traits)
{
    QColor color = layer.color.qColor(traits);
    // The alpha moves into the opacity and the colour is made opaque, so the strength is not
    // counted twice.
    const double opacity = float(color.alphaF());
    color.setAlphaF(1.0f);
    return ui::Shadow{color, opacity, layer.radius, QPointF(layer.x, layer.y), std::nullopt};
}

} // namespace

const Spacing& spacing()
{
    static const Spacing set;
    return set;
}

const CornerRadius& radius()
{
    static const CornerRadius set;
    return set;
}

const ControlHeight& controlHeight()
{
    static const ControlHeight set;
    return set;
}

const Elevation& Elevation::card()
{
    static const Elevation preset{std::nullopt, black(0.06, 16, 0, 6)};
    return preset;
}

const Elevation& Elevation::raised()
{
    static const Elevation preset{black(0.05, 3, 0, 1), black(0.10, 20, 0, 12)};
    return preset;
}

const Elevation& Elevation::raisedPressed()
{
    // Same contact shadow as raised(), with the ambient one halved in opacity, blur and offset.
    static const Elevation preset{black(0.05, 3, 0, 1), black(0.05, 10, 0, 6)};
    return preset;
}

const Elevation& Elevation::overlay()
{
    static const Elevation preset{std::nullopt, black(0.18, 18, 0, 10)};
    return preset;
}

const Elevation& Elevation::chip()
{
    static const Elevation preset{std::nullopt, black(0.16, 8, 0, 4)};
    return preset;
}

const PressMotion& PressMotion::surface()
{
    static const PressMotion preset{0.98, 0.92, ui::Animation::easeOut(0.12)};
    return preset;
}

const PressMotion& PressMotion::primary()
{
    static const PressMotion preset{0.97, 0.90, ui::Animation::easeOut(0.15)};
    return preset;
}

const PressMotion& PressMotion::raised()
{
    // Scale and opacity of 1 leave the element's look alone, unlike the two presets above.
    static const PressMotion preset{1.0, 1.0, ui::Animation::easeOut(0.08)};
    return preset;
}

void applyShadow(ui::View& layer, const std::optional<ShadowLayer>& shadow, const ui::TraitCollection& traits)
{
    if (!shadow) {
        ui::Shadow current = layer.layerShadow();
        current.opacity = 0;
        layer.setLayerShadow(current);
        return;
    }
    ui::Shadow next = toShadow(*shadow, traits);
    // toShadow leaves the path empty, so the path the view already has is carried over; otherwise
    // each new shadow would clear it.
    next.path = layer.layerShadow().path;
    layer.setLayerShadow(next);
}

void elevation(ui::View& view, const Elevation& elevation)
{
    const ui::TraitCollection traits = view.traitCollection();
    std::vector<ui::Shadow> shadows;
    if (elevation.contact)
        shadows.push_back(toShadow(*elevation.contact, traits));
    shadows.push_back(toShadow(elevation.ambient, traits));
    view.setShadows(std::move(shadows));
}

} // namespace YDDesignSystem
