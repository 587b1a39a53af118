#include "platform/ui/FocusVisibility.h"

#include "platform/ui/View.h"

#include <QApplication>
#include <QKeyEvent>

#include <utility>

namespace ui {

namespace {

bool& visibleNow()
{
    static bool visible = false;
    return visible;
}

bool isModifierAlone(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

void setVisible(bool visible)
{
    if (std::exchange(visibleNow(), visible) == visible)
        return;
    if (auto* focused = dynamic_cast<View*>(QApplication::focusWidget()))
        focused->refreshFocusHalo();
}

class InputWatcher final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Each key reaches the filter once for every object it is offered to; only
            // the first offer, to a widget, counts.
            if (watched->isWidgetType() && !isModifierAlone(static_cast<QKeyEvent*>(event)->key()))
                setVisible(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (watched->isWidgetType())
                setVisible(false);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

bool isFocusVisible() { return visibleNow(); }

void installFocusVisibility()
{
    static InputWatcher* watcher = nullptr;
    if (watcher || !qApp)
        return;
    watcher = new InputWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace ui
