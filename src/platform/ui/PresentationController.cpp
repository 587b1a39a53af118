#include "platform/ui/PresentationController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/TransitionView.h"

namespace ui {

namespace {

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

} // namespace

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

std::shared_ptr<AnimatedTransitioning> makeCrossDissolveTransition(bool presenting)
{
    return std::make_shared<CrossDissolveAnimator>(presenting);
}

} // namespace ui
