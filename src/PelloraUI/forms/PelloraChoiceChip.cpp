/*
 * Draws a bordered chip around one centred line of text and recolours it when chosen. The owner
 * sets the state with setChosen(); applyLook() turns the state and the current theme into the
 * stored fill_ and border_, which draw() paints, and into the label's colour. A theme change goes
 * through applyLook() too, so the two causes cannot give different looks.
 */
#include "PelloraUI/forms/PelloraChoiceChip.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraChoiceChip::PelloraChoiceChip(const ComponentTheme& theme, QString title)
    : title_(std::move(title)), colors_(theme.state().colors),
      label_(new PelloraLabel(theme, PelloraType::Style::chip, &ColorTokens::textPrimary))
{
    label_->setParent(this);
    // Clicks on the text pass through to the chip, which handles the press.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Reads the member, not the parameter: title was moved from in the initializer list.
    label_->setText(title_);
    label_->setNumberOfLines(1);
    label_->setMinimumScaleFactor(minimumTitleScale);
    label_->setTextAlignment(Qt::AlignHCenter);
    setMinimumHeight(int(minimumHeight));
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraChoiceChip::setChosen(bool chosen)
{
    if (chosen == chosen_)
        return;
    chosen_ = chosen;
    applyLook();
}

void PelloraChoiceChip::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    fill_ = (chosen_ ? colors_.accentMuted : colors_.surfaceBg).qColor(traits);
    border_ = (chosen_ ? colors_.accent : colors_.fillSubtle).qColor(traits);
    if (chosen_)
        label_->setColor(ColorKey::kit(QStringLiteral("pellora.tint")));
    else
        label_->setColor(&ColorTokens::textPrimary);
    // fill_ and border_ are plain stored colours, so changing them shows nothing until a repaint
    // is asked for.
    update();
}

ui::AccessibilityTraits PelloraChoiceChip::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = PelloraPressable::accessibilityTraits();
    if (chosen_)
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

void PelloraChoiceChip::stateDidChange()
{
    PelloraPressable::stateDidChange();
    applyPressLook(false);
}

QSize PelloraChoiceChip::sizeHint() const
{
    const QSizeF text = label_->sizeThatFits(QSizeF(-1, -1));
    const double half = YDDesignSystem::spacing().half;
    // The width is rounded up so that a fractional text width does not cost the title its last
    // part of a point, which would make it shrink.
    return QSize(int(std::ceil(text.width() + 2 * half)), int(std::max(minimumHeight, text.height() + 2 * half)));
}

void PelloraChoiceChip::layoutSubviews()
{
    const double half = YDDesignSystem::spacing().half;
    // The whole title's width: a title that does not fit gets all the room, to shrink in.
    const QSizeF text = label_->sizeThatFits(QSizeF(-1, -1));
    // With half at 8, a chip 100 wide has room for 84: a title of 60 keeps its width and starts at
    // 20, while one of 120 is held to 84 and starts at 8. The inner maximum stops a chip narrower
    // than its insets from giving a negative width.
    const double w = std::min(text.width(), std::max(0.0, width() - 2 * half));
    ui::setFrame(label_, QRectF((width() - w) / 2, (height() - text.height()) / 2, w, text.height()));
}

QPainterPath PelloraChoiceChip::focusHaloShape() const { return roundedFocusRing(cornerRadius); }

void PelloraChoiceChip::draw(QPainter& painter)
{
    QPainterPath shape;
    // Moved in by half of the 1.5 border, 0.75 on each side, so the whole stroke falls inside the
    // bounds.
    const QRectF box = bounds().adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, fill_);
    painter.setPen(QPen(border_, borderWidth));
    painter.drawPath(shape);
}

} // namespace PelloraUI
