#pragma once
// Ready controllers that show their content as a modal card with the dimmed
// presentation: ModalViewController for an ordinary view (the themed alert uses it),
// ModalHostingController for content wrapped in a ModalCardView (background, continuous
// corners and the overlay elevation). Both are their own transitioning delegates, size
// the card to their content, report their dismissal through onDismiss (once, after the
// card has gone, however it was dismissed) and answer the accessibility escape.
// There is no swipe-down dismissal and no key command of the cards' own.

#include "YDPresentationUI/DimmingPresentationController.h"
#include "platform/ui/Color.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>

namespace YDPresentationUI {

// What the two card controllers share: the presentation, the escape and onDismiss.
class ModalCardController : public ui::ViewController, public ui::TransitioningDelegate, public ModalCardSizing {
public:
    bool dismissOnTap() const { return dismissOnTap_; }
    double animationDuration() const { return animationDuration_; }
    // Told once the card has gone; assign a handler, or bind onDismiss.publisher().
    ui::ValueOut<void> onDismiss;

    bool accessibilityPerformEscape() override;
    void viewDidDisappear(bool animated) override;

    using ViewController::presentationController;
    ui::PresentationController* presentationController(ui::ViewController* presented, ui::ViewController* presenting,
                                                       ui::ViewController* source) override;
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForPresented(ui::ViewController*,
                                                                               ui::ViewController*,
                                                                               ui::ViewController*) override;
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForDismissed(ui::ViewController*) override;

protected:
    ModalCardController(bool dismissOnTap, double animationDuration, std::function<void()> onDismiss);
    // Fills in the presentation controller made for each presentation.
    virtual void configure(DimmingPresentationController&) const {}
    // Whether the escape may dismiss at all (before the tap rules).
    virtual bool allowsEscape() const { return true; }

private:
    bool dismissOnTap_;
    double animationDuration_;
};

class ModalViewController : public ModalCardController {
public:
    ModalViewController(QWidget* contentView, bool dismissOnTap, double animationDuration, double cornerRadius,
                        std::function<void()> onDismiss);

    QWidget* contentView() const { return content_; }
    // The content view's height at `width` (its sizeThatFits).
    double preferredCardHeight(double width) override;

protected:
    void loadView() override;

private:
    QPointer<QWidget> content_;
};

// The card of a hosting controller: the content at its own height across the card's
// whole width, on a rounded background.
class ModalCardView : public ui::View {
public:
    ModalCardView(double cornerRadius, const ui::Color& backgroundColor, const std::function<QWidget*()>& content);

    QWidget* content() const { return content_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    QWidget* content_;
};

class ModalHostingController : public ModalCardController {
public:
    ModalHostingController(std::function<void()> onDismiss, const ui::Color& dimmingColor, bool dismissOnTap,
                           double animationDuration, double cornerRadius, const ui::Color& backgroundColor,
                           const std::function<QWidget*()>& content);

    ui::Color dimmingColor() const { return dimmingColor_; }
    bool allowsAccessibilityEscape = true;
    ModalCardView* rootView() const { return root_; }
    template <class T>
    T* content() const
    {
        return dynamic_cast<T*>(root_->content());
    }

    double preferredCardHeight(double width) override;

protected:
    void loadView() override;
    void configure(DimmingPresentationController& presentation) const override;
    bool allowsEscape() const override { return allowsAccessibilityEscape; }

private:
    // Keeps the preferred content size equal to the content's size.
    void updatePreferredContentSize();

    ui::Color dimmingColor_;
    double cornerRadius_;
    ModalCardView* root_;
};

} // namespace YDPresentationUI
