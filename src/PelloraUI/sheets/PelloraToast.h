#pragma once
// Toasts: short notices in a rounded card of the theme's inverted colours near the bottom
// edge, with a feel (which haptic plays) and at most one action button.
//
// PelloraToaster shows one toast at a time, over a view the caller names or in its own
// pass-through toast window over an app window (install()). A new toast replaces the
// current one at once (the old one fades while the new one rises); a toast leaves after
// 4 s, 7 s with an action, when its action runs, on dismiss(), or when install() moves
// the toaster. With a screen reader running, a toast with an action stays until it is
// used and focus moves to it; other toasts are announced. Main thread only; timers run
// on an injectable clock.
//
//     auto* toaster = new PelloraToaster(theme, parent);
//     toaster->show(tr("Saved"), PelloraToaster::Feel::success, std::nullopt, screenView);
//     toaster->showInWindow(PelloraToast::error(failure.message));

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "PelloraUI/tokens/PelloraAction.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraText.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/containers/ToastService.h"
#include "platform/ui/controls/Button.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace PelloraUI {

class PelloraToastView;

class PelloraToaster : public QObject {
public:
    enum class Feel { success, error, neutral };

    static constexpr double visibleSeconds = 4;
    static constexpr double visibleSecondsWithAction = 7;
    // How long the app's toasts stay, given to the one toast service.
    static constexpr ui::ToastDurations durations{.visible = visibleSeconds,
                                                  .visibleWithAction = visibleSecondsWithAction,
                                                  .actionStaysForScreenReader = true};
    static constexpr double fadeSeconds = 0.25;
    // From the container's sides and bottom, and the distance a toast rises.
    static constexpr double margin = 16;

    explicit PelloraToaster(ComponentTheme theme, QObject* parent = nullptr,
                            std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock());
    ~PelloraToaster() override;

    // Called with true when a toast comes on screen and false when it starts to leave.
    ui::ValueOut<bool> onShowing{[](bool) {}};

    // Gives the toaster its own toast window over `appWindow` (again over the same window
    // does nothing; over another one it takes the current toast away).
    void install(QWidget* appWindow);
    void show(const QString& text, Feel feel, std::optional<PelloraAction> action, QWidget* view);
    void showMarked(const PelloraText& text, Feel feel, std::optional<PelloraAction> action, QWidget* view);
    void showInWindow(const struct PelloraToast& toast);
    void dismiss();

    PelloraToastView* showing() const { return showing_; }
    PelloraToastWindow* window() const { return window_; }

private:
    void present(const PelloraText& text, Feel feel, std::optional<PelloraAction> action, QWidget* container,
                 bool inWindow, std::optional<double> floor);
    void finish(PelloraToastView* view);

    ComponentTheme theme_;
    ui::ToastService toasts_;
    QPointer<PelloraToastView> showing_;
    QPointer<PelloraToastWindow> window_;
};

struct PelloraToast {
    PelloraText text;
    PelloraToaster::Feel feel = PelloraToaster::Feel::neutral;
    std::optional<PelloraAction> action;

    PelloraToast(PelloraText text, PelloraToaster::Feel feel, std::optional<PelloraAction> action = std::nullopt)
        : text(std::move(text)), feel(feel), action(std::move(action))
    {
    }
    PelloraToast(const QString& text, PelloraToaster::Feel feel, std::optional<PelloraAction> action = std::nullopt)
        : PelloraToast(PelloraText(text), feel, std::move(action))
    {
    }
    static PelloraToast success(const QString& text) { return {text, PelloraToaster::Feel::success}; }
    static PelloraToast error(const QString& text) { return {text, PelloraToaster::Feel::error}; }
    static PelloraToast neutral(const QString& text) { return {text, PelloraToaster::Feel::neutral}; }
    static PelloraToast success(const QString& text, const QString& actionTitle, std::function<void()> perform)
    {
        return {text, PelloraToaster::Feel::success, PelloraAction{actionTitle, std::move(perform)}};
    }
    static PelloraToast error(const QString& text, const QString& actionTitle, std::function<void()> perform)
    {
        return {text, PelloraToaster::Feel::error, PelloraAction{actionTitle, std::move(perform)}};
    }
    static PelloraToast neutral(const QString& text, const QString& actionTitle, std::function<void()> perform)
    {
        return {text, PelloraToaster::Feel::neutral, PelloraAction{actionTitle, std::move(perform)}};
    }
};

// The metrics of a toast card.
struct PelloraToastStyle {
    double cornerRadius = PelloraRadius::card;
    double verticalInset = 12;
    double horizontalInset = 16;
    double spacing = 12;
    double actionFontSize = 17;
};

// The card of one toast: the text (with its highlighter marks) and the action button.
// Sets no accessibility of its own: its label and button are the elements.
class PelloraToastView : public ui::View {
public:
    PelloraToastView(const ComponentTheme& theme, const PelloraText& text, std::optional<PelloraAction> action);

    PelloraLabel* label() const { return label_; }
    ui::Button* actionButton() const { return button_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

    // Where the toaster placed it, before the entrance offset.
    QRectF restingFrame;
    ui::AnimatedValue<double> rise{0.0, [this] { placeForRise(); }};
    // The toast's alpha, faded in and out by the toaster.
    ui::AnimatedValue<double> fade{1.0, [this] { setAlpha(fade.value()); }};

    // Places the toast at `frame` (in `container`) now and whenever the container
    // resizes, for as long as the toast lives.
    void followContainer(QWidget* container, std::function<QRectF()> frame);

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeForRise();

    std::function<QRectF()> frameInContainer_;
    PelloraToastStyle style_;
    ColorTokens colors_;
    PelloraLabel* label_;
    ui::Button* button_ = nullptr;
};

} // namespace PelloraUI
