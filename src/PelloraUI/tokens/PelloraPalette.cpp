#include "PelloraUI/tokens/PelloraPalette.h"

#include "design-system/YDDesignSystem/ColorUtilities.h"

namespace PelloraUI {

namespace {

using YDDesignSystem::AppTheme;
using YDDesignSystem::ColorTokens;
using YDDesignSystem::hexColor;

// A light/dark pair for one theme.
struct Pair {
    ui::Color light;
    ui::Color dark;

    ui::Color forTheme(AppTheme theme) const
    {
        switch (theme) {
        case AppTheme::light:
            return light;
        case AppTheme::dark:
            return dark;
        case AppTheme::system:
            break;
        }
        return YDDesignSystem::lightDarkColor(light, dark);
    }
};

Pair hex(const char* light, const char* dark)
{
    return {hexColor(QString::fromLatin1(light)), hexColor(QString::fromLatin1(dark))};
}
Pair same(const ui::Color& color) { return {color, color}; }
Pair same(const char* both) { return hex(both, both); }

ui::Color white() { return ui::Color::rgba(1, 1, 1); }
ui::Color black(double alpha) { return ui::Color::rgba(0, 0, 0, alpha); }

struct KitColor {
    const char* key;
    Pair pair;
};

// The kit's own colours, in the order the palette adds them.
const std::vector<KitColor>& kitColors()
{
    static const std::vector<KitColor> colors = {
        {"pellora.tint", hex("2350FF", "6F8DFF")},
        {"pellora.posterTone1", hex("E4E5E9", "26272C")},
        {"pellora.posterTone2", hex("DFE1E5", "2A2B30")},
        {"pellora.posterTone3", hex("E2E3E7", "28292E")},
        {"pellora.posterTone4", hex("DCDEE2", "2C2D33")},
        {"pellora.posterLabel", same(ui::Color::rgba(1, 1, 1, 0.9))},
        {"pellora.onWhite", same("121521")},
        {"pellora.posterLabelTrack", same("E3E9F6")},
        {"pellora.highlighter", same("FFD84D")},
        {"pellora.onHighlighter", same("121521")},
        {"pellora.overlayTile", same("EEF2FF")},
        {"pellora.onWarning", hex("7A1424", "FFD9DF")},
        {"pellora.readyWash", hex("DDF6EC", "123829")},
        {"pellora.onReadyWash", hex("0B7450", "5FD8A4")},
        {"pellora.holdingWash", hex("FFF2DC", "3B2A0F")},
        {"pellora.onHoldingWash", hex("8A5200", "FFC266")},
        {"pellora.qrPaper", same("FFFFFF")},
        {"pellora.qrInk", same("0D1222")},
        {"pellora.qrEye", same("2350FF")},
        {"pellora.midnight", same("080B16")},
        {"pellora.cameraOutline", same(ui::Color::rgba(1, 1, 1, 0.16))},
        {"pellora.dialog", hex("FFFFFF", "1C1D21")},
        {"pellora.dialogField", hex("F2F3F5", "0E0F11")},
        {"pellora.editorAccent", same("FFE45C")},
        {"pellora.markupRed", same("FF3B30")},
        {"pellora.markupYellow", same("FFD60A")},
        {"pellora.cardShadow", same(ui::Color::clear())},
        {"pellora.floatingShadow", {black(0.12), black(0.45)}},
        {"pellora.accentShadow", same(ui::Color::clear())},
        {"pellora.knobShadow", {black(0.2), black(0.45)}},
        {"pellora.skyStart", same("2350FF")},
        {"pellora.skyMiddle", same("2A8DFF")},
        {"pellora.skyEnd", same("2FD0FF")},
    };
    return colors;
}

ui::Color kit(const ColorTokens& tokens, const char* key) { return tokens.domainColor(QString::fromLatin1(key)); }

} // namespace

ColorTokens PelloraPalette::colorTokens(AppTheme theme) const
{
    const auto c = [theme](const Pair& pair) { return pair.forTheme(theme); };
    ColorTokens tokens{
        c(hex("FFFFFF", "000000")), // background
        c(hex("FFFFFF", "0E0F11")), // secondaryScreenBackground
        c(hex("F2F3F5", "1C1D21")), // surfaceBg
        c(hex("E8E9EC", "26272C")), // surfaceBgSecondary
        c(hex("E8E9EC", "26272C")), // toolbarButtonBackground
        c(hex("0B0B0D", "F2F3F5")), // invertedBg
        c(hex("E8E9EC", "26272C")), // fillFaint
        c(hex("DFE0E4", "2C2D33")), // fillSubtle
        c(hex("CDD0D6", "3A3B42")), // fillMuted
        c(hex("0B0B0D", "F2F3F5")), // fillBold
        c(hex("0B0B0D", "F2F3F5")), // textPrimary
        c(hex("5E6470", "9A9EA8")), // textSecondary
        c(hex("80858F", "6E727C")), // textMuted
        c(hex("FFFFFF", "0B0B0D")), // textInverted
        white(),                    // textOnAccent
        white(),                    // textOnDark
        c(same("2350FF")),          // accent
        c(hex("E6EDFF", "1B2550")), // accentMuted
        c(same("2350FF")),          // accentPressed
        c(hex("E3E4E8", "2A2B30")), // border
        c(hex("2350FF", "6F8DFF")), // borderSecondary
        c(hex("EDEEF1", "202125")), // borderSubtle
        c(hex("D0243F", "FF6B7D")), // destructive
        c(hex("FCEBEE", "3A1A22")), // destructiveMuted
        c(same("2350FF")),          // success
        c(hex("E6EDFF", "1B2550")), // successMuted
        {},
    };
    for (const KitColor& color : kitColors())
        tokens.setDomainColor(QString::fromLatin1(color.key), c(color.pair));
    return tokens;
}

std::shared_ptr<YDDesignSystem::ThemeProvider> PelloraPalette::provider(AppTheme theme)
{
    return std::make_shared<YDDesignSystem::ThemeProvider>(std::make_shared<PelloraPalette>(), theme);
}

std::shared_ptr<YDDesignSystem::ThemeProvider> PelloraPalette::lightProvider() { return provider(AppTheme::light); }
std::shared_ptr<YDDesignSystem::ThemeProvider> PelloraPalette::darkProvider() { return provider(AppTheme::dark); }

namespace PelloraColors {

ui::Color tint(const Tokens& t) { return kit(t, "pellora.tint"); }
std::array<ui::Color, 4> posterTones(const Tokens& t)
{
    return {kit(t, "pellora.posterTone1"), kit(t, "pellora.posterTone2"), kit(t, "pellora.posterTone3"),
            kit(t, "pellora.posterTone4")};
}
ui::Color posterLabel(const Tokens& t) { return kit(t, "pellora.posterLabel"); }
ui::Color onWhite(const Tokens& t) { return kit(t, "pellora.onWhite"); }
ui::Color posterLabelTrack(const Tokens& t) { return kit(t, "pellora.posterLabelTrack"); }
ui::Color highlighter(const Tokens& t) { return kit(t, "pellora.highlighter"); }
ui::Color onHighlighter(const Tokens& t) { return kit(t, "pellora.onHighlighter"); }
ui::Color overlayTile(const Tokens& t) { return kit(t, "pellora.overlayTile"); }
ui::Color onWarning(const Tokens& t) { return kit(t, "pellora.onWarning"); }
ui::Color readyWash(const Tokens& t) { return kit(t, "pellora.readyWash"); }
ui::Color onReadyWash(const Tokens& t) { return kit(t, "pellora.onReadyWash"); }
ui::Color holdingWash(const Tokens& t) { return kit(t, "pellora.holdingWash"); }
ui::Color onHoldingWash(const Tokens& t) { return kit(t, "pellora.onHoldingWash"); }
ui::Color qrPaper(const Tokens& t) { return kit(t, "pellora.qrPaper"); }
ui::Color qrInk(const Tokens& t) { return kit(t, "pellora.qrInk"); }
ui::Color qrEye(const Tokens& t) { return kit(t, "pellora.qrEye"); }
ui::Color midnight(const Tokens& t) { return kit(t, "pellora.midnight"); }
ui::Color cameraOutline(const Tokens& t) { return kit(t, "pellora.cameraOutline"); }
ui::Color dialog(const Tokens& t) { return kit(t, "pellora.dialog"); }
ui::Color dialogField(const Tokens& t) { return kit(t, "pellora.dialogField"); }
ui::Color editorAccent(const Tokens& t) { return kit(t, "pellora.editorAccent"); }
ui::Color markupRed(const Tokens& t) { return kit(t, "pellora.markupRed"); }
ui::Color markupYellow(const Tokens& t) { return kit(t, "pellora.markupYellow"); }
ui::Color cardShadow(const Tokens& t) { return kit(t, "pellora.cardShadow"); }
ui::Color floatingShadow(const Tokens& t) { return kit(t, "pellora.floatingShadow"); }
ui::Color accentShadow(const Tokens& t) { return kit(t, "pellora.accentShadow"); }
ui::Color knobShadow(const Tokens& t) { return kit(t, "pellora.knobShadow"); }
std::array<ui::Color, 3> sky(const Tokens& t)
{
    return {kit(t, "pellora.skyStart"), kit(t, "pellora.skyMiddle"), kit(t, "pellora.skyEnd")};
}

} // namespace PelloraColors

} // namespace PelloraUI
