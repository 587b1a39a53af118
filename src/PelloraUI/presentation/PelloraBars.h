#pragma once
// PelloraBars: the kit's look for navigation bars, from the theme: headline titles and
// large-title titles in textPrimary, bar buttons in bodyLarge "pellora.tint", done
// buttons in headline, the kit's back indicator tinted, the default background while
// content lies under the bar and a transparent one at the scroll edge. style() applies
// the look now and again on every theme state, light/dark change and text-size change
// for as long as the returned subscription lives. Main thread.
//
//     subscriptions().add(PelloraBars::style(navigation->navigationBar(), theme));

#include "PelloraUI/tokens/PelloraTheming.h"
#include "PelloraUI/tokens/PelloraType.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/controls/NavigationBar.h"

namespace PelloraUI {

namespace PelloraBars {

// The back indicator's base size, scaled for the text size.
inline constexpr double backIndicatorPoints = 20;

// Whether done buttons take textOnDark (the newest bar look) instead of "pellora.tint".
// This platform draws the classic bar.
inline constexpr bool doneUsesTextOnDark = false;

ui::TextAttributes textAttributes(PelloraType::Style style, const ui::Color& color, const ui::TraitCollection& traits);
void apply(ui::NavigationBar* bar, const ColorTokens& colors);
runtime::AnyCancellable style(ui::NavigationBar* bar, const ComponentTheme& theme);

} // namespace PelloraBars

} // namespace PelloraUI
