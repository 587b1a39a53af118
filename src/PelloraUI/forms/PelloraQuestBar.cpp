/*
 * Draws a rounded track and, over it, a fill whose width is a separate animated value.
 * setProgress() stores the clamped target, then springs or jumps the shown width to fillWidth().
 * Drawing reads the shown width, so progress() can already be ahead of what is on screen.
 */
#include "PelloraUI/forms/PelloraQuestBar.h"
#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include <QPainter>

namespace PelloraUI {

namespace {

constexpr double questRadius = 2;

} // namespace

PelloraQuestBar::PelloraQuestBar(const ComponentTheme& theme) : colors_(theme.state().colors)
{
    setFixedHeight(int(barHeight));
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::updatesFrequently);
    setAccessibilityLabel(kitText(QStringLiteral("Progress"), QStringLiteral("The spoken name of a progress indicator.")));
    setAccessibilityValue(percentText(0));
    followTheme(this, theme, colors_, [this] { update(); });
}

double PelloraQuestBar::fillWidth() const
{
    // On a bar 200 wide and 4 high, 0.01 gives 2 and is raised to 4, while 0.5 gives 100.
    if (progress_ <= 0)
        return 0;
    // Any progress shows at least a dot as wide as the bar is high.
    return std::max(double(height()), width() * progress_);
}

QRectF PelloraQuestBar::fillFrame() const { return leadingFill(bounds(), shown_.value(), layoutDirection()); }

void PelloraQuestBar::setProgress(double progress, bool animated)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    setAccessibilityValue(percentText(progress_));
    const bool inWindow = isVisible();
    if (animated && !PelloraMotion::isReduced() && inWindow)
        shown_.animateTo(fillWidth(), ui::Animation::spring(0.6, 0.62, 0.6, QStringLiteral("quest")));
    else
        shown_.set(fillWidth());
}

void PelloraQuestBar::draw(QPainter& painter)
{
    // A running spring is left alone even if the width changed under it; the next draw after it
    // stops corrects the fill.
    if (!shown_.isRunning() && shown_.value() != fillWidth())
        shown_.set(fillWidth()); // a new width from a resize
    const ui::TraitCollection traits = traitCollection();
    QPainterPath track;
    track.addRoundedRect(bounds(), questRadius, questRadius);
    painter.fillPath(track, colors_.surfaceBgSecondary.qColor(traits));
    if (shown_.value() <= 0)
        return;
    QPainterPath fill;
    fill.addRoundedRect(fillFrame(), questRadius, questRadius);
    painter.fillPath(fill, colors_.accent.qColor(traits));
}

} // namespace PelloraUI
