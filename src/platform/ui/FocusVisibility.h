#pragma once
// Whether the keyboard's focus is shown: true while the user works by keyboard (the last
// input was a key other than a modifier alone), false from the first press of a pointer
// or a touch on, as desktop toolkits do. A view shows its focus ring only while it has
// the focus and this holds, however the focus came to it (a Tab, a presentation moving
// it in, the focus moving on when a view goes away). At start nothing has been typed, so
// no ring shows until a key is. Main thread.
//
//   ui::installFocusVisibility();               // once, by ui::install()
//   if (hasFocus() && ui::isFocusVisible()) ... // a view drawing its own focus mark
//
// A change refreshes the focused view's ring (View::refreshFocusHalo) before the input
// that caused it is delivered.

namespace ui {

bool isFocusVisible();

// Follows the application's input (once).
void installFocusVisibility();

} // namespace ui
