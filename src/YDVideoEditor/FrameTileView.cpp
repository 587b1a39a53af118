#include "YDVideoEditor/FrameTileView.h"

#include <QPainter>

namespace YDVideoEditor {

FrameTileView::FrameTileView()
{
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
    setIsAccessibilityElement(false);
}

FrameTileView::~FrameTileView()
{
    if (task)
        task->cancel();
}

void FrameTileView::setPicture(const QImage& picture)
{
    if (picture.isNull() && picture_.isNull())
        return;
    picture_ = picture;
    setNeedsDisplay();
}

void FrameTileView::draw(QPainter& painter)
{
    if (picture_.isNull())
        return;
    const QRectF box = bounds();
    const QSizeF size = picture_.size();
    if (size.isEmpty() || box.isEmpty())
        return;
    // Aspect fill: scale to cover, centre, let the clip cut the overflow.
    const double scale = std::max(box.width() / size.width(), box.height() / size.height());
    const QSizeF drawn = size * scale;
    const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2, drawn.width(),
                        drawn.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_);
}

} // namespace YDVideoEditor
