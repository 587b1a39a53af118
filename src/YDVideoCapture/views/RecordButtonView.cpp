/*
 * Draws the record button from one flat set of numbers, drawn_, and moves that set from look to
 * look. Callers set look, fraction, marks and goal and then call applyShape(), which keeps what is
 * drawn now as from_, computes to_ with target() and runs change_ up to 1; each step stores a
 * blend() of the two and repaints. A second animation, fill_, owns strokeEnd while filling_ is
 * true, so the arc keeps its pace through a look change. Availability only fades the whole view.
 */
#include "YDVideoCapture/views/RecordButtonView.h"

#include "YDVideoCapture/views/Motion.h"

#include <QConicalGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace YDVideoCapture {

namespace {

constexpr double kArcWidth = 4.5;
// As a fraction of a turn. Round caps turn even an arc of almost no length into a visible dot, so
// shorter progress and goal arcs are hidden.
constexpr double kHidesBelow = 0.002;
constexpr double kUnavailableAlpha = 0.4;

QColor lerpColor(const QColor& a, const QColor& b, double t)
{
    return ui::lerp(a, b, t);
}

// The arc about the centre from the top, clockwise, `from` to `to` of a turn.
QPainterPath arc(QPointF center, double radius, double from, double to)
{
    QPainterPath path;
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    // Qt measures degrees anticlockwise from 3 o'clock, so the top is 90 and a clockwise sweep is
    // negative. From 0.25 to 0.5 starts at 0 degrees and sweeps -90, ending at the bottom.
    path.arcMoveTo(box, 90 - from * 360);
    path.arcTo(box, 90 - from * 360, -(to - from) * 360);
    return path;
}

} // namespace

const ui::TimingCurve& recordCurve()
{
    static const ui::TimingCurve curve = ui::TimingCurve::cubicBezier(0.2, 0.85, 0.2, 1.0);
    return curve;
}

ui::Animation recordTransaction()
{
    return curveAnimation(0.3, recordCurve(), QStringLiteral("record.look"));
}

RecordButtonView::RecordButtonView(QWidget* parent)
    : ui::View(parent), theme_(RecordingTheme::placeholderTheme()), change_(1.0), fill_(0.0), availability_(1.0)
{
    // blend() writes strokeEnd as well, so the running fill's value is put back after it;
    // otherwise the arc would jump whenever a look change overlaps a fill.
    change_.setOnChange([this] {
        drawn_ = blend(change_.value());
        if (filling_)
            drawn_.strokeEnd = fill_.value();
        update();
    });
    fill_.setOnChange([this] {
        if (filling_) {
            drawn_.strokeEnd = fill_.value();
            update();
        }
    });
    availability_.setOnChange([this] { setAlpha(availability_.value()); });
    setUserInteractionEnabled(false);
    setAccessibilityLabel(QStringLiteral("Record"));
    setAccessibilityIdentifier(QStringLiteral("recording.record"));
}

void RecordButtonView::setUp(const RecordingTheme& theme)
{
    theme_ = theme;
    setUserInteractionEnabled(false);
    applyShape(false);
}

RecordButtonView::Shape RecordButtonView::shape(RecordLook which) const
{
    // Values follow the order of Shape's fields. A core radius of half the core side makes a
    // circle (62 and 31), a smaller one a rounded square (31 and 7), and a disc diameter of 0
    // means no disc.
    switch (which) {
    case RecordLook::ready:
        return {80, 5, Qt::white, 0, 62, 31, theme_.record, 37.5};
    case RecordLook::paused:
        return {86, 15, QColor::fromRgbF(1, 1, 1, 0.55f), 0, 56, 28, theme_.record, 41};
    case RecordLook::recording:
        // The ring width of 0.01 lies under draw()'s 0.05 limit: the ring thins out during the
        // blend and is not drawn at the end.
        return {104, 0.01, theme_.pale, 104, 31, 7, theme_.record, 50};
    case RecordLook::holding:
        return {104, 11, theme_.pale, 0, 24, 12, Qt::white, 50};
    }
    return {};
}

RecordButtonView::Drawn RecordButtonView::target() const
{
    const Shape s = shape(look);
    Drawn d;
    d.ringDiameter = s.ringDiameter;
    d.ringWidth = s.ringWidth;
    d.ringColor = s.ringColor;
    // A look without a disc still gets a disc side, the core's, at opacity 0. From ready to
    // recording the disc therefore grows from 62 to 104 while it fades in, instead of starting
    // from nothing.
    d.discSide = s.discDiameter > 0 ? s.discDiameter : s.coreSide;
    d.discOpacity = s.discDiameter > 0 ? 1 : 0;
    d.coreSide = s.coreSide;
    d.coreRadius = s.coreRadius;
    d.coreColor = s.coreColor;
    d.arcRadius = s.arcRadius;
    const double f = fraction.value_or(0);
    d.strokeEnd = std::clamp(f, 0.0, 1.0);
    d.progressOpacity = !fraction || f < kHidesBelow ? 0 : 1;
    const double g = std::clamp(goal.value_or(0), 0.0, 1.0);
    // The goal arc starts where progress ends: fraction 0.5 with goal 0.75 draws 0.5 to 0.75. A
    // goal that is missing, already passed or within 0.002 of the fraction gets opacity 0.
    d.goalStart = f;
    d.goalEnd = g;
    d.goalOpacity = f + kHidesBelow < g ? 1 : 0;
    d.ticksOpacity = fraction ? 1 : 0;
    return d;
}

RecordButtonView::Drawn RecordButtonView::blend(double t) const
{
    // The end returns to_ itself, so the settled picture equals the target exactly, with no
    // rounding left from the interpolation.
    if (t >= 1)
        return to_;
    Drawn d;
    d.ringDiameter = ui::lerp(from_.ringDiameter, to_.ringDiameter, t);
    d.ringWidth = ui::lerp(from_.ringWidth, to_.ringWidth, t);
    d.ringColor = lerpColor(from_.ringColor, to_.ringColor, t);
    d.discSide = ui::lerp(from_.discSide, to_.discSide, t);
    d.discOpacity = ui::lerp(from_.discOpacity, to_.discOpacity, t);
    d.coreSide = ui::lerp(from_.coreSide, to_.coreSide, t);
    d.coreRadius = ui::lerp(from_.coreRadius, to_.coreRadius, t);
    d.coreColor = lerpColor(from_.coreColor, to_.coreColor, t);
    // Without movesArc_ the arcs and notches take their new radius on the first step, while the
    // ring, disc and core still blend.
    d.arcRadius = movesArc_ ? ui::lerp(from_.arcRadius, to_.arcRadius, t) : to_.arcRadius;
    d.strokeEnd = ui::lerp(from_.strokeEnd, to_.strokeEnd, t);
    d.progressOpacity = ui::lerp(from_.progressOpacity, to_.progressOpacity, t);
    d.goalStart = ui::lerp(from_.goalStart, to_.goalStart, t);
    d.goalEnd = ui::lerp(from_.goalEnd, to_.goalEnd, t);
    d.goalOpacity = ui::lerp(from_.goalOpacity, to_.goalOpacity, t);
    d.ticksOpacity = ui::lerp(from_.ticksOpacity, to_.ticksOpacity, t);
    return d;
}

void RecordButtonView::applyShape(bool animated, std::optional<ui::Animation> transaction)
{
    // Starting from what is on screen, not from the old target, lets a change that interrupts
    // another continue without a jump.
    from_ = drawn_;
    to_ = target();
    if (filling_)
        to_.strokeEnd = fill_.value();
    // Paths animate only when asked and when their element counts agree (a new notch
    // changes the count, so the notches jump).
    movesArc_ = animated;
    // The notches are drawn from this copy, so editing marks shows nothing until the next
    // applyShape().
    drawnMarks_ = marks;
    if (transaction && transaction->duration > 0)
        change_.start(0, 1, *transaction);
    else
        change_.set(1);
}

void RecordButtonView::setAvailability(std::optional<QString> value, bool enabled)
{
    const double target = enabled ? 1 : kUnavailableAlpha;
    // Skipped only when the fade already aims at this alpha and the view has reached it.
    if (availability_.target() != target || alpha() != target) {
        if (animates(this))
            availability_.animateTo(target, curveAnimation(0.28, ui::TimingCurve::easeInOut(), QStringLiteral("record.availability")));
        else
            availability_.set(target);
    }
    availabilityValue_ = std::move(value);
    enabled_ = enabled;
    setAccessibilityValue(availabilityValue_.value_or(QString()));
}

void RecordButtonView::runFill(double rate)
{
    // Written as a negated comparison so that a NaN rate is refused along with zero and negative
    // ones.
    if (!(rate > 0) || filling_)
        return;
    const double current = drawn_.strokeEnd;
    if (!(current < 1))
        return;
    // Raised before fill_ is touched, because fill_'s handler ignores values while this is false.
    filling_ = true;
    fill_.set(current);
    // The duration covers only what is left: from 0.25 at 1/60 per second it is 0.75 * 60 = 45
    // seconds.
    fill_.start(current, 1, curveAnimation((1 - current) / rate, ui::TimingCurve::linear(), QStringLiteral("record.fill")));
}

void RecordButtonView::removeFill()
{
    if (!filling_)
        return;
    filling_ = false;
    fill_.stop();
    // Returns to the end that the last applyShape() stored: the fraction's, or the fill's value of
    // that moment if the call came during a fill.
    drawn_.strokeEnd = to_.strokeEnd;
    update();
}

QPainterPath RecordButtonView::tickPath(const std::vector<double>& marks, QPointF center, double radius)
{
    QPainterPath path;
    for (const double mark : marks) {
        // A mark at 0 or 1 would sit on the arc's own start, so it gets no notch; values outside
        // the turn are skipped too.
        if (!(mark > 0 && mark < 1))
            continue;
        // A notch 1.8 pt long around the mark, from the top clockwise.
        const double half = 0.9 / radius / (2 * std::numbers::pi);
        // At radius 50 half a notch is 0.9 / 50 / 6.283, about 0.0029 of a turn, so a mark at 0.25
        // spans roughly 0.2471 to 0.2529.
        path.addPath(arc(center, radius, mark - half, mark + half));
    }
    return path;
}

QPainterPath RecordButtonView::tickPath() const
{
    return tickPath(drawnMarks_, bounds().center(), drawn_.arcRadius);
}

ui::AccessibilityTraits RecordButtonView::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = ui::AccessibilityTrait::button;
    // Adjustable only while a value was given to setAvailability(); with none, only the button
    // trait and possibly the disabled one remain.
    if (availabilityValue_)
        traits |= ui::AccessibilityTrait::adjustable;
    if (!enabled_)
        traits |= ui::AccessibilityTrait::notEnabled;
    return traits;
}

bool RecordButtonView::accessibilityActivate()
{
    onActivate.send();
    return true;
}

void RecordButtonView::accessibilityIncrement()
{
    onAdjust.send(1);
}

void RecordButtonView::accessibilityDecrement()
{
    onAdjust.send(-1);
}

void RecordButtonView::draw(QPainter& painter)
{
    const QPointF c = bounds().center();
    const Drawn& d = drawn_;
    painter.setPen(Qt::NoPen);
    // Painted back to front: disc, ring, core, goal, progress, notches. The notches come last so
    // that the progress arc cannot cover them. Each fading part multiplies the painter's opacity
    // instead of replacing it, which keeps any opacity already set.
    if (d.discOpacity > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * d.discOpacity);
        painter.setBrush(theme_.pale);
        painter.drawEllipse(c, d.discSide / 2, d.discSide / 2);
        painter.restore();
    }
    if (d.ringWidth > 0.05) {
        // A border is drawn inside the ring's square.
        const double radius = (d.ringDiameter - d.ringWidth) / 2;
        // For the ready look (80 - 5) / 2 is 37.5, equal to its arc radius, so the progress runs
        // along the middle of the ring.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(d.ringColor, d.ringWidth));
        painter.drawEllipse(c, radius, radius);
        painter.setPen(Qt::NoPen);
    }
    QRectF core(0, 0, d.coreSide, d.coreSide);
    core.moveCenter(c);
    painter.setBrush(d.coreColor);
    painter.drawRoundedRect(core, d.coreRadius, d.coreRadius);

    const std::vector<QColor> colors = theme_.gradientColors();
    // Start and end blend separately and can cross midway; an arc with its end before its start
    // would sweep backwards.
    if (d.goalOpacity > 0 && d.goalEnd > d.goalStart) {
        QColor goalColor = colors.empty() ? QColor(Qt::white) : colors.front();
        goalColor.setAlphaF(0.38f);
        painter.save();
        painter.setOpacity(painter.opacity() * d.goalOpacity);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(goalColor, kArcWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(arc(c, d.arcRadius, d.goalStart, d.goalEnd));
        painter.restore();
    }
    if (d.progressOpacity > 0 && d.strokeEnd > 0) {
        // Qt's conical gradient turns anticlockwise from 3 o'clock: start at the top and
        // lay the stops backwards so the sweep runs clockwise.
        QConicalGradient sweep(c, 90);
        // Three colours land at 1, 0.5 and 0, so the first is at the start of the sweep. The stops
        // span the full turn, not the filled part, so a short arc shows only the first colours.
        // The max() avoids dividing by zero for a single colour.
        for (std::size_t i = 0; i < colors.size(); ++i)
            sweep.setColorAt(1 - double(i) / double(std::max<std::size_t>(1, colors.size() - 1)), colors[i]);
        painter.save();
        painter.setOpacity(painter.opacity() * d.progressOpacity);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QBrush(sweep), kArcWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawPath(arc(c, d.arcRadius, 0, d.strokeEnd));
        painter.restore();
    }
    if (d.ticksOpacity > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * d.ticksOpacity);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, kArcWidth));
        painter.drawPath(tickPath());
        painter.restore();
    }
}

} // namespace YDVideoCapture
