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
// that caused it is delivered. A view that hands its focus to a child (a field's rounded
// box whose focus proxy is its text field) shows the ring for it; a text field on its own
// draws its ring itself (ui::TextField).

#include <functional>

class QColor;
class QObject;
class QPainter;
class QPainterPath;
class QRectF;

namespace ui {

bool isFocusVisible();
// Whether a press of the pointer or a touch came since the focus last moved. A click
// leaves the focus where it was, on a control the user did not choose by it; a focused
// button then leaves Return to the screen's default button.
bool wasPressedSinceFocusMoved();
// Calls `changed` after each change of isFocusVisible() or wasPressedSinceFocusMoved()
// for as long as `owner` lives (a default button's mark, which shows while Return is its own).
void followFocusVisibility(QObject* owner, std::function<void()> changed);

// Whether `key` is a modifier or lock key, which typed alone is no work by keyboard.
bool isModifierKey(int key);

// Follows the application's input and focus (once).
void installFocusVisibility();

// The focus ring along `shape`: a light line inside it and the accent over it.
void paintFocusRing(QPainter& painter, const QPainterPath& shape, const QColor& accent);
// The default button's mark (the one Return presses): `shape` washed with the accent, a
// fill rather than a line, so that it never reads as the focus ring.
void paintDefaultMark(QPainter& painter, const QPainterPath& shape, const QColor& accent);
// Where a ring runs inside a rounded rectangle's outline, so that none of it is cut off.
QPainterPath focusRingShape(const QRectF& bounds, double cornerRadius, bool continuousCorners);
// Where a ring runs just outside `bounds`, clear of what is drawn inside: for a control
// whose letters reach its edges (no insets and no fill of its own), which a ring inside
// would cross. Its halo is drawn from the view around it (View).
QPainterPath outsideFocusRingShape(const QRectF& bounds, double cornerRadius);

} // namespace ui
