#include "Pellora/launch/AppLifecycle.h"

#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/WatchedObjects.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace Pellora {

AppLifecycle::AppLifecycle() = default;

AppLifecycle::~AppLifecycle()
{
    if (started_ && qApp)
        qApp->removeEventFilter(this);
}

void AppLifecycle::start()
{
    runtime::assertMainThread("AppLifecycle::start");
    started_ = true;
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { applicationStateChanged(state); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { subject.send(Event::willTerminate); });
    qApp->installEventFilter(this);
    // A window shown before the services (a stand-in run's launch screen) may have made
    // the application active already: no change would then ever say so.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        applicationStateChanged(Qt::ApplicationActive);
}

void AppLifecycle::applicationStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        sendLater(Event::active);
        break;
    case Qt::ApplicationInactive:
        sendLater(Event::inactive);
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        // Background follows the windows, so both roads lead to one answer.
        windowsChanged();
        break;
    }
}

bool AppLifecycle::everyWindowAway()
{
    bool anyWindow = false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isWindow() || widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip
            || widget->testAttribute(Qt::WA_DontShowOnScreen))
            continue;
        anyWindow = true;
        if (widget->isVisible() && !widget->isMinimized())
            return false;
    }
    return anyWindow;
}

void AppLifecycle::windowsChanged()
{
    const bool away = everyWindowAway();
    if (away == away_)
        return;
    away_ = away;
    if (away) {
        sendLater(Event::background);
    } else {
        sendLater(Event::willEnterForeground);
        sendLater(Event::active);
    }
}

bool AppLifecycle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        if (QWidget* widget = ui::widgetOf(watched); widget && widget->isWindow() && !checkQueued_) {
            // The state settles after the event; look once the loop turns.
            checkQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                checkQueued_ = false;
                windowsChanged();
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void AppLifecycle::sendLater(Event event)
{
    // A turn of the loop later, and only while this object lives.
    QTimer::singleShot(0, this, [this, event] { subject.send(event); });
}

} // namespace Pellora
