#include "platform/ui/PresentationController.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Control.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/TransitionView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

namespace {

// Fades the presented view in and out (full-screen presentations).
class CrossDissolveAnimator : public AnimatedTransitioning {
public:
    explicit CrossDissolveAnimator(bool presenting) : presenting_(presenting) {}

    double transitionDuration(TransitionContext*) const override { return isReduceMotionEnabled() ? 0.0 : 0.25; }

    void animateTransition(TransitionContext* context) override
    {
        ViewController* controller =
            context->viewController(presenting_ ? TransitionContextKey::to : TransitionContextKey::from);
        QWidget* view = controller ? controller->view() : nullptr;
        if (!view) {
            context->completeTransition(false);
            return;
        }
        auto* fading = dynamic_cast<View*>(view);
        if (presenting_) {
            addSubview(context->containerView(), view);
            setFrame(view, context->finalFrame(controller));
            if (fading)
                fading->setAlpha(0);
        }
        const double from = presenting_ ? 0.0 : 1.0, to = presenting_ ? 1.0 : 0.0;
        QPointer<View> target = fading;
        ui::animate(view, "transition", Animation::easeOut(transitionDuration(context), QStringLiteral("transition")),
                    [target, from, to](double t) {
                        if (target)
                            target->setAlpha(lerp(from, to, t));
                    },
                    [context](bool) { context->completeTransition(true); });
    }

private:
    bool presenting_;
};

} // namespace

namespace {

bool isInside(const QWidget* container, const QWidget* widget)
{
    return container && widget && (widget == container || container->isAncestorOf(widget));
}

// The window's menu bar stays usable over what is presented (TransitionView).
bool isInMenuBar(const QWidget* widget)
{
    for (const QWidget* each = widget; each; each = each->parentWidget())
        if (qobject_cast<const QMenuBar*>(each))
            return true;
    return false;
}

// A key that no window shortcut may take while a presentation holds the keyboard: one
// without Ctrl, Alt or Meta (the menus' Ctrl shortcuts, ⌘ on a Mac, still work) other
// than a function key (F10 still opens the menu bar, which stays usable).
bool isUnmodified(const QKeyEvent* key)
{
    const bool functionKey = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
    return !functionKey && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

// Every presentation that holds the keyboard, oldest first, and the one application
// filter and focus watch that keep keys and focus inside the topmost of each window.
// Both are live only while some presentation holds the keyboard.
class KeyboardHolds final : public QObject {
public:
    static KeyboardHolds& shared()
    {
        static auto* holds = new KeyboardHolds();
        return *holds;
    }

    void add(PresentationController* holder)
    {
        std::erase_if(holders_, [holder](const auto& each) { return !each || each == holder; });
        holders_.emplace_back(holder);
        if (!focusWatch_ && qApp) {
            qApp->installEventFilter(this);
            focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                                  [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
        }
    }

    void remove(PresentationController* holder)
    {
        std::erase_if(holders_, [holder](const auto& each) { return !each || each == holder; });
        if (holders_.empty() && focusWatch_ && qApp) {
            qApp->removeEventFilter(this);
            disconnect(focusWatch_);
            focusWatch_ = {};
        }
    }

    PresentationController* holderOf(const QWidget* window) const
    {
        if (!window)
            return nullptr;
        for (auto each = holders_.rbegin(); each != holders_.rend(); ++each)
            if (*each && (*each)->container_ && (*each)->container_->window() == window)
                return *each;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        QWidget* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        PresentationController* holder = widget ? holderOf(widget->window()) : nullptr;
        if (!holder || isInMenuBar(widget))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (isInside(holder->container_, widget)) {
            // The key goes to the focused view inside rather than to a window shortcut.
            if (type == QEvent::ShortcutOverride && isUnmodified(key)) {
                event->accept();
                return true;
            }
            return false;
        }
        // A key for what lies behind the presentation: it goes nowhere, and the focus
        // comes back inside. The menus' modified shortcuts still work.
        if (type == QEvent::ShortcutOverride) {
            if (!isUnmodified(key))
                return false;
            event->accept();
            return true;
        }
        QPointer<PresentationController> kept = holder;
        holder->focusInside();
        if (type == QEvent::KeyPress && kept)
            kept->keyReachedContainer(key);
        event->accept();
        return true;
    }

private:
    KeyboardHolds() = default;

    void focusChanged(QWidget* old, QWidget* now)
    {
        if (!now) {
            focusLost(old);
            return;
        }
        PresentationController* holder = holderOf(now->window());
        if (!holder)
            return;
        if (isInside(holder->container_, now)) {
            holder->lastFocusInside_ = now;
        } else if (!isInMenuBar(now)) {
            // Kept for a presentation arriving over the holder: its view may ask for the
            // focus as it shows, before it takes the keyboard.
            turnedAway_ = now;
            holder->focusInside();
        }
    }

    // A focused view inside that goes out of the window (a panel's row hidden and put aside
    // in a window of its own) leaves the window with no focus, and the next key would only
    // bring it back inside. A turn later, once a view in its place has had the chance to
    // take it, the focus comes back inside by itself. A view that stays and lets the focus
    // go (a field whose Return ends its editing) is left without it.
    void focusLost(QWidget* old)
    {
        QWidget* window = old ? old->window() : nullptr;
        PresentationController* holder = holderOf(window);
        if (!holder || !isInside(holder->container_, old) || window->focusWidget() || !focusIsGoing(old))
            return;
        QTimer::singleShot(0, this, [this, kept = QPointer<PresentationController>(holder),
                                     window = QPointer<QWidget>(window)] {
            if (kept && window && !window->focusWidget() && kept->isHoldingKeyboard() && holderOf(window) == kept)
                kept->focusInside();
        });
    }

public:
    // The view whose focus the holder last took back, once: a presentation taking the
    // keyboard gives it the focus when it is one of its own.
    QWidget* takeTurnedAway() { return std::exchange(turnedAway_, nullptr).data(); }

private:
    std::vector<QPointer<PresentationController>> holders_;
    QPointer<QWidget> turnedAway_;
    QMetaObject::Connection focusWatch_;
};

PresentationController* keyboardHolder(const QWidget* window)
{
    return KeyboardHolds::shared().holderOf(window ? window->window() : nullptr);
}

PresentationController::PresentationController(ViewController* presented, ViewController* presenting)
    : presented_(presented), presenting_(presenting)
{
}

PresentationController::~PresentationController() { releaseKeyboard(); }

bool PresentationController::holdsKeyboard() const { return container_ && !container_->isWindow(); }

void PresentationController::takeKeyboard()
{
    QWidget* view = presentedView();
    if (holdingKeyboard_ || !view || !holdsKeyboard() || !isInside(container_, view))
        return;
    holdingKeyboard_ = true;
    QWidget* asked = KeyboardHolds::shared().takeTurnedAway();
    KeyboardHolds::shared().add(this);
    // A screen that put the focus on one of its own views keeps it there, also when the
    // presentation below took it back as this one arrived (an alert's field over a sheet).
    if (!isInside(container_, container_->window()->focusWidget())) {
        if (asked && isInside(view, asked) && asked->isVisible() && asked->isEnabled())
            lastFocusInside_ = asked;
        focusInside();
    }
}

void PresentationController::focusInside()
{
    QWidget* view = presentedView();
    if (!holdingKeyboard_ || !view)
        return;
    QWidget* target = lastFocusInside_ && isInside(view, lastFocusInside_) && lastFocusInside_->isVisible()
                              && lastFocusInside_->isEnabled()
                          ? lastFocusInside_.data()
                          : view;
    lastFocusInside_ = target;
    target->setFocus(Qt::OtherFocusReason);
}

void PresentationController::releaseKeyboard()
{
    if (!holdingKeyboard_)
        return;
    holdingKeyboard_ = false;
    KeyboardHolds::shared().remove(this);
    QWidget* window = container_ ? container_->window() : nullptr;
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (focus && !isInside(container_, focus))
        return;
    // Back where the focus was, unless that has gone or lies under another presentation
    // that still holds the keyboard.
    PresentationController* below = KeyboardHolds::shared().holderOf(window);
    QWidget* before = focusBefore_;
    if (before && before->window() == window && before->isVisible() && before->isEnabled()
        && !isInside(container_, before) && (!below || isInside(below->container_, before))) {
        before->setFocus(Qt::PopupFocusReason);
    } else if (below) {
        below->focusInside();
    } else {
        // The control that opened it has gone (the screen behind moved on meanwhile): the
        // focus goes to the first control of what shows there now (the presenting screen,
        // or the stack around it when it was pushed away), else nowhere.
        QWidget* shown = nullptr;
        for (ViewController* each = presenting_; each && !shown; each = each->parentViewController())
            if (QWidget* view = each->viewIfLoaded(); view && view->isVisible())
                shown = view;
        if (!focusFirstControl(shown) && focus)
            focus->clearFocus();
    }
}

bool PresentationController::performEscape()
{
    QWidget* view = presentedView();
    QWidget* focus = container_ ? container_->window()->focusWidget() : nullptr;
    std::vector<ViewController*> asked;
    if (isInside(view, focus)) {
        // The focused view's own escape, which goes on to the screen it lies in.
        for (QWidget* each = focus; isInside(view, each); each = each->parentWidget()) {
            if (auto* focused = dynamic_cast<View*>(each)) {
                if (focused->accessibilityPerformEscape())
                    return true;
                break;
            }
        }
        // Then the screens further out, up to the presented one, each asked once.
        for (QWidget* each = focus; isInside(view, each); each = each->parentWidget()) {
            ViewController* screen = ViewController::owning(each);
            if (!screen || screen->viewIfLoaded() != each)
                continue;
            if (!asked.empty() && screen->accessibilityPerformEscape())
                return true;
            asked.push_back(screen);
        }
    }
    return presented_ && std::find(asked.begin(), asked.end(), presented_) == asked.end()
           && presented_->accessibilityPerformEscape();
}

bool PresentationController::performReturn() { return presented_ && presented_->performDefaultAction(); }

bool PresentationController::defaultActionAwaits(const QWidget* view)
{
    bool shown = false;
    for (const QWidget* widget = view; widget; widget = widget->parentWidget()) {
        ViewController* screen = ViewController::owning(widget);
        if (!screen)
            continue;
        const Control* button = screen->defaultButton();
        shown = shown || (button && button->isVisible() && button->isEnabled());
        if (screen->presentingViewController())
            return shown && screen->presentationController()->isHoldingKeyboard();
    }
    return false;
}

bool PresentationController::keyReachedContainer(QKeyEvent* event)
{
    if (!holdingKeyboard_)
        return false;
    if (event->type() == QEvent::KeyPress && !event->isAutoRepeat()) {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier)
            performEscape();
        else if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier)
            performReturn();
    }
    event->accept();
    return true;
}

QWidget* PresentationController::presentedView() const { return presented_ ? presented_->viewIfLoaded() : nullptr; }

QRectF PresentationController::frameOfPresentedViewInContainerView() const
{
    return container_ ? QRectF(container_->rect()) : QRectF();
}

void PresentationController::containerViewWillLayoutSubviews()
{
    QWidget* view = presentedView();
    if (view && container_ && view->parentWidget() == container_)
        setFrame(view, frameOfPresentedViewInContainerView());
}

void PresentationController::preferredContentSizeDidChange(ViewController*)
{
    if (auto* container = dynamic_cast<View*>(container_.data()))
        container->setNeedsLayout();
}

std::shared_ptr<AnimatedTransitioning> PresentationController::defaultAnimator(bool presenting)
{
    return std::make_shared<CrossDissolveAnimator>(presenting);
}

TraitCollection PresentationController::traitCollection() const
{
    if (container_)
        return ui::traitCollection(container_);
    return presenting_ ? presenting_->traitCollection() : applicationTraitCollection();
}

QWidget* PresentationController::makeContainerView(QWidget* window) { return new TransitionView(this, window); }

void PresentationController::layoutContainer()
{
    if (auto* container = dynamic_cast<View*>(container_.data())) {
        container->setNeedsLayout();
        container->layoutIfNeeded();
    }
}

std::shared_ptr<AnimatedTransitioning> makeCrossDissolveTransition(bool presenting)
{
    return std::make_shared<CrossDissolveAnimator>(presenting);
}

} // namespace ui
