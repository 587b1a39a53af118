#pragma once
// PelloraPalette: the application's palette. Given an AppTheme it returns the complete
// ColorTokens every screen is drawn with: the 26 standard colours, then the kit's own
// colours in the tokens' domain under "pellora." keys, read back through PelloraColors.
// A colour given as a light/dark pair is one dynamic colour for `system`, and the
// light or dark value for the fixed themes. Pure values; any thread.
//
//     auto provider = PelloraUI::PelloraPalette::provider(AppTheme::system);
//     ui::Color tint = PelloraUI::PelloraColors::tint(provider->colors());

#include "design-system/YDDesignSystem/ThemeProvider.h"

#include <array>
#include <memory>

namespace PelloraUI {

class PelloraPalette : public YDDesignSystem::ThemePalette {
public:
    YDDesignSystem::ColorTokens colorTokens(YDDesignSystem::AppTheme theme) const override;

    static std::shared_ptr<YDDesignSystem::ThemeProvider> provider(YDDesignSystem::AppTheme theme);
    // Providers whose look does not follow the application's theme.
    static std::shared_ptr<YDDesignSystem::ThemeProvider> lightProvider();
    static std::shared_ptr<YDDesignSystem::ThemeProvider> darkProvider();
};

// The kit colours, read from the tokens' domain (clear when the tokens lack them).
namespace PelloraColors {
using Tokens = YDDesignSystem::ColorTokens;
ui::Color tint(const Tokens& tokens);
std::array<ui::Color, 4> posterTones(const Tokens& tokens);
ui::Color posterLabel(const Tokens& tokens);
ui::Color onWhite(const Tokens& tokens);
ui::Color posterLabelTrack(const Tokens& tokens);
ui::Color highlighter(const Tokens& tokens);
ui::Color onHighlighter(const Tokens& tokens);
ui::Color overlayTile(const Tokens& tokens);
ui::Color onWarning(const Tokens& tokens);
ui::Color readyWash(const Tokens& tokens);
ui::Color onReadyWash(const Tokens& tokens);
ui::Color holdingWash(const Tokens& tokens);
ui::Color onHoldingWash(const Tokens& tokens);
ui::Color qrPaper(const Tokens& tokens);
ui::Color qrInk(const Tokens& tokens);
ui::Color qrEye(const Tokens& tokens);
ui::Color midnight(const Tokens& tokens);
ui::Color cameraOutline(const Tokens& tokens);
ui::Color dialog(const Tokens& tokens);
ui::Color dialogField(const Tokens& tokens);
ui::Color editorAccent(const Tokens& tokens);
ui::Color markupRed(const Tokens& tokens);
ui::Color markupYellow(const Tokens& tokens);
ui::Color cardShadow(const Tokens& tokens);
ui::Color floatingShadow(const Tokens& tokens);
ui::Color accentShadow(const Tokens& tokens);
ui::Color knobShadow(const Tokens& tokens);
// Start, middle, end.
std::array<ui::Color, 3> sky(const Tokens& tokens);
} // namespace PelloraColors

} // namespace PelloraUI
