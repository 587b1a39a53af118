/*
 * Shows a picture with marks over it and turns mouse drags into events in picture coordinates. A
 * drag runs from press to release or lost grab, and moves outside that span are dropped. The
 * canvas adds no marks itself: the owner hears the drag, hands back a list through setMarks and
 * asks for a redraw. draw then updates a cached backdrop, copies it, and strokes the last mark on
 * top unless the backdrop has it.
 */
#include "Pellora/feedback/FeedbackMarkupCanvas.h"

#include "Pellora/feedback/PickedScreenshot.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Pellora {

// fit_ reads the member image_, since the parameter has been moved from by then; this relies on
// image_ being declared before fit_.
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

void FeedbackMarkupCanvas::setSurroundColor(QColor color)
{
    if (color == surround_)
        return;
    surround_ = std::move(color);
    backdropValid_ = false;
    update();
}

void FeedbackMarkupCanvas::layoutSubviews()
{
    fit_ = FeedbackCanvas(PickedScreenshot::pointSize(image_), QRectF(rect()));
    backdropValid_ = false;
    update();
}

void FeedbackMarkupCanvas::strokeMarks(QPainter& painter, std::size_t from, std::size_t to) const
{
    // Picture units to view points: the frame's origin, then one scale on both axes.
    const double units = fit_.unitsPerPoint();
    // The width is in picture units and shrinks with the painter's scale: at 3 units per point, a
    // 12-unit line shows 4 points wide.
    const double width = PickedScreenshot::lineWidth(fit_.imageSize);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(fit_.frame.topLeft());
    painter.scale(1 / units, 1 / units);
    for (std::size_t n = from; n < to; ++n) {
        const FeedbackMark& mark = marks_[n];
        QPen pen(inks_.color(mark.ink), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(mark.path(width), pen);
    }
    painter.restore();
}

bool FeedbackMarkupCanvas::lastIsBaked() const
{
    return bakedTail_ && !marks_.empty() && *bakedTail_ == marks_.back();
}

void FeedbackMarkupCanvas::refreshBackdrop(double pixelRatio)
{
    const std::size_t settled = marks_.empty() ? 0 : marks_.size() - 1;
    const QSize pixels = (QSizeF(size()) * pixelRatio).toSize();
    // The count is compared before std::equal runs, so a longer backdropMarks_ can't read past the
    // end of marks_. With marks A, B and C, settled is 2, and A and B must match.
    const bool sameBase = backdropValid_ && backdrop_.size() == pixels && backdropMarks_.size() == settled &&
                          std::equal(backdropMarks_.begin(), backdropMarks_.end(), marks_.begin());
    const FeedbackMark* last = marks_.empty() ? nullptr : &marks_.back();
    const bool lastIsPen = last && last->tool == FeedbackMark::Tool::pen && !last->points.empty();
    if (sameBase) {
        if (!bakedTail_ || !lastIsPen)
            return;
        const FeedbackMark& tail = *bakedTail_;
        // A line has grown if its old points are an unchanged prefix of the new ones, with ink and
        // tool the same.
        const bool grows = tail.ink == last->ink && tail.tool == last->tool && tail.points.size() <= last->points.size() &&
                           std::equal(tail.points.begin(), tail.points.end(), last->points.begin());
        if (grows) {
            // Equal lengths leave nothing to add. A stored tail has at least one point, so size()
            // - 1 below can't wrap. With 5 points drawn and 8 now, added takes indices 4 to 7:
            // three new segments, joined to the old end.
            if (tail.points.size() == last->points.size())
                return;
            // Only the new segments, from the last point already drawn.
            FeedbackMark added{last->tool, last->ink,
                               std::vector<QPointF>(last->points.begin() + std::ptrdiff_t(tail.points.size() - 1),
                                                    last->points.end())};
            QPainter painter(&backdrop_);
            const double units = fit_.unitsPerPoint();
            const double width = PickedScreenshot::lineWidth(fit_.imageSize);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(fit_.frame.topLeft());
            painter.scale(1 / units, 1 / units);
            painter.strokePath(added.path(width),
                               QPen(inks_.color(added.ink), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.end();
            bakedTail_ = *last;
            return;
        }
    }
    backdrop_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // At ratio 2 a 300 by 200 view gets 600 by 400 pixels; setting the ratio lets the painting
    // below stay in view points.
    backdrop_.setDevicePixelRatio(pixelRatio);
    backdrop_.fill(surround_);
    QPainter painter(&backdrop_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    {
        painter.save();
        QPainterPath corners;
        corners.addRoundedRect(fit_.frame, style_.pictureCornerRadius, style_.pictureCornerRadius);
        painter.setClipPath(corners);
        painter.drawImage(fit_.frame, image_);
        // Drops the rounded clip before the marks are stroked.
        painter.restore();
    }
    // A pen line only grows while it is drawn, so it goes in with the rest; a circle or
    // an arrow changes shape, so it is stroked on each redraw.
    strokeMarks(painter, 0, lastIsPen ? marks_.size() : settled);
    painter.end();
    // The last mark stays out of this list even when it is drawn; bakedTail_ records it instead.
    // Starting another mark raises settled by one, so the next paint rebuilds with the former last
    // mark among the settled ones.
    backdropMarks_.assign(marks_.begin(), marks_.begin() + std::ptrdiff_t(settled));
    bakedTail_ = lastIsPen ? std::optional(*last) : std::nullopt;
    backdropValid_ = true;
}

void FeedbackMarkupCanvas::draw(QPainter& painter)
{
    if (image_.isNull() || fit_.frame.isEmpty())
        return;
    refreshBackdrop(painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF());
    if (surround_.alpha() == 255 && qFuzzyCompare(painter.opacity(), 1.0)) {
        // Opaque: a plain copy, no blending.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), backdrop_);
        painter.restore();
    } else {
        painter.drawImage(QPointF(0, 0), backdrop_);
    }
    if (!marks_.empty() && !lastIsBaked())
        strokeMarks(painter, marks_.size() - 1, marks_.size());
}

void FeedbackMarkupCanvas::send(Phase phase, QPointF viewPoint)
{
    drags_.send(Drag{.phase = phase, .point = fit_.imagePoint(viewPoint)});
}

void FeedbackMarkupCanvas::mousePressEvent(QMouseEvent* event)
{
    // Other buttons and a second press are swallowed, so they neither restart a running drag nor
    // reach the parent widget.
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
    // Cleared before sending, so a handler that hides the canvas can't make endLostDrag end the
    // drag again. The final move delivers the release point to listeners that ignore the point
    // sent with ended.
    dragging_.reset();
    send(Phase::moved, event->position());
    send(Phase::ended, event->position());
}

void FeedbackMarkupCanvas::endLostDrag()
{
    if (!dragging_)
        return;
    // The point is kept in view coordinates, so send converts it with the fit in force now, even
    // after a relayout.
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
