#include "Pellora/scripts/PelloraScriptsLook.h"

#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraType.h"
#include "platform/ui/Fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace Pellora::PelloraScriptsLook {

using PelloraUI::PelloraType::Style;

namespace {

// The highlighter under a picked line is softened in the dark.
constexpr double darkPickedAlpha = 0.28;
constexpr double scriptsCornerRadius = 10;
constexpr double selectionMarkSize = 24;

QFont typeFont(Style style) { return PelloraUI::PelloraType::font(style, ui::TraitCollection{}); }

// The scripts' buttons draw an icon as tall as a caption line at the current text size
// (about four times its own height at the largest): one pixel a point was blown up into
// blocks there. The icon carries the pixels of the largest size on a 2x screen; its size
// in points stays its own.
QImage symbolImage(PelloraUI::PelloraSymbol symbol, PelloraUI::PelloraSymbolSize size, const QFont& caption)
{
    ui::TraitCollection largest;
    largest.preferredContentSizeCategory = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge;
    const double tallest = QFontMetricsF(ui::scaledFont(caption, ui::TextStyle::caption1, largest)).height();
    const double own = PelloraUI::PelloraSymbols::pointSize(size, ui::TraitCollection{});
    const double ratio = own > 0 ? std::max(1.0, std::ceil(2 * tallest / own)) : 1.0;
    return PelloraUI::PelloraSymbols::image(symbol, size, ui::TraitCollection{}, ratio);
}

} // namespace

YDScripts::ScriptsStyle style(const YDDesignSystem::ComponentTheme& theme,
                              std::function<void(PelloraUI::PelloraHaptic)> play)
{
    namespace kit = PelloraUI::PelloraColors;
    const YDDesignSystem::ColorTokens colors = theme.state().colors;
    const ui::Color tint = kit::tint(colors);
    const ui::Color highlighter = kit::highlighter(colors);

    YDScripts::ScriptsStyle look;
    look.colors.background = colors.secondaryScreenBackground;
    look.colors.surface = colors.surfaceBg;
    look.colors.text = colors.textPrimary;
    look.colors.secondaryText = colors.textSecondary;
    look.colors.accent = colors.accent;
    look.colors.link = tint;
    look.colors.onAccent = colors.textOnAccent;
    look.colors.picked = ui::Color::dynamic([highlighter](const ui::TraitCollection& traits) {
        QColor resolved = highlighter.qColor(traits);
        if (traits.userInterfaceStyle == ui::UserInterfaceStyle::dark)
            resolved.setAlphaF(static_cast<float>(darkPickedAlpha));
        return ui::Color(resolved);
    });
    look.colors.flag = colors.destructive;
    look.colors.problem = colors.destructive;
    look.colors.cue = colors.accentMuted;
    look.colors.badge = colors.accentMuted;
    look.colors.onCue = tint;
    look.colors.onBadge = tint;
    look.colors.skeleton = colors.fillSubtle;

    look.fonts.headline = typeFont(Style::headline);
    look.fonts.button = typeFont(Style::headline);
    look.fonts.body = typeFont(Style::body);
    look.fonts.speech = typeFont(Style::spoken);
    look.fonts.footnote = typeFont(Style::footnote);
    look.fonts.caption = typeFont(Style::caption);

    look.icons.menu = symbolImage(PelloraUI::PelloraSymbol::expand, PelloraUI::PelloraSymbolSize::tiny, look.fonts.caption);
    look.icons.tick = PelloraUI::PelloraSelectionMark::image(true, selectionMarkSize);
    look.icons.untick = PelloraUI::PelloraSelectionMark::image(false, selectionMarkSize);
    look.icons.cue = symbolImage(PelloraUI::PelloraSymbol::overlays, PelloraUI::PelloraSymbolSize::small, look.fonts.caption);

    look.cornerRadius = scriptsCornerRadius;
    look.buttonCornerRadius = scriptsCornerRadius;
    look.cardShadow = YDScripts::ScriptsStyle::Shadow{
        .color = kit::cardShadow(colors), .opacity = 1, .radius = 10, .offset = QPointF(0, 5)};
    look.dialogs = std::make_shared<PelloraUI::PelloraDialogStyle>(theme);
    // The kit's text views inside the screens follow the same theme (light or dark).
    look.theme = theme;
    // The kit has no control skin of its own yet: the shared controls' look around the tint.
    look.controls = YDControls::ControlSkin::system(tint, colors.textOnAccent);
    look.controlFeedback = YDControls::ControlFeedback{
        .selection = [play] { if (play) play(PelloraUI::PelloraHaptic::tick); },
        .detent = [play] { if (play) play(PelloraUI::PelloraHaptic::detent); },
    };
    return look;
}

} // namespace Pellora::PelloraScriptsLook
