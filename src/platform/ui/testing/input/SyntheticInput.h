#pragma once
// Simulated pointer and key input, delivered as the window system would: to the widget
// under the pointer, through the UI layer's hit-test routing, with moves and the release
// going to the widget that got the press. Widget tests use it, and so does the
// application's test driver, which is why it lives apart from the GoogleTest helpers.
// Main thread only; events are sent synchronously.
//
//   ui::test::tap(button, button->rect().center());
//   ui::test::keyClick(field, Qt::Key_A, "a");

#include <QPoint>
#include <QPointF>
#include <QString>

class QWidget;

namespace ui::test {

// Pointer input at points of `widget` (converted to its window).
// A press holding `modifiers` (Ctrl stands for the Mac's Command).
void press(QWidget* widget, QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void move(QWidget* widget, QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void release(QWidget* widget, QPointF point);
void tap(QWidget* widget, QPointF point);
// Press at `from`, move in `steps` steps to `to`, release there.
void drag(QWidget* widget, QPointF from, QPointF to, int steps = 4);
// A right-button click: the press, the context menu request the window system makes on
// it (to the widget under the pointer, passed up to its parents while ignored), the release.
void rightClick(QWidget* widget, QPointF point);
// One turn of a mouse wheel at `point`, in eighths of a degree (120 is one notch; a
// negative y scrolls the content up, as turning the wheel towards the user does).
void wheel(QWidget* widget, QPointF point, QPoint angleDelta);

void keyPress(QWidget* widget, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void keyRelease(QWidget* widget, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Press and release.
void keyClick(QWidget* widget, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key typed at `widget` (the one with the focus) as the window system delivers it:
// first through the shortcut map, where a shortcut of its window (a menu item's key) may
// take it, then as a press and a release. True when a shortcut took it.
bool keyClickThroughShortcuts(QWidget* widget, int key, const QString& text = {},
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The same at `window`'s focus widget (the window itself without one).
bool typeKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});

} // namespace ui::test
