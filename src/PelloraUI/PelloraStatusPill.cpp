/*
 * Shows a status as a small tinted pill, and a symbol as a tinted image on a rounded plate. Both
 * views rebuild their look in applyLook(), which runs when their content or the theme changes, so
 * the setters only store a value and call it. The pill passes its colours to a label and a
 * background, while the mark renders an image ahead of time that draw() centres.
 */
#include "PelloraUI/PelloraStatusPill.h"

#include "PelloraUI/PelloraPalette.h"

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
    // The width stays at sizeHint(), so a layout neither stretches the pill nor squeezes its text.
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
    // These starting colours are the quiet look, which is why that case below only breaks.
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
    // Adds the same insets that layoutSubviews() takes off again, so at this size the label gets
    // its full text size.
    const QSizeF text = label_->sizeThatFits(QSizeF(-1, -1));
    return QSize(int(std::ceil(text.width() + 2 * horizontalInset)), int(std::ceil(text.height() + 2 * verticalInset)));
}

void PelloraStatusPill::layoutSubviews()
{
    ui::setFrame(label_, bounds().adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset));
}

PelloraMarkView::PelloraMarkView(const ComponentTheme& theme) : colors_(theme.state().colors)
{
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    // The symbol is rendered at a size that follows the text size, so a change there needs a new
    // image, not just a repaint.
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraMarkView::setSymbol(std::optional<PelloraSymbol> symbol)
{
    symbol_ = symbol;
    applyLook();
}

double PelloraMarkView::symbolPointSize() const
{
    return std::round(ui::scaledValue(20, ui::TextStyle::body, traitCollection().preferredContentSizeCategory));
}

void PelloraMarkView::applyLook()
{
    setBackgroundColor(colors_.accentMuted);
    // Without a symbol the image is null: draw() then paints nothing, and the plate's background
    // stays.
    image_ = symbol_ ? tinted(PelloraGlyphs::image(PelloraSymbols::glyph(*symbol_), symbolPointSize(), devicePixelRatioF()),
                              PelloraColors::tint(colors_).qColor(traitCollection()))
                     : QImage();
    update();
}

void PelloraMarkView::draw(QPainter& painter)
{
    if (image_.isNull())
        return;
    // The image is measured in device pixels, so 40 pixels at a ratio of 2 are drawn 20 wide.
    const QSizeF side = QSizeF(image_.size()) / image_.devicePixelRatio();
    painter.drawImage(QRectF(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2), side), image_);
}

} // namespace PelloraUI
