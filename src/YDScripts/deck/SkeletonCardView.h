#pragma once
// The placeholder page of a deck while its scripts are written: a card with six grey
// bars of set widths that pulse (their opacity between 1 and 0.45 and back, 0.9 s each
// way) while the card is on screen, and stand still under Reduce Motion. Not an
// accessibility element (the deck's caption says what is happening).
//
//   auto* skeleton = new SkeletonCardView(style);
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "platform/ui/View.h"

#include <vector>

namespace ui {
class DisplayLink;
}

namespace YDScripts {

class SkeletonCardView : public ui::View {
public:
    static constexpr double barHeight = 12;
    static constexpr double barSpacing = 14;
    static constexpr double topInset = 20;
    static constexpr double sideInset = 16;
    static constexpr double pulseSeconds = 0.9;
    static constexpr double dimmest = 0.45;
    static constexpr double widths[] = {0.45, 0.9, 0.75, 0.85, 0.6, 0.4};

    explicit SkeletonCardView(const ScriptsStyle& style);

    ui::View* bars() const { return bars_; }
    const std::vector<ui::View*>& barViews() const { return barViews_; }
    bool isPulsing() const;
    // The bars' opacity at `elapsed` seconds into the pulse.
    static double pulseOpacity(double elapsed);

    bool isAccessibilityElement() const override { return false; }

protected:
    void layoutSubviews() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The card came on screen or left it, or Reduce Motion changed.
    void restartPulse();

    ui::View* surface_;
    ui::View* bars_;
    std::vector<ui::View*> barViews_;
    ui::DisplayLink* pulse_;
    double pulseStart_ = -1;
};

} // namespace YDScripts
