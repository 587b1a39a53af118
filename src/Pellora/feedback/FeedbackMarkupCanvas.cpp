#include "Pellora/feedback/FeedbackMarkupCanvas.h"

#include "Pellora/feedback/PickedScreenshot.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Pellora {

FeedbackMarkupCanvas::FeedbackMarkupCanvas(QImage image, FeedbackInks inks)
    : image_(std::move(image)), inks_(std::move(inks)), fit_(PickedScreenshot::pointSize(image_), QRectF())
{
    setIsAccessibilityElement(true);
    setMouseTracking(false);
}

QString FeedbackMarkupCanvas::accessibilityLabel() const
{
    return QCoreApplication::translate("FeedbackMarkupViewController", "Drag to circle what’s wrong");
}

void FeedbackMarkupCanvas::setMarks(std::vector<FeedbackMark> marks)
{
    marks_ = std::move(marks);
}

void FeedbackMarkupCanvas::layoutSubviews()
{
    fit_ = FeedbackCanvas(PickedScreenshot::pointSize(image_), QRectF(rect()));
    update();
}

void FeedbackMarkupCanvas::draw(QPainter& painter)
{
    if (image_.isNull() || fit_.frame.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    {
        painter.save();
        QPainterPath corners;
        corners.addRoundedRect(fit_.frame, style_.pictureCornerRadius, style_.pictureCornerRadius);
        painter.setClipPath(corners);
        painter.drawImage(fit_.frame, image_);
        painter.restore();
    }
    // Picture units to view points: the frame's origin, then one scale on both axes.
    const double units = fit_.unitsPerPoint();
    const double width = PickedScreenshot::lineWidth(fit_.imageSize);
    painter.save();
    painter.translate(fit_.frame.topLeft());
    painter.scale(1 / units, 1 / units);
    for (const FeedbackMark& mark : marks_) {
        QPen pen(inks_.color(mark.ink), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(mark.path(width), pen);
    }
    painter.restore();
}

void FeedbackMarkupCanvas::send(Phase phase, QPointF viewPoint)
{
    drags_.send(Drag{.phase = phase, .point = fit_.imagePoint(viewPoint)});
}

void FeedbackMarkupCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || dragging_) {
        event->accept();
        return;
    }
    dragging_ = event->position();
    send(Phase::began, event->position());
    event->accept();
}

void FeedbackMarkupCanvas::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!dragging_)
        return;
    dragging_ = event->position();
    send(Phase::moved, event->position());
}

void FeedbackMarkupCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_.reset();
    send(Phase::moved, event->position());
    send(Phase::ended, event->position());
}

void FeedbackMarkupCanvas::endLostDrag()
{
    if (!dragging_)
        return;
    const QPointF last = *dragging_;
    dragging_.reset();
    send(Phase::ended, last);
}

void FeedbackMarkupCanvas::hideEvent(QHideEvent* event)
{
    endLostDrag();
    ui::View::hideEvent(event);
}

bool FeedbackMarkupCanvas::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::WindowDeactivate)
        endLostDrag();
    return ui::View::event(event);
}

} // namespace Pellora
