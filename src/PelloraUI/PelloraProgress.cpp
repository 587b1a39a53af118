/*
 * Paints a bar, a ring and a springing bar that show a fraction, and formats that fraction as a
 * percentage. Each setter stores the value and causes a repaint where needed; the bars also
 * refresh their spoken value. The two bars share leadingFill() to place the fill for the layout
 * direction. The quest bar paints an animated width kept apart from its progress, so the two
 * differ while the spring runs.
 */
#include "PelloraUI/PelloraProgress.h"

#include "PelloraUI/PelloraBundle.h"
#include "PelloraUI/PelloraMetrics.h"

#include <QLocale>
#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {

// Each radius is half its bar's height (6 and 4), which makes the ends half circles; change them
// together with barHeight.
constexpr double barRadius = 3;
constexpr double questRadius = 2;

// The width is in points, not a fraction. For a bar 200 wide and a fill of 50, x is 0 from left to
// right and 150 from right to left.
QRectF leadingFill(const QRectF& bounds, double width, Qt::LayoutDirection direction)
{
    const double x = direction == Qt::RightToLeft ? bounds.width() - width : 0;
    return QRectF(x, 0, width, bounds.height());
}

} // namespace

// Clamps before rounding to a whole percent, so 0.426 gives 43 and 1.7 gives 100. The default
// locale supplies the digits and the percent sign.
QString percentText(double fraction)
{
    const QLocale locale;
    return locale.toString(std::lround(std::clamp(fraction, 0.0, 1.0) * 100)) + locale.percent();
}

PelloraProgressBar::PelloraProgressBar(const ComponentTheme& theme, ColorKey track, ColorKey fill)
    : track_(std::move(track)), fill_(std::move(fill)), colors_(theme.state().colors)
{
    setFixedHeight(int(barHeight));
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::updatesFrequently);
    setAccessibilityValue(percentText(0));
    followTheme(this, theme, colors_, [this] { update(); });
}

void PelloraProgressBar::setProgress(double progress)
{
    // Stored as given, so progress() can return a value outside 0...1; percentText() and
    // fillFrame() clamp it when they use it.
    progress_ = progress;
    setAccessibilityValue(percentText(progress));
    update();
}

QRectF PelloraProgressBar::fillFrame() const
{
    return leadingFill(bounds(), width() * std::clamp(progress_, 0.0, 1.0), layoutDirection());
}

void PelloraProgressBar::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    QPainterPath clip;
    clip.addRoundedRect(bounds(), barRadius, barRadius);
    painter.setClipPath(clip);
    painter.fillRect(bounds(), track_(colors_).qColor(traits));
    // The fill is a plain rectangle. The clip rounds it only at the bar's own ends, so its moving
    // edge stays straight.
    painter.fillRect(fillFrame(), fill_(colors_).qColor(traits));
}

PelloraProgressRing::PelloraProgressRing(const ComponentTheme& theme, QWidget* parent)
    : View(parent), colors_(theme.state().colors)
{
    setFixedSize(int(side), int(side));
    setUserInteractionEnabled(false);
    followTheme(this, theme, colors_, [this] { update(); });
}

void PelloraProgressRing::setFraction(double fraction)
{
    fraction_ = fraction;
    update();
}

void PelloraProgressRing::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    // The pen is centred on the circle, so half the line width lies outside it. At 20 points and a
    // 3.5 line the radius is 8.25, and the stroke's outer edge lands on 10, just inside the view.
    const double radius = (std::min(width(), height()) - lineWidth) / 2;
    const QRectF circle(QPointF(width() / 2.0 - radius, height() / 2.0 - radius), QSizeF(2 * radius, 2 * radius));
    QPen pen(colors_.fillSubtle.qColor(traits), lineWidth, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    if (strokeEnd() <= 0)
        return;
    pen.setColor(colors_.accent.qColor(traits));
    // drawArc() counts in sixteenths of a degree: a fraction of 0.25 spans 0.25 * 360 * 16 = 1440,
    // negated to run clockwise.
    painter.setPen(pen);
    // From twelve o'clock, clockwise (Qt's angles run counter-clockwise).
    painter.drawArc(circle, 90 * 16, -int(std::lround(strokeEnd() * 360 * 16)));
}

PelloraQuestBar::PelloraQuestBar(const ComponentTheme& theme) : colors_(theme.state().colors)
{
    setFixedHeight(int(barHeight));
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::updatesFrequently);
    setAccessibilityLabel(kitText(QStringLiteral("Progress"), QStringLiteral("The spoken name of a progress indicator.")));
    setAccessibilityValue(percentText(0));
    followTheme(this, theme, colors_, [this] { update(); });
}

// In a bar 200 wide and 4 high, 0.01 would be 2 points and is raised to 4, while 0.5 gives 100.
double PelloraQuestBar::fillWidth() const
{
    if (progress_ <= 0)
        return 0;
    // Any progress shows at least a dot as wide as the bar is high.
    return std::max(double(height()), width() * progress_);
}

QRectF PelloraQuestBar::fillFrame() const { return leadingFill(bounds(), shown_.value(), layoutDirection()); }

void PelloraQuestBar::setProgress(double progress, bool animated)
{
    // Clamped on storing, unlike in PelloraProgressBar, so fillWidth() can use it directly and
    // never exceeds the bar's width through the fraction.
    progress_ = std::clamp(progress, 0.0, 1.0);
    setAccessibilityValue(percentText(progress_));
    const bool inWindow = isVisible();
    // Springs only when the caller wants it, motion isn't reduced and the bar is visible;
    // otherwise the width jumps to its end value.
    if (animated && !PelloraMotion::isReduced() && inWindow)
        shown_.animateTo(fillWidth(), ui::Animation::spring(0.6, 0.62, 0.6, QStringLiteral("quest")));
    else
        shown_.set(fillWidth());
}

void PelloraQuestBar::draw(QPainter& painter)
{
    // A running spring is left alone. Once it has stopped, the width is matched to the view's
    // current size, since setProgress() may have computed it before a resize.
    if (!shown_.isRunning() && shown_.value() != fillWidth())
        shown_.set(fillWidth()); // a new width from a resize
    const ui::TraitCollection traits = traitCollection();
    QPainterPath track;
    track.addRoundedRect(bounds(), questRadius, questRadius);
    painter.fillPath(track, colors_.surfaceBgSecondary.qColor(traits));
    if (shown_.value() <= 0)
        return;
    // The fill has its own rounded path, so its moving edge is round as well and the smallest fill
    // appears as a dot.
    QPainterPath fill;
    fill.addRoundedRect(fillFrame(), questRadius, questRadius);
    painter.fillPath(fill, colors_.accent.qColor(traits));
}

} // namespace PelloraUI
