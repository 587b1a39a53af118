#pragma once
// How a scripts screen reaches the sheet it is shown in (itself, or the navigation
// controller the host wrapped it in): whether the user may dismiss it, and the user's own
// dismissal from a Done button, which goes the way a swipe or Escape does: refused while
// the sheet is modal in presentation, else dismissed and reported to the sheet's delegate.
//
//   setRefusesDismissal(this, state.phase == Phase::saving);
//
// Main thread only.

namespace ui {
class ViewController;
class SheetPresentationController;
} // namespace ui

namespace YDScripts {

// The screen itself when it is presented, else the nearest container of it that is; null
// when neither is.
ui::ViewController* presentedContainer(ui::ViewController* screen);
// The sheet the screen is shown in; null when it is not in one.
ui::SheetPresentationController* sheetOf(ui::ViewController* screen);
void setRefusesDismissal(ui::ViewController* screen, bool refuses);
// The sheet's dismissal by the user.
void dismissAsUser(ui::ViewController* screen);

} // namespace YDScripts
