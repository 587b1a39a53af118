#pragma once
// The presentation of the design system's modal cards: a card of limited width centred
// over a dimmed backdrop, as tall as its content and never taller than the window
// allows, lifted above the keyboard while one is up, optionally dismissed by a tap on
// the backdrop, and faded and scaled in and out (FadeTransitionAnimator).

#include "platform/ui/AnimatedValue.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/SubscriptionBag.h"
#include "platform/ui/ViewController.h"

#include <QVariantMap>
#include <optional>

namespace YDPresentationUI {

// Implemented by presented controllers that know how tall their card must be.
class ModalCardSizing {
public:
    virtual ~ModalCardSizing() = default;
    virtual double preferredCardHeight(double width) = 0;
};

class DimmingPresentationController : public ui::PresentationController {
public:
    DimmingPresentationController(ui::ViewController* presented, ui::ViewController* presenting);
    ~DimmingPresentationController() override;

    // Set by the creator before the presentation begins.
    ui::Color dimmingColor = ui::Color::rgba(0, 0, 0, 0.6);
    bool dismissOnTap = false;
    double horizontalPadding = 20;
    double verticalPadding = 60;
    double maximumCardWidth = 366;

    // How far the keyboard reaches into the container; 0 while none overlaps.
    double keyboardOverlap() const { return keyboardOverlap_; }
    bool isObservingKeyboard() const { return !keyboardObservation_.isEmpty(); }
    // The backdrop, made on first use (the beginning of the presentation).
    ui::View* dimmingView();

    // The card's frame for container bounds of that size (origin ignored).
    QRectF cardFrame(const QRectF& containerBounds);

    QRectF frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;
    void containerViewWillLayoutSubviews() override;

    // A keyboard-will-change-frame notification's user info.
    void keyboardWillChangeFrame(const QVariantMap& userInfo);
    // A tap on the backdrop.
    void handleTap();

private:
    void startObservingKeyboard();
    void stopObservingKeyboard();
    void removeDimmingView();

    double keyboardOverlap_ = 0;
    QPointer<ui::View> dimmingView_;
    ui::SubscriptionBag keyboardObservation_;
    // The card moving clear of the keyboard.
    ui::AnimatedValue<QRectF> cardMotion_{QRectF(), [this] {
                                              if (QWidget* view = presentedView())
                                                  ui::setFrame(view, cardMotion_.value());
                                          }};
};

// Fades and scales the presented view in (alpha 0 to 1, scale 0.95 to 1) or out, with
// a spring; without scaling under Reduce Motion. Duration 0 completes at once.
class FadeTransitionAnimator : public ui::AnimatedTransitioning {
public:
    FadeTransitionAnimator(bool isPresenting, double duration) : isPresenting(isPresenting), duration(duration) {}

    const bool isPresenting;
    const double duration;

    double transitionDuration(ui::TransitionContext*) const override { return duration; }
    void animateTransition(ui::TransitionContext* context) override;
};

} // namespace YDPresentationUI
