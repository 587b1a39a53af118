#pragma once
// The navigation bar items of the scripts screens and the few things a screen does to
// the bar it is shown under and to the keyboard: making an item with its accessibility
// identifier, showing a change of the items or of their enabled state, and ending the
// editing in a view (the focused field inside gives up the keyboard) before an action.
//
//   auto save = makeBarItem(ScriptsWords::save(), ui::BarButtonItem::Style::done,
//                           QStringLiteral("scripts.product.save"), [this] { ... });
//   save->isEnabled = state.canSave();
//   refreshBarItems(this);
//
// Main thread only. A screen outside a navigation controller has no bar: nothing happens.

#include "platform/ui/BarButtonItem.h"

#include <functional>
#include <memory>

class QWidget;

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

namespace YDScripts {

std::shared_ptr<ui::BarButtonItem> makeBarItem(const QString& title, ui::BarButtonItem::Style style,
                                               const QString& identifier, std::function<void()> action);
// The navigation controller the screen is shown in; null when none.
ui::NavigationController* navigationOf(ui::ViewController* screen);
// After the screen's navigation item changed its items.
void reloadBarItems(ui::ViewController* screen);
// After the screen changed the enabled state of its items.
void refreshBarItems(ui::ViewController* screen);
// The view inside `view` that has the keyboard focus gives it up.
void endEditing(QWidget* view);

} // namespace YDScripts
