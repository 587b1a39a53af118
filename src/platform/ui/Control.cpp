#include "platform/ui/Control.h"

#include "platform/ui/FocusVisibility.h"
#include "platform/ui/Geometry.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <QPointer>
#include <utility>
#include <vector>

namespace ui {

Control::Control(QWidget* parent) : View(parent) { setIsAccessibilityElement(true); }

Control::ActionId Control::addAction(ControlEvent event, std::function<void()> action)
{
    const ActionId id = nextId_++;
    actions_[id] = Entry{event, std::move(action)};
    return id;
}

void Control::removeAction(ActionId id) { actions_.erase(id); }

void Control::setPrimaryAction(std::function<void()> action)
{
    primary_ = std::move(action);
    if (primaryAdded_)
        return;
    primaryAdded_ = true;
    addAction(ControlEvent::primaryActionTriggered, [this] {
        // A copy: the action may delete the control, and with it the stored action.
        if (const std::function<void()> action = primary_)
            action();
    });
}

bool Control::sendActions(ControlEvent event)
{
    // An action may add or remove actions, or delete the control.
    std::vector<std::function<void()>> due;
    for (const auto& [id, entry] : actions_) {
        if (entry.event == event && entry.action)
            due.push_back(entry.action);
    }
    QPointer<Control> self = this;
    for (const auto& action : due) {
        if (!self)
            return false;
        action();
    }
    return !self.isNull();
}

bool Control::callOut(const std::function<void()>& callback)
{
    if (!callback)
        return true;
    QPointer<Control> self = this;
    callback();
    return !self.isNull();
}

int Control::actionCount(ControlEvent event) const
{
    int count = 0;
    for (const auto& [id, entry] : actions_)
        count += entry.event == event ? 1 : 0;
    return count;
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    stateDidChange();
}

QPainterPath Control::focusHaloShape() const
{
    if (!(focusPolicy() & Qt::TabFocus))
        return {};
    return focusRingShape(bounds(), cornerRadius(), continuousCorners());
}

bool Control::isActivationKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
}

bool Control::isReturnKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool Control::isPressKey(const QKeyEvent* event) const
{
    return isActivationKey(event) || (pressesOnReturn() && isReturnKey(event));
}

void Control::behaveAsButton()
{
    button_ = true;
    refreshFocusability();
}

bool Control::pressesButton(const QKeyEvent* event) const
{
    if (!button_ || !isEnabled() || !isPressKey(event))
        return false;
    const QWidget* focus = QApplication::focusWidget();
    return !focus || focus == this || !isAncestorOf(focus);
}

void Control::pressesBegan(QKeyEvent* event)
{
    if (!pressesButton(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    setHighlighted(true);
}

void Control::pressesEnded(QKeyEvent* event)
{
    if (!pressesButton(event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    setHighlighted(false);
    sendActions(ControlEvent::primaryActionTriggered);
}

void Control::pressesCancelled()
{
    // The focus left with the key held: the button is not pressed.
    if (button_ && !tracking_)
        setHighlighted(false);
}

void Control::setDefaultButton(bool isDefault)
{
    if (default_ == isDefault)
        return;
    default_ = isDefault;
    QObject::disconnect(focusWatch_);
    if (isDefault)
        focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, this, [this] { refreshDefaultMark(); });
    if (isDefault && !std::exchange(followsFocusVisibility_, true))
        followFocusVisibility(this, [this] {
            if (default_)
                refreshDefaultMark();
        });
    refreshDefaultMark();
}

void Control::refreshDefaultMark()
{
    const auto* focused = dynamic_cast<const Control*>(QApplication::focusWidget());
    const bool otherButton = focused && focused != this && focused->pressesOnReturn() && !wasPressedSinceFocusMoved()
                             && focused->window() == window();
    showDefaultMark(default_ && isEnabled() && !otherButton);
}

AccessibilityTraits Control::accessibilityTraits() const
{
    AccessibilityTraits traits = View::accessibilityTraits();
    if (button_)
        traits |= isEnabled() ? AccessibilityTrait::button : AccessibilityTrait::button | AccessibilityTrait::notEnabled;
    return traits;
}

bool Control::accessibilityActivate()
{
    if (!button_)
        return View::accessibilityActivate();
    if (!isEnabled())
        return false;
    sendActions(ControlEvent::primaryActionTriggered);
    return true;
}

bool Control::beginTracking(const QPointF&) { return true; }
bool Control::continueTracking(const QPointF&) { return true; }
void Control::endTracking(const QPointF&) {}
void Control::cancelTracking() {}

void Control::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    event->accept();
    touchInside_ = true;
    if (!beginTracking(event->position()))
        return;
    tracking_ = true;
    setHighlighted(true);
    sendActions(ControlEvent::touchDown);
}

void Control::mouseMoveEvent(QMouseEvent* event)
{
    if (!tracking_) {
        event->ignore();
        return;
    }
    event->accept();
    touchInside_ = pointInside(event->position());
    setHighlighted(touchInside_);
    if (!sendActions(touchInside_ ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside))
        return;
    if (tracking_ && !continueTracking(event->position())) {
        tracking_ = false;
        setHighlighted(false);
    }
}

void Control::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !tracking_) {
        event->ignore();
        return;
    }
    event->accept();
    touchInside_ = pointInside(event->position());
    tracking_ = false;
    if (!callOut([&] { endTracking(event->position()); }))
        return;
    setHighlighted(false);
    sendActions(touchInside_ ? ControlEvent::touchUpInside : ControlEvent::touchUpOutside);
}

void Control::cancelCurrentTracking()
{
    if (!tracking_)
        return;
    tracking_ = false;
    cancelTracking();
    setHighlighted(false);
    sendActions(ControlEvent::touchCancel);
}

void Control::keyPressEvent(QKeyEvent* event)
{
    // After a click, which leaves the focus where it was, Return is the screen's default
    // button's, not that of a button the user cannot see holds the focus.
    if (isReturnKey(event) && pressesOnReturn() && hasFocus() && wasPressedSinceFocusMoved()) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (isPressKey(event)) {
        if (event->isAutoRepeat()) {
            event->accept();
            return;
        }
        keyPressed_ = true;
    }
    pressesBegan(event);
}

void Control::keyReleaseEvent(QKeyEvent* event)
{
    if (isPressKey(event)) {
        if (event->isAutoRepeat()) {
            event->accept();
            return;
        }
        // A release whose press never came here (a shortcut took it, or the focus
        // arrived in between) is no press of this control: it is passed on.
        if (!std::exchange(keyPressed_, false)) {
            QWidget::keyReleaseEvent(event);
            return;
        }
    }
    pressesEnded(event);
}

void Control::focusOutEvent(QFocusEvent* event)
{
    View::focusOutEvent(event);
    if (keyPressed_) {
        keyPressed_ = false;
        pressesCancelled();
    }
    update();
}

void Control::hideEvent(QHideEvent* event)
{
    View::hideEvent(event);
    cancelCurrentTracking();
}

void Control::changeEvent(QEvent* event)
{
    View::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled())
            cancelCurrentTracking();
        if (button_)
            refreshFocusability();
        if (default_)
            refreshDefaultMark();
        stateDidChange();
    }
}

ButtonControl::ButtonControl(QWidget* parent) : Control(parent)
{
    // The action belongs to this button, so it cannot outlive it.
    addAction(ControlEvent::touchUpInside, [this] { sendActions(ControlEvent::primaryActionTriggered); });
    behaveAsButton();
}

} // namespace ui
