/*
 * Draws a figure whose pose depends on time: renderFrame() asks the player for the pose at a
 * timestamp, hands it to the drawing and requests a repaint, and draw() then paints it. Timestamps
 * come from the display link while motion is allowed, and from the shared frame clock when a
 * method renders at once. isStill() decides both whether the link runs and which kind of pose the
 * player is asked for.
 */
#include "PelloraUI/PelloraMascotView.h"

#include "PelloraUI/PelloraAnodizedView.h"
#include "platform/ui/Traits.h"

#include <QPainter>
#include <QRandomGenerator>

namespace PelloraUI {

PelloraMascotView::PelloraMascotView(Mood mood, Play play, double size, QWidget* parent)
    : ui::View(parent),
      size_(size),
      player_(mood, play, ui::FrameClock::shared().now(),
              QRandomGenerator::global()->bounded(PelloraMascotPlayer::clockOffsetRange)),
      link_(new ui::DisplayLink(this, [this](const ui::FrameTick& tick) { renderFrame(tick.targetTimestamp); }))
{
    setUserInteractionEnabled(false);
    setIsAccessibilityElement(false);
    setAccessibilityElementsHidden(true);
    setFixedSize(int(std::lround(size)), int(std::lround(size)));
    renderFrame(ui::FrameClock::shared().now());
    // Turning Reduce Motion or Low Power Mode on or off starts or stops the frames.
    bind(ui::systemSettingsChanges(), [this](const ui::SystemSettings&) { refreshLink(); });
    bind(PelloraPower::lowPowerModeChanges(), [this](bool) { refreshLink(); });
    refreshLink();
}

bool PelloraMascotView::isStill() { return ui::isReduceMotionEnabled() || PelloraPower::isLowPowerModeEnabled(); }

void PelloraMascotView::show(Mood mood, Play play, bool animated)
{
    const double now = ui::FrameClock::shared().now();
    if (animated)
        player_.change(mood, play, now);
    else
        player_.jump(mood, play, now);
    // Rendered here too, because the link doesn't run while isStill() and the new mood would
    // otherwise not show.
    renderFrame(now);
}

void PelloraMascotView::clap() { player_.clap(ui::FrameClock::shared().now()); }

void PelloraMascotView::refreshLink()
{
    // The link itself pauses while the view is not visible.
    if (isStill())
        link_->invalidate();
    else
        link_->start();
    // One frame at once: after the link stops, no tick would come to replace the last moving pose
    // with the still one.
    renderFrame(ui::FrameClock::shared().now());
}

void PelloraMascotView::renderFrame(double now)
{
    lastPose_ = player_.pose(isStill(), now);
    drawing_.apply(lastPose_);
    update();
}

void PelloraMascotView::draw(QPainter& painter) { drawing_.paint(painter, size_ / PelloraMascotDrawing::canvasSize); }

} // namespace PelloraUI
