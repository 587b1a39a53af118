#pragma once
// How the sheet's screens learn that the whole sheet is going away while they show: the
// navigation controller they are in is being dismissed when their view is hidden (a
// push or a pop hides it too, but then the stack is not being dismissed). And how a
// screen pushed in the sheet goes back on Escape, as its back button does, rather than
// closing the whole sheet with what is not saved yet. Main thread.
//
//   whenSheetDismissed(this, [model] { model->cancelWork(); });
//   bool accessibilityPerformEscape() override { return goBack(this); }

#include <functional>

namespace ui {
class ViewController;
} // namespace ui

namespace YDCreateOverlay {

// Calls `then` each time `screen`'s view is hidden while its navigation controller is
// being dismissed. Lasts as long as the view.
void whenSheetDismissed(ui::ViewController* screen, std::function<void()> then);

// Pops `screen`, animated, when it is the top screen of its navigation controller; false
// (nothing done) otherwise.
bool goBack(ui::ViewController* screen);

} // namespace YDCreateOverlay
