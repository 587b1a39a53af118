#include "platform/ui/TransitionView.h"

#include "platform/ui/PresentationController.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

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
    if (auto* root = dynamic_cast<Window*>(window))
        toolBar_ = root->toolBar();
    show();
}

TransitionView::~TransitionView() { holdToolBar(false); }

void TransitionView::holdToolBar(bool held)
{
    if (!toolBar_ || holdsToolBar_ == held)
        return;
    holdsToolBar_ = held;
    constexpr const char* holds = "ui.presentationsOver";
    const int count = std::max(0, toolBar_->property(holds).toInt() + (held ? 1 : -1));
    toolBar_->setProperty(holds, count);
    toolBar_->setEnabled(count == 0);
}

void TransitionView::showEvent(QShowEvent* event)
{
    View::showEvent(event);
    holdToolBar(true);
}

// A presentation that ended hides its view before the view goes.
void TransitionView::hideEvent(QHideEvent* event)
{
    holdToolBar(false);
    View::hideEvent(event);
}

void TransitionView::fitWindow()
{
    // Below the menu bar and tool bar, as the root view is: what is presented full screen
    // lays its top edge out where the window's content starts, not under the bars.
    if (QWidget* window = parentWidget())
        setGeometry(presentationArea(window));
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
    // Tab goes round the stops inside this view in reading order; Qt's move away from a
    // view that goes stays inside too.
    if (QWidget* focus = window()->focusWidget(); focusIsGoing(focus) && isAncestorOf(focus)) {
        followGoneFocus(this, focus);
        return true;
    }
    focusNextStop(this, next);
    return true;
}

} // namespace ui
