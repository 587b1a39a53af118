#pragma once
// PelloraPopoverView: a one-off tip. A bubble in the theme's inverted background with an
// optional title and a message points with a small arrow at an anchor view, below or
// above it, wherever it fits. While shown it covers its container (a tap anywhere, or a
// drag that starts outside the bubble, dismisses it), follows the anchor every display
// frame (on the shared frame clock) and closes by itself when the anchor leaves the
// screen. It remembers nothing: the screen learns of the dismissal through onDismiss.
// Main thread.
//
//     auto* tip = new PelloraPopoverView(theme, std::nullopt, message, QStringLiteral("home.folderTip"));
//     tip->onDismiss = [] { defaults.set("home.folderTipSeen", true); };
//     tip->show(navigation->view(), newFolderButton);

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/parts/StackView.h"

#include <QPainterPath>
#include <QPointer>
#include <functional>
#include <optional>

namespace PelloraUI {

class PelloraPopoverView : public ui::View {
public:
    struct Placement {
        QRectF frame;
        double pointerX = 0;
        bool opensBelow = true;
        bool operator==(const Placement&) const = default;
    };
    // A placement and the bubble's full (unclipped) height.
    struct Layout {
        Placement placement;
        double fullHeight = 0;
    };

    static constexpr double pad = 16;
    static constexpr double maximumWidth = 300;
    static constexpr double minimumWidth = 52;
    static constexpr double gap = 12;
    static constexpr double maximumRadius = PelloraRadius::card;
    static constexpr double arrowHalfWidth = 16;
    static constexpr double arrowHeight = 8;
    static constexpr double arrivalOffset = 4;
    static constexpr double fadeSeconds = 0.25;

    PelloraPopoverView(const ComponentTheme& theme, std::optional<QString> title, QString message, QString identifier);

    // Told when the popover goes away after it was shown; assign a handler, or bind
    // onDismiss.publisher().
    ui::ValueOut<void> onDismiss;

    void show(QWidget* container, QWidget* anchor);
    void dismiss(bool animated);

    // Where the bubble goes in the available rectangle for an anchor, with text measured
    // at `measured` (width m, height l).
    static Layout layout(const QRectF& available, const QRectF& anchor, const QSizeF& measured);
    // The bubble's outline with its arrow, in the bubble's bounds.
    static QPainterPath silhouette(const QSizeF& size, double pointerX, bool opensBelow, double radius);

    const std::optional<Placement>& placement() const { return placement_; }
    bool isDismissing() const { return dismissing_; }
    bool isTracking() const { return link_ && link_->isStarted(); }
    ui::View* bubble() const { return bubble_; }
    ui::ScrollView* scroll() const { return scroll_; }
    // Runs one placement update (as each display frame does).
    void updatePlacement();

    QWidget* hitTest(const QPointF& point) override;
    bool accessibilityPerformEscape() override;

protected:
    void layoutSubviews() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QSizeF measure(double contentWidth);

    ComponentTheme theme_;
    std::optional<QString> title_;
    QString message_;
    QString identifier_;
    ColorTokens colors_;
    ui::View* bubble_;
    ui::ScrollView* scroll_;
    ui::StackView* stack_;
    QPainterPath silhouette_;
    ui::DisplayLink* link_ = nullptr;
    QPointer<QWidget> anchor_;
    std::optional<std::pair<double, QSizeF>> measurement_;
    std::optional<Placement> placement_;
    bool dismissing_ = false;
    bool wasShown_ = false;
    bool hasBeenInWindow_ = false;
    std::optional<QPointF> pressAt_;
    static constexpr double dragThreshold = 10;
    ui::AnimatedValue<double> fade_{1.0, [this] { setAlpha(fade_.value()); }};
    ui::AnimatedValue<double> arrival_{0.0, [this] { layoutBubble(); }};
    void layoutBubble();
};

} // namespace PelloraUI
