#pragma once
// Shrinking a tab bar while the user scrolls content down and bringing it back when
// they scroll up: a tracker that turns a scroll view's positions into decisions, and
// the condensing of a tab bar controller's bar (its contents scaled to 85 % with a
// spring, or back to full size).

#include "platform/ui/ScrollView.h"
#include "platform/ui/containers/TabBarController.h"

#include <optional>

namespace YDPresentationUI {

// How far the content must move before the bar changes, in points.
struct TabBarCondensingMetrics {
    // Within this distance of the top the bar is always full size.
    double nearTop = 12;
    // Scrolled down this far past the last turn: condense; up this far: restore.
    double downThreshold = 8;
    double upThreshold = 4;
};

class TabBarScrollDirectionTracker {
public:
    explicit TabBarScrollDirectionTracker(const TabBarCondensingMetrics& metrics = {}) : metrics_(metrics) {}

    // The distance scrolled from the top resting position, at most the largest there is
    // (negative while the content is pulled down past its top).
    static double clampedOffset(const ui::ScrollView& scrollView);

    // true to condense, false to restore, none for no change. Programmatic scrolling away
    // from the top (no drag, no deceleration) is ignored.
    std::optional<bool> update(const ui::ScrollView& scrollView);
    std::optional<bool> update(double offset);

private:
    TabBarCondensingMetrics metrics_;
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
    // The spring the bar's contents follow when they shrink or grow back.
    static constexpr ui::SpringParameters condenseSpring{1, 246.7, 26.7};
};

} // namespace YDPresentationUI
