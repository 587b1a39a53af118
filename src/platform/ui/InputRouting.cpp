#include "platform/ui/InputRouting.h"

#include "platform/ui/View.h"
#include "platform/ui/WatchedObjects.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

namespace ui {

namespace {

class InputRouter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (routing_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return routePress(watched, static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return routeFollowing(watched, static_cast<QMouseEvent*>(event));
        case QEvent::Wheel:
            return routeWheel(watched, static_cast<QWheelEvent*>(event));
        default:
            return false;
        }
    }

private:
    // The view the hit test picks for a point on `receiver`, or null to leave it be.
    static QWidget* target(QWidget* receiver, const QPointF& globalPosition)
    {
        QWidget* window = receiver->window();
        if (!window)
            return nullptr;
        return hitTestWidget(window, window->mapFromGlobal(globalPosition));
    }

    bool routePress(QObject* watched, QMouseEvent* event)
    {
        QWidget* receiver = widgetOf(watched);
        if (!receiver)
            return false;
        // An ignored press travels on to the parents: it was routed at its first stop.
        if (event == lastPress_ && receiverOfPress_ && receiver->isAncestorOf(qobject_cast<QWidget*>(receiverOfPress_)))
            return false;
        lastPress_ = event;
        if (grabber_ && event->buttons() != event->button())
            return forward(watched, event); // a second button while one is held
        QWidget* hit = target(receiver, event->globalPosition());
        grabber_ = hit;
        receiverOfPress_ = receiver;
        if (!hit || hit == receiver)
            return false;
        return deliver(hit, event);
    }

    bool routeFollowing(QObject* watched, QMouseEvent* event)
    {
        if (watched != receiverOfPress_ || !grabber_)
            return false;
        const bool released = event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton;
        bool filtered = false;
        if (grabber_ != watched)
            filtered = deliver(grabber_, event);
        if (released) {
            grabber_ = nullptr;
            receiverOfPress_ = nullptr;
        }
        return filtered;
    }

    bool forward(QObject* watched, QMouseEvent* event)
    {
        if (!grabber_ || grabber_ == watched)
            return false;
        return deliver(grabber_, event);
    }

    bool routeWheel(QObject* watched, QWheelEvent* event)
    {
        QWidget* receiver = widgetOf(watched);
        if (!receiver)
            return false;
        QWidget* hit = target(receiver, event->globalPosition());
        if (!hit || hit == receiver)
            return false;
        // Qt carries only the window system's own wheel event up to the parents, never a
        // copy, so a turn over a view that does not scroll would stop there: carry it up
        // as Qt would, to the first view that takes it.
        routing_ = true;
        QPointer<QWidget> to = hit;
        while (to) {
            // From the same device: a touchpad's turns scroll by their pixels, a wheel's by
            // its notches (wheelDeltaPoints).
            QWheelEvent copy(to->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(),
                             event->angleDelta(), event->buttons(), event->modifiers(), event->phase(),
                             event->inverted(), event->source(), event->pointingDevice());
            const bool handled = QApplication::sendEvent(to, &copy);
            if ((handled && copy.isAccepted()) || !to || to->isWindow() || to->testAttribute(Qt::WA_NoMousePropagation))
                break;
            to = to->parentWidget();
        }
        routing_ = false;
        return true;
    }

    bool deliver(QWidget* to, QMouseEvent* event)
    {
        QMouseEvent copy(event->type(), to->mapFromGlobal(event->globalPosition()), event->scenePosition(),
                         event->globalPosition(), event->button(), event->buttons(), event->modifiers());
        copy.setTimestamp(event->timestamp());
        routing_ = true;
        QApplication::sendEvent(to, &copy);
        routing_ = false;
        event->setAccepted(copy.isAccepted());
        return true;
    }

    QPointer<QWidget> grabber_;
    QPointer<QObject> receiverOfPress_;
    const QEvent* lastPress_ = nullptr;
    bool routing_ = false;
};

} // namespace

void installInputRouting()
{
    static InputRouter* router = nullptr;
    if (router || !qApp)
        return;
    router = new InputRouter();
    router->setParent(qApp);
    qApp->installEventFilter(router);
}

} // namespace ui
