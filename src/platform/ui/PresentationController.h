#pragma once

#include "platform/ui/Traits.h"
#include "platform/ui/ViewController.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>

class QKeyEvent;

namespace ui {

// Places and decorates a presented view for one presentation.
//
// While it shows, a presentation inside its window holds the keyboard: presenting moves
// the focus into the presented view (where the screen has not put it already), Tab and
// Shift+Tab go round the controls inside it, focus that lands behind it is brought back,
// keys sent to what lies behind go nowhere, and the window's shortcuts on unmodified
// keys (Space for Play/Pause) do not fire. A key nothing inside answered comes to the
// presentation: Escape is the user's cancel (performEscape), Return the default action
// (performReturn); every other key stops there. When the presentation ends, the focus
// goes back where it was. Popovers and sheets that leave what is behind them usable
// (holdsKeyboard() false) take no part.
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

    // Whether this presentation holds the keyboard while it shows (see above): true for
    // presentations inside the presenting window.
    virtual bool holdsKeyboard() const;
    // Escape that no view inside answered: the escape of the focused view's screen (a
    // view that answers accessibilityPerformEscape, or its controller), then the presented
    // controller's. True when something took it; the key goes no further either way.
    virtual bool performEscape();
    // Return that no view inside answered: the presented controller's default action.
    virtual bool performReturn();
    // Whether a Return that `view` passes on takes a default action now: `view` lies in a
    // presentation holding the keyboard, in a screen whose default button shows enabled.
    // A view that would otherwise take Return for itself (a list choosing its item)
    // leaves it to that button then.
    static bool defaultActionAwaits(const QWidget* view);
    // Whether the presentation holds the keyboard now.
    bool isHoldingKeyboard() const { return holdingKeyboard_; }
    // A key no view inside the presented view answered (it came up to the container);
    // true when the presentation took it, which it does with every key while it holds the
    // keyboard.
    bool keyReachedContainer(QKeyEvent* event);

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

private:
    friend class KeyboardHolds;
    // Called by the presenting machinery: once the presented view is in the container,
    // and when the presentation ends (or never began).
    void takeKeyboard();
    void releaseKeyboard();
    // Puts the focus back on the view inside that had it last, else the presented view.
    void focusInside();
    bool holdingKeyboard_ = false;
    // Where the focus was before the presentation took it.
    QPointer<QWidget> focusBefore_;
    QPointer<QWidget> lastFocusInside_;
};

// The presentation that holds the keyboard of `window` now (the topmost one), or null.
PresentationController* keyboardHolder(const QWidget* window);

// The fade in and out that full-screen presentations use.
std::shared_ptr<AnimatedTransitioning> makeCrossDissolveTransition(bool presenting);

} // namespace ui
