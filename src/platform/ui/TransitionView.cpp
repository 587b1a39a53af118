#include "platform/ui/TransitionView.h"

#include "platform/ui/PresentationController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

TransitionView::TransitionView(PresentationController* controller, QWidget* window)
    : View(window), controller_(controller)
{
    setObjectName(QStringLiteral("ui.transitionView"));
    fitWindow();
    window->installEventFilter(this);
    raise();
    // The window's menu bar stays above what is presented and takes its own clicks, as a
    // desktop's menus do while a sheet or an alert shows.
    if (auto* root = dynamic_cast<Window*>(window); root && root->menuBar())
        root->menuBar()->raise();
    show();
}

void TransitionView::fitWindow()
{
    // Below the menu bar, as the root view is: what is presented full screen lays its top
    // edge out where the window's content starts, not under the menus.
    QWidget* window = parentWidget();
    if (auto* root = dynamic_cast<Window*>(window))
        setGeometry(root->contentRect());
    else if (window)
        setGeometry(window->rect());
}

void TransitionView::layoutSubviews()
{
    if (!controller_)
        return;
    controller_->containerViewWillLayoutSubviews();
    controller_->containerViewDidLayoutSubviews();
}

bool TransitionView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitWindow();
    return false;
}

void TransitionView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TransitionView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

void TransitionView::keyPressEvent(QKeyEvent* event)
{
    if (!controller_ || !controller_->keyReachedContainer(event))
        View::keyPressEvent(event);
}

void TransitionView::keyReleaseEvent(QKeyEvent* event)
{
    if (!controller_ || !controller_->keyReachedContainer(event))
        View::keyReleaseEvent(event);
}

bool TransitionView::focusNextPrevChild(bool next)
{
    if (!controller_ || !controller_->isHoldingKeyboard())
        return View::focusNextPrevChild(next);
    // The window's focus chain, walked from the focused view, with only the controls
    // inside this view taken; past the last one it comes round to the first.
    QWidget* start = QApplication::focusWidget();
    if (!start || !isAncestorOf(start))
        start = this;
    QWidget* each = start;
    do {
        each = next ? each->nextInFocusChain() : each->previousInFocusChain();
        // A view whose focus goes to another (a list's cell, whose proxy is the list) is
        // no stop of its own, as in Qt's own chain.
        if (each != start && isAncestorOf(each) && each->isVisibleTo(this) && each->isEnabled()
            && (each->focusPolicy() & Qt::TabFocus) && !each->focusProxy()) {
            each->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (each && each != start);
    return true;
}

} // namespace ui
