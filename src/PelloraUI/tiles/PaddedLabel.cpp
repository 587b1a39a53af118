/*
 * Adds fixed margins to a one-line label's measured text to size the plate, then takes the same
 * margins off the bounds at layout, so a plate of the size it asked for fits its text.
 */
#include "PelloraUI/tiles/PaddedLabel.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <cmath>

namespace PelloraUI {

PaddedLabel::PaddedLabel(const ComponentTheme& theme)
    : label_(new PelloraLabel(theme, PelloraType::Style::small, ColorKey::kit(QStringLiteral("pellora.onWhite")))),
      colors_(theme.state().colors)
{
    label_->setNumberOfLines(1);
    label_->setParent(this);
    label_->setUserInteractionEnabled(false);
    setCornerRadius(metrics_.cornerRadius);
    setContinuousCorners(true);
    followTheme(this, theme, colors_, [this] { setBackgroundColor(PelloraColors::posterLabel(colors_)); });
}

QSizeF PaddedLabel::sizeThatFits(const QSizeF&) const
{
    const QSizeF text = label_->sizeThatFits(QSizeF(-1, -1));
    // Rounds up, since a lower number would squeeze the text: a width of 20.3 gives 20.3 + 10 =
    // 30.3, so 31.
    return QSizeF(std::ceil(text.width() + 2 * metrics_.horizontal), std::ceil(text.height() + 2 * metrics_.vertical));
}

QSize PaddedLabel::sizeHint() const { return sizeThatFits(QSizeF(-1, -1)).toSize(); }

void PaddedLabel::layoutSubviews()
{
    ui::setFrame(label_, bounds().adjusted(metrics_.horizontal, metrics_.vertical, -metrics_.horizontal,
                                           -metrics_.vertical));
}

} // namespace PelloraUI
