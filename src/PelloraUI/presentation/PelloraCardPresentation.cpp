#include "PelloraUI/presentation/PelloraCardPresentation.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/tokens/PelloraPalette.h"

namespace PelloraUI {

// MARK: Card presentation

void PelloraCardPresentation::prepare(ui::ViewController* viewController)
{
    viewController->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    viewController->setTransitioningDelegate(this);
}

ui::PresentationController* PelloraCardPresentation::presentationController(ui::ViewController* presented,
                                                                            ui::ViewController* presenting,
                                                                            ui::ViewController*)
{
    return new CardPresentationController(presented, presenting, cornerRadius_);
}

std::shared_ptr<ui::AnimatedTransitioning>
PelloraCardPresentation::animationControllerForPresented(ui::ViewController*, ui::ViewController*, ui::ViewController*)
{
    return std::make_shared<CardSlide>(true);
}

std::shared_ptr<ui::AnimatedTransitioning> PelloraCardPresentation::animationControllerForDismissed(ui::ViewController*)
{
    return std::make_shared<CardSlide>(false);
}

CardPresentationController::CardPresentationController(ui::ViewController* presented, ui::ViewController* presenting,
                                                       double cornerRadius)
    : ui::PresentationController(presented, presenting), cornerRadius_(cornerRadius), dim_(new ui::View())
{
    dim_->setObjectName(QStringLiteral("pellora.card.dim"));
}

QRectF CardPresentationController::frameOfPresentedViewInContainerView() const
{
    QWidget* container = containerView();
    if (!container)
        return {};
    const double top = topSafeAreaInset();
    return QRectF(0, top, container->width(), container->height() - top);
}

void CardPresentationController::presentationTransitionWillBegin()
{
    QWidget* container = containerView();
    if (!container)
        return;
    dim_->setBackgroundColor(ui::Color::rgba(0, 0, 0, PelloraCardPresentation::dimAlpha));
    dim_->setParent(container);
    dim_->setGeometry(container->rect());
    dim_->lower();
    dim_->show();
    dim_->setAlpha(0);
    if (auto* card = dynamic_cast<ui::View*>(presentedView())) {
        card->setCornerRadius(cornerRadius_);
        card->setContinuousCorners(true);
        card->setMaskedCorners(unsigned(ui::Corner::topLeft) | unsigned(ui::Corner::topRight));
        card->setAccessibilityViewIsModal(true);
    }
    if (ui::TransitionCoordinator* coordinator = presentedViewController()->transitionCoordinator()) {
        QPointer<ui::View> dim = dim_;
        coordinator->animateAlongsideTransition([dim](double t) {
            if (dim)
                dim->setAlpha(t);
        });
    } else {
        dim_->setAlpha(1);
    }
}

void CardPresentationController::dismissalTransitionWillBegin()
{
    ui::TransitionCoordinator* coordinator =
        presentedViewController() ? presentedViewController()->transitionCoordinator() : nullptr;
    if (!coordinator)
        return;
    QPointer<ui::View> dim = dim_;
    coordinator->animateAlongsideTransition([dim](double t) {
        if (dim)
            dim->setAlpha(1 - t);
    });
}

void CardPresentationController::containerViewWillLayoutSubviews()
{
    ui::PresentationController::containerViewWillLayoutSubviews();
    if (QWidget* container = containerView(); container && dim_)
        dim_->setGeometry(container->rect());
    if (QWidget* view = presentedView())
        ui::setFrame(view, frameOfPresentedViewInContainerView());
}

double CardSlide::transitionDuration(ui::TransitionContext*) const
{
    return rises_ ? PelloraCardPresentation::riseSeconds : PelloraCardPresentation::fallSeconds;
}

void CardSlide::animateTransition(ui::TransitionContext* context)
{
    ui::ViewController* moving = context->viewController(rises_ ? ui::TransitionContextKey::to : ui::TransitionContextKey::from);
    QWidget* view = moving ? moving->view() : nullptr;
    if (!view) {
        context->completeTransition(false);
        return;
    }
    QWidget* container = context->containerView();
    const QRectF final = context->finalFrame(moving);
    const double height = container ? container->height() : 0;
    const bool reduced = ui::isReduceMotionEnabled();
    auto* card = dynamic_cast<ui::View*>(view);
    if (rises_) {
        ui::setFrame(view, final);
        ui::addSubview(container, view);
        if (reduced && card)
            card->setAlpha(0);
        else if (!reduced)
            ui::setFrame(view, final.translated(0, height));
    }
    QPointer<QWidget> weak = view;
    const QRectF resting = ui::frame(view);
    auto complete = [context](bool) { context->completeTransition(!context->transitionWasCancelled()); };
    if (reduced) {
        const double from = card ? card->alpha() : 1;
        const double to = rises_ ? 1 : 0;
        ui::animate(view, "card", ui::Animation::easeOut(PelloraCardPresentation::reducedMotionSeconds, QStringLiteral("card.fade")),
                    [weak, from, to](double t) {
                        if (auto* v = dynamic_cast<ui::View*>(weak.data()))
                            v->setAlpha(ui::lerp(from, to, t));
                    },
                    complete);
        return;
    }
    const QRectF target = rises_ ? final : resting.translated(0, height);
    const ui::Animation animation =
        rises_ ? ui::Animation::spring(PelloraCardPresentation::riseSeconds, PelloraCardPresentation::riseDamping, 0,
                                       QStringLiteral("card.rise"))
               : ui::Animation::spring(PelloraCardPresentation::fallSeconds, PelloraCardPresentation::fallDamping, 0,
                                       QStringLiteral("card.fall"));
    ui::animate(view, "card", animation,
                [weak, resting, target](double t) {
                    if (weak)
                        ui::setFrame(weak, ui::lerp(resting, target, t));
                },
                complete);
}

// MARK: Dialog style

PelloraDialogStyle::PelloraDialogStyle(ComponentTheme theme) : theme_(std::move(theme)) {}

std::function<ui::Color(const YDDesignSystem::ColorTokens&)> PelloraDialogStyle::alertBackgroundColor() const
{
    return [](const YDDesignSystem::ColorTokens& tokens) { return PelloraColors::dialog(tokens); };
}

QWidget* PelloraDialogStyle::makeLabel(const QString& text, YDPresentationUI::YDDialogText kind) const
{
    using Kind = YDPresentationUI::YDDialogText;
    PelloraType::Style style = PelloraType::Style::body;
    ColorKey color(&ColorTokens::textPrimary);
    switch (kind) {
    case Kind::alertTitle:
        style = PelloraType::Style::headline;
        break;
    case Kind::alertMessage:
        color = ColorKey(&ColorTokens::textSecondary);
        break;
    case Kind::sheetTitle:
        style = PelloraType::Style::name;
        break;
    case Kind::sheetSubtitle:
        style = PelloraType::Style::footnote;
        color = ColorKey(&ColorTokens::textSecondary);
        break;
    case Kind::sheetAction:
        break;
    case Kind::sheetDestructiveAction:
        color = ColorKey(&ColorTokens::destructive);
        break;
    }
    auto* label = new PelloraLabel(theme_, style, color);
    label->setText(text);
    return label;
}

ui::Control* PelloraDialogStyle::makeButton(const QString& title, YDPresentationUI::YDAlert::Role role,
                                            const QString& accessibilityIdentifier) const
{
    using Role = YDPresentationUI::YDAlert::Role;
    PelloraButton::Treatment treatment = PelloraButton::Treatment::secondary;
    if (role == Role::primary)
        treatment = PelloraButton::Treatment::primary;
    else if (role == Role::destructive)
        treatment = PelloraButton::Treatment::destructive;
    auto* button = new PelloraButton(theme_, title, std::nullopt, treatment, PelloraButton::Size::regular, [] {});
    button->setAccessibilityIdentifier(accessibilityIdentifier);
    return button;
}

YDPresentationUI::YDDialogTextField PelloraDialogStyle::makeTextField(const QString& placeholder) const
{
    auto* field = new PelloraTextField(theme_, PelloraTextField::Kind::dialog(), placeholder);
    return {field, field->field()};
}

} // namespace PelloraUI
