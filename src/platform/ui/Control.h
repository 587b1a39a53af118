#pragma once
// ui::Control: a view that tracks presses and reports control events to the actions
// added for them.
//
// A press (a touch) that the control accepts in beginTracking is followed through
// continueTracking to endTracking or cancelTracking; the control is highlighted while
// the pointer is inside, and sends touch-down, drag and touch-up events on the way.
// "Inside" is the control's own touch area (pointInside), which subclasses may grow.
// Keys reach it through the presses hooks: the space bar and the select key are
// activation presses, and a release of one whose press never came here is passed on.
//
// Every button, whatever its base, has one keyboard and accessibility behaviour
// (behaveAsButton(); ui::ButtonControl is the control that is a button from the start):
// while enabled it takes the keyboard's focus by Tab (a click leaves the focus where it
// was) and shows its ring; the space bar, the select key, Return and Enter highlight it
// while held and press it (the primary action) on release, a Return it takes going no
// further up (to a presented screen's default action; after a click, which leaves the
// focus where it was, it leaves Return to the screen), and a key a focused view inside it passed on is
// not its press; a button that sets a value leaves Return to the screen
// (pressesOnReturn). It reads as a button, "not enabled" while disabled, and assistive
// activation presses it only while enabled.
//
// A screen's default button (ViewController::setDefaultButton) is the one Return presses
// when no control inside the screen took the key; it shows its mark (its ring's shape
// washed with the accent: a fill, never a line like the focus ring) while it is enabled
// and the focus is on no other button that Return presses (none since a click), as a
// desktop dialog's default button does.

#include "platform/ui/View.h"

#include <QKeyEvent>
#include <functional>
#include <map>

namespace ui {

enum class ControlEvent {
    touchDown,
    touchDragInside,
    touchDragOutside,
    touchUpInside,
    touchUpOutside,
    touchCancel,
    valueChanged,
    primaryActionTriggered,
    editingChanged,
};

class Control : public View {
public:
    using ActionId = int;

    explicit Control(QWidget* parent = nullptr);

    ActionId addAction(ControlEvent event, std::function<void()> action);
    void removeAction(ActionId id);
    // Runs every action added for `event`, in the order they were added.
    // False when one of the actions deleted the control (the caller must then return at once).
    bool sendActions(ControlEvent event);
    int actionCount(ControlEvent event) const;

    // The one action a tap runs on a control that has one (a button's, a tile's): the
    // event-out mechanism of every tapped control. It sits in the primary-action list at
    // the place where it was first set; later calls replace it there. The action stored
    // when the tap comes is the one that runs, and none runs once the control is gone.
    void setPrimaryAction(std::function<void()> action);
    const std::function<void()>& primaryAction() const { return primary_; }

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isTracking() const { return tracking_; }
    // Whether the press being tracked is inside the control's touch area.
    bool isTouchInside() const { return touchInside_; }

    // Whether `key` is an activation press: the space bar or the select key.
    static bool isActivationKey(const QKeyEvent* event);
    static bool isReturnKey(const QKeyEvent* event);

    // Set by behaveAsButton().
    bool isButton() const { return button_; }
    // Whether Return presses this button while it has the focus. A button that does
    // something takes it; one that sets a value (a switch's row, one choice among several)
    // leaves it to the screen's default button, as a desktop checkbox does, and Space
    // alone presses it.
    virtual bool pressesOnReturn() const { return button_; }
    // Set by ViewController::setDefaultButton.
    bool isDefaultButton() const { return default_; }
    void setDefaultButton(bool isDefault);
    bool canBecomeFocused() const override { return button_ && isEnabled(); }
    AccessibilityTraits accessibilityTraits() const override;
    bool accessibilityActivate() override;

protected:
    // Runs a callback from outside (a feedback player, a client's handler) that may delete
    // the control; false when it did. The one place that watches for that.
    bool callOut(const std::function<void()>& callback);

    // Makes this control a button (see above); called once, from its constructor.
    void behaveAsButton();

    // Return false to refuse the press.
    virtual bool beginTracking(const QPointF& location);
    // Return false to stop tracking early.
    virtual bool continueTracking(const QPointF& location);
    virtual void endTracking(const QPointF& location);
    virtual void cancelTracking();
    // A change of isHighlighted() or isEnabled(); repaints by default.
    virtual void stateDidChange() { update(); }

    // Keyboard presses, for subclasses that answer them; the default presses a button
    // and passes every other key on.
    virtual void pressesBegan(QKeyEvent* event);
    virtual void pressesEnded(QKeyEvent* event);
    // The focus left while a key that presses the control was held.
    virtual void pressesCancelled();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Ends the press being tracked as a cancellation.
    void cancelCurrentTracking();
    // A control that takes focus from the keyboard shows it: a ring just inside its own
    // outline (its corner radius). A control drawn in another shape gives its own.
    QPainterPath focusHaloShape() const override;

private:
    struct Entry {
        ControlEvent event;
        std::function<void()> action;
    };
    // The keys whose releases count only after their presses: the activation keys, and
    // Return for a button that Return presses.
    bool isPressKey(const QKeyEvent* event) const;
    void refreshDefaultMark();
    // A button's press key that is its own, not one a focused view inside it passed on.
    bool pressesButton(const QKeyEvent* event) const;
    std::map<ActionId, Entry> actions_;
    ActionId nextId_ = 1;
    std::function<void()> primary_;
    bool primaryAdded_ = false;
    bool highlighted_ = false;
    bool selected_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    bool keyPressed_ = false;
    bool button_ = false;
    bool default_ = false;
    QMetaObject::Connection focusWatch_;
    bool followsFocusVisibility_ = false;
};

// A control that is a button: a tap (touch up inside) sends the primary action, and its
// keys, focus and accessibility are every button's (Control::behaveAsButton). The base
// of a button that draws itself; ui::ConfiguredButton draws one from a configuration.
//
//     class PlayButton : public ui::ButtonControl { ... void draw(QPainter&) override; };
//     play->setPrimaryAction([this] { togglePlay(); });
class ButtonControl : public Control {
public:
    explicit ButtonControl(QWidget* parent = nullptr);
};

} // namespace ui
