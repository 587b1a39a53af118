#pragma once
// The application's palette follows the light or dark look: the widgets Qt draws itself
// (a window's menu bar and its menus, tool bars, scroll bars, the file dialog) take
// their colours from it, not from the trait environment the views resolve against.
//
// In the light look the palette is the style's own; in the dark look it is made from
// the platform's colours (SystemColor), so the menu bar sits in the same dark as the
// window under it. ui::install() makes the application follow it: the palette is set
// at once and again at every change of the light/dark setting.
//
//   const QPalette colours = ui::applicationPalette(ui::applicationTraitCollection());
//
// Main thread only.

#include "platform/ui/Traits.h"

#include <QPalette>

namespace ui {

// The palette for an application whose traits are `traits`.
QPalette applicationPalette(const TraitCollection& traits);

// Sets the application's palette now and after every change of the look. Once; later
// calls do nothing.
void followLookInApplicationPalette();

} // namespace ui
