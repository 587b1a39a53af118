#pragma once
// Two pieces that decide how things are presented modally.
//
// PelloraCardPresentation presents a view controller as a card that rises from the
// bottom over a screen dimmed to 40 % black and covers everything below the top safe
// area, with rounded top corners; the card is a modal accessibility view and goes only
// through its own controls. It is the controller's transitioning delegate: keep it alive
// while the card is up.
//
// PelloraDialogStyle is the kit's look for the design system's shared dialogs: a 14-point
// card in "pellora.dialog", the kit's labels, buttons and dialog field.
//
//     PelloraCardPresentation card(24);
//     card.prepare(controller);
//     presenter->present(controller, true);
//     presenter->present(PelloraDialogStyle(theme).controller(alert), true);

#include "PelloraUI/tokens/PelloraTheming.h"
#include "YDPresentationUI/YDAlert.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace PelloraUI {

class PelloraCardPresentation : public ui::TransitioningDelegate {
public:
    explicit PelloraCardPresentation(double cornerRadius) : cornerRadius_(cornerRadius) {}

    double cornerRadius() const { return cornerRadius_; }
    // Makes the controller's presentation custom, through this object.
    void prepare(ui::ViewController* viewController);

    ui::PresentationController* presentationController(ui::ViewController* presented, ui::ViewController* presenting,
                                                       ui::ViewController* source) override;
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForPresented(ui::ViewController* presented,
                                                                               ui::ViewController* presenting,
                                                                               ui::ViewController* source) override;
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForDismissed(ui::ViewController* dismissed) override;

    static constexpr double dimAlpha = 0.4;
    static constexpr double riseSeconds = 0.45;
    static constexpr double fallSeconds = 0.3;
    static constexpr double riseDamping = 0.9;
    static constexpr double fallDamping = 1.0;
    static constexpr double reducedMotionSeconds = 0.2;

private:
    double cornerRadius_;
};

// The card's presentation: the presented view from the top safe area to the bottom, the
// dim view behind everything.
class CardPresentationController : public ui::PresentationController {
public:
    CardPresentationController(ui::ViewController* presented, ui::ViewController* presenting, double cornerRadius);

    ui::View* dim() const { return dim_; }
    double topSafeAreaInset() const { return 0; }

    QRectF frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;
    void containerViewWillLayoutSubviews() override;

private:
    double cornerRadius_;
    QPointer<ui::View> dim_;
};

// The card's slide: up with a 0.9 spring in 0.45 s, down with a 1.0 spring in 0.3 s; a
// 0.2 s fade in place under Reduce Motion.
class CardSlide : public ui::AnimatedTransitioning {
public:
    explicit CardSlide(bool rises) : rises_(rises) {}
    bool rises() const { return rises_; }
    double transitionDuration(ui::TransitionContext* context) const override;
    void animateTransition(ui::TransitionContext* context) override;

private:
    bool rises_;
};

class PelloraDialogStyle : public YDPresentationUI::YDDialogStyle {
public:
    explicit PelloraDialogStyle(ComponentTheme theme);

    YDDesignSystem::ComponentTheme theme() const override { return theme_; }
    double alertCornerRadius() const override { return alertCornerRadius_; }
    // The card's colour is the kit colour "pellora.dialog" (alertBackgroundColor()); this
    // field is what stands for it among the standard tokens.
    YDDesignSystem::ColorTokens::KeyPath alertBackground() const override { return &ColorTokens::surfaceBg; }
    std::function<ui::Color(const YDDesignSystem::ColorTokens&)> alertBackgroundColor() const override;
    QWidget* makeLabel(const QString& text, YDPresentationUI::YDDialogText kind) const override;
    ui::Control* makeButton(const QString& title, YDPresentationUI::YDAlert::Role role,
                            const QString& accessibilityIdentifier) const override;
    YDPresentationUI::YDDialogTextField makeTextField(const QString& placeholder) const override;

    static constexpr double defaultCornerRadius = 14;

private:
    ComponentTheme theme_;
    double alertCornerRadius_ = defaultCornerRadius;
};

} // namespace PelloraUI
