#include "PelloraUI/controls/PelloraStatusPill.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraStatusPill::PelloraStatusPill(const ComponentTheme& theme)
    : colors_(theme.state().colors),
      label_(new PelloraLabel(theme, PelloraType::Style::captionStrong, &ColorTokens::textSecondary))
{
    label_->setParent(this);
    label_->setNumberOfLines(1);
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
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

QSize PelloraStatusPill::sizeHint() const
{
    const QSizeF text = label_->sizeThatFits(QSizeF(-1, -1));
    return QSize(int(std::ceil(text.width() + 2 * horizontalInset)), int(std::ceil(text.height() + 2 * verticalInset)));
}

void PelloraStatusPill::layoutSubviews()
{
    ui::setFrame(label_, bounds().adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset));
}

} // namespace PelloraUI
