/*
 * Animates a widget's frame between a source view's rectangle and the full container. `prepare`
 * makes the transition object the controller's delegate, and that object hands out one animator
 * for presenting and another for dismissing. Both ask `sourceView` for the widget when the
 * animation begins, so a dismissal aims at the page shown by then.
 */
#include "Pellora/versions/PreviewZoomTransition.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Traits.h"

#include <QPointer>

namespace Pellora {

namespace {

class ZoomAnimator final : public ui::AnimatedTransitioning {
public:
    ZoomAnimator(bool presenting, std::function<QWidget*()> sourceView)
        : presenting_(presenting), sourceView_(std::move(sourceView))
    {
    }

    double transitionDuration(ui::TransitionContext*) const override
    {
        // Zero sends `animateTransition` down the path that finishes at once.
        return ui::isReduceMotionEnabled() ? 0.0 : PreviewZoomTransition::seconds;
    }

    void animateTransition(ui::TransitionContext* context) override
    {
        ui::ViewController* controller =
            context->viewController(presenting_ ? ui::TransitionContextKey::to : ui::TransitionContextKey::from);
        QWidget* view = controller ? controller->view() : nullptr;
        QWidget* container = context->containerView();
        if (!view || !container) {
            context->completeTransition(false);
            return;
        }
        // An empty final frame falls back to the container's whole area.
        const QRectF full = context->finalFrame(controller).isEmpty() ? QRectF(container->rect()) : context->finalFrame(controller);
        if (presenting_) {
            ui::addSubview(container, view);
            ui::setFrame(view, full);
        }
        // The source's frame in the container, when the presenting screen shows one.
        QWidget* source = sourceView_ ? sourceView_() : nullptr;
        const double duration = transitionDuration(context);
        // When presenting, the view already has its full frame here, so completing is enough; when
        // dismissing it must be hidden first.
        if (!source || !source->isVisible() || duration <= 0 || !context->isAnimated()) {
            if (!presenting_)
                view->hide();
            context->completeTransition(true);
            return;
        }
        // Both origins are mapped to the container's window and subtracted: a source at (120, 300)
        // and a container at (20, 40) give a tile at (100, 260). `mapTo` needs an ancestor, so the
        // source must sit in that same window.
        const QRectF tile(source->mapTo(container->window(), QPointF(0, 0)) - container->mapTo(container->window(), QPointF(0, 0)),
                          QSizeF(source->size()));
        // A dismissal starts from the view's present geometry, not from `full`, so a preview that
        // has been moved shrinks from where it stands.
        const QRectF from = presenting_ ? tile : QRectF(view->geometry());
        const QRectF to = presenting_ ? full : tile;
        // The view may be destroyed while the animation runs; the guarded pointer then turns the
        // remaining steps into no-ops.
        QPointer<QWidget> target = view;
        ui::setFrame(view, from);
        ui::animate(view, "zoom", ui::Animation::easeOut(duration, QStringLiteral("zoom")),
                    [target, from, to](double t) {
                        if (target)
                            ui::setFrame(target, QRectF(ui::lerp(from.topLeft(), to.topLeft(), t),
                                                        QSizeF(ui::lerp(from.width(), to.width(), t),
                                                               ui::lerp(from.height(), to.height(), t))));
                    },
                    [context, target, presenting = presenting_](bool) {
                        // The view is hidden before completion is reported, and completion is
                        // reported even when the view is already gone.
                        if (!presenting && target)
                            target->hide();
                        context->completeTransition(true);
                    });
    }

private:
    bool presenting_;
    std::function<QWidget*()> sourceView_;
};

} // namespace

void PreviewZoomTransition::prepare(ui::ViewController* controller)
{
    controller->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    controller->setTransitioningDelegate(this);
}

std::shared_ptr<ui::AnimatedTransitioning>
PreviewZoomTransition::animationControllerForPresented(ui::ViewController*, ui::ViewController*, ui::ViewController*)
{
    return std::make_shared<ZoomAnimator>(true, sourceView_);
}

std::shared_ptr<ui::AnimatedTransitioning> PreviewZoomTransition::animationControllerForDismissed(ui::ViewController*)
{
    return std::make_shared<ZoomAnimator>(false, sourceView_);
}

} // namespace Pellora
