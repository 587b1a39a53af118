#pragma once
// Ways to make colours for a palette: from 0-255 components, from hexadecimal text,
// light and dark pairs, four-way colours that follow the theme and the contrast
// setting, and lighter or lightness-shifted versions of another colour. All but the
// first two are dynamic: resolved anew for each trait collection.

#include "design-system/YDDesignSystem/AppTheme.h"
#include "platform/ui/Color.h"

#include <QString>

namespace YDDesignSystem {

// An sRGB colour from 0-255 components and an opacity from 0 to 1.
ui::Color rgb255(int red, int green, int blue, double opacity = 1.0);
// "2350FF", "#2350FF" or " 2350ff\n": the low 24 bits of the hexadecimal number at the
// start of the text (an optional "#" first); black when there is none.
ui::Color hexColor(const QString& text);
// `dark` in a dark collection, `light` otherwise.
ui::Color lightDarkColor(const ui::Color& light, const ui::Color& dark);
// By the style (unless `appearance` fixes it) and the contrast of each collection.
ui::Color adaptive(const ui::Color& lightStandard, const ui::Color& lightIncreased, const ui::Color& darkStandard,
                   const ui::Color& darkIncreased, AppTheme appearance);
// Each of red, green and blue moved towards 1 by `by` (held to 0...1); alpha kept.
ui::Color lighter(const ui::Color& color, double by);
// The HSL lightness moved by `lightness` (held to 0...1 after the move); hue,
// saturation and alpha kept.
ui::Color adjusted(const ui::Color& color, double lightness);

} // namespace YDDesignSystem
