#pragma once

#include "platform/ui/AnimatedValue.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

// The page and form sheet: a card attached to the bottom of the window, as tall as its
// detent, over a dimmed backdrop, with an optional grabber to swipe it away.
class SheetPresentationController : public PresentationController {
public:
    struct DetentResolutionContext {
        double maximumDetentValue = 0;
        TraitCollection containerTraitCollection;
    };
    struct Detent {
        QString identifier;
        // The height for a context; none means "not available".
        std::function<std::optional<double>(const DetentResolutionContext&)> resolver;
        static Detent large();
        static Detent medium();
        static Detent custom(QString identifier,
                             std::function<std::optional<double>(const DetentResolutionContext&)> resolver);
    };

    SheetPresentationController(ViewController* presented, ViewController* presenting);

    const std::vector<Detent>& detents() const { return detents_; }
    void setDetents(std::vector<Detent> detents);
    bool prefersGrabberVisible() const { return grabberVisible_; }
    void setPrefersGrabberVisible(bool visible);
    bool prefersScrollingExpandsWhenScrolledToEdge() const { return expandsOnScroll_; }
    void setPrefersScrollingExpandsWhenScrolledToEdge(bool expands) { expandsOnScroll_ = expands; }

    // Runs `changes`, then moves the sheet to its new height, animated.
    void animateChanges(const std::function<void()>& changes);
    // Asks the detents again for their heights.
    void invalidateDetents();

    // The tallest a detent may be in the current container.
    double maximumDetentValue() const;
    // The height of the sheet: its first available detent, at most maximumDetentValue().
    double resolvedHeight() const;

    QRectF frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;
    void containerViewWillLayoutSubviews() override;
    std::shared_ptr<AnimatedTransitioning> defaultAnimator(bool presenting) override;

    // Drags of the grabber: the sheet follows downwards; releasing past a third of its
    // height dismisses it, otherwise it springs back.
    void dragBy(double offset);
    void endDrag();

    static constexpr double topMargin = 24;
    static constexpr double maximumWidth = 640;
    static constexpr double cornerRadius = 12;

private:
    QRectF restingFrame() const;
    std::vector<Detent> detents_;
    bool grabberVisible_ = false;
    bool expandsOnScroll_ = true;
    double dragOffset_ = 0;
    QPointer<View> dimming_;
    QPointer<View> grabber_;
    // The sheet moving to a new height.
    AnimatedValue<QRectF> detentMotion_{QRectF(), [this] {
                                            if (QWidget* view = presentedView())
                                                setFrame(view, detentMotion_.value());
                                        }};
};

} // namespace ui
