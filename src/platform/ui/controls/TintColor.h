#pragma once
// A view's tint: the colour its plain controls take when they have none of their own (a
// plain button's title, a bar's items). Set on a window, it holds for everything inside
// it, as each window of the application is tinted once from its theme; a view inside may
// set another for its own part. With none set up to the top, the system blue. Views that
// follow it are told when it may have changed (View::tintColorDidChange): when it is set
// on them or an ancestor, and when they show (in a new place, under another window).
// Main thread.
//
//     ui::setTintColor(window, PelloraUI::PelloraColors::tint(theme.state().colors));
//     auto* button = new ui::Button(QStringLiteral("Undo"), window); // drawn in that tint

#include "platform/ui/Color.h"

#include <optional>

class QWidget;

namespace ui {

// Sets (or, with none, removes) the tint of `view` and what lies inside it.
void setTintColor(QWidget* view, std::optional<Color> tint);
// The tint set on `view` itself; none when it inherits one.
std::optional<Color> ownTintColor(const QWidget* view);
// The tint `view` takes: its own, else its nearest ancestor's, else the system blue.
Color tintColor(const QWidget* view);

} // namespace ui
