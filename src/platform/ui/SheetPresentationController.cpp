#include "platform/ui/SheetPresentationController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Gestures.h"

#include <QPainter>
#include <algorithm>

namespace ui {

namespace {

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

} // namespace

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
    detentMotion_.start(before, frameOfPresentedViewInContainerView(),
                        Animation::spring(isReduceMotionEnabled() ? 0.0 : 0.35, 0.9, 0, QStringLiteral("detent")),
                        [this](bool finished) {
                            if (finished)
                                layoutContainer();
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

} // namespace ui
