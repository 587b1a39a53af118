#pragma once
// How ui::Views reach assistive technologies: one QAccessibleInterface for every
// ui::View, built from the view's accessibility members (see View.h), and the
// notifications views post (a new screen, a changed layout).
//
// Roles and states follow the traits: button → a button, toggleButton → a checkable
// button checked when the value is "1", adjustable → a slider with increase and
// decrease, header → a heading, selected → selected and checked, notEnabled →
// disabled. Activation is the press (or toggle) action; the escape gesture is the
// "Escape" action of a modal view; custom actions are listed by name.

#include "platform/runtime/Publisher.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace ui {

// An element that a view draws itself (not a widget), served to assistive technologies
// as a child of that view with the same roles, states and actions as a ui::View. Its
// frame is in the serving view's coordinates.
class AccessibilityElement {
public:
    AccessibilityElement();
    AccessibilityElement(const AccessibilityElement&) = delete;
    AccessibilityElement& operator=(const AccessibilityElement&) = delete;
    virtual ~AccessibilityElement();

    bool isAccessibilityElement() const { return isElement_; }
    void setIsAccessibilityElement(bool element) { isElement_ = element; }
    QString accessibilityLabel() const { return label_; }
    void setAccessibilityLabel(const QString& label) { label_ = label; }
    QString accessibilityValue() const { return value_; }
    void setAccessibilityValue(const QString& value) { value_ = value; }
    QString accessibilityHint() const { return hint_; }
    void setAccessibilityHint(const QString& hint) { hint_ = hint; }
    AccessibilityTraits accessibilityTraits() const { return traits_; }
    void setAccessibilityTraits(AccessibilityTraits traits) { traits_ = traits; }
    const std::vector<AccessibilityCustomAction>& accessibilityCustomActions() const { return actions_; }
    void setAccessibilityCustomActions(std::vector<AccessibilityCustomAction> actions)
    {
        actions_ = std::move(actions);
    }
    virtual QRectF accessibilityFrame() const { return frame_; }
    void setAccessibilityFrame(const QRectF& frame) { frame_ = frame; }
    // Activation by an assistive technology; true when handled (the handler's answer).
    virtual bool accessibilityActivate() { return onActivate ? onActivate() : false; }
    virtual void accessibilityIncrement()
    {
        if (onIncrement)
            onIncrement();
    }
    virtual void accessibilityDecrement()
    {
        if (onDecrement)
            onDecrement();
    }
    std::function<bool()> onActivate;
    std::function<void()> onIncrement;
    std::function<void()> onDecrement;

    // The view serving this element (set when it is served).
    QWidget* accessibilityContainer() const { return container_; }
    void setAccessibilityContainer(QWidget* container) { container_ = container; }

private:
    friend struct AccessibleElementAccess;
    bool isElement_ = true;
    QString label_;
    QString value_;
    QString hint_;
    AccessibilityTraits traits_;
    std::vector<AccessibilityCustomAction> actions_;
    QRectF frame_;
    QPointer<QWidget> container_;
    // The interface registered for this element, deleted with it.
    unsigned interfaceId_ = 0;
};

// A ui::View that serves drawn elements as its accessibility children, in the order
// given, in place of its child widgets.
class AccessibilityElementContainer {
public:
    virtual ~AccessibilityElementContainer() = default;
    virtual std::vector<AccessibilityElement*> accessibilityElements() const = 0;
};

// Registers the interface factory (once; every ui::View does this when it is made).
void installAccessibility();

inline const QString escapeActionName = QStringLiteral("Escape");

enum class AccessibilityNotification { screenChanged, layoutChanged };

struct PostedAccessibilityNotification {
    AccessibilityNotification kind;
    // The element that should take the focus; may be null.
    QWidget* element;
};

void postAccessibilityNotification(AccessibilityNotification kind, QWidget* element);
// Every notification as it is posted, synchronously.
runtime::Publisher<PostedAccessibilityNotification> accessibilityNotifications();

// Speaks `text` through the running assistive technology (a toast's notice).
void postAccessibilityAnnouncement(const QString& text);
// Every announcement as it is posted, synchronously.
runtime::Publisher<QString> accessibilityAnnouncements();

// Whether a screen reader is running: an active accessibility client, or the test
// override when one is set.
bool isScreenReaderRunning();
void setScreenReaderRunningOverride(std::optional<bool> running);

} // namespace ui
