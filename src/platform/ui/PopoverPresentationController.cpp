/*
 * Shows a presented view in a Qt::Popup window beside a source view, without animation.
 * makeContainerView() builds the popup at popupGeometry() and attaches a PopupWatcher;
 * PopoverAnimator then puts the presented view in it and shows it, or hides it on dismissal. When
 * Qt closes the popup, the watcher turns that into a dismiss() on the presenting controller. The
 * source view and rect are only read when geometry is computed, so set them before the container
 * is made.
 */
#include "platform/ui/PopoverPresentationController.h"

#include <QEvent>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Popups appear and go at once.
class PopoverAnimator : public AnimatedTransitioning {
public:
    explicit PopoverAnimator(bool presenting) : presenting_(presenting) {}
    double transitionDuration(TransitionContext*) const override { return 0; }
    void animateTransition(TransitionContext* context) override
    {
        ViewController* controller =
            context->viewController(presenting_ ? TransitionContextKey::to : TransitionContextKey::from);
        QWidget* container = context->containerView();
        if (!controller || !container) {
            context->completeTransition(false);
            return;
        }
        if (presenting_) {
            QWidget* view = controller->view();
            addSubview(container, view);
            // The view is placed before the container shows, so the popup appears with its content
            // already laid out.
            setFrame(view, context->finalFrame(controller));
            container->show();
        } else {
            // PopupWatcher sees this hide too; its isBeingDismissed() test is what tells a
            // dismissal under way from a popup that Qt closed.
            container->hide();
        }
        context->completeTransition(true);
    }

private:
    bool presenting_;
};

// Closes the presentation when Qt closes its popup (a click outside, the Escape key).
class PopupWatcher : public QObject {
public:
    // The popup owns the watcher as its child, so the two go together, while the controller may go
    // earlier and is therefore held by a QPointer.
    PopupWatcher(QWidget* popup, PresentationController* controller) : QObject(popup), controller_(controller)
    {
        popup->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && controller_) {
            ViewController* presented = controller_->presentedViewController();
            ViewController* presenting = controller_->presentingViewController();
            // Dismisses only while the presenting controller still presents this very controller;
            // otherwise the call could close something else.
            if (presented && presenting && !presented->isBeingDismissed()
                && presenting->presentedViewController() == presented) {
                // The completion captures its own guarded pointer rather than `this`, since the
                // watcher and the controller may be gone when it runs.
                QPointer<PresentationController> controller = controller_;
                presenting->dismiss(false, [controller] {
                    if (controller && controller->onDidDismiss)
                        controller->onDidDismiss();
                });
            }
        }
        return false;
    }

private:
    QPointer<PresentationController> controller_;
};

} // namespace

PopoverPresentationController::PopoverPresentationController(ViewController* presented, ViewController* presenting)
    : PresentationController(presented, presenting)
{
}

// Centres the popup under the anchor with a gap of 8, then fits it to the available area. With the
// default 320 x 240 and an anchor at (100, 100) of 80 x 30, x is 140 - 160 = -20, moved to 0 if
// the area starts there, and y is 130 + 8 = 138. Without a source view it is placed around the
// global origin and not fitted.
QRect PopoverPresentationController::popupGeometry() const
{
    QSizeF size = presented_ ? presented_->preferredContentSize() : QSizeF();
    // Also covers a size with just one side unset or zero: both sides then take the default.
    if (size.isEmpty())
        size = QSizeF(320, 240);
    QRectF anchor = sourceRect_;
    QPoint origin;
    QRect available;
    if (source_) {
        // A rect without width and height stands for the whole source view, even if its position
        // was set.
        if (anchor.isNull())
            anchor = QRectF(source_->rect());
        origin = source_->mapToGlobal(anchor.topLeft().toPoint());
        if (QScreen* screen = source_->screen())
            available = screen->availableGeometry();
        // A popover stays over its own window where the window has room for it, so it
        // never hangs off the window's edge beside an anchor near that edge.
        if (const QWidget* window = source_->window()) {
            const QRect inWindow = available.isValid() ? available.intersected(window->frameGeometry()) : window->frameGeometry();
            if (inWindow.width() >= size.width() && inWindow.height() >= size.height())
                available = inWindow;
        }
    }
    const QRectF global(origin, anchor.size());
    const double gap = 8;
    double x = global.center().x() - size.width() / 2;
    double y = global.bottom() + gap;
    if (available.isValid()) {
        // Goes above the anchor only if it fits there; otherwise it stays below, even when it runs
        // past the bottom.
        if (y + size.height() > available.bottom() && global.top() - gap - size.height() >= available.top())
            y = global.top() - gap - size.height();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a popup wider than the area lines up with its left edge.
        x = std::clamp(x, double(available.left()), std::max(double(available.left()), available.right() - size.width()));
    }
    return QRect(int(std::lround(x)), int(std::lround(y)), int(std::lround(size.width())),
                 int(std::lround(size.height())));
}

QRectF PopoverPresentationController::frameOfPresentedViewInContainerView() const
{
    const QRect geometry = popupGeometry();
    return QRectF(0, 0, geometry.width(), geometry.height());
}

void PopoverPresentationController::preferredContentSizeDidChange(ViewController*)
{
    // Before the container exists there is nothing to move: makeContainerView() will read the new
    // size itself.
    if (!container_)
        return;
    container_->setGeometry(popupGeometry());
    if (QWidget* view = presentedView())
        setFrame(view, frameOfPresentedViewInContainerView());
}

std::shared_ptr<AnimatedTransitioning> PopoverPresentationController::defaultAnimator(bool presenting)
{
    return std::make_shared<PopoverAnimator>(presenting);
}

QWidget* PopoverPresentationController::makeContainerView(QWidget* window)
{
    auto* popup = new View(window);
    // The popup flag makes the container a window of its own, so the inherited holdsKeyboard() is
    // false and this presentation never takes the keyboard hold.
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("ui.popover"));
    popup->setGeometry(popupGeometry());
    new PopupWatcher(popup, this);
    return popup;
}

} // namespace ui
