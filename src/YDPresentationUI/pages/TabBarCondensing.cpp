/*
 * Turns scroll positions into decisions to shrink or restore a tab bar, and applies them to the
 * bar's scale. The tracker remembers a reference offset and a direction between calls, so one
 * tracker should follow one scroll view.
 */
#include "YDPresentationUI/pages/TabBarCondensing.h"

#include "platform/ui/Animator.h"


namespace YDPresentationUI {

double TabBarScrollDirectionTracker::clampedOffset(const ui::ScrollView& scrollView)
{
    const ui::EdgeInsets inset = scrollView.adjustedContentInset();
    const double distance = inset.top + scrollView.contentOffset().y();
    const double largest =
        std::max(0.0, scrollView.contentSize().height() + inset.top + inset.bottom - scrollView.height());
    // Capping at the largest offset keeps the bounce at the bottom from looking like scrolling up:
    // with 200 as the largest, 230 and the return to 200 both give 200.
    return std::min(distance, largest);
}

std::optional<bool> TabBarScrollDirectionTracker::update(const ui::ScrollView& scrollView)
{
    const double x = clampedOffset(scrollView);
    if (scrollView.isDragging() || scrollView.isDecelerating() || x <= metrics_.nearTop)
        return update(x);
    return std::nullopt;
}

std::optional<bool> TabBarScrollDirectionTracker::update(double x)
{
    // The reference follows the furthest point in the current direction, and a turn must pass a
    // threshold. With the default metrics, 20 after 0 condenses and 60 moves the reference there;
    // 57 then gives no decision, and 55 restores.
    const double r = referenceOffset_;
    if (x <= metrics_.nearTop) {
        referenceOffset_ = x;
        isScrollingDown_ = false;
        return false;
    }
    if (!isScrollingDown_) {
        if (x < r) {
            referenceOffset_ = x;
            return false;
        }
        if (x > r + metrics_.downThreshold) {
            referenceOffset_ = x;
            isScrollingDown_ = true;
            return true;
        }
        return std::nullopt;
    }
    if (x > r) {
        referenceOffset_ = x;
        return true;
    }
    if (x < r - metrics_.upThreshold) {
        referenceOffset_ = x;
        isScrollingDown_ = false;
        return false;
    }
    return std::nullopt;
}

void TabBarCondensing::setCondensed(bool condensed)
{
    ui::TabBarController* controller = condensingController();
    if (!controller)
        return;
    // Where the platform shrinks the bar itself for these behaviours, leave it to it.
    const auto behavior = controller->tabBarMinimizeBehavior();
    if (ui::TabBarController::platformMinimizesTabBar()
        && (behavior == ui::TabBarMinimizeBehavior::onScrollDown || behavior == ui::TabBarMinimizeBehavior::onScrollUp))
        return;
    ui::TabBar* bar = controller->tabBar();
    const double target = condensed ? condensedScale : 1.0;
    // Repeated decisions in the same direction end here and do not restart the spring.
    if (bar->sublayerScale() == target)
        return;
    if (ui::isReduceMotionEnabled()) {
        bar->setSublayerScale(target);
        return;
    }
    // From where the bar is on screen, so a reversal mid-way continues smoothly.
    ui::Animation animation;
    animation.duration = condenseSpring.settlingDuration();
    animation.curve = condenseSpring.curve();
    animation.label = QStringLiteral("scrollCondense");
    bar->setSublayerScale(target, animation);
}

} // namespace YDPresentationUI
