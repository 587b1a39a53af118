/*
 * Presents a controller's view either as a sheet rising from the bottom edge, with heights chosen
 * from a list of detents, or as a centred card. Detents resolve to heights against the container,
 * restingFrame turns the chosen height into a frame, and dragOffset_ shifts that frame while the
 * grabber is dragged. State changes take effect through layoutContainer, or through animateChanges
 * when the sheet should move there. A tap on the dimming view, a long drag down and Escape all end
 * in dismissAsUser. While presented, the sheet can also hold its window at a height that fits the
 * content, and gives that hold back afterwards.
 */
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Window.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/WindowGrowth.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Slides the sheet up from the bottom edge and back down.
class SheetSlideAnimator : public AnimatedTransitioning {
public:
    explicit SheetSlideAnimator(bool presenting) : presenting_(presenting) {}

    double transitionDuration(TransitionContext*) const override { return isReduceMotionEnabled() ? 0.0 : 0.35; }

    void animateTransition(TransitionContext* context) override
    {
        ViewController* controller =
            context->viewController(presenting_ ? TransitionContextKey::to : TransitionContextKey::from);
        QWidget* view = controller ? controller->view() : nullptr;
        QWidget* container = context->containerView();
        // The transition must be completed even when there is nothing to slide, or whoever started
        // it would wait for its end.
        if (!view || !container) {
            context->completeTransition(false);
            return;
        }
        const QRectF shown = presenting_ ? context->finalFrame(controller) : frame(view);
        // Shifts the frame until its top meets the container's bottom edge: with a container 800
        // high and a top at 300, it moves down by 500.
        const QRectF hidden = shown.translated(0, container->height() - shown.top());
        // The view is placed out of sight before the animation starts, so that it does not appear
        // at its resting place first.
        if (presenting_) {
            addSubview(container, view);
            setFrame(view, hidden);
        }
        const QRectF from = presenting_ ? hidden : shown, to = presenting_ ? shown : hidden;
        QPointer<QWidget> target = view;
        QPointer<QWidget> within = container;
        QPointer<ViewController> moved = controller;
        const bool presenting = presenting_;
        ui::animate(view, "transition",
                    Animation::spring(transitionDuration(context), 0.9, 0, QStringLiteral("sheet")),
                    [target, within, moved, context, presenting, from, to](double t) {
                        // The view may be destroyed while it slides, so each step checks the
                        // guarded pointer before setting a frame.
                        if (!target)
                            return;
                        // The content may grow the window as it comes in: aim at where the
                        // sheet rests now, from below the window's bottom edge now.
                        if (presenting && within && moved) {
                            const QRectF now = context->finalFrame(moved);
                            setFrame(target, lerp(now.translated(0, within->height() - now.top()), now, t));
                            return;
                        }
                        setFrame(target, lerp(from, to, t));
                    },
                    [context](bool) { context->completeTransition(true); });
    }

private:
    bool presenting_;
};

// The sheet's grabber: a short pill centred at the top of the sheet.
class GrabberView : public View {
public:
    using View::View;

protected:
    void draw(QPainter& painter) override
    {
        const QRectF pill = SheetPresentationController::grabberPill(QRectF(rect()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(SystemColor::systemGray().withAlphaComponent(0.6).qColor(traitCollection()));
        painter.drawRoundedRect(pill, 2.5, 2.5);
    }
};

} // namespace

SheetPresentationController::Detent SheetPresentationController::Detent::large()
{
    return Detent{QStringLiteral("com.apple.UIKit.large"),
                  [](const DetentResolutionContext& context) -> std::optional<double> { return context.maximumDetentValue; }};
}

SheetPresentationController::Detent SheetPresentationController::Detent::medium()
{
    return Detent{QStringLiteral("com.apple.UIKit.medium"),
                  [](const DetentResolutionContext& context) -> std::optional<double> {
                      return context.maximumDetentValue * 0.5;
                  }};
}

// The resolver may return no value to leave its detent out for the current container. A value it
// does return is clamped by resolvedDetents to between 0 and the maximum.
SheetPresentationController::Detent SheetPresentationController::Detent::custom(
    QString identifier, std::function<std::optional<double>(const DetentResolutionContext&)> resolver)
{
    return Detent{std::move(identifier), std::move(resolver)};
}

SheetPresentationController::SheetPresentationController(ViewController* presented, ViewController* presenting)
    : PresentationController(presented, presenting)
{
    detents_.push_back(Detent::large());
}

SheetPresentationController* SheetPresentationController::configurePageSheet(ViewController* controller,
                                                                            std::vector<Detent> detents)
{
    controller->setModalPresentationStyle(ModalPresentationStyle::pageSheet);
    SheetPresentationController* sheet = controller->sheetPresentationController();
    sheet->setDetents(std::move(detents));
    sheet->setPrefersGrabberVisible(true);
    return sheet;
}

SheetPresentationController* SheetPresentationController::configureFormSheet(ViewController* controller,
                                                                            QSizeF preferredSize)
{
    controller->setModalPresentationStyle(ModalPresentationStyle::formSheet);
    // An empty size leaves the controller's own preferred size alone. If that is empty too,
    // isFormSheet is false and the sheet is laid out from its detents like a page sheet.
    if (!preferredSize.isEmpty())
        controller->setPreferredContentSize(preferredSize);
    return controller->sheetPresentationController();
}

void SheetPresentationController::setDetents(std::vector<Detent> detents)
{
    detents_ = std::move(detents);
    // The list is kept non-empty, so there is a detent to fall back on. A selected identifier that
    // the new list lacks is not cleared; resolvedHeight then uses the first detent.
    if (detents_.empty())
        detents_.push_back(Detent::large());
}

void SheetPresentationController::setPrefersGrabberVisible(bool visible)
{
    grabberVisible_ = visible;
    if (grabber_)
        grabber_->setVisible(visible);
}

double SheetPresentationController::maximumDetentValue() const
{
    const double height = container_ ? container_->height() : 0.0;
    return std::max(0.0, height - topMargin);
}

std::vector<std::pair<QString, double>> SheetPresentationController::resolvedDetents() const
{
    // Resolvers run on each call and nothing is cached, so the heights follow the container's
    // current size. The order of detents_ is kept, because the first resolved one is the default
    // height.
    DetentResolutionContext context{maximumDetentValue(), traitCollection()};
    std::vector<std::pair<QString, double>> heights;
    for (const Detent& detent : detents_) {
        if (!detent.resolver)
            continue;
        if (auto height = detent.resolver(context))
            heights.emplace_back(detent.identifier, std::clamp(*height, 0.0, context.maximumDetentValue));
    }
    return heights;
}

double SheetPresentationController::resolvedHeight() const
{
    // The selected detent wins if it still resolves, then the first that resolves, and the full
    // height when none does.
    const auto heights = resolvedDetents();
    if (heights.empty())
        return maximumDetentValue();
    if (selected_) {
        for (const auto& [identifier, height] : heights)
            if (identifier == *selected_)
                return height;
    }
    return heights.front().second;
}

void SheetPresentationController::setSelectedDetentIdentifier(std::optional<QString> identifier)
{
    selected_ = std::move(identifier);
    layoutContainer();
}

void SheetPresentationController::setLargestUndimmedDetentIdentifier(std::optional<QString> identifier)
{
    undimmed_ = std::move(identifier);
    applyDimming();
}

// Full dimming is the answer unless an undimmed detent is set and resolves. With that detent at
// 400 and the sheet resting there, a drag 20 up gives 420 > 400.5 and dims, while a drag 50 down
// counts as 0 and stays clear. The half point absorbs rounding.
double SheetPresentationController::dimmingLevel() const
{
    if (!undimmed_ || isFormSheet())
        return 1;
    std::optional<double> undimmedHeight;
    for (const auto& [identifier, height] : resolvedDetents())
        if (identifier == *undimmed_)
            undimmedHeight = height;
    if (!undimmedHeight)
        return 1;
    // A drag up past the undimmed height dims as the sheet rises.
    return resolvedHeight() - std::min(0.0, dragOffset_) > *undimmedHeight + 0.5 ? 1.0 : 0.0;
}

void SheetPresentationController::applyDimming()
{
    // During a transition the fade that runs alongside it owns the alpha; setting it here as well
    // would make the dimming jump.
    if (dimming_ && !(presented_ && presented_->transitionCoordinator()))
        dimming_->setAlpha(dimmingLevel());
}

bool SheetPresentationController::isFormSheet() const
{
    return presented_ && presented_->modalPresentationStyle() == ModalPresentationStyle::formSheet
           && !presented_->preferredContentSize().isEmpty();
}

QRectF SheetPresentationController::restingFrame() const
{
    // The drag is left out on purpose, since dragBy and endDrag measure against this frame. A card
    // of 500 by 400 in a container of 1000 by 800 lands at (250, 200); other sheets stand on the
    // bottom edge, at full width below regularWidthThreshold and centred with at most maximumWidth
    // from there on.
    if (!container_)
        return {};
    const double w = container_->width(), h = container_->height();
    if (isFormSheet()) {
        // A form sheet is a centred card of the size its content prefers.
        const QSizeF preferred = presented_->preferredContentSize();
        const double width = std::min(preferred.width(), w), height = std::min(preferred.height(), h - 2 * topMargin);
        return QRectF((w - width) * 0.5, (h - height) * 0.5, width, std::max(0.0, height));
    }
    const double width = w < regularWidthThreshold ? w : std::min(w, maximumWidth);
    const double height = resolvedHeight();
    return QRectF((w - width) * 0.5, h - height, width, height);
}

QRectF SheetPresentationController::frameOfPresentedViewInContainerView() const
{
    QRectF frame = restingFrame();
    // Dragged down, the sheet keeps its height and slides past the bottom edge.
    if (dragOffset_ >= 0)
        return frame.translated(0, dragOffset_);
    // Dragged up: the sheet grows from its top edge, its bottom stays at the window's.
    frame.setTop(frame.top() + dragOffset_);
    return frame;
}

bool SheetPresentationController::fitWindow()
{
    QWidget* window = container_ ? container_->window() : nullptr;
    const double content = presented_ ? presented_->preferredContentSize().height() : 0;
    // The window keeps its height until the sheet has slid out.
    if (presented_ && presented_->isBeingDismissed())
        return false;
    // Without a separate window to grow or a preferred height to fit, an earlier hold must not
    // outlive its reason.
    if (!window || window == container_ || content <= 0) {
        releaseWindow();
        return false;
    }
    const QSize before = window->size();
    const double margins = isFormSheet() ? 2 * topMargin : topMargin;
    // The window's bars above the presentations (its menus, its tool bar) come on top.
    const int bars = window->height() - presentationArea(window).height();
    // The height is rounded up so that a fraction of a point is not cut off. In a window 900 high
    // whose presentation area is 840, the bars add 60 to the content and margins.
    WindowGrowth::of(window)->hold(this, int(std::ceil(content + margins)) + bars);
    if (window->size() == before)
        return false;
    // The container follows the window's resize event, which may come later.
    container_->setGeometry(presentationArea(window));
    return true;
}

void SheetPresentationController::releaseWindow()
{
    QWidget* window = container_ ? container_->window() : nullptr;
    if (WindowGrowth* growth = window ? WindowGrowth::existing(window) : nullptr) {
        growth->release(this);
        // The container is fitted at once, as in fitWindow, rather than left at the old height
        // until a resize event arrives.
        if (container_ && container_->geometry() != presentationArea(window))
            container_->setGeometry(presentationArea(window));
    }
}

void SheetPresentationController::preferredContentSizeDidChange(ViewController*)
{
    const bool resized = fitWindow();
    // Only a card takes its frame from the preferred size. Any other sheet gets its height from
    // the detents, so it needs a new layout only if the container changed.
    if (!isFormSheet()) {
        if (resized)
            layoutContainer();
        return;
    }
    // A card that grows takes its size at once: its content is already laid out for the
    // new size, and a frame still growing towards it would show that content cut off.
    // Shrinking leaves nothing cut off, so it moves.
    QWidget* view = presentedView();
    const QRectF target = frameOfPresentedViewInContainerView();
    if (view && container_ && view->parentWidget() == container_
        && (target.height() > frame(view).height() + 0.5 || target.width() > frame(view).width() + 0.5)) {
        // The motion's value is set to the target too, so that it does not keep a frame from an
        // earlier animation.
        detentMotion_.set(target);
        layoutContainer();
        return;
    }
    animateChanges({});
}

void SheetPresentationController::presentationTransitionWillBegin()
{
    if (!container_)
        return;
    // Growing the window comes first, so that the dimming view below gets the container's final
    // rect.
    fitWindow();
    dimming_ = new View(container_);
    dimming_->setObjectName(QStringLiteral("ui.sheet.dimming"));
    dimming_->setBackgroundColor(QColor(0, 0, 0, 51));
    dimming_->setGeometry(container_->rect());
    dimming_->setAlpha(0);
    dimming_->lower();
    dimming_->show();
    new TapGestureRecognizer(dimming_, ui::guarded(this, [this](GestureRecognizer&) {
        dismissAsUser();
    }));
    grabber_ = new GrabberView(container_);
    grabber_->setObjectName(QStringLiteral("ui.sheet.grabber"));
    grabber_->setVisible(grabberVisible_);
    new PanGestureRecognizer(grabber_, ui::guarded(this, [this](GestureRecognizer& gesture) {
        auto& pan = static_cast<PanGestureRecognizer&>(gesture);
        if (gesture.state() == GestureRecognizer::State::ended)
            endDrag();
        else
            dragBy(pan.translation().y());
    }));
    if (auto* coordinator = presented_ ? presented_->transitionCoordinator() : nullptr) {
        QPointer<View> dimming = dimming_;
        // The level is read once at the start and the fade runs towards it, so a sheet opening at
        // its undimmed detent stays clear throughout.
        const double level = dimmingLevel();
        coordinator->animateAlongsideTransition([dimming, level](double t) {
            if (dimming)
                dimming->setAlpha(t * level);
        });
    } else {
        dimming_->setAlpha(dimmingLevel());
    }
}

void SheetPresentationController::presentationTransitionDidEnd(bool completed)
{
    // A presentation that did not complete leaves nothing behind: both helper views go and the
    // window loses its hold.
    if (!completed) {
        delete dimming_;
        delete grabber_;
        releaseWindow();
        return;
    }
    if (QWidget* view = presentedView()) {
        if (auto* sheet = dynamic_cast<View*>(view)) {
            sheet->setCornerRadius(cornerRadius);
            sheet->setContinuousCorners(true);
            // The bottom edge meets the window's: only the top corners are round.
            sheet->setMaskedCorners(unsigned(Corner::topLeft) | unsigned(Corner::topRight));
        }
    }
    layoutContainer();
}

void SheetPresentationController::dismissalTransitionWillBegin()
{
    if (auto* coordinator = presented_ ? presented_->transitionCoordinator() : nullptr) {
        QPointer<View> dimming = dimming_;
        // The fade starts from the present alpha, so a sheet that was not dimmed does not flash
        // dark on its way out.
        const double start = dimming_ ? dimming_->alpha() : 1.0;
        coordinator->animateAlongsideTransition([dimming, start](double t) {
            if (dimming)
                dimming->setAlpha(start * (1 - t));
        });
    }
}

void SheetPresentationController::dismissalTransitionDidEnd(bool completed)
{
    // Later: the dismissal may come from a tap whose gesture is still being handled.
    if (completed) {
        // The window shrinks only now, since fitWindow keeps its height during the slide. A
        // dismissal that did not complete keeps the hold, the dimming and the grabber, because the
        // sheet is still there.
        releaseWindow();
        if (dimming_)
            dimming_->deleteLater();
        if (grabber_)
            grabber_->deleteLater();
    }
}

void SheetPresentationController::containerViewWillLayoutSubviews()
{
    if (!container_)
        return;
    if (dimming_)
        dimming_->setGeometry(container_->rect());
    PresentationController::containerViewWillLayoutSubviews();
    if (grabber_) {
        // The grabber takes drags in an area of 80 by 20 centred on the sheet's top edge, wider
        // than the pill it draws. It follows the dragged frame and is raised so that the sheet
        // does not cover it.
        const QRectF sheet = frameOfPresentedViewInContainerView();
        setFrame(grabber_, QRectF(sheet.center().x() - 40, sheet.top(), 80, 20));
        grabber_->raise();
    }
    applyDimming();
}

std::shared_ptr<AnimatedTransitioning> SheetPresentationController::defaultAnimator(bool presenting)
{
    return std::make_shared<SheetSlideAnimator>(presenting);
}

void SheetPresentationController::animateChanges(const std::function<void()>& changes)
{
    // The frame is read before the changes run, because a change such as
    // setSelectedDetentIdentifier lays the sheet out at once. The motion then leads from the old
    // frame to the new one, and a final layout puts the grabber and dimming in step with it.
    const QRectF before = presentedView() ? frame(presentedView()) : QRectF();
    if (changes)
        changes();
    QWidget* view = presentedView();
    if (!view || !container_ || view->parentWidget() != container_)
        return;
    detentMotion_.start(before, frameOfPresentedViewInContainerView(),
                        Animation::spring(isReduceMotionEnabled() ? 0.0 : 0.35, 0.9, 0, QStringLiteral("detent")),
                        [this](bool finished) {
                            if (finished)
                                layoutContainer();
                        });
}

void SheetPresentationController::invalidateDetents() { layoutContainer(); }

void SheetPresentationController::dragBy(double offset)
{
    if (isFormSheet())
        return;
    // The offset is the whole distance dragged and replaces the last one. With detents of 400 and
    // 800 and the sheet resting at 400, a drag of -500 is held at -400; resting at 800, it cannot
    // rise at all. Downwards there is no limit.
    double tallest = 0;
    for (const auto& [identifier, height] : resolvedDetents())
        tallest = std::max(tallest, height);
    // Upwards only as far as the tallest detent.
    dragOffset_ = std::max(offset, -std::max(0.0, tallest - restingFrame().height()));
    layoutContainer();
}

// Returns true only when a dismissal has started. A sheet that is modal in presentation stays and
// tells its delegate of the attempt instead.
bool SheetPresentationController::dismissAsUser()
{
    if (!presented_ || !presenting_ || presented_->isBeingDismissed())
        return false;
    if (presented_->isModalInPresentation()) {
        if (delegate_)
            delegate_->sheetDidAttemptToDismiss(this);
        return false;
    }
    presenting_->dismiss(true, [this, alive = ui::watch(this)] {
        if (alive && delegate_)
            delegate_->sheetDidDismiss(this);
        // Checked a second time because the delegate's handler may have destroyed this controller.
        if (alive && onDidDismiss)
            onDidDismiss();
    });
    return true;
}

bool SheetPresentationController::holdsKeyboard() const
{
    // Setting an undimmed detent is enough to give up the keyboard, whatever detent the sheet
    // rests at.
    return PresentationController::holdsKeyboard() && !undimmed_;
}

bool SheetPresentationController::performEscape()
{
    if (!dismissesOnEscape_)
        return false;
    // The base class has the first chance to handle Escape. The result is false for a sheet that
    // refuses to go, although its delegate has been told.
    return PresentationController::performEscape() || dismissAsUser();
}

void SheetPresentationController::endDrag()
{
    const double height = restingFrame().height();
    // A sheet 600 high goes when released more than 200 below its resting place. The return keeps
    // dragOffset_, so it slides out from where it was let go.
    if (height > 0 && dragOffset_ > height / 3 && presented_) {
        if (!presented_->isModalInPresentation() && presenting_) {
            dismissAsUser();
            return;
        }
        if (presented_->isModalInPresentation() && delegate_)
            delegate_->sheetDidAttemptToDismiss(this);
    }
    // Settle on the detent nearest the released height.
    const double released = height - dragOffset_;
    std::optional<std::pair<QString, double>> nearest;
    // Resting at 400 and dragged up by 250, the sheet is released at 650; a detent at 800 is 150
    // away and one at 400 is 250 away, so 800 wins. On a tie the detent listed first is kept.
    for (const auto& detent : resolvedDetents())
        if (!nearest || std::abs(detent.second - released) < std::abs(nearest->second - released))
            nearest = detent;
    const QRectF before = presentedView() ? frame(presentedView()) : QRectF();
    dragOffset_ = 0;
    const bool changed = nearest && std::abs(nearest->second - height) > 0.5;
    if (changed)
        selected_ = nearest->first;
    if (QWidget* view = presentedView()) {
        // animateChanges starts from the view's current frame, so the view has to stand where it
        // was released, not at the new resting place.
        setFrame(view, before);
        animateChanges({});
    }
    applyDimming();
    // The delegate is told last, when the selection and the drag offset are already settled, and
    // only if the height differs by more than half a point.
    if (changed && delegate_)
        delegate_->sheetDidChangeSelectedDetent(this);
}

} // namespace ui
