/*
 * Paints a rounded surface square and, once setImage has supplied a picture, that picture over it.
 * Changes of image and of control state both end in update(), so draw works from current values
 * alone.
 */
#include "YDCreateOverlay/panels/RecentTile.h"

#include "platform/ui/Geometry.h"

#include <QPainter>

namespace YDCreateOverlay {

namespace {
constexpr double recentHighlightedAlpha = 0.7;
} // namespace

RecentTile::RecentTile(const CreateOverlayStyle& style, QWidget* parent) : YDControl(parent), style_(style)
{
    setIsAccessibilityElement(true);
    behaveAsButton();
    resize(sizeHint());
}

void RecentTile::setImage(const QImage& image)
{
    image_ = image;
    update();
}

void RecentTile::stateDidChange()
{
    setAlpha(isHighlighted() ? recentHighlightedAlpha : 1.0);
    update();
}

void RecentTile::draw(QPainter& painter)
{
    const QRectF area = bounds();
    const QPainterPath shape = ui::continuousRoundedRect(area, style_.cornerRadius);
    painter.fillPath(shape, style_.colors.surface.brush(traitCollection()));
    // Until a picture arrives the bare surface stands in as the placeholder.
    if (image_.isNull())
        return;
    painter.save();
    painter.setClipPath(shape);
    QSizeF size = QSizeF(image_.size()) / image_.devicePixelRatio();
    // Expanding covers the whole tile: a 400 by 200 picture becomes 152 by 76, drawn from x = -38,
    // and the clip cuts both sides.
    size.scale(area.size(), Qt::KeepAspectRatioByExpanding);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                             size.height()),
                      image_);
    painter.restore();
}

} // namespace YDCreateOverlay
