/*
 * Keeps a crop as four inset fractions of the picture and lets a pan reshape it. A pan passes
 * through panBegan, which picks a handle and records the starting window, then applyDrag, which
 * turns view points into fractions and hands the new rectangle to setCropRect. That writes the
 * insets back and asks for a repaint, and draw works out all its geometry again from the insets
 * and the current bounds. A locked ratio sends resizes through lockedResize, while moving the
 * window takes the same path locked or not.
 */
#include "YDVideoEditor/features/crop/PictureCropView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::VideoCrop;

namespace {

constexpr double kMinimum = PictureCropView::minimumKept;

// A corner belongs to two of these four tests, one across and one down, so dragging it moves both
// edges. Handle::move belongs to none of them.
bool isLeftSide(PictureCropView::Handle h)
{
    using H = PictureCropView::Handle;
    return h == H::left || h == H::topLeft || h == H::bottomLeft;
}
bool isRightSide(PictureCropView::Handle h)
{
    using H = PictureCropView::Handle;
    return h == H::right || h == H::topRight || h == H::bottomRight;
}
bool isTopSide(PictureCropView::Handle h)
{
    using H = PictureCropView::Handle;
    return h == H::top || h == H::topLeft || h == H::topRight;
}
bool isBottomSide(PictureCropView::Handle h)
{
    using H = PictureCropView::Handle;
    return h == H::bottom || h == H::bottomLeft || h == H::bottomRight;
}

} // namespace

PictureCropView::PictureCropView(VideoCrop crop, ui::Color backdrop, ui::Color placeholder, QSizeF pictureSize,
                                 std::function<void()> onGrab, QWidget* parent)
    : ui::View(parent), crop_(std::move(crop)), backdrop_(std::move(backdrop)), placeholder_(std::move(placeholder)),
      onGrab_(std::move(onGrab)),
      aspect_(pictureSize.height() > 0 && std::isfinite(pictureSize.width() / pictureSize.height())
                  ? pictureSize.width() / pictureSize.height()
                  : 0.5625)
{
}

void PictureCropView::setUp()
{
    // A second call would attach another pan recognizer, and each movement would then be handled
    // twice.
    if (setUp_)
        return;
    setUp_ = true;
    setBackgroundColor(backdrop_);
    auto* pan = new ui::PanGestureRecognizer(this);
    pan->action = [this](ui::GestureRecognizer& recognizer) { handlePan(recognizer); };
    setIsAccessibilityElement(true);
    setAccessibilityLabel(QStringLiteral("Crop"));
    setAccessibilityHint(QStringLiteral("Drag the edges or corners. Drag inside the frame to move what shows."));
    update();
}

void PictureCropView::setPicture(std::optional<QImage> picture)
{
    // A null image counts as no picture, so draw shows the placeholder alone.
    if (picture && picture->isNull())
        picture.reset();
    picture_ = std::move(picture);
    update();
}

void PictureCropView::resetCrop()
{
    // The shape goes together with the crop; if it stayed, the next resize would snap the window
    // back to the old ratio.
    crop_ = VideoCrop();
    shape_.reset();
    setNeedsLayout();
    update();
}

void PictureCropView::setShape(std::optional<double> ratio)
{
    if (ratio && !(std::isfinite(*ratio) && *ratio > 0))
        ratio.reset();
    shape_ = ratio;
    if (!ratio)
        return;
    // The crop is measured in fractions of each side, so the pixel ratio is divided by the
    // picture's aspect. A square on a 1080 by 1920 picture gives r = 1 / 0.5625, about 1.78; from
    // the full picture the width stays 1 and the height becomes 0.5625, centred with y = 0.21875.
    const double r = *ratio / aspect_;
    const QRectF c = cropRect();
    double width = std::min(c.width(), r * c.height());
    // Height is width / r, so the width needs at least kMinimum * r for the height to reach
    // kMinimum. The caps at 1 and r come afterwards and win, keeping both sides inside the picture
    // even for extreme ratios.
    width = std::max(width, std::max(kMinimum, kMinimum * r));
    width = std::min(width, 1.0);
    width = std::min(width, r);
    const double height = width / r;
    const double x = std::clamp(c.center().x() - width / 2, 0.0, std::max(1 - width, 0.0));
    const double y = std::clamp(c.center().y() - height / 2, 0.0, std::max(1 - height, 0.0));
    setCropRect(QRectF(x, y, width, height));
}

QRectF PictureCropView::cropRect() const
{
    return QRectF(crop_.left, crop_.top, 1 - crop_.left - crop_.right, 1 - crop_.top - crop_.bottom);
}

void PictureCropView::setCropRect(const QRectF& rect)
{
    // Right and bottom are stored as distances from the far edges: a window from 0.1 to 0.8 across
    // is kept as left 0.1 and right 0.2.
    crop_ = VideoCrop(rect.left(), rect.top(), 1 - rect.right(), 1 - rect.bottom());
    layoutSubviews();
    update();
}

QRectF PictureCropView::pictureRect() const
{
    const QRectF inset = bounds().adjusted(margin, margin, -margin, -margin);
    if (inset.width() <= 0 || inset.height() <= 0)
        return {};
    double w = inset.width();
    double h = w / aspect_;
    // Full width is tried first, and height decides when that is too tall. In a 400 by 640 view
    // the inset area is 360 by 600; at 0.5625 the height would be 640, so the picture becomes
    // 337.5 by 600.
    if (h > inset.height()) {
        h = inset.height();
        w = aspect_ * h;
    }
    return QRectF(inset.center().x() - w / 2, inset.center().y() - h / 2, w, h);
}

QRectF PictureCropView::windowRect() const
{
    const QRectF p = pictureRect();
    const QRectF c = cropRect();
    return QRectF(p.x() + c.x() * p.width(), p.y() + c.y() * p.height(), c.width() * p.width(),
                  c.height() * p.height());
}

std::vector<QRectF> PictureCropView::knobRects() const
{
    const QRectF w = windowRect();
    std::vector<QRectF> knobs;
    for (const QPointF& corner : {w.topLeft(), w.topRight(), w.bottomLeft(), w.bottomRight()})
        knobs.emplace_back(corner.x() - 6, corner.y() - 6, 12, 12);
    return knobs;
}

QPainterPath PictureCropView::dimPath() const
{
    QPainterPath path;
    // With the odd-even rule the window, lying inside the picture, is enclosed twice and stays
    // unfilled, which leaves a hole in the dimming.
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(pictureRect());
    path.addRect(windowRect());
    return path;
}

std::optional<PictureCropView::Handle> PictureCropView::handleAt(const QPointF& point) const
{
    const QRectF w = windowRect();
    const double x = point.x();
    const double y = point.y();
    const bool nearLeft = std::abs(x - w.left()) <= reach;
    const bool nearRight = std::abs(x - w.right()) <= reach;
    const bool nearTop = std::abs(y - w.top()) <= reach;
    const bool nearBottom = std::abs(y - w.bottom()) <= reach;
    const bool withinX = w.left() - reach <= x && x <= w.right() + reach;
    const bool withinY = w.top() - reach <= y && y <= w.bottom() + reach;
    // Corners are tested before edges, since a point near a corner is also near two edges. In a
    // window small enough for opposite edges to be both in reach, left and top win. Moving comes
    // last, so it needs a point inside that is out of reach of the edges.
    if (nearTop && (nearLeft || nearRight))
        return nearLeft ? Handle::topLeft : Handle::topRight;
    if (nearBottom && (nearLeft || nearRight))
        return nearLeft ? Handle::bottomLeft : Handle::bottomRight;
    if (nearLeft && withinY)
        return Handle::left;
    if (nearRight && withinY)
        return Handle::right;
    if (nearTop && withinX)
        return Handle::top;
    if (nearBottom && withinX)
        return Handle::bottom;
    if (w.contains(point))
        return Handle::move;
    return std::nullopt;
}

void PictureCropView::handlePan(ui::GestureRecognizer& recognizer)
{
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
    case ui::GestureRecognizer::State::began:
        panBegan(pan.location(this), pan.translation());
        break;
    case ui::GestureRecognizer::State::changed:
        panChanged(pan.translation());
        break;
    // Whatever state is neither began nor changed ends the drag; the crop reached so far stays.
    default:
        panEnded();
        break;
    }
}

void PictureCropView::panBegan(const QPointF& location, const QPointF& translation)
{
    drag_.reset();
    // The pan may begin after the finger has already travelled, so the translation is taken off to
    // find where it went down. If that point hits nothing, drag_ stays empty and later changes are
    // ignored.
    const auto handle = handleAt(location - translation);
    if (!handle)
        return;
    if (onGrab_)
        onGrab_();
    drag_ = Drag{*handle, cropRect()};
    // Applies the distance covered before recognition, so the window doesn't lag behind the
    // finger.
    applyDrag(translation);
}

void PictureCropView::panChanged(const QPointF& translation)
{
    applyDrag(translation);
}

void PictureCropView::panEnded()
{
    drag_.reset();
}

void PictureCropView::applyDrag(const QPointF& translation)
{
    const QRectF p = pictureRect();
    if (!drag_ || !(p.width() > 0 && p.height() > 0))
        return;
    // The translation counts from the start of the pan and is added to the starting window, not
    // the current one. Pulling past a limit and coming back therefore leaves no drift. On a
    // picture 337.5 points wide, 33.75 points are 0.1.
    const double dx = translation.x() / p.width();
    const double dy = translation.y() / p.height();
    const QRectF s = drag_->start;
    const Handle handle = drag_->handle;
    if (shape_ && handle != Handle::move) {
        setCropRect(lockedResize(handle, s, dx, dy, *shape_ / aspect_));
        return;
    }
    double x0 = s.left();
    double x1 = s.right();
    double y0 = s.top();
    double y1 = s.bottom();
    if (handle == Handle::move) {
        // The size is held and the position stops at the borders: a window from 0.3 to 0.8 moved
        // by 0.4 ends at 0.5 to 1.
        x0 = std::min(std::max(x0 + dx, 0.0), std::max(1 - s.width(), 0.0));
        y0 = std::min(std::max(y0 + dy, 0.0), std::max(1 - s.height(), 0.0));
        x1 = x0 + s.width();
        y1 = y0 + s.height();
    } else {
        // The dragged edge stops kMinimum short of the opposite one and never crosses it. With
        // edges at 0.2 and 0.6, moving the left one by 0.5 stops at about 0.5.
        if (isLeftSide(handle))
            x0 = std::min(std::max(x1 - kMinimum, 0.0), std::max(x0 + dx, 0.0));
        if (isRightSide(handle))
            x1 = std::min(std::max(x1 + dx, std::min(x0 + kMinimum, 1.0)), 1.0);
        if (isTopSide(handle))
            y0 = std::min(std::max(y1 - kMinimum, 0.0), std::max(y0 + dy, 0.0));
        if (isBottomSide(handle))
            y1 = std::min(std::max(y1 + dy, std::min(y0 + kMinimum, 1.0)), 1.0);
    }
    setCropRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
}

QRectF PictureCropView::lockedResize(Handle handle, const QRectF& s, double dx, double dy, double r) const
{
    const double x0 = s.left();
    const double x1 = s.right();
    const double y0 = s.top();
    const double y1 = s.bottom();
    // Each dragged side proposes a width, with vertical movement converted through r, and the
    // proposal furthest from the starting width wins; on a tie the horizontal one does. With r =
    // 2, a 0.6 by 0.3 window dragged 0.1 both ways from the bottom right is offered 0.7 and 0.8,
    // and becomes 0.8 by 0.4.
    std::vector<double> offers;
    if (isLeftSide(handle))
        offers.push_back(s.width() - dx);
    if (isRightSide(handle))
        offers.push_back(s.width() + dx);
    if (isTopSide(handle))
        offers.push_back((s.height() - dy) * r);
    if (isBottomSide(handle))
        offers.push_back((s.height() + dy) * r);
    double wanted = s.width();
    if (!offers.empty()) {
        wanted = offers.front();
        for (double offer : offers)
            if (std::abs(offer - s.width()) > std::abs(wanted - s.width()))
                wanted = offer;
    }
    // The side opposite the handle stays fixed, so the room runs from there to the picture's
    // border. An axis without a dragged side may use the whole picture.
    const double across = isLeftSide(handle) ? x1 : isRightSide(handle) ? 1 - x0 : 1.0;
    const double down = isTopSide(handle) ? y1 : isBottomSide(handle) ? 1 - y0 : 1.0;
    const double largest = std::min(across, down * r);
    // Capped by largest because std::clamp needs its bounds in order; near a border the window may
    // therefore go below the usual minimum.
    const double smallest = std::min(std::max(kMinimum, kMinimum * r), largest);
    const double width = std::clamp(wanted, smallest, std::max(smallest, largest));
    const double height = width / r;
    // An edge handle leaves the other axis without a fixed side, so there the window grows around
    // its starting centre and shifts only when it would leave the picture.
    const double x = isLeftSide(handle)    ? x1 - width
                     : isRightSide(handle) ? x0
                                           : std::clamp((x0 + x1) / 2 - width / 2, 0.0, std::max(1 - width, 0.0));
    const double y = isTopSide(handle)      ? y1 - height
                     : isBottomSide(handle) ? y0
                                            : std::clamp((y0 + y1) / 2 - height / 2, 0.0, std::max(1 - height, 0.0));
    return QRectF(x, y, width, height);
}

void PictureCropView::layoutSubviews()
{
    // Everything is painted from the current crop and bounds; a layout pass repaints.
    update();
}

void PictureCropView::draw(QPainter& painter)
{
    if (!setUp_)
        return;
    const QRectF p = pictureRect();
    if (p.isEmpty())
        return;
    painter.fillRect(p, placeholder_.qColor(traitCollection()));
    if (picture_)
        painter.drawImage(p, *picture_);
    painter.fillPath(dimPath(), QColor(0, 0, 0, qRound(0.62 * 255)));
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its line, so insetting by 1 keeps the whole stroke within
    // the window.
    painter.drawRect(windowRect().adjusted(1, 1, -1, -1));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (const QRectF& knob : knobRects())
        painter.drawRoundedRect(knob, 2, 2);
}

} // namespace YDVideoEditor
