#include "PelloraUI/controls/PelloraSpinner.h"

#include <QEvent>
#include <QPainter>
#include <cmath>
#include <numbers>

namespace PelloraUI {

PelloraSpinner::Metrics PelloraSpinner::metrics(Size size)
{
    return size == Size::regular ? Metrics{28, 3} : Metrics{16, 2};
}

PelloraSpinner::PelloraSpinner(const ComponentTheme& theme, Size size, QWidget* parent)
    : View(parent), size_(size), colors_(theme.state().colors)
{
    const int side = int(metrics(size).side);
    setFixedSize(side, side);
    setUserInteractionEnabled(false);
    frames_.setInterval(16);
    QObject::connect(&frames_, &QTimer::timeout, this, [this] {
        if (isVisible())
            update();
    });
    followTheme(this, theme, colors_, [this] { update(); });
}

void PelloraSpinner::setStrokeColors(std::optional<QColor> track, std::optional<QColor> arc)
{
    trackOverride_ = std::move(track);
    arcOverride_ = std::move(arc);
    update();
}

double PelloraSpinner::angleAfter(double seconds)
{
    const double turns = std::fmod(seconds, turnSeconds) / turnSeconds;
    return turns * 2 * std::numbers::pi;
}

double PelloraSpinner::angle() const
{
    return spinning_ ? angleAfter(double(turning_.nsecsElapsed()) / 1e9) : 0.0;
}

QSize PelloraSpinner::sizeHint() const
{
    const int side = int(metrics(size_).side);
    return QSize(side, side);
}

QSizeF PelloraSpinner::sizeThatFits(const QSizeF&) const { return QSizeF(sizeHint()); }

bool PelloraSpinner::event(QEvent* event)
{
    const bool result = View::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
    case QEvent::WindowActivate:
    case QEvent::Hide:
        updateSpinning();
        break;
    default:
        break;
    }
    return result;
}

void PelloraSpinner::updateSpinning()
{
    // In a window: part of a top-level widget that is shown (this one may be hidden).
    QWidget* top = window();
    const bool inWindow = top && top->isVisible() && (top != this || isVisible());
    if (inWindow == spinning_)
        return;
    spinning_ = inWindow;
    if (spinning_) {
        ++starts_;
        turning_.start();
        frames_.start();
    } else {
        frames_.stop();
    }
}

void PelloraSpinner::draw(QPainter& painter)
{
    const Metrics m = metrics(size_);
    const ui::TraitCollection traits = traitCollection();
    // The stroke's outer edge touches the bounds.
    const QRectF circle = bounds().adjusted(m.lineWidth / 2, m.lineWidth / 2, -m.lineWidth / 2, -m.lineWidth / 2);
    QPen pen(trackOverride_.value_or(colors_.surfaceBgSecondary.qColor(traits)), m.lineWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    pen.setColor(arcOverride_.value_or(colors_.accent.qColor(traits)));
    painter.setPen(pen);
    // A quarter of the circle from the top, turned clockwise by the current angle. Qt's
    // arc angles run counter-clockwise in sixteenths of a degree.
    const double degrees = angle() * 180 / std::numbers::pi;
    painter.drawArc(circle, int(std::lround((90 - degrees) * 16)), -90 * 16);
}

} // namespace PelloraUI
