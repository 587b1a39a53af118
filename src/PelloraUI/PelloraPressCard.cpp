/*
 * A themed card surface whose colour depends on the pressed state. Theme changes and setPressed()
 * both end in applyLook(), which sets the colour and the shadow and then has layoutSubviews() fit
 * the shadow to the bounds.
 */
#include "PelloraUI/PelloraPressCard.h"

#include "PelloraUI/PelloraMetrics.h"

namespace PelloraUI {

PelloraPressCard::PelloraPressCard(const ComponentTheme& theme, double cornerRadius, QWidget* parent)
    : View(parent), radius_(cornerRadius), colors_(theme.state().colors)
{
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraPressCard::setPressed(bool pressed)
{
    pressed_ = pressed;
    applyLook();
}

void PelloraPressCard::applyLook()
{
    setBackgroundColor(pressed_ ? colors_.fillFaint : colors_.surfaceBg);
    YDDesignSystem::applyShadow(*this, PelloraElevation::card(colors_), traitCollection());
    // Called directly because a press or theme change need not cause a layout pass, and the shadow
    // just applied needs its path.
    layoutSubviews();
}

void PelloraPressCard::layoutSubviews()
{
    // The shadow follows the rounded bounds, not the content.
    ui::Shadow shadow = layerShadow();
    QPainterPath path;
    path.addRoundedRect(bounds(), radius_, radius_);
    shadow.path = path;
    setLayerShadow(shadow);
}

} // namespace PelloraUI
