#include "PelloraUI/mascot/PelloraMascotView.h"

#include "PelloraUI/controls/PelloraAnodizedView.h"
#include "platform/ui/Traits.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <QRandomGenerator>

namespace PelloraUI {

namespace {
// Paints the mascot's drawing outside the mascot's own square.
class MascotOverflow : public QWidget {
public:
    MascotOverflow(PelloraMascotView* mascot, std::function<void(QPainter&)> paint)
        : mascot_(mascot), paint_(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!mascot_)
            return;
        QPainter painter(this);
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath inside;
        inside.addRect(QRectF(mascot_->geometry().translated(-geometry().topLeft())));
        painter.setClipPath(outside.subtracted(inside));
        painter.setOpacity(mascot_->effectiveAlpha());
        painter.translate(mascot_->geometry().topLeft() - geometry().topLeft());
        paint_(painter);
    }

private:
    QPointer<PelloraMascotView> mascot_;
    std::function<void(QPainter&)> paint_;
};
} // namespace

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
    overflow_ = new MascotOverflow(this, [this](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        drawing_.paint(painter, size_ / PelloraMascotDrawing::canvasSize);
    });
    installEventFilter(this);
    placeOverflow();
    renderFrame(ui::FrameClock::shared().now());
    // Turning Reduce Motion or Low Power Mode on or off starts or stops the frames.
    bind(ui::systemSettingsChanges(), [this](const ui::SystemSettings&) { refreshLink(); });
    bind(PelloraPower::lowPowerModeChanges(), [this](bool) { refreshLink(); });
    refreshLink();
}

PelloraMascotView::~PelloraMascotView() { delete overflow_.data(); }

bool PelloraMascotView::isStill() { return ui::isReduceMotionEnabled() || PelloraPower::isLowPowerModeEnabled(); }

void PelloraMascotView::show(Mood mood, Play play, bool animated)
{
    const double now = ui::FrameClock::shared().now();
    if (animated)
        player_.change(mood, play, now);
    else
        player_.jump(mood, play, now);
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
    renderFrame(ui::FrameClock::shared().now());
}

void PelloraMascotView::renderFrame(double now)
{
    lastPose_ = player_.pose(isStill(), now);
    drawing_.apply(lastPose_);
    update();
    if (overflow_)
        overflow_->update();
}

void PelloraMascotView::placeOverflow()
{
    if (!overflow_)
        return;
    QWidget* parent = parentWidget();
    if (overflow_->parentWidget() != parent)
        overflow_->setParent(parent);
    if (!parent) {
        overflow_->hide();
        return;
    }
    const int margin = int(std::ceil(size_ * overflowFraction));
    overflow_->setGeometry(geometry().adjusted(-margin, -margin, margin, margin));
    // At the mascot's place among its siblings.
    overflow_->stackUnder(this);
    overflow_->setVisible(isVisible());
}

bool PelloraMascotView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::ZOrderChange)
        placeOverflow();
    return ui::View::event(event);
}

bool PelloraMascotView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            placeOverflow();
            break;
        default:
            break;
        }
    }
    return ui::View::eventFilter(watched, event);
}

void PelloraMascotView::draw(QPainter& painter) { drawing_.paint(painter, size_ / PelloraMascotDrawing::canvasSize); }

} // namespace PelloraUI
