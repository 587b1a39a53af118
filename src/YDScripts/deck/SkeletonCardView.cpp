/*
 * Stacks grey bars over a card surface and fades them with a display link. The bars share one
 * parent view, so a single alpha moves them together. Showing the card or a change of system
 * settings restarts the pulse, and hiding the card stops it; layout runs apart from the pulse and
 * scales the bars' widths with the card.
 */
#include "YDScripts/deck/SkeletonCardView.h"

#include "YDScripts/views/CardSurface.h"
#include "platform/ui/Traits.h"
#include "platform/ui/parts/FrameClock.h"

#include <cmath>

namespace YDScripts {

SkeletonCardView::SkeletonCardView(const ScriptsStyle& style)
    : surface_(new CardSurface(style)), bars_(new ui::View), pulse_(nullptr)
{
    ui::addSubview(this, surface_);
    ui::addSubview(this, bars_);
    bars_->setUserInteractionEnabled(false);
    for (std::size_t index = 0; index < std::size(widths); ++index) {
        auto* bar = new ui::View;
        bar->setBackgroundColor(style.colors.skeleton);
        bar->setCornerRadius(style.cornerRadius / 2);
        ui::addSubview(bars_, bar);
        barViews_.push_back(bar);
    }
    pulse_ = new ui::DisplayLink(this, [this](const ui::FrameTick& tick) {
        // A negative start means no tick has come since the last restart: the first tick becomes
        // time zero, so the fade begins at full opacity.
        if (pulseStart_ < 0)
            pulseStart_ = tick.timestamp;
        bars_->setAlpha(pulseOpacity(tick.timestamp - pulseStart_));
    });
    bind(ui::systemSettingsChanges(), [this](const ui::SystemSettings&) { restartPulse(); });
}

// With 1.35 s elapsed the phase is 1.5 and the progress 0.5, so the opacity is 1 - 0.55 * 0.5 =
// 0.725.
double SkeletonCardView::pulseOpacity(double elapsed)
{
    // Down over one pulse, back up over the next.
    const double phase = std::fmod(std::max(0.0, elapsed), 2 * pulseSeconds) / pulseSeconds;
    const double progress = phase <= 1 ? phase : 2 - phase;
    return 1 - (1 - dimmest) * progress;
}

bool SkeletonCardView::isPulsing() const { return pulse_->isStarted(); }

void SkeletonCardView::restartPulse()
{
    // Stopped and reset before the test, so bars that may not pulse rest at full opacity.
    pulse_->invalidate();
    pulseStart_ = -1;
    bars_->setAlpha(1);
    if (isVisible() && window() && !ui::isReduceMotionEnabled())
        pulse_->start();
}

void SkeletonCardView::showEvent(QShowEvent* event)
{
    ui::View::showEvent(event);
    restartPulse();
}

void SkeletonCardView::hideEvent(QHideEvent* event)
{
    ui::View::hideEvent(event);
    pulse_->invalidate();
}

void SkeletonCardView::layoutSubviews()
{
    ui::setFrame(surface_, bounds());
    const double width = std::max(0.0, bounds().width() - 2 * sideInset);
    // Six bars of 12 and five gaps of 14 make 142.
    const double height = double(barViews_.size()) * barHeight + double(barViews_.size() - 1) * barSpacing;
    ui::setFrame(bars_, QRectF(sideInset, topInset, width, height));
    double y = 0;
    for (std::size_t index = 0; index < barViews_.size(); ++index) {
        ui::setFrame(barViews_[index], QRectF(0, y, width * widths[index], barHeight));
        y += barHeight + barSpacing;
    }
}

} // namespace YDScripts
