/*
 * Loads views on first use, keeps the tree of child controllers, and runs modal presentations.
 * present() links two controllers, prepares a presentation controller and its container, and hands
 * a RunningTransition to an animator. The transition ends with a call to completeTransition(),
 * which leads to finishPresentation() or finishDismissal(); these settle the flags, links, focus
 * and views. In both directions the transition hangs on the presented controller, and a dismissal
 * asked for during a presentation waits there until it ends. Ownership goes by QObject parent,
 * while QPointer members turn null when their object goes away midway.
 */
#include "platform/ui/ViewController.h"

#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Control.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/SheetPresentationController.h"

#include <QVariant>
#include <algorithm>

namespace ui {

namespace {

// Dynamic property that leads from a view back to its controller: setView() writes it, owning()
// reads it.
constexpr const char* controllerProperty = "ui.viewController";

// One running transition: the context the animator gets and the coordinator of the
// work that runs alongside.
class RunningTransition : public TransitionContext, public TransitionCoordinator {
public:
    RunningTransition(QWidget* container, ViewController* from, ViewController* to, PresentationController* presentation,
                      bool animated)
        : container_(container), from_(from), to_(to), presentation_(presentation), animated_(animated)
    {
    }

    std::shared_ptr<AnimatedTransitioning> animator;
    std::function<void(bool)> onComplete;

    QWidget* containerView() const override { return container_; }
    ViewController* viewController(TransitionContextKey key) const override
    {
        // Presentation runs from presenter to presented, dismissal the other way round, so the
        // presented controller is `to` in the first and `from` in the second.
        return key == TransitionContextKey::from ? from_.data() : to_.data();
    }
    QRectF finalFrame(ViewController* controller) const override
    {
        // Only an incoming presented controller gets the frame its presentation computes. In a
        // dismissal `to_` is the presenter, so both controllers get the full container rectangle
        // here.
        if (presentation_ && controller == presentation_->presentedViewController() && controller == to_)
            return presentation_->frameOfPresentedViewInContainerView();
        return container_ ? QRectF(container_->rect()) : QRectF();
    }
    bool isAnimated() const override { return animated_; }
    bool transitionWasCancelled() const override { return false; }

    void completeTransition(bool didComplete) override
    {
        // An animator may report the end twice; only the first call counts.
        if (completed_)
            return;
        completed_ = true;
        // Settle what ran alongside at its final state.
        for (std::size_t i = 0; i < alongside_.size(); ++i) {
            // Stopped before the final value is set, so that no later tick of the animation
            // overwrites it.
            if (container_)
                stopAnimation(container_, alongsideKey(i));
            if (alongside_[i].animation)
                alongside_[i].animation(didComplete ? 1.0 : 0.0);
        }
        // Both are moved into locals because `done` can drop the last reference to this object:
        // the finish functions release the Transition that holds it. After that call no member may
        // be touched.
        auto alongside = std::move(alongside_);
        auto done = std::move(onComplete);
        if (done)
            done(didComplete);
        for (auto& item : alongside) {
            if (item.completion)
                item.completion(!didComplete);
        }
    }

    void animateAlongsideTransition(std::function<void(double)> animation,
                                    std::function<void(bool)> completion) override
    {
        const std::size_t index = alongside_.size();
        alongside_.push_back(Alongside{animation, std::move(completion)});
        // With no animator set yet the duration counts as 0, and the work jumps straight to its
        // end state below.
        const double duration = animator ? animator->transitionDuration(this) : 0.0;
        if (!animated_ || duration <= 0 || !container_) {
            if (animation)
                animation(1.0);
            return;
        }
        Animation spec;
        spec.duration = duration;
        spec.curve = TimingCurve::easeInOut();
        spec.label = QStringLiteral("alongside");
        // The list keeps its own copy of `animation`, since completeTransition() calls it once
        // more with the final value.
        ui::animate(container_, alongsideKey(index), spec, std::move(animation));
    }

private:
    // One key for each piece of work, so that several can run on the same container: the first is
    // "alongside.0", the second "alongside.1". completeTransition() rebuilds the same keys to stop
    // them.
    static QByteArray alongsideKey(std::size_t index) { return "alongside." + QByteArray::number(qulonglong(index)); }

    struct Alongside {
        std::function<void(double)> animation;
        std::function<void(bool)> completion;
    };
    // Weak pointers, as the container or a controller can be deleted while the animation still
    // runs; they then read as null.
    QPointer<QWidget> container_;
    QPointer<ViewController> from_;
    QPointer<ViewController> to_;
    QPointer<PresentationController> presentation_;
    bool animated_;
    bool completed_ = false;
    std::vector<Alongside> alongside_;
};

} // namespace

// MARK: TransitioningDelegate

PresentationController* TransitioningDelegate::presentationController(ViewController*, ViewController*, ViewController*)
{
    // Null makes present() fall back on the controller's own presentationController().
    return nullptr;
}

std::shared_ptr<AnimatedTransitioning> TransitioningDelegate::animationControllerForPresented(ViewController*,
                                                                                             ViewController*,
                                                                                             ViewController*)
{
    // Null selects the presentation controller's defaultAnimator(true).
    return nullptr;
}

std::shared_ptr<AnimatedTransitioning> TransitioningDelegate::animationControllerForDismissed(ViewController*)
{
    return nullptr;
}

// MARK: ViewController

struct ViewController::Transition {
    // Shared so that present() and dismiss() can hold the context through the animator call even
    // when the transition ends inside it.
    std::shared_ptr<RunningTransition> running;
    std::function<void()> pendingDismissal;
    // Completions of the dismissals asked for while this one was on its way: they run as
    // it ends.
    std::vector<std::function<void()>> alsoDismissed;
};

ViewController::ViewController() { runtime::assertMainThread("ViewController"); }

ViewController::~ViewController()
{
    // children_ holds raw pointers, so a controller has to leave its parent's list before it dies.
    if (parentController_)
        std::erase(parentController_->children_, this);
    for (ViewController* child : children_)
        child->parentController_ = nullptr;
    if (presenting_ && presenting_->presented_ == this)
        presenting_->presented_ = nullptr;
    // Deleting the container also deletes a view still inside it; view_ then turns null and the
    // last delete does nothing. When the container is the view itself, only that last delete
    // applies.
    if (presentation_ && presentation_->container_ && presentation_->container_ != view_)
        delete presentation_->container_;
    delete view_;
}

QWidget* ViewController::view()
{
    // loadingView_ stops recursion: a loadView() that calls view() gets whatever is set so far,
    // possibly null. If the view is deleted from outside, the next call loads a new one and
    // viewDidLoad() runs again.
    if (!view_ && !loadingView_) {
        runtime::assertMainThread("ViewController::view");
        loadingView_ = true;
        loadView();
        if (!view_)
            setView(new View());
        loadingView_ = false;
        // A style set before the view existed was only stored; it takes effect here, before
        // viewDidLoad().
        if (overrideStyle_ != UserInterfaceStyle::unspecified)
            ui::setOverrideUserInterfaceStyle(view_, overrideStyle_);
        // Runs with view_ set and the loading flag cleared, so view() can be used inside it.
        viewDidLoad();
    }
    return view_;
}

ViewController* ViewController::owning(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // Looks at this widget alone, not at its ancestors; a widget without the property gives null.
    auto* object = widget->property(controllerProperty).value<QObject*>();
    return dynamic_cast<ViewController*>(object);
}

void ViewController::loadView() { setView(new View()); }

void ViewController::setView(QWidget* view)
{
    view_ = view;
    if (view)
        view->setProperty(controllerProperty, QVariant::fromValue<QObject*>(this));
}

PresentationController* ViewController::presentationController()
{
    // style_ is read only when the object is made. Changing the style afterwards does not change
    // the kind of presentation controller already there.
    if (!presentation_) {
        switch (style_) {
        case ModalPresentationStyle::pageSheet:
        case ModalPresentationStyle::formSheet:
            presentation_ = new SheetPresentationController(this, presenting_);
            break;
        case ModalPresentationStyle::popover:
            presentation_ = new PopoverPresentationController(this, presenting_);
            break;
        // Covers automatic, fullScreen and overFullScreen, and custom when the delegate supplies
        // no controller.
        default:
            presentation_ = new PresentationController(this, presenting_);
            break;
        }
        presentation_->setParent(this);
    }
    return presentation_;
}

SheetPresentationController* ViewController::sheetPresentationController()
{
    if (style_ != ModalPresentationStyle::pageSheet && style_ != ModalPresentationStyle::formSheet)
        return nullptr;
    // The cast gives null when the presentation controller was made earlier under another style.
    return dynamic_cast<SheetPresentationController*>(presentationController());
}

PopoverPresentationController* ViewController::popoverPresentationController()
{
    if (style_ != ModalPresentationStyle::popover)
        return nullptr;
    return dynamic_cast<PopoverPresentationController*>(presentationController());
}

TransitionCoordinator* ViewController::transitionCoordinator() const
{
    // The pointer is borrowed: it is good only until the transition ends, so callers should not
    // keep it.
    return transition_ ? transition_->running.get() : nullptr;
}

void ViewController::setDefaultButton(Control* button)
{
    if (defaultButton_ == button)
        return;
    if (defaultButton_)
        defaultButton_->setDefaultButton(false);
    defaultButton_ = button;
    if (button)
        button->setDefaultButton(true);
}

bool ViewController::performDefaultAction()
{
    if (defaultButton_) {
        // A default button that is hidden or disabled ends the search: the children are not asked
        // in its place.
        if (!defaultButton_->isVisible() || !defaultButton_->isEnabled())
            return false;
        defaultButton_->accessibilityActivate();
        return true;
    }
    // The children that show, the last added (on top) first.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        // viewIfLoaded() keeps the search from loading the views of children that were never
        // shown.
        QWidget* shown = (*child)->viewIfLoaded();
        if (shown && shown->isVisible() && (*child)->performDefaultAction())
            return true;
    }
    return false;
}

void ViewController::setPreferredContentSize(const QSizeF& size)
{
    if (preferredContentSize_ == size)
        return;
    preferredContentSize_ = size;
    // The presentation controller can exist before the presentation, made early to be configured;
    // it hears of changes only while there is a presenter.
    if (presentation_ && presenting_)
        presentation_->preferredContentSizeDidChange(this);
    if (parentController_)
        parentController_->childPreferredContentSizeDidChange(this);
}

void ViewController::setOverrideUserInterfaceStyle(UserInterfaceStyle style)
{
    overrideStyle_ = style;
    if (view_)
        ui::setOverrideUserInterfaceStyle(view_, style);
}

TraitCollection ViewController::traitCollection() const
{
    if (view_)
        return ui::traitCollection(view_);
    // Without a view there is no widget to ask, so the traits come up the chain of presenters,
    // ending at the application's. This controller's own override wins over them.
    TraitCollection traits = presenting_ ? presenting_->traitCollection() : applicationTraitCollection();
    if (overrideStyle_ != UserInterfaceStyle::unspecified)
        traits.userInterfaceStyle = overrideStyle_;
    return traits;
}

void ViewController::addChildViewController(ViewController* child)
{
    if (!child || child->parentController_ == this)
        return;
    // Leaves the former parent's list first, so that a child is in one list at a time. The new
    // child goes to the end, which performDefaultAction() takes as the top.
    child->removeFromParentViewController();
    child->setParent(this);
    child->parentController_ = this;
    children_.push_back(child);
}

void ViewController::removeFromParentViewController()
{
    if (!parentController_)
        return;
    // Only the containment link is cut. The QObject parent stays, so the child is still deleted
    // with its former parent unless it is given another.
    std::erase(parentController_->children_, this);
    parentController_ = nullptr;
}

void ViewController::present(ViewController* controller, bool animated, std::function<void()> completion)
{
    runtime::assertMainThread("ViewController::present");
    if (!controller || controller == this)
        return;
    if (presented_) {
        qWarning("ui: a controller that already presents another was asked to present one more; ignored");
        return;
    }
    QWidget* window = view()->window();
    // From here the presenter owns the controller and would delete it with itself.
    controller->setParent(this);
    presented_ = controller;
    controller->presenting_ = this;
    controller->beingPresented_ = true;

    PresentationController* presentation = nullptr;
    // The delegate is consulted for the custom style only; with other styles it is ignored even
    // when set.
    TransitioningDelegate* delegate =
        controller->style_ == ModalPresentationStyle::custom ? controller->delegate_ : nullptr;
    if (delegate)
        presentation = delegate->presentationController(controller, this, this);
    if (presentation) {
        if (controller->presentation_ && controller->presentation_ != presentation)
            controller->presentation_->deleteLater();
        presentation->setParent(controller);
        controller->presentation_ = presentation;
    } else {
        presentation = controller->presentationController();
    }
    // Set again for both sources: a presentation controller made before present() was built while
    // presenting_ was still null.
    presentation->presented_ = controller;
    presentation->presenting_ = this;
    // Where the focus goes back to once the presentation ends.
    presentation->focusBefore_ = window ? window->focusWidget() : nullptr;

    // Loads the view first, so viewDidLoad() has run before the container is made.
    controller->view();
    presentation->container_ = presentation->makeContainerView(window);

    auto running = std::make_shared<RunningTransition>(presentation->container_, this, controller, presentation, animated);
    controller->transition_ = std::make_shared<Transition>();
    // In place before the first hook runs, so that transitionCoordinator() already answers there.
    controller->transition_->running = running;
    presentation->presentationTransitionWillBegin();
    std::shared_ptr<AnimatedTransitioning> animator =
        delegate ? delegate->animationControllerForPresented(controller, this, this) : nullptr;
    if (!animator)
        animator = presentation->defaultAnimator(true);
    running->animator = animator;
    running->onComplete = ui::guarded(this, [this, animated, completion](bool completed) {
        finishPresentation(completed, animated, completion);
    });
    // The animator is set by now, so work that viewWillAppear() registers with the coordinator
    // runs for the animator's real duration.
    controller->viewWillAppear(animated);
    // The animator may finish inside the call below, and its callbacks may delete the controller.
    // A cleared beingPresented_ means finishPresentation() has already run and dealt with the
    // keyboard.
    QPointer<PresentationController> shown = presentation;
    if (animated)
        animator->animateTransition(running.get());
    else
        performWithoutAnimation([&] { animator->animateTransition(running.get()); });
    // The presented view is in its container now: the keyboard goes with it.
    if (shown && shown->presented_ == controller && controller->beingPresented_)
        shown->takeKeyboard();
}

void ViewController::finishPresentation(bool completed, bool animated, const std::function<void()>& completion)
{
    QPointer<ViewController> controller = presented_;
    if (!controller)
        return;
    PresentationController* presentation = controller->presentation_;
    // Taken off the controller so that transitionCoordinator() is null in the callbacks below, yet
    // kept alive here for the pending dismissal at the end.
    auto transition = std::move(controller->transition_);
    controller->beingPresented_ = false;
    if (presentation)
        presentation->presentationTransitionDidEnd(completed);
    if (!completed) {
        if (presentation)
            presentation->releaseKeyboard();
        // The view leaves the container before that is deleted, so it survives with its
        // controller, which is not deleted on this path.
        if (QWidget* view = controller->viewIfLoaded()) {
            view->hide();
            view->setParent(nullptr);
        }
        if (presentation && presentation->container_)
            presentation->container_->deleteLater();
        presented_ = nullptr;
        controller->presenting_ = nullptr;
        return;
    }
    if (presentation)
        presentation->takeKeyboard();
    controller->viewDidAppear(animated);
    if (completion)
        completion();
    // Comes last, when beingPresented_ is clear and viewDidAppear() has run, so the new dismiss()
    // call goes through instead of being put off again.
    if (transition && transition->pendingDismissal)
        transition->pendingDismissal();
}

// The request travels to the controller that presents. Say A presents a stack S with child C:
// C.dismiss() finds no presenter and asks its parent S, S asks its presenter A, and A takes S
// away.
void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    runtime::assertMainThread("ViewController::dismiss");
    if (!presented_) {
        // Nothing above it: it is the one to go, or it sits inside one that is (a screen in
        // a presented stack), which its parent answers for.
        if (presenting_)
            presenting_->dismiss(animated, std::move(completion));
        else if (parentController_)
            parentController_->dismiss(animated, std::move(completion));
        return;
    }
    QPointer<ViewController> dismissed = presented_;
    if (dismissed->beingDismissed_) {
        // It is going already: the asker hears when it has gone (closing a window waits on
        // that while its sheet slides away).
        if (completion && dismissed->transition_)
            dismissed->transition_->alsoDismissed.push_back(std::move(completion));
        return;
    }
    if (dismissed->beingPresented_ && dismissed->transition_) {
        // Finish showing it first, then take it away.
        dismissed->transition_->pendingDismissal = ui::guarded(this, [this, animated, completion] {
            dismiss(animated, completion);
        });
        return;
    }
    // What the dismissed controller itself presents is told to go first, without animation: if A
    // presents B and B presents C, A.dismiss() has B dismiss C before B starts to leave.
    if (dismissed->presented_)
        dismissed->dismiss(false);
    // Set before the hooks and the animator run, so that another dismiss() in the meantime does
    // not start a second transition.
    dismissed->beingDismissed_ = true;
    PresentationController* presentation = dismissed->presentation_;
    auto running = std::make_shared<RunningTransition>(presentation ? presentation->container_.data() : nullptr,
                                                       dismissed, this, presentation, animated);
    dismissed->transition_ = std::make_shared<Transition>();
    dismissed->transition_->running = running;
    if (presentation)
        presentation->dismissalTransitionWillBegin();
    TransitioningDelegate* delegate = dismissed->style_ == ModalPresentationStyle::custom ? dismissed->delegate_ : nullptr;
    std::shared_ptr<AnimatedTransitioning> animator = delegate ? delegate->animationControllerForDismissed(dismissed) : nullptr;
    if (!animator)
        animator = presentation ? presentation->defaultAnimator(false) : makeCrossDissolveTransition(false);
    running->animator = animator;
    // Either side can be deleted during the animation; the end of the transition is then ignored.
    running->onComplete = [this, alive = ui::watch(this), dismissed, animated, completion](bool completed) {
        if (alive && dismissed)
            finishDismissal(dismissed, completed, animated, completion);
    };
    dismissed->viewWillDisappear(animated);
    if (animated)
        animator->animateTransition(running.get());
    else
        performWithoutAnimation([&] { animator->animateTransition(running.get()); });
}

void ViewController::finishDismissal(ViewController* dismissed, bool completed, bool animated,
                                     const std::function<void()>& completion)
{
    PresentationController* presentation = dismissed->presentation_;
    std::vector<std::function<void()>> alsoDismissed;
    // Saved before the reset below, which would destroy the list along with the transition.
    if (dismissed->transition_)
        alsoDismissed = std::move(dismissed->transition_->alsoDismissed);
    dismissed->transition_.reset();
    if (presentation)
        presentation->dismissalTransitionDidEnd(completed);
    // The controller stays presented: its links are untouched, and with the flag cleared it can be
    // dismissed again.
    if (!completed) {
        dismissed->beingDismissed_ = false;
        return;
    }
    // The focus goes back before the view leaves, so that hiding it moves no focus.
    if (presentation)
        presentation->releaseKeyboard();
    if (QWidget* view = dismissed->viewIfLoaded()) {
        view->hide();
        view->setParent(nullptr);
    }
    if (presentation && presentation->container_) {
        presentation->container_->hide();
        presentation->container_->deleteLater();
        // Cleared so that the controller's destructor does not delete at once what deleteLater()
        // has already taken on.
        presentation->container_ = nullptr;
    }
    if (presented_ == dismissed)
        presented_ = nullptr;
    // The links are cut before viewDidDisappear(), which therefore sees no presenter, though
    // isBeingDismissed() is still true.
    dismissed->presenting_ = nullptr;
    dismissed->viewDidDisappear(animated);
    dismissed->beingDismissed_ = false;
    // presented_ is free by now, so a completion can present the next controller. The caller that
    // started the dismissal hears first, then the later ones in the order they asked.
    if (completion)
        completion();
    for (const auto& also : alsoDismissed)
        also();
    // Deferred because completeTransition() and the animator are still on the call stack and may
    // yet use the controller, for instance in the alongside completions.
    dismissed->deleteLater();
}

} // namespace ui
