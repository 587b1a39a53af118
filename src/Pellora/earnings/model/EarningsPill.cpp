/*
 * Builds a pill around a single label. The tone picks the text colour once, in the constructor,
 * while the background is set in the theme callback, which reads colors_ and tone_ each time it
 * runs. The size hint comes from the pill's own measurement with no width given.
 */
#include "Pellora/earnings/model/EarningsPill.h"

#include "PelloraUI/tokens/PelloraPalette.h"

namespace Pellora {

using PelloraUI::ColorKey;
namespace PelloraType = PelloraUI::PelloraType;

ui::PillStyle EarningsPill::pillStyle()
{
    const Metrics metrics;
    ui::PillStyle look;
    look.insets = {metrics.verticalInset, metrics.horizontalInset, metrics.verticalInset, metrics.horizontalInset};
    look.capsule = false;
    look.cornerRadius = metrics.cornerRadius;
    look.continuousCorners = true;
    return look;
}

EarningsPill::EarningsPill(const PelloraUI::ComponentTheme& theme, Tone tone, const QString& text)
    : Pill(pillStyle()), tone_(tone),
      label_(new PelloraUI::PelloraLabel(theme, PelloraType::Style::captionStrong,
                                         tone == Tone::accent ? ColorKey(&PelloraUI::ColorTokens::textOnAccent)
                                                              : ColorKey::kit(QStringLiteral("pellora.onHighlighter"))))
{
    setContent(label_);
    label_->setNumberOfLines(1);
    label_->setText(text);
    // Fixed in both directions makes a layout treat sizeHint as the one acceptable size, so the
    // hint has to be the text's real size.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    PelloraUI::followTheme(this, theme, colors_, [this] {
        setBackgroundColor(tone_ == Tone::accent ? colors_.accent : PelloraUI::PelloraColors::highlighter(colors_));
    });
}

// Its text's own width: a pill never wraps or stretches.
QSize EarningsPill::sizeHint() const { return sizeThatFits(QSizeF()).toSize(); }

} // namespace Pellora
