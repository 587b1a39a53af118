#pragma once
// Routes presses, their moves and releases, and wheel turns to the view that the hit
// test picks (ui::View::hitTest), rather than to the widget under the pointer: a view
// can take touches beyond its bounds or hand them to another view, as the controls'
// 44-point touch areas and the page view's header need. The view that took a press
// gets every move and the release that follow it; a wheel turn the picked view ignores
// goes on up its parents, so a scroll view scrolls under content that takes no turns.

namespace ui {

void installInputRouting();

} // namespace ui
