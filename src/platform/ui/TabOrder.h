#pragma once
// Tab in reading order, for every window and presentation made of ui::Views.
//
// The stops of a window are found afresh on each Tab, so views made or moved later take
// their place at once: a walk of the view tree in which each view comes before what it
// holds (but for what setReadsBeforeHost marks), and each view's children come in the
// order they read, in lines from the top (a child whose middle lies above the bottom of
// the line so far joins it), a line from the leading edge (mirrored right to left); a
// child laid over a sibling (a layer across the view, a button floating on a page's
// corner) reads where its first stop lies rather than where its frame begins. A stop is a shown, enabled view that takes
// Tab, is not see-through (alpha 0) and whose focus goes to no other view (a list's cell,
// whose proxy is the list); a paged scroll view offers only the stops on the page it
// shows. Where geometry cannot tell the reading order (a button floating over the page
// beside it), orderTabChain names the parts in the order they read.
//
// A navigation moves the focus with focusFirstControl: to the first stop of what is now
// shown, past its chrome (a page's bar with its back button, a window's sidebar: Return
// there would take the user away again), which Tab still reads in its place. Going back
// to a screen (focusAgain) returns the focus to the control that had it there, the one
// that opened what covered it, while it is still a stop. When the
// focused view goes (hidden or disabled), the focus goes on a turn later to the first
// stop that has taken its place on the screen, if one has; otherwise it rests, and the
// next Tab goes on from where the view was (a control only disabled while it works takes
// it back once enabled, if it still rests then).
//
// Main thread.
//
//   ui::orderTabChain({sidebar, showSidebarButton, page});   // once the parts exist
//   ui::setArrivalChrome(toolbar);                           // a page's own bar
//   ui::setReadsBeforeHost(searchField);                     // hosted above a list's items
//   ui::focusFirstControl(pushed->view());                   // after showing a page

#include <functional>
#include <vector>

class QWidget;

namespace ui {

// Reads the parts (views of one window, in any nesting) in this order: the children of
// their nearest common ancestor that hold them come in the order of the parts they hold,
// before that ancestor's other children.
void orderTabChain(const std::vector<QWidget*>& parts);

// Marks `chrome` as what an arriving focus passes over (see above).
void setArrivalChrome(QWidget* chrome);

// Marks `view`, which lies inside a stop (a search field in a list's top cell, above the
// items), as read before that stop: Tab reaches the field, then the list, as they read.
// Unmarked, what a stop holds reads after it (a note's button among a list's rows).
void setReadsBeforeHost(QWidget* view);

// The Tab stops under `root` (itself included when it is one), in reading order.
std::vector<QWidget*> tabStops(QWidget* root);

// The views under `root` (itself left out) that `picks` takes, in the reading order Tab
// goes in: for a view that sets its own stops among its children (a list reaching the
// controls of its focused row, which hand their focus to the list).
std::vector<QWidget*> inReadingOrder(QWidget* root, const std::function<bool(const QWidget*)>& picks);

// Moves the focus to the stop after (or before) the focused view among the stops under
// `root`, round from the last to the first; when the focus is on none of them, from where
// the last view that went lay, else from the start. True when `root` holds a stop.
bool focusNextStop(QWidget* root, bool next);

// Puts the focus on the first stop under `region` that lies in no arrival chrome, else
// on its first stop, else on `region` itself when it takes the focus (a screen's root
// that answers keys). False when it could do none of them.
bool focusFirstControl(QWidget* region);

// Puts the focus back on `kept`, the control that had it when another screen covered
// `region`, where it is still one of `region`'s stops; otherwise as focusFirstControl.
bool focusAgain(QWidget* region, QWidget* kept);

// Whether the focus of `region`'s window rests on a control outside `region` that still
// shows (a sidebar's list whose keys chose what `region` shows), not on nothing, a view that
// goes, a view inside `region` or one around it (a root that holds the window's keys): a
// navigation into `region`, or a screen that takes the focus as it appears, leaves it there.
bool focusIsHeldOutside(const QWidget* region);

// Whether the focused view `focus` is going (hidden, disabled or inside a hidden view):
// Qt's move to the next view of its own chain is then the kit's to make instead, which
// followGoneFocus does among the stops under `root` (see above).
bool focusIsGoing(const QWidget* focus);
void followGoneFocus(QWidget* root, QWidget* gone);

} // namespace ui
