#pragma once

#include "platform/ui/AnimatedValue.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

class SheetPresentationController;

// Told what the user does to a sheet. Held weakly by the sheet (the owner clears it
// before it goes).
class SheetPresentationControllerDelegate {
public:
    virtual ~SheetPresentationControllerDelegate() = default;
    // The user dragged the sheet to another detent.
    virtual void sheetDidChangeSelectedDetent(SheetPresentationController*) {}
    // The user tried to dismiss a sheet that is modal in presentation (a swipe or a tap
    // outside was refused).
    virtual void sheetDidAttemptToDismiss(SheetPresentationController*) {}
    // The user dismissed the sheet (a swipe or a tap outside); not called for the
    // program's dismissals.
    virtual void sheetDidDismiss(SheetPresentationController*) {}
};

// The page and form sheet: a card attached to the bottom of the window, as tall as its
// detent, over a dimmed backdrop, with an optional grabber to swipe it away. A sheet
// whose content prefers a height (its presented controller's preferredContentSize) that
// a window of fixed size cannot hold grows that window while it shows (WindowGrowth) and
// gives the window back its size once it is gone.
//
// Every sheet is set up here: configurePageSheet() (detents and the grabber) or
// configureFormSheet() (a centred card). The user's dismissals, the Escape key among
// them, all go through dismissAsUser(), which refuses while the presented controller is
// modal in presentation (what a screen sets while it saves). A sheet holds the keyboard
// while it shows (PresentationController.h), unless it rests undimmed over a screen that
// stays usable (setLargestUndimmedDetentIdentifier). Main thread only.
//
//     auto* sheet = ui::SheetPresentationController::configurePageSheet(screen, {Detent::medium(), Detent::large()});
//     presenter->present(screen, true);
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

    // Makes `controller` a page sheet resting on `detents`, with the grabber; returns its
    // sheet for the rest of the set-up.
    static SheetPresentationController* configurePageSheet(ViewController* controller, std::vector<Detent> detents);
    // Makes `controller` a form sheet, at `preferredSize` unless that is empty (the
    // content then tells its size later, through preferredContentSize).
    static SheetPresentationController* configureFormSheet(ViewController* controller, QSizeF preferredSize = {});

    const std::vector<Detent>& detents() const { return detents_; }
    void setDetents(std::vector<Detent> detents);
    bool prefersGrabberVisible() const { return grabberVisible_; }
    void setPrefersGrabberVisible(bool visible);
    bool prefersScrollingExpandsWhenScrolledToEdge() const { return expandsOnScroll_; }
    void setPrefersScrollingExpandsWhenScrolledToEdge(bool expands) { expandsOnScroll_ = expands; }

    // The detent the sheet rests on; none rests on the first available one.
    const std::optional<QString>& selectedDetentIdentifier() const { return selected_; }
    void setSelectedDetentIdentifier(std::optional<QString> identifier);
    // The tallest detent that leaves the backdrop undimmed; none dims at every detent.
    const std::optional<QString>& largestUndimmedDetentIdentifier() const { return undimmed_; }
    void setLargestUndimmedDetentIdentifier(std::optional<QString> identifier);
    SheetPresentationControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(SheetPresentationControllerDelegate* delegate) { delegate_ = delegate; }

    // Runs `changes`, then moves the sheet to its new height, animated.
    void animateChanges(const std::function<void()>& changes);
    // Asks the detents again for their heights.
    void invalidateDetents();

    // The tallest a detent may be in the current container.
    double maximumDetentValue() const;
    // The height of the sheet: the selected detent when it is available, else the first
    // available one, at most maximumDetentValue().
    double resolvedHeight() const;
    // The available detents and their heights, in list order.
    std::vector<std::pair<QString, double>> resolvedDetents() const;
    // The backdrop's dimming at the current height: 0 at or below the largest undimmed
    // detent, else 1.
    double dimmingLevel() const;

    QRectF frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;
    void containerViewWillLayoutSubviews() override;
    void preferredContentSizeDidChange(ViewController* child) override;
    std::shared_ptr<AnimatedTransitioning> defaultAnimator(bool presenting) override;

    // Drags of the grabber: the sheet follows downwards, and upwards as far as its
    // tallest detent. Releasing more than a third of its height down dismisses it (a
    // sheet that is modal in presentation tells its delegate and springs back);
    // otherwise it settles on the detent nearest the released height.
    void dragBy(double offset);
    void endDrag();
    // The user's dismissal (a swipe, a tap outside, the Escape key): refused with
    // sheetDidAttemptToDismiss while the sheet is modal in presentation; otherwise the
    // sheet is dismissed, then sheetDidDismiss and onDidDismiss are called. True when the
    // dismissal goes ahead.
    bool dismissAsUser();

    // Whether Escape closes the sheet: on unless the sheet's screen refuses it. Escape
    // without modifiers that no view inside the sheet answered is the focused screen's
    // own escape (accessibilityPerformEscape) when it has one, else dismissAsUser(); a
    // sheet that refuses Escape takes the key and does nothing. The key goes no further
    // either way.
    bool dismissesOnEscape() const { return dismissesOnEscape_; }
    void setDismissesOnEscape(bool dismisses) { dismissesOnEscape_ = dismisses; }
    bool holdsKeyboard() const override;
    bool performEscape() override;

    static constexpr double topMargin = 24;
    static constexpr double maximumWidth = 640;
    static constexpr double cornerRadius = 12;
    // The grabber's pill inside its band along the sheet's top edge; the texts of the
    // sheet's top row keep clear of its lowest point.
    static constexpr double grabberPillBottom = 10;
    static QRectF grabberPill(const QRectF& band)
    {
        return QRectF(band.center().x() - 18, band.top() + grabberPillBottom - 5, 36, 5);
    }

private:
    QRectF restingFrame() const;
    bool isFormSheet() const;
    // Asks the window for the height the content prefers, or gives it back; true when
    // the window's size changed.
    bool fitWindow();
    void releaseWindow();
    void applyDimming();
    std::vector<Detent> detents_;
    std::optional<QString> selected_;
    std::optional<QString> undimmed_;
    SheetPresentationControllerDelegate* delegate_ = nullptr;
    bool grabberVisible_ = false;
    bool expandsOnScroll_ = true;
    bool dismissesOnEscape_ = true;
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
