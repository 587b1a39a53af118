#pragma once
// A navigation stack: a bar on top (ui::NavigationBar) with the top controller's title,
// its left and right items and, below the first level, a back button; the top
// controller's view under it. Pushes and pops slide (at once without animation or under
// Reduce Motion); a delegate hears before and after each screen shows. The pop gesture
// goes back by a drag from the left edge or a horizontal two-finger trackpad swipe
// towards the right; it asks its delegate whether it may begin (by default: a back
// button shows and no transition runs). A controller hides the back button through its
// navigation item, or its content does by marking a view with
// setNavigationBarBackButtonHidden(). Main thread.
//
//     auto* stack = new ui::NavigationController(root);
//     stack->pushViewController(detail, true);

#include "platform/ui/AnimatedValue.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/controls/NavigationBar.h"

namespace ui {

// Marks `view` (content inside a pushed controller) as hiding the bar's back button.
void setNavigationBarBackButtonHidden(QWidget* view, bool hidden);
bool navigationBarBackButtonHidden(const QWidget* view);

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShow(NavigationController& navigation, ViewController* shown, bool animated) = 0;
    virtual void navigationControllerDidShow(NavigationController& navigation, ViewController* shown, bool animated) = 0;
};

// The stack's pop gesture: a drag that starts within 20 points of the left edge and
// moves right, or a horizontal trackpad swipe to the right of at least 80 points.
class PopGestureRecognizer : public GestureRecognizer {
public:
    PopGestureRecognizer(NavigationController* navigation, QWidget* view);

    GestureRecognizerDelegate* delegate() const { return delegate_; }
    void setDelegate(GestureRecognizerDelegate* delegate) { delegate_ = delegate; }

    static constexpr double edgeWidth = 20;
    static constexpr double swipeDistance = 80;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayBegin();
    void finish(bool pops);
    NavigationController* navigation_;
    GestureRecognizerDelegate* delegate_ = nullptr;
    bool tracking_ = false;
    QPointF start_;
    double swiped_ = 0;
    bool swipeDone_ = false;
};

class NavigationController : public ViewController {
public:
    explicit NavigationController(ViewController* root = nullptr);

    const std::vector<ViewController*>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    void pushViewController(ViewController* controller, bool animated);
    ViewController* popViewController(bool animated);
    // Pops every screen above the root.
    void popToRootViewController(bool animated);
    // Replaces the stack (the last one shows); screens no longer in it are deleted.
    void setViewControllers(std::vector<ViewController*> controllers, bool animated);
    // Screens that draw a bar of their own hide the stack's.
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden);

    NavigationControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(NavigationControllerDelegate* delegate) { delegate_ = delegate; }
    NavigationBar* navigationBar();
    PopGestureRecognizer* interactivePopGestureRecognizer();
    // A push or pop is under way.
    bool isInTransition() const { return transition_.isRunning() || inTransition_; }

    // Whether the bar shows a back button for the top controller now.
    bool isBackButtonShown() const;
    BarItemButton* backButton() { return navigationBar()->backButton(); }
    // Re-reads the top controller's navigation item (after it changed it).
    void updateNavigationBar();

    static constexpr double barHeight = NavigationBar::rowHeight;
    static constexpr double transitionDuration = 0.35;

    // The top screen's first scroll view (a direct subview of its view) whose offset
    // decides whether the bar shows its scroll-edge look; null when it has none.
    QWidget* observedScrollView() const { return observedScroll_; }

    // Escape on a pushed screen goes back one, as its back button does, where the button
    // shows (a sheet holding the stack stays); on the first screen, or with the button
    // hidden, it is left to what holds the stack. A push or pop under way takes it.
    bool accessibilityPerformEscape() override;

    // The top screen's preferred content size, taller by the bar, becomes the stack's
    // (a sheet showing the stack is sized after it).
    void childPreferredContentSizeDidChange(ViewController* child) override;

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observeScrollEdge();
    // Whether the focus is the stack's to move when its top changes: it is on nothing, on
    // a view that goes, inside the stack or on a view around it (a root that holds the
    // window's keys), and no presentation over the stack holds the keyboard.
    bool holdsFocus() const;
    // `bringFocus`: the focus goes to the first control of the new top (TabOrder.h).
    void show(ViewController* leaving, bool forward, bool animated, bool bringFocus);
    void layoutContent();
    bool barHidden_ = false;

    std::vector<ViewController*> stack_;
    NavigationControllerDelegate* delegate_ = nullptr;
    QPointer<NavigationBar> bar_;
    QPointer<View> content_;
    QPointer<PopGestureRecognizer> pop_;
    QPointer<ViewController> leaving_;
    QPointer<QWidget> observedScroll_;
    bool forward_ = true;
    bool inTransition_ = false;
    std::vector<std::function<void()>> transitionDone_;
    // 0 when the transition starts, 1 when the new screen is in place.
    AnimatedValue<double> transition_{1.0, [this] { layoutContent(); }};
};

} // namespace ui
