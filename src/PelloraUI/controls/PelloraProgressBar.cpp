#include "PelloraUI/controls/PelloraProgressBar.h"

#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"

#include <QLocale>
#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {

constexpr double barRadius = 3;


} // namespace

QRectF leadingFill(const QRectF& bounds, double width, Qt::LayoutDirection direction)
{
    const double x = direction == Qt::RightToLeft ? bounds.width() - width : 0;
    return QRectF(x, 0, width, bounds.height());
}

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
    painter.fillRect(fillFrame(), fill_(colors_).qColor(traits));
}

} // namespace PelloraUI
