#include "platform/ui/ViewController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Gestures.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <map>

namespace ui {

namespace {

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
        return key == TransitionContextKey::from ? from_.data() : to_.data();
    }
    QRectF finalFrame(ViewController* controller) const override
    {
        if (presentation_ && controller == presentation_->presentedViewController() && controller == to_)
            return presentation_->frameOfPresentedViewInContainerView();
        return container_ ? QRectF(container_->rect()) : QRectF();
    }
    bool isAnimated() const override { return animated_; }
    bool transitionWasCancelled() const override { return false; }

    void completeTransition(bool didComplete) override
    {
        if (completed_)
            return;
        completed_ = true;
        // Settle what ran alongside at its final state.
        for (std::size_t i = 0; i < alongside_.size(); ++i) {
            if (container_)
                stopAnimation(container_, alongsideKey(i));
            if (alongside_[i].animation)
                alongside_[i].animation(didComplete ? 1.0 : 0.0);
        }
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
        ui::animate(container_, alongsideKey(index), spec, std::move(animation));
    }

private:
    static QByteArray alongsideKey(std::size_t index) { return "alongside." + QByteArray::number(qulonglong(index)); }

    struct Alongside {
        std::function<void(double)> animation;
        std::function<void(bool)> completion;
    };
    QPointer<QWidget> container_;
    QPointer<ViewController> from_;
    QPointer<ViewController> to_;
    QPointer<PresentationController> presentation_;
    bool animated_;
    bool completed_ = false;
    std::vector<Alongside> alongside_;
};

// Fades the presented view in and out (full-screen presentations).
class CrossDissolveAnimator : public AnimatedTransitioning {
public:
    explicit CrossDissolveAnimator(bool presenting) : presenting_(presenting) {}

    double transitionDuration(TransitionContext*) const override { return isReduceMotionEnabled() ? 0.0 : 0.25; }

    void animateTransition(TransitionContext* context) override
    {
        ViewController* controller =
            context->viewController(presenting_ ? TransitionContextKey::to : TransitionContextKey::from);
        QWidget* view = controller ? controller->view() : nullptr;
        if (!view) {
            context->completeTransition(false);
            return;
        }
        auto* fading = dynamic_cast<View*>(view);
        if (presenting_) {
            addSubview(context->containerView(), view);
            setFrame(view, context->finalFrame(controller));
            if (fading)
                fading->setAlpha(0);
        }
        const double from = presenting_ ? 0.0 : 1.0, to = presenting_ ? 1.0 : 0.0;
        QPointer<View> target = fading;
        ui::animate(view, "transition", Animation::easeOut(transitionDuration(context), QStringLiteral("transition")),
                    [target, from, to](double t) {
                        if (target)
                            target->setAlpha(lerp(from, to, t));
                    },
                    [context](bool) { context->completeTransition(true); });
    }

private:
    bool presenting_;
};

// Slides the sheet up from the bottom edge and back down.
class SheetSlideAnimator : public AnimatedTransitioning {
public:
    explicit SheetSlideAnimator(bool presenting) : presenting_(presenting) {}

    double transitionDuration(TransitionContext*) const override { return isReduceMotionEnabled() ? 0.0 : 0.35; }

    void animateTransition(TransitionContext* context) override
    {
        ViewController* controller =
            context->viewController(presenting_ ? TransitionContextKey::to : TransitionContextKey::from);
        QWidget* view = controller ? controller->view() : nullptr;
        QWidget* container = context->containerView();
        if (!view || !container) {
            context->completeTransition(false);
            return;
        }
        QRectF shown = presenting_ ? context->finalFrame(controller) : frame(view);
        QRectF hidden = shown.translated(0, container->height() - shown.top());
        if (presenting_) {
            addSubview(container, view);
            setFrame(view, hidden);
        }
        const QRectF from = presenting_ ? hidden : shown, to = presenting_ ? shown : hidden;
        QPointer<QWidget> target = view;
        ui::animate(view, "transition",
                    Animation::spring(transitionDuration(context), 0.9, 0, QStringLiteral("sheet")),
                    [target, from, to](double t) {
                        if (target)
                            setFrame(target, lerp(from, to, t));
                    },
                    [context](bool) { context->completeTransition(true); });
    }

private:
    bool presenting_;
};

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
            setFrame(view, context->finalFrame(controller));
            container->show();
        } else {
            container->hide();
        }
        context->completeTransition(true);
    }

private:
    bool presenting_;
};

// The sheet's grabber: a short pill centred at the top of the sheet.
class GrabberView : public View {
public:
    using View::View;

protected:
    void draw(QPainter& painter) override
    {
        const QRectF pill(width() / 2.0 - 18, 5, 36, 5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(SystemColor::systemGray().withAlphaComponent(0.6).qColor(traitCollection()));
        painter.drawRoundedRect(pill, 2.5, 2.5);
    }
};

// Closes the presentation when Qt closes its popup (a click outside, the Escape key).
class PopupWatcher : public QObject {
public:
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
            if (presented && presenting && !presented->isBeingDismissed()
                && presenting->presentedViewController() == presented) {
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

// MARK: TransitioningDelegate

PresentationController* TransitioningDelegate::presentationController(ViewController*, ViewController*, ViewController*)
{
    return nullptr;
}

std::shared_ptr<AnimatedTransitioning> TransitioningDelegate::animationControllerForPresented(ViewController*,
                                                                                             ViewController*,
                                                                                             ViewController*)
{
    return nullptr;
}

std::shared_ptr<AnimatedTransitioning> TransitioningDelegate::animationControllerForDismissed(ViewController*)
{
    return nullptr;
}

// MARK: ViewController

struct ViewController::Transition {
    std::shared_ptr<RunningTransition> running;
    std::function<void()> pendingDismissal;
};

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    if (parentController_)
        std::erase(parentController_->children_, this);
    for (ViewController* child : children_)
        child->parentController_ = nullptr;
    if (presenting_ && presenting_->presented_ == this)
        presenting_->presented_ = nullptr;
    if (presentation_ && presentation_->container_ && presentation_->container_ != view_)
        delete presentation_->container_;
    delete view_;
}

QWidget* ViewController::view()
{
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_)
            setView(new View());
        loadingView_ = false;
        if (overrideStyle_ != UserInterfaceStyle::unspecified)
            ui::setOverrideUserInterfaceStyle(view_, overrideStyle_);
        viewDidLoad();
    }
    return view_;
}

ViewController* ViewController::owning(const QWidget* widget)
{
    if (!widget)
        return nullptr;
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
    if (!presentation_) {
        switch (style_) {
        case ModalPresentationStyle::pageSheet:
        case ModalPresentationStyle::formSheet:
            presentation_ = new SheetPresentationController(this, presenting_);
            break;
        case ModalPresentationStyle::popover:
            presentation_ = new PopoverPresentationController(this, presenting_);
            break;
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
    return transition_ ? transition_->running.get() : nullptr;
}

void ViewController::setPreferredContentSize(const QSizeF& size)
{
    if (preferredContentSize_ == size)
        return;
    preferredContentSize_ = size;
    if (presentation_ && presenting_)
        presentation_->preferredContentSizeDidChange(this);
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
    TraitCollection traits = presenting_ ? presenting_->traitCollection() : applicationTraitCollection();
    if (overrideStyle_ != UserInterfaceStyle::unspecified)
        traits.userInterfaceStyle = overrideStyle_;
    return traits;
}

void ViewController::addChildViewController(ViewController* child)
{
    if (!child || child->parentController_ == this)
        return;
    child->removeFromParentViewController();
    child->setParent(this);
    child->parentController_ = this;
    children_.push_back(child);
}

void ViewController::removeFromParentViewController()
{
    if (!parentController_)
        return;
    std::erase(parentController_->children_, this);
    parentController_ = nullptr;
}

void ViewController::present(ViewController* controller, bool animated, std::function<void()> completion)
{
    if (!controller || controller == this)
        return;
    if (presented_) {
        qWarning("ui: a controller that already presents another was asked to present one more; ignored");
        return;
    }
    QWidget* window = view()->window();
    controller->setParent(this);
    presented_ = controller;
    controller->presenting_ = this;
    controller->beingPresented_ = true;

    PresentationController* presentation = nullptr;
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
    presentation->presented_ = controller;
    presentation->presenting_ = this;

    controller->view();
    presentation->container_ = presentation->makeContainerView(window);

    auto running = std::make_shared<RunningTransition>(presentation->container_, this, controller, presentation, animated);
    controller->transition_ = std::make_shared<Transition>();
    controller->transition_->running = running;
    presentation->presentationTransitionWillBegin();
    std::shared_ptr<AnimatedTransitioning> animator =
        delegate ? delegate->animationControllerForPresented(controller, this, this) : nullptr;
    if (!animator)
        animator = presentation->defaultAnimator(true);
    running->animator = animator;
    QPointer<ViewController> self = this;
    running->onComplete = [self, animated, completion](bool completed) {
        if (self)
            self->finishPresentation(completed, animated, completion);
    };
    controller->viewWillAppear(animated);
    if (animated)
        animator->animateTransition(running.get());
    else
        performWithoutAnimation([&] { animator->animateTransition(running.get()); });
}

void ViewController::finishPresentation(bool completed, bool animated, const std::function<void()>& completion)
{
    QPointer<ViewController> controller = presented_;
    if (!controller)
        return;
    PresentationController* presentation = controller->presentation_;
    auto transition = std::move(controller->transition_);
    controller->beingPresented_ = false;
    if (presentation)
        presentation->presentationTransitionDidEnd(completed);
    if (!completed) {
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
    controller->viewDidAppear(animated);
    if (completion)
        completion();
    if (transition && transition->pendingDismissal)
        transition->pendingDismissal();
}

void ViewController::dismiss(bool animated, std::function<void()> completion)
{
    if (!presented_) {
        if (presenting_)
            presenting_->dismiss(animated, std::move(completion));
        return;
    }
    QPointer<ViewController> dismissed = presented_;
    if (dismissed->beingDismissed_)
        return;
    if (dismissed->beingPresented_ && dismissed->transition_) {
        // Finish showing it first, then take it away.
        QPointer<ViewController> self = this;
        dismissed->transition_->pendingDismissal = [self, animated, completion] {
            if (self)
                self->dismiss(animated, completion);
        };
        return;
    }
    if (dismissed->presented_)
        dismissed->dismiss(false);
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
        animator = presentation ? presentation->defaultAnimator(false) : std::make_shared<CrossDissolveAnimator>(false);
    running->animator = animator;
    QPointer<ViewController> self = this;
    running->onComplete = [self, dismissed, animated, completion](bool completed) {
        if (self && dismissed)
            self->finishDismissal(dismissed, completed, animated, completion);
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
    dismissed->transition_.reset();
    if (presentation)
        presentation->dismissalTransitionDidEnd(completed);
    if (!completed) {
        dismissed->beingDismissed_ = false;
        return;
    }
    if (QWidget* view = dismissed->viewIfLoaded()) {
        view->hide();
        view->setParent(nullptr);
    }
    if (presentation && presentation->container_) {
        presentation->container_->hide();
        presentation->container_->deleteLater();
        presentation->container_ = nullptr;
    }
    if (presented_ == dismissed)
        presented_ = nullptr;
    dismissed->presenting_ = nullptr;
    dismissed->viewDidDisappear(animated);
    dismissed->beingDismissed_ = false;
    if (completion)
        completion();
    dismissed->deleteLater();
}

// MARK: PresentationController

PresentationController::PresentationController(ViewController* presented, ViewController* presenting)
    : presented_(presented), presenting_(presenting)
{
}

PresentationController::~PresentationController() = default;

QWidget* PresentationController::presentedView() const { return presented_ ? presented_->viewIfLoaded() : nullptr; }

QRectF PresentationController::frameOfPresentedViewInContainerView() const
{
    return container_ ? QRectF(container_->rect()) : QRectF();
}

void PresentationController::containerViewWillLayoutSubviews()
{
    QWidget* view = presentedView();
    if (view && container_ && view->parentWidget() == container_)
        setFrame(view, frameOfPresentedViewInContainerView());
}

void PresentationController::preferredContentSizeDidChange(ViewController*)
{
    if (auto* container = dynamic_cast<View*>(container_.data()))
        container->setNeedsLayout();
}

std::shared_ptr<AnimatedTransitioning> PresentationController::defaultAnimator(bool presenting)
{
    return std::make_shared<CrossDissolveAnimator>(presenting);
}

TraitCollection PresentationController::traitCollection() const
{
    if (container_)
        return ui::traitCollection(container_);
    return presenting_ ? presenting_->traitCollection() : applicationTraitCollection();
}

QWidget* PresentationController::makeContainerView(QWidget* window) { return new TransitionView(this, window); }

void PresentationController::layoutContainer()
{
    if (auto* container = dynamic_cast<View*>(container_.data())) {
        container->setNeedsLayout();
        container->layoutIfNeeded();
    }
}

// MARK: TransitionView

TransitionView::TransitionView(PresentationController* controller, QWidget* window)
    : View(window), controller_(controller)
{
    setObjectName(QStringLiteral("ui.transitionView"));
    setGeometry(window->rect());
    window->installEventFilter(this);
    raise();
    show();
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
        setGeometry(parentWidget()->rect());
    return false;
}

void TransitionView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void TransitionView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

// MARK: Sheets

SheetPresentationController::Detent SheetPresentationController::Detent::large()
{
    return Detent{QStringLiteral("com.apple.UIKit.large"),
                  [](const DetentResolutionContext& context) -> std::optional<double> { return context.maximumDetentValue; }};
}

SheetPresentationController::Detent SheetPresentationController::Detent::medium()
{
    return Detent{QStringLiteral("com.apple.UIKit.medium"),
                  [](const DetentResolutionContext& context) -> std::optional<double> {
                      return context.maximumDetentValue * 0.5;
                  }};
}

SheetPresentationController::Detent SheetPresentationController::Detent::custom(
    QString identifier, std::function<std::optional<double>(const DetentResolutionContext&)> resolver)
{
    return Detent{std::move(identifier), std::move(resolver)};
}

SheetPresentationController::SheetPresentationController(ViewController* presented, ViewController* presenting)
    : PresentationController(presented, presenting)
{
    detents_.push_back(Detent::large());
}

void SheetPresentationController::setDetents(std::vector<Detent> detents)
{
    detents_ = std::move(detents);
    if (detents_.empty())
        detents_.push_back(Detent::large());
}

void SheetPresentationController::setPrefersGrabberVisible(bool visible)
{
    grabberVisible_ = visible;
    if (grabber_)
        grabber_->setVisible(visible);
}

double SheetPresentationController::maximumDetentValue() const
{
    const double height = container_ ? container_->height() : 0.0;
    return std::max(0.0, height - topMargin);
}

double SheetPresentationController::resolvedHeight() const
{
    DetentResolutionContext context{maximumDetentValue(), traitCollection()};
    for (const Detent& detent : detents_) {
        if (!detent.resolver)
            continue;
        if (auto height = detent.resolver(context))
            return std::clamp(*height, 0.0, context.maximumDetentValue);
    }
    return context.maximumDetentValue;
}

QRectF SheetPresentationController::restingFrame() const
{
    if (!container_)
        return {};
    const double w = container_->width(), h = container_->height();
    const double width = w < regularWidthThreshold ? w : std::min(w, maximumWidth);
    const double height = resolvedHeight();
    return QRectF((w - width) * 0.5, h - height, width, height);
}

QRectF SheetPresentationController::frameOfPresentedViewInContainerView() const
{
    return restingFrame().translated(0, std::max(0.0, dragOffset_));
}

void SheetPresentationController::presentationTransitionWillBegin()
{
    if (!container_)
        return;
    dimming_ = new View(container_);
    dimming_->setObjectName(QStringLiteral("ui.sheet.dimming"));
    dimming_->setBackgroundColor(QColor(0, 0, 0, 51));
    dimming_->setGeometry(container_->rect());
    dimming_->setAlpha(0);
    dimming_->lower();
    dimming_->show();
    QPointer<SheetPresentationController> self = this;
    new TapGestureRecognizer(dimming_, [self](GestureRecognizer&) {
        if (self && self->presented_ && !self->presented_->isModalInPresentation() && self->presenting_) {
            self->presenting_->dismiss(true, [self] {
                if (self && self->onDidDismiss)
                    self->onDidDismiss();
            });
        }
    });
    grabber_ = new GrabberView(container_);
    grabber_->setObjectName(QStringLiteral("ui.sheet.grabber"));
    grabber_->setVisible(grabberVisible_);
    new PanGestureRecognizer(grabber_, [self](GestureRecognizer& gesture) {
        if (!self)
            return;
        auto& pan = static_cast<PanGestureRecognizer&>(gesture);
        if (gesture.state() == GestureRecognizer::State::ended)
            self->endDrag();
        else
            self->dragBy(pan.translation().y());
    });
    if (auto* coordinator = presented_ ? presented_->transitionCoordinator() : nullptr) {
        QPointer<View> dimming = dimming_;
        coordinator->animateAlongsideTransition([dimming](double t) {
            if (dimming)
                dimming->setAlpha(t);
        });
    } else {
        dimming_->setAlpha(1);
    }
}

void SheetPresentationController::presentationTransitionDidEnd(bool completed)
{
    if (!completed) {
        delete dimming_;
        delete grabber_;
        return;
    }
    if (QWidget* view = presentedView()) {
        if (auto* sheet = dynamic_cast<View*>(view)) {
            sheet->setCornerRadius(cornerRadius);
            sheet->setContinuousCorners(true);
            // The bottom edge meets the window's: only the top corners are round.
            sheet->setMaskedCorners(unsigned(Corner::topLeft) | unsigned(Corner::topRight));
        }
    }
    layoutContainer();
}

void SheetPresentationController::dismissalTransitionWillBegin()
{
    if (auto* coordinator = presented_ ? presented_->transitionCoordinator() : nullptr) {
        QPointer<View> dimming = dimming_;
        const double start = dimming_ ? dimming_->alpha() : 1.0;
        coordinator->animateAlongsideTransition([dimming, start](double t) {
            if (dimming)
                dimming->setAlpha(start * (1 - t));
        });
    }
}

void SheetPresentationController::dismissalTransitionDidEnd(bool completed)
{
    if (completed) {
        delete dimming_;
        delete grabber_;
    }
}

void SheetPresentationController::containerViewWillLayoutSubviews()
{
    if (!container_)
        return;
    if (dimming_)
        dimming_->setGeometry(container_->rect());
    PresentationController::containerViewWillLayoutSubviews();
    if (grabber_) {
        const QRectF sheet = frameOfPresentedViewInContainerView();
        setFrame(grabber_, QRectF(sheet.center().x() - 40, sheet.top(), 80, 20));
        grabber_->raise();
    }
}

std::shared_ptr<AnimatedTransitioning> SheetPresentationController::defaultAnimator(bool presenting)
{
    return std::make_shared<SheetSlideAnimator>(presenting);
}

void SheetPresentationController::animateChanges(const std::function<void()>& changes)
{
    const QRectF before = presentedView() ? frame(presentedView()) : QRectF();
    if (changes)
        changes();
    QWidget* view = presentedView();
    if (!view || !container_ || view->parentWidget() != container_)
        return;
    const QRectF after = frameOfPresentedViewInContainerView();
    QPointer<SheetPresentationController> self = this;
    ui::animate(this, "detent", Animation::spring(isReduceMotionEnabled() ? 0.0 : 0.35, 0.9, 0, "detent"),
                [self, before, after](double t) {
                    if (self && self->presentedView())
                        setFrame(self->presentedView(), lerp(before, after, t));
                },
                [self](bool finished) {
                    if (self && finished)
                        self->layoutContainer();
                });
}

void SheetPresentationController::invalidateDetents() { layoutContainer(); }

void SheetPresentationController::dragBy(double offset)
{
    dragOffset_ = std::max(0.0, offset);
    layoutContainer();
}

void SheetPresentationController::endDrag()
{
    const double height = restingFrame().height();
    const bool away = height > 0 && dragOffset_ > height / 3 && presented_ && !presented_->isModalInPresentation();
    if (away && presenting_) {
        QPointer<SheetPresentationController> self = this;
        presenting_->dismiss(true, [self] {
            if (self && self->onDidDismiss)
                self->onDidDismiss();
        });
        return;
    }
    dragOffset_ = 0;
    animateChanges({});
}

// MARK: Popovers

PopoverPresentationController::PopoverPresentationController(ViewController* presented, ViewController* presenting)
    : PresentationController(presented, presenting)
{
}

QRect PopoverPresentationController::popupGeometry() const
{
    QSizeF size = presented_ ? presented_->preferredContentSize() : QSizeF();
    if (size.isEmpty())
        size = QSizeF(320, 240);
    QRectF anchor = sourceRect_;
    QPoint origin;
    QRect available;
    if (source_) {
        if (anchor.isNull())
            anchor = QRectF(source_->rect());
        origin = source_->mapToGlobal(anchor.topLeft().toPoint());
        if (QScreen* screen = source_->screen())
            available = screen->availableGeometry();
    }
    const QRectF global(origin, anchor.size());
    const double gap = 8;
    double x = global.center().x() - size.width() / 2;
    double y = global.bottom() + gap;
    if (available.isValid()) {
        if (y + size.height() > available.bottom() && global.top() - gap - size.height() >= available.top())
            y = global.top() - gap - size.height();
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
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    popup->setObjectName(QStringLiteral("ui.popover"));
    popup->setGeometry(popupGeometry());
    new PopupWatcher(popup, this);
    return popup;
}

// MARK: Window

Window::Window(QWidget* parent) : View(parent) {}

void Window::setRootViewController(ViewController* controller)
{
    if (root_ == controller)
        return;
    if (root_) {
        if (QWidget* old = root_->viewIfLoaded())
            old->hide();
        root_->deleteLater();
    }
    root_ = controller;
    if (!controller)
        return;
    controller->setParent(this);
    addSubview(this, controller->view());
    controller->view()->lower();
    layoutSubviews();
}

void Window::layoutSubviews()
{
    if (root_ && root_->viewIfLoaded())
        root_->viewIfLoaded()->setGeometry(rect());
}

} // namespace ui
