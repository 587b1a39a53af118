#include "platform/ui/KeyboardMenus.h"

#include "platform/ui/FocusVisibility.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {

class MenuOpener final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            // A key a shortcut takes (F10, a title's letter) reaches no KeyPress: its
            // override counts as the key.
            if (!isModifierKey(static_cast<QKeyEvent*>(event)->key()))
                byKeys_ = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            byKeys_ = false;
            break;
        case QEvent::MouseMove: {
            // A hover opens a submenu; a move the window system makes up where the pointer
            // rests (a popup taking the pointer) is no hover.
            const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
            if (at != pointer_)
                byKeys_ = false;
            pointer_ = at;
            break;
        }
        case QEvent::Show:
            if (auto* menu = qobject_cast<QMenu*>(watched); menu && byKeys_)
                highlightFirstLater(menu);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Once the menu has settled what it shows (the opener may still pick an item of its
    // own as it returns), a Down as the user would type it: the menu's own search for its
    // first item that can be chosen, which highlights it without opening it when it is a
    // submenu.
    static void highlightFirstLater(QMenu* menu)
    {
        QTimer::singleShot(0, menu, [menu = QPointer<QMenu>(menu)] {
            if (!menu || !menu->isVisible() || menu->activeAction())
                return;
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(menu, &down);
        });
    }

    bool byKeys_ = false;
    QPointF pointer_;
};

} // namespace

void installKeyboardMenus()
{
    static MenuOpener* opener = nullptr;
    if (opener || !qApp)
        return;
    opener = new MenuOpener;
    opener->setParent(qApp);
    qApp->installEventFilter(opener);
}

} // namespace ui
