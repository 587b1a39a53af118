#include "PelloraUI/controls/PelloraStatusPill.h"

#include "PelloraUI/tokens/PelloraPalette.h"

namespace PelloraUI {

ui::PillStyle PelloraStatusPill::pillStyle()
{
    ui::PillStyle look;
    look.insets = {verticalInset, horizontalInset, verticalInset, horizontalInset};
    look.capsule = false;
    look.cornerRadius = cornerRadius;
    look.continuousCorners = true;
    return look;
}

PelloraStatusPill::PelloraStatusPill(const ComponentTheme& theme)
    : Pill(pillStyle()), colors_(theme.state().colors),
      label_(new PelloraLabel(theme, PelloraType::Style::captionStrong, &ColorTokens::textSecondary))
{
    setContent(label_);
    label_->setNumberOfLines(1);
    setAccessibilityElementsHidden(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraStatusPill::setTone(PelloraStatusTone tone)
{
    tone_ = tone;
    applyLook();
}

void PelloraStatusPill::applyLook()
{
    ColorKey ink = &ColorTokens::textSecondary;
    ui::Color wash = colors_.fillFaint;
    switch (tone_) {
    case PelloraStatusTone::waiting:
        ink = ColorKey::kit(QStringLiteral("pellora.onHoldingWash"));
        wash = PelloraColors::holdingWash(colors_);
        break;
    case PelloraStatusTone::positive:
        ink = ColorKey::kit(QStringLiteral("pellora.onReadyWash"));
        wash = PelloraColors::readyWash(colors_);
        break;
    case PelloraStatusTone::accent:
        ink = ColorKey::kit(QStringLiteral("pellora.tint"));
        wash = colors_.accentMuted;
        break;
    case PelloraStatusTone::quiet:
        break;
    }
    // Re-render the label only when its ink changes.
    if (!(label_->color() == ink))
        label_->setColor(ink);
    setBackgroundColor(wash);
}

QSize PelloraStatusPill::sizeHint() const { return sizeThatFits(QSizeF(-1, -1)).toSize(); }

} // namespace PelloraUI
