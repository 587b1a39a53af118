#include "platform/ui/CollectionViewCell.h"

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
