#include "platform/ui/desktop/MenuBar.h"

#include "platform/ui/TabOrder.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace ui {

class MenuBar::PressWatcher final : public QObject {
public:
    explicit PressWatcher(MenuBar* bar) : QObject(bar), bar_(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A press that gave the focus to what it pressed has ended the bar's hold already;
        // one on a view that takes no focus gives the keys back all the same.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && bar_->holdsKeyboard()) {
            auto* pressed = static_cast<QWidget*>(watched);
            if (pressed != bar_ && !bar_->isAncestorOf(pressed) && !qobject_cast<QMenu*>(pressed->window()))
                bar_->handKeysBack(false);
        }
        return false;
    }

private:
    MenuBar* bar_;
};

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent), pressWatcher_(new PressWatcher(this)) {}

bool MenuBar::holdsKeyboard() const
{
    if (!hasFocus())
        return false;
    const QAction* chosen = activeAction();
    return !chosen || !chosen->menu() || !chosen->menu()->isVisible();
}

void MenuBar::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenuBar::initStyleOption(option, action);
    // The style highlights a title only as its menu opens (selected and sunken); the title
    // the keys are on is highlighted the same way. A title under the pointer is selected
    // too, but then the bar does not have the focus.
    if (hasFocus() && (option->state & QStyle::State_Selected))
        option->state |= QStyle::State_Sunken;
}

bool MenuBar::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && holdsKeyboard()) {
        // The keys that move along the titles and open one are the bar's while it holds
        // the keyboard, not the window's shortcuts on the same keys (a player's arrows and
        // space bar), which would act on the page behind the highlighted title.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool unmodified = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Select:
            if (unmodified) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress && holdsKeyboard()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab is no move along the titles here: it goes back to the page.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            handKeysBack(true);
            return true;
        }
    }
    return QMenuBar::event(event);
}

void MenuBar::focusInEvent(QFocusEvent* event)
{
    QMenuBar::focusInEvent(event);
    qApp->installEventFilter(pressWatcher_);
}

void MenuBar::focusOutEvent(QFocusEvent* event)
{
    qApp->removeEventFilter(pressWatcher_);
    QMenuBar::focusOutEvent(event);
}

void MenuBar::handKeysBack(bool toFirstControl)
{
    QPointer<QWidget> page = window();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QMenuBar::event(&escape);
    // Nothing had the focus before the bar took it.
    if (page && hasFocus()) {
        clearFocus();
        if (toFirstControl)
            focusFirstControl(page);
    }
}

} // namespace ui
