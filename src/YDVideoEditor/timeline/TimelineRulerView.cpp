/*
 * Turns a zoom, a scroll offset, a duration and a map of shown cuts into tick marks and clock
 * labels, and paints them. Each setter stores one input and asks for a repaint only when the value
 * differs. Painting picks a step from the zoom, has the ticks worked out for the visible stretch
 * of time, then draws each one from the bottom edge up. No ticks are kept between paints, so the
 * four inputs are all the state that matters.
 */
#include "YDVideoEditor/timeline/TimelineRulerView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <array>
#include <cmath>

namespace YDVideoEditor {

namespace {
constexpr double minimumLabelSpacing = 56;
constexpr double majorTickHeight = 5;
constexpr double minorTickHeight = 3;
constexpr double labelPoints = 9.5;
constexpr double endSlack = 0.0001;
} // namespace

TimelineRulerView::TimelineRulerView(EditorTheme theme)
    : theme_(std::move(theme))
{
    setUserInteractionEnabled(false);
    setIsAccessibilityElement(false);
}

void TimelineRulerView::setPointsPerSecond(double pointsPerSecond)
{
    if (pointsPerSecond_ == pointsPerSecond)
        return;
    pointsPerSecond_ = pointsPerSecond;
    setNeedsDisplay();
}

void TimelineRulerView::setOffset(double offset)
{
    if (offset_ == offset)
        return;
    offset_ = offset;
    setNeedsDisplay();
}

void TimelineRulerView::setDuration(double duration)
{
    if (duration_ == duration)
        return;
    duration_ = duration;
    setNeedsDisplay();
}

void TimelineRulerView::setMap(const YDVideoEditModel::CutsDisplayMap& map)
{
    if (map_ == map)
        return;
    map_ = map;
    setNeedsDisplay();
}

std::optional<TimelineRulerView::Step> TimelineRulerView::step(double pointsPerSecond)
{
    // Written as a negated comparison so that NaN ends here too, not just zero and negative zooms.
    if (!(pointsPerSecond > 0))
        return std::nullopt;
    static constexpr std::array<double, 11> steps{0.25, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300};
    for (double seconds : steps) {
        // The first step wide enough wins, so the list must stay ascending. At 64 points per
        // second 0.5 s gives 32 and 1 s gives 64, so labels stand 1 s apart with ticks every 0.25
        // s.
        if (pointsPerSecond * seconds >= minimumLabelSpacing)
            return Step{seconds, seconds >= 1 ? 4 : 2};
    }
    return Step{600, 4};
}

QString TimelineRulerView::labelText(double time, double stepSeconds)
{
    const auto whole = static_cast<long long>(std::floor(time));
    const auto minutes = whole / 60;
    const auto seconds = whole % 60;
    if (stepSeconds < 1) {
        // Only steps below a second can need a fraction: 61.25 reads 1:01.25, while 61 stays 1:01.
        const auto hundredths = static_cast<long long>(std::lround((time - double(whole)) * 100));
        if (hundredths != 0)
            return QString::asprintf("%lld:%02lld.%02lld", minutes, seconds, hundredths);
    }
    return QString::asprintf("%lld:%02lld", minutes, seconds);
}

std::vector<TimelineRulerView::Tick> TimelineRulerView::ticks() const
{
    const auto found = step(pointsPerSecond_);
    if (!found)
        return {};
    const double p = pointsPerSecond_;
    const double s = found->seconds;
    const double interval = s / found->divisions;
    const double visibleStart = map_.editTime(offset_ / p);
    const double visibleEnd = map_.editTime((offset_ + frame().width()) / p);
    // One step of margin keeps a label whose tick lies just outside the view but whose text
    // reaches into it.
    const double lo = std::max(visibleStart - s, 0.0);
    // The slack lets a tick exactly at the duration survive rounding.
    const double hi = std::min(visibleEnd + s, duration_ + endSlack);
    if (!(lo < hi))
        return {};
    std::vector<Tick> result;
    // Times are multiplied from a whole index, not summed, so rounding errors do not build up
    // along a long ruler.
    for (auto i = static_cast<long long>(std::floor(lo / interval)); double(i) * interval <= hi; ++i) {
        const double t = double(i) * interval;
        const double x = p * map_.displayTime(t, YDVideoEditModel::CutsDisplayMap::Side::start) - offset_;
        // Indices count from time 0, so the same times stay major however far the view is
        // scrolled.
        result.push_back({t, x, i % found->divisions == 0});
    }
    return result;
}

void TimelineRulerView::draw(QPainter& painter)
{
    const auto found = step(pointsPerSecond_);
    if (!found)
        return;
    const auto& colors = theme_.colors();
    const QColor major = colors.textTertiary.qColor();
    const QColor minor = colors.hairline.qColor();
    const QFont font = theme_.monospacedDigitsFont(labelPoints, QFont::Medium);
    const QFontMetricsF metrics(font);
    const double height = frame().height();
    painter.setFont(font);
    for (const Tick& tick : ticks()) {
        const double tall = tick.isMajor ? majorTickHeight : minorTickHeight;
        painter.fillRect(QRectF(tick.x - 0.5, height - tall, 1, tall), tick.isMajor ? major : minor);
        if (!tick.isMajor)
            continue;
        const QString text = labelText(tick.time, found->seconds);
        const double width = metrics.horizontalAdvance(text);
        const double labelHeight = metrics.height();
        painter.setPen(major);
        painter.drawText(QRectF(tick.x - width / 2, height - majorTickHeight - labelHeight - 1, width, labelHeight),
                         Qt::AlignCenter, text);
    }
}

} // namespace YDVideoEditor
