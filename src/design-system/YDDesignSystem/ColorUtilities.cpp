/*
 * Makes colours in two ways: rgb255 and hexColor compute a fixed value at once, while the others
 * capture their inputs by value in a closure that runs for a given trait collection. Because
 * lighter and adjusted resolve their source with those same traits first, they can be stacked on a
 * dynamic colour and still follow light, dark and contrast. Both return the resolved colour
 * unchanged when it has no components.
 */
#include "design-system/YDDesignSystem/ColorUtilities.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace YDDesignSystem {

namespace {

// A hexadecimal number at the start of `text` (after an optional 0x), saturating at the
// largest 64-bit value as a scanner does; 0 when there is none.
std::uint64_t scanHex(const QString& text)
{
    qsizetype i = 0;
    // The prefix is skipped only when something follows it. A bare "0x" is read as the digit 0 and
    // stops at the x, which also gives 0.
    if (text.size() > 2 && text[0] == QLatin1Char('0') && (text[1] == QLatin1Char('x') || text[1] == QLatin1Char('X')))
        i = 2;
    std::uint64_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
        const int digit = QChar(text[i]).isDigit() ? text[i].unicode() - '0'
            : (text[i] >= QLatin1Char('a') && text[i] <= QLatin1Char('f')) ? text[i].unicode() - 'a' + 10
            : (text[i] >= QLatin1Char('A') && text[i] <= QLatin1Char('F')) ? text[i].unicode() - 'A' + 10
                                                                           : -1;
        if (digit < 0)
            break;
        // Tested before the shift, which would push the top four bits out. Sixteen F digits still
        // fit, since fifteen of them equal the limit exactly; a seventeenth sets the flag, and
        // hexColor then sees all ones: white.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4))
            overflow = true;
        value = (value << 4) | std::uint64_t(digit);
    }
    return overflow ? std::numeric_limits<std::uint64_t>::max() : value;
}

bool isDark(const ui::TraitCollection& traits) { return traits.userInterfaceStyle == ui::UserInterfaceStyle::dark; }

} // namespace

ui::Color rgb255(int red, int green, int blue, double opacity)
{
    return ui::Color::rgba(red / 255.0, green / 255.0, blue / 255.0, opacity);
}

ui::Color hexColor(const QString& text)
{
    // Trimming comes before the "#" test, so leading spaces do not hide the sign.
    QString rest = text.trimmed();
    if (rest.startsWith(QLatin1Char('#')))
        rest.remove(0, 1);
    // "#2350FF" gives 0x23, 0x50 and 0xFF, that is 35, 80 and 255. Short text is not expanded:
    // "FFF" is 0x000FFF, so red 0, green 15, blue 255. With eight digits the first two are dropped
    // by the masks.
    const std::uint64_t value = scanHex(rest);
    return ui::Color::rgba(double((value >> 16) & 0xFF) / 255.0, double((value >> 8) & 0xFF) / 255.0,
                           double(value & 0xFF) / 255.0, 1.0);
}

ui::Color lightDarkColor(const ui::Color& light, const ui::Color& dark)
{
    return ui::Color::dynamic([light, dark](const ui::TraitCollection& traits) { return isDark(traits) ? dark : light; });
}

ui::Color adaptive(const ui::Color& lightStandard, const ui::Color& lightIncreased, const ui::Color& darkStandard,
                   const ui::Color& darkIncreased, AppTheme appearance)
{
    return ui::Color::dynamic([=](const ui::TraitCollection& traits) {
        const bool increased = traits.accessibilityContrast == ui::AccessibilityContrast::high;
        // A fixed theme overrides only the style; the contrast is still taken from the traits.
        const bool dark = appearance == AppTheme::system ? isDark(traits) : appearance == AppTheme::dark;
        if (dark)
            return increased ? darkIncreased : darkStandard;
        return increased ? lightIncreased : lightStandard;
    });
}

ui::Color lighter(const ui::Color& color, double by)
{
    const double amount = std::clamp(by, 0.0, 1.0);
    return ui::Color::dynamic([color, amount](const ui::TraitCollection& traits) {
        const ui::Color resolved = color.resolved(traits);
        const auto c = resolved.components();
        if (!c)
            return resolved;
        // Moves a component by a share of its distance to 1: 0.2 with an amount of 0.5 becomes
        // 0.6. An amount of 1 gives white, 0 no change.
        const auto move = [amount](double v) { return v + (1 - v) * amount; };
        return ui::Color::rgba(move(c->redF()), move(c->greenF()), move(c->blueF()), c->alphaF());
    });
}

ui::Color adjusted(const ui::Color& color, double lightness)
{
    return ui::Color::dynamic([color, lightness](const ui::TraitCollection& traits) {
        const ui::Color resolved = color.resolved(traits);
        const auto c = resolved.components();
        if (!c)
            return resolved;
        const double r = c->redF(), g = c->greenF(), b = c->blueF(), a = c->alphaF();
        const double maximum = std::max({r, g, b}), minimum = std::min({r, g, b});
        const double l = (maximum + minimum) / 2, d = maximum - minimum;
        double h = 0, s = 0;
        // A grey has no hue, and for black or white the saturation formula would divide zero by
        // zero. With h and s left at 0 the chroma below is 0, so a grey stays grey.
        if (d != 0) {
            s = d / (1 - std::abs(2 * l - 1));
            if (maximum == r)
                h = std::fmod((g - b) / d, 6.0);
            else if (maximum == g)
                h = (b - r) / d + 2;
            else
                h = (r - g) / d + 4;
            h /= 6;
        }
        const double l2 = std::clamp(l + lightness, 0.0, 1.0);
        // The hue is negative when red is largest and blue exceeds green, so it is wrapped by one
        // turn before being scaled to the six sectors. Red 1, green 0, blue 0.5 gives -0.5 / 6,
        // which becomes 5.5 here.
        const double h6 = (h < 0 ? h + 1 : h) * 6;
        // For (0.8, 0.2, 0.2) moved by 0.2: l is 0.5 and s 0.6, so l2 is 0.7, chroma 0.36 and m
        // 0.52, which gives (0.88, 0.52, 0.52).
        const double chroma = s * (1 - std::abs(2 * l2 - 1));
        const double x = chroma * (1 - std::abs(std::fmod(h6, 2.0) - 1));
        const double m = l2 - chroma / 2;
        // These starting values are those of the last sector, 5 to 6, which has no branch below.
        double r1 = chroma, g1 = 0, b1 = x;
        if (h6 >= 0 && h6 < 1) {
            r1 = chroma, g1 = x, b1 = 0;
        } else if (h6 >= 1 && h6 < 2) {
            r1 = x, g1 = chroma, b1 = 0;
        } else if (h6 >= 2 && h6 < 3) {
            r1 = 0, g1 = chroma, b1 = x;
        } else if (h6 >= 3 && h6 < 4) {
            r1 = 0, g1 = x, b1 = chroma;
        } else if (h6 >= 4 && h6 < 5) {
            r1 = x, g1 = 0, b1 = chroma;
        }
        return ui::Color::rgba(m + r1, m + g1, m + b1, a);
    });
}

} // namespace YDDesignSystem
