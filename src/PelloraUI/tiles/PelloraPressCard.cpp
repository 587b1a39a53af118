#include "PelloraUI/tiles/PelloraPressCard.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"

namespace PelloraUI {

PelloraPressCard::PelloraPressCard(const ComponentTheme& theme, double cornerRadius)
    : radius_(cornerRadius), colors_(theme.state().colors)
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
    ++looks_;
    setBackgroundColor(pressed_ ? colors_.fillFaint : colors_.surfaceBg);
    YDDesignSystem::applyShadow(*this, PelloraElevation::card(colors_), traitCollection());
    updateShadowPath();
}

void PelloraPressCard::layoutSubviews() { updateShadowPath(); }

void PelloraPressCard::updateShadowPath()
{
    ui::Shadow shadow = layerShadow();
    QPainterPath outline;
    outline.addRoundedRect(bounds(), radius_, radius_);
    shadow.path = outline;
    setLayerShadow(shadow);
}

} // namespace PelloraUI
