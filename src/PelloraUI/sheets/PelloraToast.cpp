/*
 * Runs the life of a toast from request to removal. The show methods end in present(), which
 * dismisses the current toast, builds a card, ties its frame to the container, animates it in and
 * hands the timing to the toast service. The timer, the action button and a replacement all take
 * the card away through dismiss(), and finish() deletes it after the fade. showing_ is cleared as
 * soon as a toast starts to leave, so a fading card no longer counts as current. install() has to
 * come before showInWindow().
 */
#include "PelloraUI/sheets/PelloraToast.h"

#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/LifeToken.h"

#include <QEvent>

namespace PelloraUI {

namespace {

// The action button: its touch target is at least 44 × 44 points about its centre.
class ToastActionButton : public ui::Button {
public:
    using ui::Button::Button;
    bool pointInside(const QPointF& point) const override
    {
        const QRectF box = bounds();
        // The differences are zero or negative, so the box can grow but not shrink. A 30 × 20
        // button gives dx = -7 and dy = -12, which makes 44 × 44; a side already over 44 is left
        // alone.
        const double dx = std::min((box.width() - PelloraLayout::minimumTouch.width()) * 0.5, 0.0);
        const double dy = std::min((box.height() - PelloraLayout::minimumTouch.height()) * 0.5, 0.0);
        return box.adjusted(dx, dy, -dx, -dy).contains(point);
    }
};

} // namespace

// MARK: Toast view

PelloraToastView::PelloraToastView(const ComponentTheme& theme, const PelloraText& text,
                                   std::optional<PelloraAction> action)
    : colors_(theme.state().colors),
      label_(new PelloraLabel(theme, PelloraType::Style::body, ColorKey(&ColorTokens::textInverted)))
{
    setCornerRadius(style_.cornerRadius);
    setContinuousCorners(true);
    label_->setParent(this);
    label_->setNumberOfLines(0);
    label_->setValue(text);
    if (action) {
        button_ = new ToastActionButton(action->title, this);
        button_->setContentInsets({});
        // The handler keeps its own copy of the callback, which may be empty: such a button does
        // nothing when pressed.
        button_->addAction(ui::ControlEvent::primaryActionTriggered, [perform = action->perform] {
            if (perform)
                perform();
        });
    }
    // Colours, shadow and button font are set only in this callback, so a theme change restyles
    // the whole card. The button is created above so that the callback finds it.
    followTheme(this, theme, colors_, [this] {
        const ui::TraitCollection traits = traitCollection();
        setBackgroundColor(colors_.invertedBg);
        YDDesignSystem::applyShadow(*this, PelloraElevation::floating(colors_), traits);
        if (button_) {
            button_->setTintColor(colors_.textInverted);
            button_->setTitleFont(ui::systemFont(style_.actionFontSize, QFont::DemiBold), ui::TextStyle::headline);
        }
        setNeedsLayout();
    });
}

// Takes the full width offered and works out the height. At width 358 the text gets 358 - 32 =
// 326, and beside a button 60 wide 326 - 60 - 12 = 254. The taller of label and button counts,
// plus 24 for the insets. layoutSubviews() splits the width in the same way; if they differed, the
// text could wrap to more lines than the card has room for.
QSizeF PelloraToastView::sizeThatFits(const QSizeF& size) const
{
    double textWidth = size.width() - 2 * style_.horizontalInset;
    double height = 0;
    if (button_) {
        const QSizeF buttonSize = button_->sizeThatFits(QSizeF(textWidth, size.height()));
        textWidth -= buttonSize.width() + style_.spacing;
        height = buttonSize.height();
    }
    height = std::max(height, label_->sizeThatFits(QSizeF(std::max(textWidth, 0.0), 10000)).height());
    return QSizeF(size.width(), std::ceil(height + 2 * style_.verticalInset));
}

void PelloraToastView::layoutSubviews()
{
    QRectF content = bounds().adjusted(style_.horizontalInset, style_.verticalInset, -style_.horizontalInset,
                                       -style_.verticalInset);
    if (button_) {
        // The button hugs its title; the label takes the rest.
        const QSizeF buttonSize = button_->sizeThatFits(content.size());
        ui::setFrame(button_, QRectF(content.right() - buttonSize.width(),
                                     content.center().y() - buttonSize.height() / 2, buttonSize.width(),
                                     buttonSize.height()));
        content.setRight(content.right() - buttonSize.width() - style_.spacing);
    }
    const double labelHeight = label_->sizeThatFits(QSizeF(content.width(), 10000)).height();
    ui::setFrame(label_, QRectF(content.left(), content.center().y() - labelHeight / 2, content.width(), labelHeight));
}

// Calls `frame` at once, so it must not be empty. This sets only restingFrame; the card itself
// moves when placeForRise() runs, which a change of `rise` triggers.
void PelloraToastView::followContainer(QWidget* container, std::function<QRectF()> frame)
{
    frameInContainer_ = std::move(frame);
    restingFrame = frameInContainer_();
    // The filter goes with the toast: Qt drops an event filter when its object is deleted.
    container->installEventFilter(this);
}

bool PelloraToastView::eventFilter(QObject* watched, QEvent* event)
{
    // Reacts only to the toast's current parent. The present rise offset is added again, so a
    // resize during the entrance does not make the card jump to its final place.
    if (event->type() == QEvent::Resize && watched == parentWidget() && frameInContainer_) {
        restingFrame = frameInContainer_();
        ui::setFrame(this, restingFrame.translated(0, rise.value()));
    }
    return ui::View::eventFilter(watched, event);
}

// The offset points down: at rise 16 the card sits 16 below its resting frame, at 0 it has
// arrived.
void PelloraToastView::placeForRise() { ui::setFrame(this, restingFrame.translated(0, rise.value())); }

// MARK: Toaster

PelloraToaster::PelloraToaster(ComponentTheme theme, QObject* parent, std::shared_ptr<runtime::Clock> clock)
    : QObject(parent), theme_(std::move(theme)), toasts_(durations, std::move(clock))
{
}

PelloraToaster::~PelloraToaster()
{
    // A toast over a caller's view outlives a toaster that goes first (a router done
    // with its sheet): its timer still takes it away. One in the toaster's own window
    // goes with the window.
    if (!showing_ || (window_ && window_->isAncestorOf(showing_)))
        toasts_.cancel();
    // The pointer is null if the window has already been destroyed, and deleting null does
    // nothing.
    delete window_;
}

void PelloraToaster::install(QWidget* appWindow)
{
    if (window_ && window_->appWindow() == appWindow)
        return;
    // Dismissing first stops the timer and clears showing_ before the old window goes. A card
    // inside that window is deleted with it, and the pending fade callback then finds a null view.
    dismiss();
    delete window_;
    window_ = new PelloraToastWindow(appWindow);
    window_->setRootViewController(new PelloraToastRootController(appWindow));
}

void PelloraToaster::show(const QString& text, Feel feel, std::optional<PelloraAction> action, QWidget* view)
{
    present(PelloraText(text), feel, std::move(action), view, false, std::nullopt);
}

void PelloraToaster::showMarked(const PelloraText& text, Feel feel, std::optional<PelloraAction> action, QWidget* view)
{
    present(text, feel, std::move(action), view, false, std::nullopt);
}

void PelloraToaster::showInWindow(const PelloraToast& toast)
{
    // Without an installed window the request is dropped silently.
    if (!window_ || !window_->rootViewController() || !window_->rootViewController()->view())
        return;
    // The floor is read once here and stays fixed for this toast, while the keyboard's top is read
    // again each time the frame is computed.
    const std::optional<double> floor = window_->floor();
    window_->show();
    window_->raise();
    present(toast.text, toast.feel, toast.action, window_->rootViewController()->view(), true, floor);
}

void PelloraToaster::present(const PelloraText& text, Feel feel, std::optional<PelloraAction> action,
                             QWidget* container, bool inWindow, std::optional<double> floor)
{
    // Checked before dismiss(), so a request without a container leaves the current toast alone.
    if (!container)
        return;
    // Clears the previous toast before the new one is recorded. Listeners of onShowing therefore
    // get false and then true on a replacement.
    dismiss();
    if (feel == Feel::success)
        PelloraHaptics::shared().play(PelloraHaptic::success);
    else if (feel == Feel::error)
        PelloraHaptics::shared().play(PelloraHaptic::error);

    const bool hasAction = action.has_value();
    if (action) {
        // Runs even when the toaster is gone; dismisses first while it lives.
        action->perform = [this, alive = ui::watch(this), perform = std::move(action->perform)] {
            if (alive)
                dismiss();
            if (perform)
                perform();
        };
    }
    auto* toast = new PelloraToastView(theme_, text, std::move(action));
    // The raw toast pointer is fine because the toast itself stores this function; the container
    // and window can go earlier and are held weakly. In a 390 × 844 container a card 68 high gets
    // width 358 and bottom 828, so its top is 760. With the keyboard's top at 500, bottom becomes
    // 484 and the top 416. The highest of the limits wins.
    auto frame = [toast, container = QPointer<QWidget>(container), inWindow, floor,
                  window = QPointer<PelloraToastWindow>(window_)]() -> QRectF {
        if (!container)
            return {};
        const double width = std::max(0.0, container->width() - 2 * margin);
        const double height = toast->sizeThatFits(QSizeF(width, 10000)).height();
        double bottom = container->height() - margin;
        if (inWindow && window) {
            if (const auto keyboard = window->keyboardTop())
                bottom = std::min(bottom, *keyboard - margin);
            if (floor)
                bottom = std::min(bottom, *floor - margin);
        }
        return QRectF(margin, bottom - height, width, height);
    };
    // The order matters: the resize filter compares against the parent, and restingFrame must be
    // known before `rise` places the card.
    ui::addSubview(container, toast);
    toast->followContainer(container, frame);
    showing_ = toast;
    onShowing.send(true);

    // Start values for the entrance: transparent and 16 points low.
    toast->fade.set(0);
    toast->rise.set(margin);
    PelloraMotion::animate(toast->fade, 1.0, fadeSeconds, {}, QStringLiteral("toast.in"));
    PelloraMotion::animate(toast->rise, 0.0, fadeSeconds, {}, QStringLiteral("toast.rise"));

    // The service gets hasAction to choose between the two durations. The result is false when no
    // timer will remove the toast.
    const bool leaves = toasts_.show(text.string, hasAction,
                                     [this, alive = ui::watch(this), view = QPointer<PelloraToastView>(toast)] {
                                         if (alive)
                                             dismiss();
                                         else if (view)
                                             view->deleteLater(); // its toaster went first: the toast still leaves on time
                                     });
    if (!leaves) {
        // Stays until it is used: the screen reader moves to it.
        ui::postAccessibilityNotification(ui::AccessibilityNotification::layoutChanged, toast);
    }
}

void PelloraToaster::dismiss()
{
    // Cancelled even when nothing is showing, so that an old timer cannot take away a later toast.
    toasts_.cancel();
    if (!showing_)
        return;
    PelloraToastView* view = showing_;
    // Cleared before listeners are told, so a listener that calls dismiss() again returns early.
    showing_ = nullptr;
    onShowing.send(false);
    // The toast fades where it is; it is removed once it has faded (at once under Reduce
    // Motion).
    PelloraMotion::animate(view->fade, 0.0, fadeSeconds,
                           [this, alive = ui::watch(this), view = QPointer<PelloraToastView>(view)](bool) {
                               if (alive && view)
                                   finish(view);
                           },
                           QStringLiteral("toast.out"));
}

void PelloraToaster::finish(PelloraToastView* view)
{
    // Hidden right away, since deleteLater() waits for the event loop. Deletion is deferred
    // because this runs from the callback of the view's own fade.
    view->hide();
    view->deleteLater();
    // A newer toast may be showing by the time an old one has faded; the window is hidden only
    // when there is none.
    if (!showing_ && window_)
        window_->hide();
}

} // namespace PelloraUI
