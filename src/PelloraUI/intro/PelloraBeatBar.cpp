/*
 * Draws a row of equal rounded segments and fills them from the left as beats pass. set() stores
 * the beat and its clamped progress and asks for a repaint; draw() then takes each segment's place
 * from trackFrame() and its filled share from fraction().
 */
#include "PelloraUI/intro/PelloraBeatBar.h"

#include <QPainter>

namespace PelloraUI {

PelloraBeatBar::PelloraBeatBar(const ComponentTheme& theme, int count)
    : count_(std::max(0, count)), colors_(theme.state().colors)
{
    setFixedHeight(int(barHeight));
    setUserInteractionEnabled(false);
    setAccessibilityElementsHidden(true);
    followTheme(this, theme, colors_, [this] { update(); });
}

void PelloraBeatBar::set(int beat, double progress)
{
    beat_ = beat;
    progress_ = std::clamp(progress, 0.0, 1.0);
    update();
}

double PelloraBeatBar::fraction(int index) const
{
    // The beat itself isn't clamped: one at or past the count shows a full bar, a negative one an
    // empty bar.
    if (index < beat_)
        return 1;
    return index == beat_ ? progress_ : 0;
}

QRectF PelloraBeatBar::trackFrame(int index) const
{
    // The gaps come off first: 200 wide with 4 beats gives (200 - 15) / 4 = 46.25 each, so segment
    // 1 starts at 51.25.
    const double each = count_ > 0 ? std::max(0.0, (width() - spacing * (count_ - 1)) / count_) : 0;
    return QRectF(index * (each + spacing), 0, each, height());
}

void PelloraBeatBar::draw(QPainter& painter)
{
    const QColor ink = colors_.textOnDark.qColor(traitCollection());
    QColor track = ink;
    track.setAlphaF(float(ink.alphaF() * trackAlpha));
    painter.setPen(Qt::NoPen);
    const double radius = barHeight / 2;
    for (int i = 0; i < count_; ++i) {
        const QRectF frame = trackFrame(i);
        QPainterPath segment;
        segment.addRoundedRect(frame, radius, radius);
        painter.fillPath(segment, track);
        // The fill grows from the segment's left edge, clipped to its rounded shape.
        painter.save();
        painter.setClipPath(segment);
        painter.fillRect(QRectF(frame.topLeft(), QSizeF(frame.width() * fraction(i), frame.height())), ink);
        painter.restore();
    }
}

} // namespace PelloraUI
