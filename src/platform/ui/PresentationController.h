#pragma once

#include "platform/ui/Traits.h"
#include "platform/ui/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>

namespace ui {

// Places and decorates a presented view for one presentation.
class PresentationController : public QObject {
public:
    PresentationController(ViewController* presented, ViewController* presenting);
    ~PresentationController() override;

    ViewController* presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }
    // The view the presented view lives in during the presentation; null before.
    QWidget* containerView() const { return container_; }
    QWidget* presentedView() const;

    virtual QRectF frameOfPresentedViewInContainerView() const;
    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool) {}
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool) {}
    // Around each layout pass of the container; the default places the presented view
    // at frameOfPresentedViewInContainerView().
    virtual void containerViewWillLayoutSubviews();
    virtual void containerViewDidLayoutSubviews() {}
    virtual void preferredContentSizeDidChange(ViewController* child);
    // The animator used when the transitioning delegate gives none.
    virtual std::shared_ptr<AnimatedTransitioning> defaultAnimator(bool presenting);

    TraitCollection traitCollection() const;

    // Called when the presentation ended without the program asking (a swipe, a tap
    // outside a popover).
    std::function<void()> onDidDismiss;

protected:
    friend class ViewController;
    // Makes the container; the default lays a transparent view over `window`.
    virtual QWidget* makeContainerView(QWidget* window);
    void layoutContainer();

    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
    QPointer<QWidget> container_;
};

// The fade in and out that full-screen presentations use.
std::shared_ptr<AnimatedTransitioning> makeCrossDissolveTransition(bool presenting);

} // namespace ui
