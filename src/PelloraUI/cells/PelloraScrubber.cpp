#include "PelloraUI/cells/PelloraScrubber.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"

#include "platform/ui/controls/Shapes.h"

#include <QPainter>

namespace PelloraUI {

namespace {

constexpr double trackAlpha = 0.28;
constexpr double tickWidth = 4;
constexpr double tickHeight = 10;

} // namespace

PelloraScrubber::PelloraScrubber(const ComponentTheme& theme) : colors_(theme.state().colors), knob_(new ui::View(this))
{
    setIsAccessibilityElement(true);
    knob_->setUserInteractionEnabled(false);
    knob_->setObjectName(QStringLiteral("pellora.scrubber.knob"));
    followTheme(this, theme, colors_, [this] { refresh(); });
}

PelloraScrubber::~PelloraScrubber()
{
    // A knob that moved into the parent goes with the scrubber.
    if (knob_ && knob_->parentWidget() != this)
        delete knob_;
}

void PelloraScrubber::refresh()
{
    update();
    placeKnob();
}

void PelloraScrubber::placeKnob()
{
    if (!knob_)
        return;
    // The knob overhangs the track's ends, and its shadow the scrubber's bottom: it lives
    // in the scrubber's parent (children are clipped to their parent), whose view paints
    // its shadow under it.
    QWidget* host = parentWidget() ? parentWidget() : static_cast<QWidget*>(this);
    if (knob_->parentWidget() != host)
        knob_->setParent(host);
    const ui::TraitCollection traits = traitCollection();
    knob_->setBackgroundColor(colors_.textOnDark.qColor(traits));
    knob_->setCornerRadius(knobSide / 2);
    QColor shadowColor = PelloraColors::knobShadow(colors_).qColor(traits);
    const double opacity = shadowColor.alphaF();
    shadowColor.setAlphaF(1);
    knob_->setLayerShadow(ui::Shadow{shadowColor, opacity, 1.5, QPointF(0, 1),
                                     ui::oval(QRectF(0, 0, knobSide, knobSide))});
    const QRectF knob = knobFrame();
    ui::setFrame(knob_, QRectF(host == this ? knob.topLeft() : QPointF(mapTo(host, knob.topLeft().toPoint())),
                               knob.size()));
    knob_->setVisible(host == this ? true : isVisibleTo(host));
    knob_->raise();
}

void PelloraScrubber::moveEvent(QMoveEvent* event)
{
    YDControl::moveEvent(event);
    placeKnob();
}

void PelloraScrubber::resizeEvent(QResizeEvent* event)
{
    YDControl::resizeEvent(event);
    placeKnob();
}

bool PelloraScrubber::event(QEvent* event)
{
    const bool handled = YDControl::event(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::ParentChange || type == QEvent::Show || type == QEvent::Hide)
        placeKnob();
    return handled;
}

void PelloraScrubber::setShown(double fraction)
{
    if (scrubbing_)
        return;
    shown_ = std::clamp(fraction, 0.0, 1.0);
    refresh();
}

void PelloraScrubber::setMarks(std::vector<double> marks)
{
    if (marks == marks_)
        return;
    marks_ = std::move(marks);
    update();
}

QRectF PelloraScrubber::trackFrame() const { return QRectF(0, height() / 2.0 - trackHeight / 2, width(), trackHeight); }

QRectF PelloraScrubber::fillFrame() const
{
    const QRectF track = trackFrame();
    return QRectF(0, track.top(), width() * shown_, trackHeight);
}

QRectF PelloraScrubber::knobFrame() const
{
    return QRectF(width() * shown_ - knobSide / 2, height() / 2.0 - knobSide / 2, knobSide, knobSide);
}

QRectF PelloraScrubber::tickFrame(int index) const
{
    const double at = std::clamp(marks_[std::size_t(index)], 0.0, 1.0);
    return QRectF(width() * at - tickWidth / 2, height() / 2.0 - tickHeight / 2, tickWidth, tickHeight);
}

bool PelloraScrubber::pointInside(const QPointF& point) const
{
    const QSizeF minimum = PelloraLayout::minimumTouch;
    const double dx = std::min((width() - minimum.width()) / 2, 0.0);
    const double dy = std::min((height() - minimum.height()) / 2, 0.0);
    return bounds().adjusted(dx, dy, -dx, -dy).contains(point);
}

void PelloraScrubber::moveTo(double x)
{
    if (width() <= 0)
        return;
    shown_ = std::clamp(x / width(), 0.0, 1.0);
    refresh();
    sendActions(ui::ControlEvent::valueChanged);
}

bool PelloraScrubber::beginTracking(const QPointF& location)
{
    scrubbing_ = true;
    moveTo(location.x());
    return true;
}

bool PelloraScrubber::continueTracking(const QPointF& location)
{
    moveTo(location.x());
    return true;
}

void PelloraScrubber::endTracking(const QPointF& location)
{
    if (!callOut([&] { moveTo(location.x()); }))
        return;
    if (scrubbing_) {
        scrubbing_ = false;
        sendActions(ui::ControlEvent::valueChanged);
    }
}

void PelloraScrubber::cancelTracking()
{
    if (scrubbing_) {
        scrubbing_ = false;
        sendActions(ui::ControlEvent::valueChanged);
    }
}

void PelloraScrubber::accessibilityIncrement()
{
    shown_ = std::clamp(shown_ + adjustmentStep, 0.0, 1.0);
    refresh();
    sendActions(ui::ControlEvent::valueChanged);
}

void PelloraScrubber::accessibilityDecrement()
{
    shown_ = std::clamp(shown_ - adjustmentStep, 0.0, 1.0);
    refresh();
    sendActions(ui::ControlEvent::valueChanged);
}

void PelloraScrubber::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    const QColor ink = colors_.textOnDark.qColor(traits);
    QColor track = ink;
    track.setAlphaF(float(track.alphaF() * trackAlpha));
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(trackFrame(), trackHeight / 2, trackHeight / 2);
    painter.setBrush(ink);
    painter.drawRoundedRect(fillFrame(), trackHeight / 2, trackHeight / 2);
    painter.setBrush(PelloraColors::highlighter(colors_).qColor(traits));
    for (int i = 0; i < tickCount(); ++i)
        painter.drawRoundedRect(tickFrame(i), tickWidth / 2, tickWidth / 2);
}

} // namespace PelloraUI
