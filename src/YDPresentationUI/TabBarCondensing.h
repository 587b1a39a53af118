#pragma once
// Shrinking a tab bar while the user scrolls content down and bringing it back when
// they scroll up: a tracker that turns a scroll view's positions into decisions, and
// the condensing of a tab bar controller's bar (its contents scaled to 85 % with a
// spring, or back to full size).

#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"

#include <optional>

namespace YDPresentationUI {

class TabBarScrollDirectionTracker {
public:
    TabBarScrollDirectionTracker() = default;

    // The distance scrolled from the top resting position, at most the largest there is
    // (negative while the content is pulled down past its top).
    static double clampedOffset(const ui::ScrollView& scrollView);

    // true to condense, false to restore, none for no change. Programmatic scrolling away
    // from the top (no drag, no deceleration) is ignored.
    std::optional<bool> update(const ui::ScrollView& scrollView);
    std::optional<bool> update(double offset);

private:
    double referenceOffset_ = 0;
    bool isScrollingDown_ = false;
};

// For tab bar controllers whose bar condenses.
class TabBarCondensing {
public:
    virtual ~TabBarCondensing() = default;
    virtual ui::TabBarController* condensingController() = 0;
    void setCondensed(bool condensed);

    static constexpr double condensedScale = 0.85;
};

} // namespace YDPresentationUI
