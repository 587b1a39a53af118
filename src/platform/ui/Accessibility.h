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

#include <QString>
#include <optional>

class QWidget;

namespace ui {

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
