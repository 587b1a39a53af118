/*
 * Keeps a stack of screens under a navigation bar, shows the last of them and slides between
 * screens as the stack changes. Methods that change the stack first ask about the focus, then
 * alter stack_, then call show, which updates the bar, moves the focus and starts the slide.
 * layoutContent turns the transition's current value into the frames of the arriving and the
 * leaving screen. Work that must wait for the end of a slide, such as deleting a popped screen,
 * runs in the closure built in show. A recognizer that watches the application's events turns edge
 * drags and sideways swipes into pops.
 */
#include "platform/ui/containers/NavigationController.h"

#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/WatchedObjects.h"

#include <QApplication>
#include <QPointer>
#include <QMouseEvent>
#include <QVariant>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// Both notes are dynamic properties, the first on a widget and the second on a controller, so they
// vanish with their object and no table needs tidying.
constexpr const char* hiddenProperty = "ui.navigationBarBackButtonHidden";
constexpr const char* keptFocusProperty = "ui.navigationKeptFocus";

// Notes the control focused inside `covered`, a screen that stays in the stack under a
// new top, so that going back to it returns there: to what opened the new screen.
void keepFocus(ViewController* covered)
{
    QWidget* view = covered ? covered->viewIfLoaded() : nullptr;
    if (!view)
        return;
    // The window's own focus widget, which is known even while another window is active.
    QWidget* focus = view->window()->focusWidget();
    const bool inside = focus && view->isAncestorOf(focus) && !focusIsGoing(focus);
    // Written in either case: with the focus elsewhere, an older note is cleared and can't bring
    // back a control from an earlier visit. The QPointer turns null if the control is deleted
    // while its screen is covered.
    covered->setProperty(keptFocusProperty, inside ? QVariant::fromValue(QPointer<QWidget>(focus)) : QVariant());
}

// What keepFocus noted for `shown`, once: a screen shown again forgets it.
QPointer<QWidget> takeKeptFocus(ViewController* shown)
{
    const auto kept = shown->property(keptFocusProperty).value<QPointer<QWidget>>();
    shown->setProperty(keptFocusProperty, QVariant());
    return kept;
}

} // namespace

void setNavigationBarBackButtonHidden(QWidget* view, bool hidden) { view->setProperty(hiddenProperty, hidden); }

bool navigationBarBackButtonHidden(const QWidget* view)
{
    if (view->property(hiddenProperty).toBool())
        return true;
    // The flag may sit on a view at any depth. One flagged view is enough; a false on another does
    // not undo it.
    for (const QWidget* child : view->findChildren<QWidget*>()) {
        if (child->property(hiddenProperty).toBool())
            return true;
    }
    return false;
}

// MARK: Pop gesture

PopGestureRecognizer::PopGestureRecognizer(NavigationController* navigation, QWidget* view)
    : GestureRecognizer(view), navigation_(navigation)
{
    // Presses and swipes go to whatever view lies under them: watch them all.
    qApp->installEventFilter(this);
}

bool PopGestureRecognizer::mayBegin()
{
    if (!isEnabled())
        return false;
    // A delegate decides alone: the checks below for a second screen, a visible back button and a
    // running slide are then skipped.
    if (delegate_)
        return delegate_->gestureRecognizerShouldBegin(*this);
    return navigation_->viewControllers().size() >= 2 && navigation_->isBackButtonShown()
           && !navigation_->isInTransition();
}

void PopGestureRecognizer::finish(bool pops)
{
    setState(pops ? State::ended : State::cancelled);
    // Back to possible before the pop starts, so the recognizer is ready again while the screens
    // change.
    setState(State::possible);
    if (pops)
        navigation_->popViewController(true);
}

bool PopGestureRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* host = view();
    QWidget* widget = widgetOf(watched);
    // The filter sees events of the whole application; those outside the host, or arriving while
    // it is hidden, pass untouched.
    if (!host || !widget || !host->isVisible() || (widget != host && !host->isAncestorOf(widget)))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPointF point = host->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition());
        // The press itself is only noted and still reaches the widget, since it may turn out to be
        // a plain click. Positions are taken in the host's coordinates, whichever child got the
        // event.
        tracking_ = point.x() <= edgeWidth;
        start_ = point;
        return false;
    }
    case QEvent::MouseMove: {
        if (!tracking_)
            return false;
        const QPointF point = host->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition());
        location_ = point;
        // A drag begins past 10 points to the right: pressed at x = 0 it begins at 11, not at 10.
        // If mayBegin refuses, tracking stops and it isn't asked again until the next press.
        if (state() == State::possible && point.x() - start_.x() > 10) {
            if (!mayBegin()) {
                tracking_ = false;
                return false;
            }
            setState(State::began);
        } else if (state() == State::began || state() == State::changed) {
            setState(State::changed);
        }
        // Once the gesture has begun, the moves are kept from the widget under the pointer.
        return state() != State::possible;
    }
    case QEvent::MouseButtonRelease: {
        if (!tracking_)
            return false;
        tracking_ = false;
        // The drag never got far enough, so the widget gets its release and the click works as
        // usual.
        if (state() == State::possible)
            return false;
        const QPointF point = host->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition());
        // The distance from the press decides, not the speed: in a host 300 wide the pop needs
        // more than 100, and anything less cancels.
        finish(point.x() - start_.x() > host->width() / 3.0);
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Count each turn once: at the view the hit test picks, not again while an
        // ignored turn travels up to its parents.
        if (hitTestWidget(host, host->mapFromGlobal(wheel->globalPosition())) != widget)
            return false;
        const QPointF delta = wheel->pixelDelta();
        // Reset ahead of the direction test, because an opening event without sideways movement
        // returns there and would leave the last swipe's sum standing.
        if (wheel->phase() == Qt::ScrollBegin) {
            swiped_ = 0;
            swipeDone_ = false;
        }
        // Wheels that report no phases have no start to count from and don't pop. Turns that are
        // mostly vertical, or equal both ways, are left to scrolling.
        if (wheel->phase() == Qt::NoScrollPhase || std::abs(delta.x()) <= std::abs(delta.y()))
            return false;
        if (swipeDone_)
            return true;
        // A signed sum, so moving back counts against the swipe: 30 and then -10 leaves 20.
        swiped_ += delta.x();
        if (swiped_ >= swipeDistance) {
            // Set before mayBegin is asked, so one swipe asks once whatever the answer, and its
            // later sideways turns are taken here.
            swipeDone_ = true;
            if (!mayBegin())
                return false;
            location_ = host->mapFromGlobal(wheel->globalPosition());
            // A swipe isn't followed by the finger: it goes from began straight to ended and pops.
            setState(State::began);
            finish(true);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// MARK: Controller

NavigationController::NavigationController(ViewController* root)
{
    // There is no content_ yet, so show returns early and the root only enters the stack; loadView
    // puts it on screen.
    if (root)
        pushViewController(root, false);
}

NavigationBar* NavigationController::navigationBar()
{
    // Loads the view if need be, as bar_ is made in loadView. Setting the bar hidden comes through
    // here and therefore loads the view too.
    view();
    return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    barHidden_ = hidden;
    if (NavigationBar* bar = navigationBar())
        bar->setHidden(hidden);
    layoutContent();
}

PopGestureRecognizer* NavigationController::interactivePopGestureRecognizer()
{
    view();
    return pop_;
}

void NavigationController::loadView()
{
    auto* view = new LayoutCallbackView();
    view->setBackgroundColor(SystemColor::systemBackground());
    content_ = new View(view);
    bar_ = new NavigationBar(view);
    bar_->onBack = [this] { popViewController(true); };
    view->onLayout = [this] { layoutContent(); };
    setView(view);
    pop_ = new PopGestureRecognizer(this, view);
    // Shows the top of whatever was pushed before loading, when show had no content_ to put it in.
    show(nullptr, true, false, false);
}

void NavigationController::layoutContent()
{
    QWidget* view = viewIfLoaded();
    if (!view || !bar_ || !content_)
        return;
    const double barHeight = barHidden_ ? 0 : bar_->preferredHeight();
    bar_->setVisible(!barHidden_);
    setFrame(bar_, QRectF(0, 0, view->width(), barHeight));
    setFrame(content_, QRectF(0, barHeight, view->width(), std::max(0.0, view->height() - barHeight)));
    const double width = content_->width();
    // At rest the value is 1, which puts the top screen at 0.
    const double progress = transition_.value();
    // Forward: the new screen comes in from the right while the old one moves a third
    // of the way left; back: the reverse.
    const double incoming = forward_ ? (1 - progress) * width : -(1 - progress) * width / 3;
    // With a width of 300 and progress 0.25, a push has the new screen at 225 and the old one at
    // -25; a pop has the returning screen at -75 and the popped one at 75.
    const double outgoing = forward_ ? -progress * width / 3 : progress * width;
    if (ViewController* top = topViewController(); top && top->isViewLoaded())
        setFrame(top->viewIfLoaded(), QRectF(incoming, 0, width, content_->height()));
    if (leaving_ && leaving_->isViewLoaded())
        setFrame(leaving_->viewIfLoaded(), QRectF(outgoing, 0, width, content_->height()));
}

void NavigationController::pushViewController(ViewController* controller, bool animated)
{
    runtime::assertMainThread("NavigationController::pushViewController");
    if (!controller)
        return;
    ViewController* leaving = topViewController();
    // Asked while the old top is still in place, as is the note keepFocus takes; afterwards show
    // may already have moved the focus.
    const bool bringFocus = holdsFocus();
    keepFocus(leaving);
    addChildViewController(controller);
    stack_.push_back(controller);
    show(leaving, true, animated, bringFocus);
}

// The last screen is never popped. The one returned is deleted through deleteLater when the
// transition ends, which without animation is before this returns, so a caller must not hold on to
// it.
ViewController* NavigationController::popViewController(bool animated)
{
    runtime::assertMainThread("NavigationController::popViewController");
    if (stack_.size() < 2)
        return nullptr;
    ViewController* popped = stack_.back();
    const bool bringFocus = holdsFocus();
    stack_.pop_back();
    popped->setMovingFromParent(true);
    show(popped, false, animated, bringFocus);
    return popped;
}

void NavigationController::popToRootViewController(bool animated)
{
    if (stack_.size() < 2)
        return;
    // The root is already in the stack, so this counts as going back; the screens between go at
    // once.
    setViewControllers({stack_.front()}, animated);
}

// Screens in both lists stay, those missing from the new one are removed and deleted. When [A, B,
// C] becomes [A, D], B goes at once and D slides in over C; when it becomes [A], B goes at once
// and C slides out as in a pop.
void NavigationController::setViewControllers(std::vector<ViewController*> controllers, bool animated)
{
    runtime::assertMainThread("NavigationController::setViewControllers");
    std::erase(controllers, nullptr);
    if (controllers == stack_)
        return;
    const auto holds = [](const std::vector<ViewController*>& list, ViewController* controller) {
        return std::find(list.begin(), list.end(), controller) != list.end();
    };
    ViewController* leaving = topViewController();
    ViewController* top = controllers.empty() ? nullptr : controllers.back();
    const bool leavingStays = holds(controllers, leaving);
    // Asked before any screen goes: a focused view that goes would have moved it.
    const bool bringFocus = holdsFocus();
    if (leavingStays && leaving != top)
        keepFocus(leaving);
    // A new top slides in; one that was in the stack comes back as after a pop.
    const bool forward = !holds(stack_, top);
    // Screens that go without being the one seen leaving go at once.
    for (ViewController* old : stack_) {
        if (old == leaving || holds(controllers, old))
            continue;
        if (QWidget* view = old->viewIfLoaded())
            view->hide();
        old->removeFromParentViewController();
        old->deleteLater();
    }
    for (ViewController* controller : controllers)
        if (controller->parentViewController() != this)
            addChildViewController(controller);
    stack_ = std::move(controllers);
    // Only screens underneath changed, which can alter the back button but needs no slide and no
    // move of the focus.
    if (leaving == top) {
        updateNavigationBar();
        return;
    }
    // A screen that stays lower in the stack must not be passed to show as leaving, since a
    // backward move ends by deleting it. It is just hidden, and the new top appears without a
    // slide.
    if (!leaving || leavingStays) {
        if (leaving && leaving->viewIfLoaded())
            leaving->viewIfLoaded()->hide();
        show(nullptr, true, false, bringFocus);
        return;
    }
    leaving->setMovingFromParent(true);
    // A forward move in show treats the leaving screen as covered and merely hides it, so a
    // replaced screen has to queue its own removal. Backward moves do this in show.
    if (forward) {
        // Taken away once out of sight, as a popped screen is.
        transitionDone_.push_back([gone = QPointer<ViewController>(leaving)] {
            if (!gone)
                return;
            gone->setMovingFromParent(false);
            gone->removeFromParentViewController();
            gone->deleteLater();
        });
    }
    show(leaving, forward, animated, bringFocus);
}

void NavigationController::childPreferredContentSizeDidChange(ViewController* child)
{
    // A null child gives an empty size and stops at the next test, as does a screen that states no
    // size.
    const QSizeF size = child ? child->preferredContentSize() : QSizeF();
    if (child != topViewController() || size.isEmpty())
        return;
    // The bar's height is added to the screen's wish: 320 by 200 under a bar of 50 asks for 320 by
    // 250. Before loading there is no bar to ask, so the standard row height stands in.
    const double bar = barHidden_ ? 0 : (bar_ ? bar_->preferredHeight() : NavigationBar::rowHeight);
    setPreferredContentSize(QSizeF(size.width(), size.height() + bar));
}

bool NavigationController::holdsFocus() const
{
    QWidget* view = viewIfLoaded();
    if (!view)
        return false;
    // A presentation that holds the keyboard bars this controller from moving the focus, unless
    // the controller lies inside that presentation's container. A push beneath it thus leaves the
    // focus there.
    QWidget* window = view->window();
    if (PresentationController* holder = keyboardHolder(window);
        holder && !(holder->containerView() && holder->containerView()->isAncestorOf(view)))
        return false; // the presentation's end puts the focus back
    return !focusIsHeldOutside(view);
}

// Reads the new top from stack_, which must be changed first. With forward false the leaving
// screen is removed and deleted at the end, so it must already be out of the stack.
void NavigationController::show(ViewController* leaving, bool forward, bool animated, bool bringFocus)
{
    if (!content_)
        return;
    ViewController* top = topViewController();
    // A transition still running ends where it was going.
    if (transition_.isRunning())
        transition_.set(1);
    // A slide needs two screens: a first screen, or a stack just emptied, changes at once.
    const bool animates = animated && leaving && top && !isReduceMotionEnabled();
    if (delegate_ && top)
        delegate_->navigationControllerWillShow(*this, top, animates);
    if (top) {
        QWidget* view = top->view();
        addSubview(content_, view);
        // On the way back the leaving screen lies on top and uncovers the one beneath.
        if (!forward && leaving && leaving->viewIfLoaded())
            leaving->viewIfLoaded()->raise();
    }
    // Both are set before the bar is updated, as that runs layoutContent, which reads them.
    leaving_ = leaving;
    forward_ = forward;
    updateNavigationBar();
    // The new screen is in place and laid out: the focus goes into it (back where it was
    // on a screen shown again) before the one leaving hides, which would move it to
    // whatever Qt's chain holds next.
    QPointer<QWidget> kept = top ? takeKeptFocus(top) : nullptr;
    if (bringFocus && top)
        focusAgain(top->view(), kept);
    // The screen on its way out takes no presses while it slides: the second click of a
    // double click that opened a screen would land on whatever of the old one had slid
    // under the pointer.
    QPointer<QWidget> sliding = animates && leaving ? leaving->viewIfLoaded() : nullptr;
    // A view that already let presses through keeps doing so after the slide.
    const bool slidingTookPresses = sliding && !sliding->testAttribute(Qt::WA_TransparentForMouseEvents);
    if (slidingTookPresses)
        sliding->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // Either controller may be deleted while the slide runs; the guarded pointers then skip its
    // part.
    auto done = [this, top = QPointer<ViewController>(top), leaving = QPointer<ViewController>(leaving), forward,
                 animates, sliding, slidingTookPresses](bool) {
        inTransition_ = false;
        if (sliding && slidingTookPresses)
            sliding->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        // The list is emptied before its entries run, so one that queues more doesn't disturb the
        // loop.
        for (auto& finish : std::exchange(transitionDone_, {}))
            finish();
        if (leaving) {
            if (QWidget* view = leaving->viewIfLoaded())
                view->hide();
            if (!forward) {
                leaving->viewDidDisappear(animates);
                leaving->setMovingFromParent(false);
                leaving->removeFromParentViewController();
                leaving->deleteLater();
            }
        }
        leaving_ = nullptr;
        layoutContent();
        // If the stack has moved on by the end of the slide, the screen is no longer the top and
        // the delegate isn't told.
        if (delegate_ && top && top == topViewController())
            delegate_->navigationControllerDidShow(*this, top, animates);
    };
    if (animates) {
        inTransition_ = true;
        transition_.start(0.0, 1.0, Animation{transitionDuration, 0, TimingCurve::easeOut(), QStringLiteral("navigation")},
                          done);
    } else {
        // The same closure cleans up without an animation. The value goes to 1 first, because the
        // closure lays out from it.
        transition_.set(1);
        done(true);
    }
}

void NavigationController::observeScrollEdge()
{
    // The old filter comes off first, so that a screen no longer on top can't steer the bar.
    if (auto* previous = dynamic_cast<ScrollView*>(observedScroll_.data()))
        previous->contentView()->removeEventFilter(this);
    observedScroll_ = nullptr;
    ScrollView* first = nullptr;
    // Only direct children of the top view are looked at, and the first scroll view wins.
    if (ViewController* top = topViewController(); top && top->viewIfLoaded())
        for (QObject* child : top->viewIfLoaded()->children())
            if ((first = dynamic_cast<ScrollView*>(child)))
                break;
    if (first) {
        observedScroll_ = first;
        // Scrolling moves the content view.
        first->contentView()->installEventFilter(this);
    }
    // No scroll view counts as being at the edge, and so does a negative offset, when the content
    // is pulled past its top.
    if (bar_)
        bar_->setAtScrollEdge(!first || first->contentOffset().y() <= 0);
}

bool NavigationController::eventFilter(QObject* watched, QEvent* event)
{
    auto* scroll = dynamic_cast<ScrollView*>(observedScroll_.data());
    if (scroll && watched == scroll->contentView() && event->type() == QEvent::Move && bar_)
        bar_->setAtScrollEdge(scroll->contentOffset().y() <= 0);
    return ViewController::eventFilter(watched, event);
}

bool NavigationController::accessibilityPerformEscape()
{
    // While a slide runs the key is taken without a pop, provided a screen lies below, so a
    // repeated Escape doesn't go back twice.
    if (isInTransition())
        return stack_.size() >= 2;
    if (!isBackButtonShown())
        return false;
    popViewController(true);
    return true;
}

bool NavigationController::isBackButtonShown() const
{
    ViewController* top = topViewController();
    if (!top || stack_.size() < 2 || top->navigationItem().hidesBackButton)
        return false;
    // The flag can be read only from a loaded view; show loads the top screen before it updates
    // the bar for this reason.
    return !(top->isViewLoaded() && navigationBarBackButtonHidden(top->viewIfLoaded()));
}

void NavigationController::updateNavigationBar()
{
    if (!bar_)
        return;
    ViewController* top = topViewController();
    if (!top) {
        bar_->setContent(QString(), false, nullptr, {});
        return;
    }
    const NavigationItem& item = top->navigationItem();
    // A copy of the pointer, so dropping a back item on the root leaves the screen's own item as
    // it was.
    std::shared_ptr<BarButtonItem> left = item.leftBarButtonItem;
    if (left && left->goesBack && stack_.size() < 2)
        left = nullptr;
    bar_->setContent(item.title, isBackButtonShown(), left, item.rightBarButtonItems);
    observeScrollEdge();
    layoutContent();
    bar_->layoutIfNeeded();
}

} // namespace ui
