/*
 * Turns elapsed time into an angle and paints a ring or spokes at that angle. Explicit starts and
 * stops, or window events in a style that follows its window, end in run(), which records the
 * start time and drives the display link. Each tick works out the angle afresh from that start
 * time, so a late tick does not slow the turn. draw() hands the stored angle to the static
 * paint(), which reads no member and so can serve other controls.
 */
#include "platform/ui/controls/Spinner.h"

#include "platform/ui/Traits.h"
#include "platform/ui/parts/FrameClock.h"

#include <QEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace ui {

SpinnerStyle SpinnerStyle::scaled(double factor) const
{
    SpinnerStyle style = *this;
    style.side *= factor;
    style.lineWidth *= factor;
    style.ringInset *= factor;
    return style;
}

// With 8 steps a turn the angle changes 8 times a turn, so ticks in between cost no repaint. Under
// Reduce Motion the angle stays 0 and repainting stops once 0 is shown.
Spinner::Spinner(SpinnerStyle style, QWidget* parent)
    : View(parent), style_(style), color_(SystemColor::secondaryLabel()),
      link_(new DisplayLink(this, [this](const FrameTick& tick) {
          const double angle = shownAngle(style_, tick.timestamp - startedAt_);
          // A stepped mark, or one kept still, repaints only when it moves on.
          if (angle != angle_ || (style_.stepsPerTurn == 0 && angle != 0)) {
              angle_ = angle;
              update();
          }
      }))
{
    setUserInteractionEnabled(false);
    // A style that follows its window leaves visibility to its owner, here and in run().
    if (style_.hidesWhenStopped && !style_.followsWindow)
        setVisible(false);
}

void Spinner::setStyle(SpinnerStyle style)
{
    style_ = style;
    updateGeometry();
    update();
}

void Spinner::setColor(const Color& color)
{
    color_ = color;
    update();
}

void Spinner::setTrackColor(std::optional<Color> color)
{
    track_ = std::move(color);
    update();
}

double Spinner::angleAfter(const SpinnerStyle& style, double seconds)
{
    // At 1 second a turn, 2.3 seconds leaves 0.3 of a turn; with 8 steps that is floor(2.4) / 8,
    // or 0.25.
    double turns = std::fmod(seconds, style.turnSeconds) / style.turnSeconds;
    if (style.stepsPerTurn > 0)
        turns = std::floor(turns * style.stepsPerTurn) / style.stepsPerTurn;
    return turns * 2 * std::numbers::pi;
}

double Spinner::shownAngle(const SpinnerStyle& style, double seconds)
{
    return isReduceMotionEnabled() ? 0 : angleAfter(style, seconds);
}

int Spinner::step() const
{
    if (style_.stepsPerTurn <= 0)
        return 0;
    // Undoes the scaling in angleAfter(): a quarter turn of 8 steps gives 2. Rounding absorbs
    // floating-point error that truncation would turn into the step before.
    return int(std::lround(angle_ / (2 * std::numbers::pi) * style_.stepsPerTurn)) % style_.stepsPerTurn;
}

void Spinner::startAnimating()
{
    if (!style_.followsWindow)
        run(true);
}

void Spinner::stopAnimating()
{
    if (!style_.followsWindow)
        run(false);
}

void Spinner::run(bool running)
{
    // A repeated start must not restart the turn: window events call this often, and each would
    // throw the mark back to angle 0.
    if (running == animating_)
        return;
    animating_ = running;
    if (running) {
        ++starts_;
        startedAt_ = FrameClock::shared().now();
        angle_ = 0;
        if (style_.hidesWhenStopped && !style_.followsWindow)
            setVisible(true);
        link_->start();
        update();
    } else {
        link_->invalidate();
        if (style_.hidesWhenStopped && !style_.followsWindow)
            setVisible(false);
    }
}

bool Spinner::event(QEvent* event)
{
    const bool result = View::event(event);
    // These events only prompt a fresh look at the window's state; run() ignores those that change
    // nothing.
    if (style_.followsWindow) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ParentChange:
        case QEvent::WindowActivate:
        case QEvent::Hide:
            followWindow();
            break;
        default:
            break;
        }
    }
    return result;
}

void Spinner::followWindow()
{
    // In a window: part of a top-level widget that is shown (this one may be hidden).
    QWidget* top = window();
    run(top && top->isVisible() && (top != this || isVisible()));
}

QSize Spinner::sizeHint() const { return sizeThatFits({}).toSize(); }

QSizeF Spinner::sizeThatFits(const QSizeF&) const { return QSizeF(style_.side, style_.side); }

void Spinner::draw(QPainter& painter)
{
    const TraitCollection traits = traitCollection();
    std::optional<QColor> track;
    if (track_)
        track = track_->qColor(traits);
    paint(painter, style_, bounds(), color_.qColor(traits), track, angle_);
}

void Spinner::paint(QPainter& painter, const SpinnerStyle& style, const QRectF& box, const QColor& color,
                    std::optional<QColor> track, double angle)
{
    const double degrees = angle * 180 / std::numbers::pi;
    if (style.mark == SpinnerStyle::Mark::ring) {
        // With a box of 20 and an inset of 1 the circle is 18 across, so a stroke 2 wide just
        // touches the box's edge.
        const double side = std::min(box.width(), box.height()) - 2 * style.ringInset;
        const QRectF circle(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        QPen pen(color, style.lineWidth, Qt::SolidLine, Qt::RoundCap);
        painter.setBrush(Qt::NoBrush);
        if (track) {
            pen.setColor(*track);
            painter.setPen(pen);
            painter.drawEllipse(circle);
            pen.setColor(color);
        }
        painter.setPen(pen);
        // Turned clockwise by the angle; Qt's arc angles run counter-clockwise in
        // sixteenths of a degree.
        painter.drawArc(circle, int(std::lround((style.arcStartDegrees - degrees) * 16)),
                        int(std::lround(style.arcSpanDegrees * 16)));
        return;
    }
    // Drawn at its own size in the middle of whatever room it is given.
    const int spokes = std::max(1, style.spokes);
    // Spokes are counted clockwise from twelve o'clock: a quarter turn of 8 gives spoke 2, at
    // three o'clock. The remainder brings an angle rounded up to a full turn back to spoke 0.
    const int leading = int(std::lround(angle / (2 * std::numbers::pi) * spokes)) % spokes;
    const double radius = std::min(style.side, std::min(box.width(), box.height())) / 2;
    const double lineWidth = radius * 2 * style.spokeWidthFraction;
    painter.save();
    painter.translate(box.center());
    for (int i = 0; i < spokes; ++i) {
        // The leading spoke is brightest; those behind it fade.
        const int behind = (leading - i + spokes) % spokes;
        // With 8 spokes and a faintest alpha of 0.22, the leader keeps the full alpha, the next
        // about 0.89 of it and the last 0.22. The inner max avoids dividing by zero for a single
        // spoke.
        QColor shade = color;
        shade.setAlphaF(float(color.alphaF() *
                              (1 - (1 - style.faintestSpokeAlpha) * behind / double(std::max(1, spokes - 1)))));
        painter.setPen(QPen(shade, lineWidth, Qt::SolidLine, Qt::RoundCap));
        const double spokeAngle = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        const QPointF direction(std::cos(spokeAngle), std::sin(spokeAngle));
        // The round cap adds half a line width beyond the end point, so the line stops short by
        // that much to stay within the radius.
        painter.drawLine(direction * radius * style.spokeInnerFraction, direction * (radius - lineWidth / 2));
    }
    painter.restore();
}

} // namespace ui
