#include "YDPresentationUI/DimmingPresentationController.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/parts/StackView.h"

#include <QRectF>

namespace YDPresentationUI {

DimmingPresentationController::DimmingPresentationController(ui::ViewController* presented,
                                                             ui::ViewController* presenting)
    : PresentationController(presented, presenting)
{
}

DimmingPresentationController::~DimmingPresentationController()
{
    if (dimmingView_ && !dimmingView_->parentWidget())
        delete dimmingView_;
}

ui::View* DimmingPresentationController::dimmingView()
{
    if (!dimmingView_) {
        dimmingView_ = new ui::View();
        dimmingView_->setObjectName(QStringLiteral("YDPresentationUI.dimming"));
        dimmingView_->setBackgroundColor(dimmingColor);
        dimmingView_->setAlpha(0);
        if (dismissOnTap) {
            new ui::TapGestureRecognizer(dimmingView_, ui::guarded(this, [this](ui::GestureRecognizer&) {
                handleTap();
            }));
        }
    }
    return dimmingView_;
}

QRectF DimmingPresentationController::cardFrame(const QRectF& containerBounds)
{
    const double W = containerBounds.width(), H = containerBounds.height();
    const double cardWidth = std::max(0.0, std::min(maximumCardWidth, W - 2 * horizontalPadding));
    const double margin = keyboardOverlap_ > 0 ? horizontalPadding : verticalPadding;
    const double available = std::max(0.0, H - keyboardOverlap_ - 2 * margin);
    double content = available;
    if (auto* sizing = dynamic_cast<ModalCardSizing*>(presentedViewController()))
        content = sizing->preferredCardHeight(cardWidth);
    else if (QWidget* view = presentedView())
        content = ui::fittingSize(view, cardWidth).height();
    const double cardHeight = std::min(available, content);
    return QRectF((W - cardWidth) * 0.5, (H - keyboardOverlap_ - cardHeight) * 0.5, cardWidth, cardHeight);
}

QRectF DimmingPresentationController::frameOfPresentedViewInContainerView() const
{
    if (!containerView())
        return QRectF();
    return const_cast<DimmingPresentationController*>(this)->cardFrame(QRectF(containerView()->rect()));
}

void DimmingPresentationController::presentationTransitionWillBegin()
{
    QWidget* container = containerView();
    if (!container)
        return;
    ui::View* dimming = dimmingView();
    dimming->setParent(container);
    dimming->setGeometry(container->rect());
    dimming->lower();
    dimming->show();
    startObservingKeyboard();
    ui::TransitionCoordinator* coordinator =
        presentedViewController() ? presentedViewController()->transitionCoordinator() : nullptr;
    if (coordinator) {
        QPointer<ui::View> weak = dimming;
        coordinator->animateAlongsideTransition([weak](double t) {
            if (weak)
                weak->setAlpha(t);
        });
    } else {
        dimming->setAlpha(1);
    }
}

void DimmingPresentationController::presentationTransitionDidEnd(bool completed)
{
    if (!completed) {
        removeDimmingView();
        stopObservingKeyboard();
        return;
    }
    if (!presentedViewController())
        return;
    QWidget* view = presentedViewController()->view();
    if (auto* modal = dynamic_cast<ui::View*>(view))
        modal->setAccessibilityViewIsModal(true);
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, view);
}

void DimmingPresentationController::dismissalTransitionWillBegin()
{
    ui::TransitionCoordinator* coordinator =
        presentedViewController() ? presentedViewController()->transitionCoordinator() : nullptr;
    if (!coordinator || !dimmingView_)
        return;
    QPointer<ui::View> weak = dimmingView_;
    const double start = dimmingView_->alpha();
    coordinator->animateAlongsideTransition([weak, start](double t) {
        if (weak)
            weak->setAlpha(start * (1 - t));
    });
}

void DimmingPresentationController::dismissalTransitionDidEnd(bool completed)
{
    if (!completed)
        return;
    removeDimmingView();
    stopObservingKeyboard();
    if (ui::ViewController* presented = presentedViewController()) {
        if (auto* modal = dynamic_cast<ui::View*>(presented->viewIfLoaded()))
            modal->setAccessibilityViewIsModal(false);
    }
    ui::ViewController* presenting = presentingViewController();
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged,
                                      presenting ? presenting->viewIfLoaded() : nullptr);
}

void DimmingPresentationController::containerViewWillLayoutSubviews()
{
    QWidget* container = containerView();
    if (dimmingView_)
        dimmingView_->setGeometry(container ? container->rect() : QRect());
    if (QWidget* view = presentedView(); view && container && view->parentWidget() == container)
        ui::setFrame(view, frameOfPresentedViewInContainerView());
}

void DimmingPresentationController::handleTap()
{
    ui::ViewController* presented = presentedViewController();
    if (!dismissOnTap || !presented || presented->isModalInPresentation())
        return;
    presented->dismiss(true);
}

void DimmingPresentationController::removeDimmingView()
{
    if (dimmingView_) {
        dimmingView_->hide();
        dimmingView_->setParent(nullptr);
    }
}

void DimmingPresentationController::startObservingKeyboard()
{
    keyboardObservation_.cancelAll();
    keyboardObservation_.bind(ui::keyboardWillChangeFrameNotifications(),
                              [this](const QVariantMap& userInfo) { keyboardWillChangeFrame(userInfo); });
}

void DimmingPresentationController::stopObservingKeyboard() { keyboardObservation_.cancelAll(); }

void DimmingPresentationController::keyboardWillChangeFrame(const QVariantMap& userInfo)
{
    ui::ViewController* presented = presentedViewController();
    QWidget* container = containerView();
    if (!presented || presented->isBeingDismissed() || !container || !container->window()
        || !container->window()->isVisible())
        return;
    const QVariant end = userInfo.value(ui::keyboardFrameEndUserInfoKey);
    if (end.typeId() != QMetaType::QRectF && end.typeId() != QMetaType::QRect)
        return;
    const QRectF keyboard = end.toRectF();
    double overlap = 0;
    // A keyboard that has gone away reports an empty frame.
    if (!keyboard.isEmpty()) {
        const QPointF top = container->mapFromGlobal(keyboard.topLeft());
        overlap = std::max(0.0, double(container->height()) - top.y());
    }
    if (overlap == keyboardOverlap_)
        return;
    keyboardOverlap_ = overlap;
    const QVariant durationValue = userInfo.value(ui::keyboardAnimationDurationUserInfoKey);
    const bool isNumber = durationValue.typeId() == QMetaType::Double || durationValue.typeId() == QMetaType::Int
        || durationValue.typeId() == QMetaType::Float || durationValue.typeId() == QMetaType::LongLong;
    double duration = isNumber ? durationValue.toDouble() : 0.25;
    if (ui::isReduceMotionEnabled())
        duration = 0;
    QWidget* view = presentedView();
    const QRectF before = view ? ui::frame(view) : QRectF();
    if (auto* layout = dynamic_cast<ui::View*>(container)) {
        layout->setNeedsLayout();
        layout->layoutIfNeeded();
    }
    if (!view)
        return;
    const QRectF after = ui::frame(view);
    ui::Animation animation;
    animation.duration = duration;
    animation.curve = ui::TimingCurve::easeInOut();
    animation.label = QStringLiteral("keyboard");
    cardMotion_.start(before, after, animation);
}

void FadeTransitionAnimator::animateTransition(ui::TransitionContext* context)
{
    ui::ViewController* controller =
        context->viewController(isPresenting ? ui::TransitionContextKey::to : ui::TransitionContextKey::from);
    QWidget* view = controller ? controller->view() : nullptr;
    if (!view) {
        context->completeTransition(false);
        return;
    }
    const bool reduceMotion = ui::isReduceMotionEnabled();
    if (isPresenting) {
        ui::addSubview(context->containerView(), view);
        ui::setFrame(view, context->finalFrame(controller));
        ui::setWidgetAlpha(view, 0);
        ui::setTransformScale(view, reduceMotion ? 1.0 : 0.95);
    }
    const double fromAlpha = ui::widgetAlpha(view), toAlpha = isPresenting ? 1.0 : 0.0;
    const double fromScale = ui::transformScale(view), toScale = isPresenting || reduceMotion ? 1.0 : 0.95;
    QPointer<QWidget> weak = view;
    const bool presenting = isPresenting;
    ui::animate(view, "fade", ui::Animation::spring(duration, 0.9, 0.1, QStringLiteral("fade")),
                [weak, fromAlpha, toAlpha, fromScale, toScale](double t) {
                    if (!weak)
                        return;
                    ui::setWidgetAlpha(weak, ui::lerp(fromAlpha, toAlpha, std::clamp(t, 0.0, 1.0)));
                    ui::setTransformScale(weak, ui::lerp(fromScale, toScale, t));
                },
                [weak, presenting, context](bool) {
                    if (!context->transitionWasCancelled()) {
                        if (!presenting && weak) {
                            weak->hide();
                            weak->setParent(nullptr);
                        }
                        context->completeTransition(true);
                        return;
                    }
                    if (weak) {
                        ui::setWidgetAlpha(weak, 1);
                        ui::setTransformScale(weak, 1);
                    }
                    context->completeTransition(false);
                });
}

} // namespace YDPresentationUI
