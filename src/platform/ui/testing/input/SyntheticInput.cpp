/*
 * Sends mouse, wheel and key events straight to widgets, and does by hand what Qt does for input
 * from the window system: it finds the receiver, gives click focus, keeps a pressed widget as the
 * target and tries shortcuts first. Mouse events pass through one function, which remembers who
 * took a press until a release. That memory and the clock are shared by all windows, so a press
 * should be followed by its release before other pointer input begins.
 */
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

// The shortcut map's entry for a key press, as Qt's own test library reaches it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* object, ulong timestamp, int key, Qt::KeyboardModifiers modifiers,
                                               const QString& text, bool autorepeat, ushort count);

namespace ui::test {

namespace {
// Moves and releases go to this widget wherever the pointer is, like Qt's own mouse grab. A
// handler may delete it; the pointer then reads null and the widget under the point is used.
QPointer<QWidget> pressReceiver;
// Time for mouse and wheel events, moved on by 16 ms for each mouse event or wheel turn whatever
// the real time: 1016, 1032 and so on. Speeds worked out from the timestamps are the same in every
// run.
ulong clockMs = 1000;

QWidget* widgetAt(QWidget* window, QPoint point)
{
    QWidget* child = window->childAt(point);
    return child ? child : window;
}

// The focus a press gives, as Qt gives it for a press from the window system: the first
// view from the one pressed up that takes the focus on a click and lies under the
// pointer, unless one on the way holds the focus already (a click on a control that
// takes it by Tab alone then leaves it where it was).
void giveClickFocus(QWidget* pressed, QPoint point)
{
    // setFocus() passes the focus on to the proxy, so the widget and the end of its proxy chain
    // must both take clicks. StrongFocus includes ClickFocus and passes; TabFocus alone does not.
    const auto takesClick = [](const QWidget* widget) {
        const QWidget* proxy = widget;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        return (widget->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus
               && (proxy->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus;
    };
    for (QWidget* widget = pressed; widget; widget = widget->parentWidget()) {
        if (widget->isEnabled() && widget->rect().contains(point) && takesClick(widget)) {
            widget->setFocus(Qt::MouseFocusReason);
            return;
        }
        const QWidget* holder = widget->focusProxy() ? widget->focusProxy() : widget;
        if (widget->isWindow() || holder->hasFocus())
            return;
        // Into the parent's coordinates for the next round: 5,5 in a child placed at 30,10 is
        // 35,15 in its parent.
        point += widget->pos();
    }
}

void sendMouse(QEvent::Type type, QWidget* widget, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* window = widget->window();
    // The receiver is often not the widget given, so the point goes by way of global coordinates
    // and is mapped anew for whoever gets the event.
    const QPointF global = widget->mapToGlobal(point);
    const QPointF inWindow = window->mapFromGlobal(global);
    QWidget* receiver = nullptr;
    if (type == QEvent::MouseButtonPress) {
        receiver = widgetAt(window, inWindow.toPoint());
        pressReceiver = receiver;
        // Before the event is sent, so the press handler already finds the focus moved.
        giveClickFocus(receiver, receiver->mapFromGlobal(global).toPoint());
    } else {
        receiver = pressReceiver ? pressReceiver.data() : widgetAt(window, inWindow.toPoint());
    }
    QMouseEvent event(type, receiver->mapFromGlobal(global), inWindow, global, button, buttons, modifiers);
    clockMs += 16;
    event.setTimestamp(clockMs);
    QApplication::sendEvent(receiver, &event);
    // The release of any button clears it, even while another is held.
    if (type == QEvent::MouseButtonRelease)
        pressReceiver = nullptr;
}
} // namespace

void press(QWidget* widget, QPointF point, Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::MouseButtonPress, widget, point, Qt::LeftButton, Qt::LeftButton, modifiers);
}

void move(QWidget* widget, QPointF point, Qt::KeyboardModifiers modifiers)
{
    // The left button is reported as held, so this stands for dragging, not hovering; no button
    // changes state in a move.
    sendMouse(QEvent::MouseMove, widget, point, Qt::NoButton, Qt::LeftButton, modifiers);
}

void release(QWidget* widget, QPointF point)
{
    sendMouse(QEvent::MouseButtonRelease, widget, point, Qt::LeftButton, Qt::NoButton);
}

void tap(QWidget* widget, QPointF point)
{
    press(widget, point);
    release(widget, point);
}

void drag(QWidget* widget, QPointF from, QPointF to, int steps)
{
    press(widget, from);
    // From 0,0 to 100,0 in 4 steps the moves land on 25, 50, 75 and 100, so the release adds no
    // movement of its own. With no steps, only the press and the release are sent.
    for (int i = 1; i <= steps; ++i)
        move(widget, from + (to - from) * (double(i) / steps));
    release(widget, to);
}

void rightClick(QWidget* widget, QPointF point)
{
    // The press or the menu request may delete the widget, so it is checked again after each.
    QPointer<QWidget> guard(widget);
    sendMouse(QEvent::MouseButtonPress, widget, point, Qt::RightButton, Qt::RightButton);
    if (!guard)
        return;
    QWidget* window = widget->window();
    const QPoint global = widget->mapToGlobal(point).toPoint();
    QWidget* receiver = widgetAt(window, window->mapFromGlobal(global));
    QContextMenuEvent request(QContextMenuEvent::Mouse, receiver->mapFromGlobal(global), global);
    QApplication::sendEvent(receiver, &request);
    if (guard)
        sendMouse(QEvent::MouseButtonRelease, widget, point, Qt::RightButton, Qt::NoButton);
}

void wheel(QWidget* widget, QPointF point, QPoint angleDelta)
{
    QWidget* window = widget->window();
    const QPointF global = widget->mapToGlobal(point);
    // Once for the whole climb: every stop gets the same turn of the wheel, with the same time.
    clockMs += 16;
    // A sent event does not travel on to the parents as the window system's does: each
    // stop is sent its own, up to the window, until one takes it, as Qt passes it on.
    for (QPointer<QWidget> receiver = widgetAt(window, window->mapFromGlobal(global).toPoint()); receiver;
         receiver = receiver->parentWidget()) {
        QWheelEvent event(receiver->mapFromGlobal(global), global, QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        event.setTimestamp(clockMs);
        const bool handled = QApplication::sendEvent(receiver, &event);
        // The receiver is tested for null because its handler may have deleted it; the climb then
        // ends.
        if ((handled && event.isAccepted()) || !receiver || receiver->isWindow()
            || receiver->testAttribute(Qt::WA_NoMousePropagation))
            return;
    }
}

void keyPress(QWidget* widget, int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    // Goes to the widget given, with or without the focus, and tries no shortcut.
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
}

void keyRelease(QWidget* widget, int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
}

void keyClick(QWidget* widget, int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    keyPress(widget, key, text, modifiers);
    keyRelease(widget, key, text, modifiers);
}

bool typeKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    // The window's own focus widget, not the application's, so typing works in a window that is
    // not active.
    QWidget* target = window->window()->focusWidget();
    if (!target)
        target = window->window();
    return keyClickThroughShortcuts(target, key, text, modifiers);
}

bool keyClickThroughShortcuts(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QPointer<QWidget> guard(target);
    // A shortcut that matches uses up the key: neither press nor release reaches the widget, and
    // the answer is true.
    if (qt_sendShortcutOverrideEvent(target, 0, key, modifiers, text, false, 1))
        return true;
    // The shortcut attempt or the press may delete the target, so it is checked before each send.
    if (guard)
        keyPress(guard, key, text, modifiers);
    if (guard)
        keyRelease(guard, key, text, modifiers);
    return false;
}

} // namespace ui::test
