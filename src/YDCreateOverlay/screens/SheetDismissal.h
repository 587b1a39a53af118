#pragma once
// How the sheet's screens learn that the whole sheet is going away while they show: the
// navigation controller they are in is being dismissed when their view is hidden (a
// push or a pop hides it too, but then the stack is not being dismissed). And the
// user's way of swiping the sheet away on a desktop, Escape: the stack's presenter
// takes it down unless it is modal in presentation. Main thread.
//
//   whenSheetDismissed(this, [model] { model->cancelWork(); });
//   if (dismissSheetByUser(navigation)) ...

#include <functional>

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

namespace YDCreateOverlay {

// Calls `then` each time `screen`'s view is hidden while its navigation controller is
// being dismissed. Lasts as long as the view.
void whenSheetDismissed(ui::ViewController* screen, std::function<void()> then);

// The user's dismissal of the sheet: refused (false) while it is modal in presentation
// or not presented.
bool dismissSheetByUser(ui::NavigationController* navigation);

// Escape anywhere in the stack's view dismisses the sheet as the user would. Lasts as
// long as that view.
void dismissSheetOnEscape(ui::NavigationController* navigation);

} // namespace YDCreateOverlay
