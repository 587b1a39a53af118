#include "platform/ui/Accessibility.h"

#include "platform/runtime/Subject.h"
#include "platform/ui/View.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <mutex>

namespace ui {

namespace {

class AccessibleView : public QAccessibleWidget {
public:
    explicit AccessibleView(View* view) : QAccessibleWidget(view, roleFor(view)) {}

    View* view() const { return static_cast<View*>(widget()); }

    QAccessible::Role role() const override { return roleFor(view()); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        View* v = view();
        const AccessibilityTraits traits = v->accessibilityTraits();
        if (traits.testFlag(AccessibilityTrait::notEnabled))
            state.disabled = true;
        if (traits.testFlag(AccessibilityTrait::selected)) {
            state.selected = true;
            state.checked = true;
        }
        if (traits.testFlag(AccessibilityTrait::toggleButton)) {
            state.checkable = true;
            state.checked = v->accessibilityValue() == QLatin1String("1");
        }
        if (v->accessibilityViewIsModal())
            state.modal = true;
        for (QWidget* w = v; w; w = w->parentWidget()) {
            if (auto* hiding = dynamic_cast<View*>(w); hiding && hiding->accessibilityElementsHidden())
                state.invisible = true;
        }
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString label = view()->accessibilityLabel();
            return label.isEmpty() ? QAccessibleWidget::text(t) : label;
        }
        case QAccessible::Value:
            return view()->accessibilityValue();
        case QAccessible::Description:
            return view()->accessibilityHint();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        QStringList names;
        View* v = view();
        const AccessibilityTraits traits = v->accessibilityTraits();
        if (traits.testFlag(AccessibilityTrait::toggleButton))
            names << toggleAction();
        else if (v->isAccessibilityElement())
            names << pressAction();
        if (traits.testFlag(AccessibilityTrait::adjustable))
            names << increaseAction() << decreaseAction();
        if (v->accessibilityViewIsModal())
            names << escapeActionName;
        for (const auto& action : v->accessibilityCustomActions())
            names << action.name;
        return names;
    }

    void doAction(const QString& name) override
    {
        View* v = view();
        if (name == pressAction() || name == toggleAction()) {
            v->accessibilityActivate();
        } else if (name == increaseAction()) {
            v->accessibilityIncrement();
        } else if (name == decreaseAction()) {
            v->accessibilityDecrement();
        } else if (name == escapeActionName) {
            v->accessibilityPerformEscape();
        } else {
            for (const auto& action : v->accessibilityCustomActions()) {
                if (action.name == name && action.handler) {
                    action.handler();
                    return;
                }
            }
        }
    }

private:
    static QAccessible::Role roleFor(View* view)
    {
        const AccessibilityTraits traits = view->accessibilityTraits();
        if (traits.testFlag(AccessibilityTrait::header))
            return QAccessible::Heading;
        if (traits.testFlag(AccessibilityTrait::adjustable))
            return QAccessible::Slider;
        if (traits.testFlag(AccessibilityTrait::searchField))
            return QAccessible::EditableText;
        if (traits.testFlag(AccessibilityTrait::tabBar))
            return QAccessible::PageTabList;
        if (traits.testFlag(AccessibilityTrait::button) || traits.testFlag(AccessibilityTrait::toggleButton))
            return QAccessible::Button;
        if (traits.testFlag(AccessibilityTrait::link))
            return QAccessible::Link;
        if (traits.testFlag(AccessibilityTrait::image))
            return QAccessible::Graphic;
        if (view->accessibilityViewIsModal())
            return QAccessible::Dialog;
        if (view->accessibilityContainerType() != AccessibilityContainerType::none)
            return view->accessibilityContainerType() == AccessibilityContainerType::list ? QAccessible::List
                                                                                           : QAccessible::Grouping;
        return view->isAccessibilityElement() ? QAccessible::StaticText : QAccessible::Client;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (auto* view = dynamic_cast<View*>(object))
        return new AccessibleView(view);
    return nullptr;
}

runtime::PassthroughSubject<PostedAccessibilityNotification>& notifications()
{
    static runtime::PassthroughSubject<PostedAccessibilityNotification> subject;
    return subject;
}

} // namespace

void installAccessibility()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(factory); });
}

void postAccessibilityNotification(AccessibilityNotification kind, QWidget* element)
{
    if (element) {
        QAccessibleEvent event(element, kind == AccessibilityNotification::screenChanged ? QAccessible::Focus
                                                                                         : QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
    notifications().send(PostedAccessibilityNotification{kind, element});
}

runtime::Publisher<PostedAccessibilityNotification> accessibilityNotifications() { return notifications().publisher(); }

namespace {
runtime::PassthroughSubject<QString>& announcements()
{
    static runtime::PassthroughSubject<QString> subject;
    return subject;
}
std::optional<bool>& screenReaderOverride()
{
    static std::optional<bool> running;
    return running;
}
} // namespace

void postAccessibilityAnnouncement(const QString& text)
{
    // Qt 6.4 has no announcement event for AT-SPI: the toast's label is also an element
    // the screen reader finds; the publisher is what listeners (and tests) follow.
    announcements().send(text);
}

runtime::Publisher<QString> accessibilityAnnouncements() { return announcements().publisher(); }

bool isScreenReaderRunning() { return screenReaderOverride().value_or(QAccessible::isActive()); }

void setScreenReaderRunningOverride(std::optional<bool> running) { screenReaderOverride() = running; }

} // namespace ui
