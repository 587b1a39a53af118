#include "PelloraUI/controls/PelloraStepper.h"

#include "PelloraUI/tokens/PelloraSymbol.h"

#include <cmath>

namespace PelloraUI {

PelloraStepper::PelloraStepper(const ComponentTheme& theme)
    : colors_(theme.state().colors),
      label_(new PelloraLabel(theme, PelloraType::Style::callout, &ColorTokens::textPrimary))
{
    label_->setNumberOfLines(1);
    label_->setTextAlignment(Qt::AlignHCenter);
    setCentre(label_, [label = label_](const QString& text) { label->setText(text); });
    setDescribed(std::nullopt);
    setFixedHeight(int(stepperHeight));
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

double PelloraStepper::symbolPointSize() const
{
    return std::round(ui::scaledValue(17, ui::TextStyle::body, traitCollection().preferredContentSizeCategory));
}

void PelloraStepper::applyLook()
{
    const double points = symbolPointSize();
    setStyle(ui::StepperStyle{
        .height = stepperHeight,
        .halfWidth = buttonWidth,
        .centreMinimumWidth = labelMinimumWidth,
        .pillHeight = pillHeight,
        .cornerRadius = pillRadius,
        .continuousCorners = false,
        .pillColor = colors_.surfaceBgSecondary,
        .dividerColor = std::nullopt,
        .symbolMask =
            [points](int direction, double ratio) {
                return PelloraGlyphs::image(PelloraSymbols::glyph(direction < 0 ? PelloraSymbol::mixed : PelloraSymbol::add),
                                            points, ratio);
            },
        .symbolColor = colors_.textPrimary,
        .disabledSymbolColor = colors_.textMuted,
        .disabledSymbolAlpha = 1,
        .separateHalves = true,
        .pressedAlpha = PelloraMotion::pressOpacity(),
        .keyHoldShows = true,
    });
}

} // namespace PelloraUI
