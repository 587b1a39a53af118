#pragma once
// A menu opened by keys (F10, Alt and a title's letter, Down or Return on a menu bar that
// holds the keys, the Menu key, Space on a button with a menu) highlights its first item
// that can be chosen as it shows, as desktop menus do, so that the user sees where Return
// and the arrows act; a submenu opened by keys does the same. A menu opened by the pointer
// (a press, or a hover that moved it) highlights nothing until the pointer is over an
// item. Main thread.
//
//   ui::installKeyboardMenus(); // once, by ui::install()

namespace ui {

void installKeyboardMenus();

} // namespace ui
