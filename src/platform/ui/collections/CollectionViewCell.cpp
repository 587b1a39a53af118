#include "platform/ui/collections/CollectionViewCell.h"

#include "platform/ui/Geometry.h"

#include <algorithm>

namespace ui {

CollectionViewCell::CollectionViewCell(QWidget* parent) : View(parent) {}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    updateConfiguration();
    update();
}

void CollectionViewCell::setShowsFocus(bool shown)
{
    if (showsFocus_ == shown)
        return;
    showsFocus_ = shown;
    showHalo(shown);
}

QPainterPath CollectionViewCell::focusHaloShape() const
{
    // Inside the outline by half the ring's width, so none of it is cut off; a cell with
    // square corners still gets softened ones, as a focused row does.
    constexpr double inset = 1.25;
    constexpr double leastRadius = 6;
    const QRectF ring = bounds().adjusted(inset, inset, -inset, -inset);
    const double radius = std::max(leastRadius, cornerRadius() - inset);
    return continuousCorners() ? continuousRoundedRect(ring, radius) : roundedRect(ring, radius);
}

void CollectionViewCell::place(const QRectF& frame, bool animated, double duration)
{
    if (!animated) {
        if (placement_.isRunning() && placement_.target() == frame)
            return;
        placement_.set(frame);
        return;
    }
    placement_.start(ui::frame(this), frame, Animation::spring(duration, 1.0, 0, QStringLiteral("cell.move")));
}

void CollectionViewCell::fade(double from, double to, double duration, std::function<void(bool)> completion)
{
    opacity_.start(from, to, Animation::easeOut(duration, QStringLiteral("cell.fade")), std::move(completion));
}

} // namespace ui
