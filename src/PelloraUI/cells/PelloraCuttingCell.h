#pragma once
// The cut progress card. PelloraCuttingView shows one AI cut (a PelloraCutting): a
// thinking mascot, the edit's name, a rolling status line, the percent drawn, the sky
// bar with its sheen and the step discs; a failed cut shows "Try Again" instead of the
// steps, and no bar or percent (nothing was made). It turns the sparse values it is given into a smooth bar on the display clock:
// the bar eases toward the value's target with a 0.3 s time constant and never moves
// back, except when a cut starts again or reports less than before. PelloraCuttingCell
// hosts it as a grouped list cell (position `only`) and speaks for the whole card.
// Main thread.
//
//     cell->configure(cutting, theme, [this, id] { retryCut(id); });

#include "PelloraUI/cells/PelloraCuttingParts.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/mascot/PelloraMascotView.h"
#include "PelloraUI/tiles/PelloraCutting.h"
#include "PelloraUI/tiles/PelloraGroupCell.h"
#include "platform/ui/collections/CollectionViewCell.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/parts/StackView.h"

#include <functional>
#include <optional>

namespace PelloraUI {

class PelloraCuttingView : public ui::View {
public:
    using WallClock = std::function<PelloraCutting::WallTime()>;

    static constexpr double mascotSize = 46;
    static constexpr double inset = 14;
    static constexpr double percentMinimumWidth = 40;
    // The bar eases toward its target with this time constant, in seconds.
    static constexpr double easing = 0.3;
    // A finished cut's bar stops the display link once it has drawn this much.
    static constexpr double readyStop = 0.999;
    static constexpr double pulsePeriod = 1.4;
    static constexpr double phaseFade = 0.25;

    explicit PelloraCuttingView(const ComponentTheme& theme);

    // Shows `cutting`, animating from the value on show when it has the same id.
    void show(const PelloraCutting& cutting, std::function<void()> retry);
    using QWidget::show;
    // One drawing step at media time `t` in seconds.
    void advance(double t);
    // Starts or stops the display link for the current state.
    void updateDisplayLink();
    // Stops the display link until the next show (a cell being reused).
    void stopDisplayLink();
    // The shown value's spoken value at the drawn fraction; empty when nothing is shown.
    std::optional<QString> accessibilityText() const;

    const std::optional<PelloraCutting>& shown() const { return shown_; }
    double drawnValue() const { return drawnValue_; }
    bool isDisplayLinkRunning() const { return link_ && link_->isStarted(); }
    // The wall clock creeps are measured on (tests install a manual one).
    void setWallClock(WallClock clock) { wallClock_ = std::move(clock); }

    PelloraMascotView* mascot() const { return mascot_; }
    PelloraLabel* titleLabel() const { return title_; }
    PelloraRollingLabel* status() const { return status_; }
    PelloraLabel* percent() const { return percent_; }
    PelloraCuttingBar* bar() const { return bar_; }
    ui::StackView* stepsRow() const { return stepsRow_; }
    const std::vector<PelloraCuttingStepView*>& stepViews() const { return stepViews_; }
    PelloraButton* retryButton() const { return retryButton_; }
    ui::StackView* retryRow() const { return retryRow_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    bool event(QEvent* event) override;

private:
    void tick(const ui::FrameTick& tick);
    void reduceMotionChanged();
    void updateSteps(const PelloraCutting& cutting, bool animated);
    void applyStepsAxis();
    bool isInWindow() const;
    PelloraCutting::WallTime now() const { return wallClock_(); }

    ComponentTheme theme_;
    PelloraMascotView* mascot_;
    PelloraLabel* title_;
    PelloraRollingLabel* status_;
    PelloraLabel* percent_;
    PelloraCuttingBar* bar_;
    ui::StackView* stepsRow_;
    std::vector<PelloraCuttingStepView*> stepViews_;
    PelloraButton* retryButton_;
    ui::StackView* retryRow_;
    ui::StackView* column_;
    std::optional<PelloraCutting> shown_;
    double drawnValue_ = 0;
    ui::DisplayLink* link_ = nullptr;
    std::optional<double> lastTick_;
    bool reduceMotion_;
    WallClock wallClock_ = [] { return std::chrono::system_clock::now(); };
    ui::AnimatedValue<double> stepsAlpha_{1.0, [this] { ui::setWidgetAlpha(stepsRow_, stepsAlpha_.value()); }};
};

class PelloraCuttingCell : public PelloraGroupCell {
public:
    using PelloraGroupCell::PelloraGroupCell;

    void configure(const PelloraCutting& cutting, const ComponentTheme& theme, std::function<void()> retry);
    PelloraCuttingView* cuttingView() const { return content_; }
    // Stops the card's display link; the next configuration starts it when needed.
    void prepareForReuse() override;

    bool isAccessibilityElement() const override { return true; }
    // Read afresh each time: the drawn fraction moves between configurations.
    QString accessibilityValue() const override;
    void setAccessibilityValue(const QString&) override {}

private:
    PelloraCuttingView* content_ = nullptr;
};

} // namespace PelloraUI
