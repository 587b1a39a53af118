#pragma once
// View controllers and presentation inside the window.
//
// A ViewController owns one view, made on first use by loadView(). It presents another
// controller modally: the presented view goes into a container view laid over the
// whole window (or, for a popover, into a Qt::Popup window of its own), placed and
// decorated by a PresentationController and brought in and out by an
// AnimatedTransitioning animator. A controller with the custom style gets both from
// its TransitioningDelegate; the others use the built-in ones: full screen, the page
// sheet (a card fitted to the bottom of the window with detents and a grabber) and the
// popover. The presented controller belongs to its presenter while it is shown and is
// deleted on a later turn once dismissed. Main thread only.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/Traits.h"
#include "platform/ui/View.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class ViewController;
class PresentationController;
class SheetPresentationController;
class PopoverPresentationController;

enum class TransitionContextKey { from, to };

// What an animator is handed for one transition.
class TransitionContext {
public:
    virtual ~TransitionContext() = default;
    virtual QWidget* containerView() const = 0;
    virtual ViewController* viewController(TransitionContextKey key) const = 0;
    virtual QRectF finalFrame(ViewController* controller) const = 0;
    virtual bool isAnimated() const = 0;
    virtual bool transitionWasCancelled() const = 0;
    // Ends the transition: true when the controller now is (or is no longer) shown.
    virtual void completeTransition(bool didComplete) = 0;
};

class AnimatedTransitioning {
public:
    virtual ~AnimatedTransitioning() = default;
    virtual double transitionDuration(TransitionContext* context) const = 0;
    virtual void animateTransition(TransitionContext* context) = 0;
};

class TransitioningDelegate {
public:
    virtual ~TransitioningDelegate() = default;
    // A new presentation controller for one presentation (the presentation owns it).
    virtual PresentationController* presentationController(ViewController* presented, ViewController* presenting,
                                                           ViewController* source);
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(ViewController* presented,
                                                                                   ViewController* presenting,
                                                                                   ViewController* source);
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(ViewController* dismissed);
};

// Runs work alongside a running transition.
class TransitionCoordinator {
public:
    virtual ~TransitionCoordinator() = default;
    // `animation` gets the transition's progress (0 to 1); when the transition was
    // cancelled it gets 0 again at the end. `completion` gets whether it was cancelled.
    virtual void animateAlongsideTransition(std::function<void(double)> animation,
                                            std::function<void(bool cancelled)> completion = {})
        = 0;
};

enum class ModalPresentationStyle { automatic, fullScreen, overFullScreen, pageSheet, formSheet, custom, popover };

struct NavigationItem {
    QString title;
    bool hidesBackButton = false;
    // Replaces the bar's back button when set.
    std::shared_ptr<BarButtonItem> leftBarButtonItem;
    // Right to left from the bar's trailing edge.
    std::vector<std::shared_ptr<BarButtonItem>> rightBarButtonItems;
};

class ViewController : public QObject {
public:
    ViewController();
    ~ViewController() override;

    // MARK: View
    QWidget* view();
    QWidget* viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    // The controller whose view `widget` is, if any.
    static ViewController* owning(const QWidget* widget);

    // MARK: Presentation
    ModalPresentationStyle modalPresentationStyle() const { return style_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { style_ = style; }
    TransitioningDelegate* transitioningDelegate() const { return delegate_; }
    void setTransitioningDelegate(TransitioningDelegate* delegate) { delegate_ = delegate; }

    // Presents `controller` (it becomes this controller's child until dismissed).
    // Ignored, with a warning, while this controller already presents one.
    void present(ViewController* controller, bool animated, std::function<void()> completion = {});
    // Dismisses the controller this one presents, or, without one, this controller
    // itself from its presenter.
    void dismiss(bool animated, std::function<void()> completion = {});

    ViewController* presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }
    // This controller's presentation controller (made on first use, so it can be
    // configured before the presentation begins).
    PresentationController* presentationController();
    SheetPresentationController* sheetPresentationController();
    PopoverPresentationController* popoverPresentationController();
    // The coordinator of the transition running on this controller, else null.
    TransitionCoordinator* transitionCoordinator() const;

    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingFromParent() const { return movingFromParent_; }
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }

    // The size the content would like (a popover's or form sheet's card; a sheet a
    // fixed window grows for). A change is told to this controller's presentation and to
    // its parent.
    QSizeF preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(const QSizeF& size);

    UserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(UserInterfaceStyle style);
    TraitCollection traitCollection() const;

    // Subscribes `handler` to `publisher` for as long as this controller lives (see
    // SubscriptionBag); the bag takes tokens made elsewhere too.
    template <class T, class Handler>
    void bind(const runtime::Publisher<T>& publisher, Handler&& handler)
    {
        subscriptions_.bind(publisher, std::forward<Handler>(handler));
    }
    SubscriptionBag& subscriptions() { return subscriptions_; }

    // The escape gesture of assistive technologies; false when not handled.
    virtual bool accessibilityPerformEscape() { return false; }
    // Return pressed in this presented screen where no view inside took it: the screen's
    // default action (an alert's default button); false when it has none. By default it
    // presses the default button while that is shown and enabled, else asks the child
    // screens that show (a navigation stack's top screen, a card's content).
    virtual bool performDefaultAction();
    // The screen's primary button, which Return presses (see performDefaultAction) and
    // which shows that it is the default (Control::setDefaultButton); null for none.
    void setDefaultButton(Control* button);
    Control* defaultButton() const { return defaultButton_; }

    // MARK: Containment
    ViewController* parentViewController() const { return parentController_; }
    const std::vector<ViewController*>& childViewControllers() const { return children_; }
    void addChildViewController(ViewController* child);
    void removeFromParentViewController();

    // A child's preferred content size changed; a container that is sized after its
    // children answers (the navigation stack takes its top screen's).
    virtual void childPreferredContentSizeDidChange(ViewController*) {}

    // Set by containers while they take a child away.
    void setMovingFromParent(bool moving) { movingFromParent_ = moving; }

    NavigationItem& navigationItem() { return navigationItem_; }
    const NavigationItem& navigationItem() const { return navigationItem_; }

    // MARK: Appearance, for subclasses
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}

protected:
    // Makes the view; the default is an empty ui::View. Set it with setView().
    virtual void loadView();
    virtual void viewDidLoad() {}
    void setView(QWidget* view);

private:
    friend class PresentationController;
    struct Transition;
    void finishPresentation(bool completed, bool animated, const std::function<void()>& completion);
    void finishDismissal(ViewController* dismissed, bool completed, bool animated,
                         const std::function<void()>& completion);

    QPointer<QWidget> view_;
    QPointer<Control> defaultButton_;
    bool loadingView_ = false;
    ModalPresentationStyle style_ = ModalPresentationStyle::automatic;
    TransitioningDelegate* delegate_ = nullptr;
    QPointer<ViewController> presented_;
    QPointer<ViewController> presenting_;
    QPointer<PresentationController> presentation_;
    std::shared_ptr<Transition> transition_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingFromParent_ = false;
    bool modalInPresentation_ = false;
    QSizeF preferredContentSize_;
    UserInterfaceStyle overrideStyle_ = UserInterfaceStyle::unspecified;
    QPointer<ViewController> parentController_;
    std::vector<ViewController*> children_;
    NavigationItem navigationItem_;
    SubscriptionBag subscriptions_;
};

} // namespace ui
