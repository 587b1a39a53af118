/*
 * Paints one image centred in a view, either as it is or as an alpha mask coloured with a tint.
 * The setters store their value and ask for a repaint, and draw() works out size, rotation and
 * shadow afresh from that state, so they can be called in any order.
 */
#include "YDVideoCapture/views/IconView.h"

#include "platform/ui/parts/SystemSymbols.h"

#include <QPainter>

namespace YDVideoCapture {

IconView::IconView(QWidget* parent) : ui::View(parent)
{
    setUserInteractionEnabled(false);
}

void IconView::setImage(std::optional<QImage> image, bool isTemplate)
{
    // An absent image becomes a null QImage, which draw() treats as nothing to paint.
    image_ = image.value_or(QImage());
    template_ = isTemplate;
    update();
}

void IconView::setTint(const QColor& tint)
{
    if (tint_ == tint)
        return;
    tint_ = tint;
    update();
}

void IconView::setMode(Mode mode)
{
    mode_ = mode;
    update();
}

void IconView::setGlyphShadow(double opacity, QPointF offset)
{
    shadowOpacity_ = opacity;
    shadowOffset_ = offset;
    update();
}

void IconView::setRotation(double degrees)
{
    rotation_ = degrees;
    update();
}

void IconView::draw(QPainter& painter)
{
    if (image_.isNull())
        return;
    const QImage picture = template_ ? ui::tintedMask(image_, tint_) : image_;
    // Pixels become points here: 48x48 pixels at a ratio of 2 take up 24x24 points.
    const QSizeF natural = QSizeF(picture.size()) / picture.devicePixelRatio();
    const QRectF area = bounds();
    // For a 100x50 picture in a 40x40 view, fill gives 80x40 with 20 cropped at each side, while
    // fit and an oversized center picture give 40x20.
    QSizeF size = natural;
    if (mode_ == Mode::fill)
        size = natural.scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    else if (mode_ == Mode::fit || natural.width() > area.width() || natural.height() > area.height())
        size = natural.scaled(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    painter.save();
    // The clip is set before the rotation, so it stays the upright view rectangle while the
    // picture turns inside it.
    painter.setClipRect(area);
    if (rotation_ != 0) {
        painter.translate(area.center());
        painter.rotate(rotation_);
        painter.translate(-area.center());
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (template_ && shadowOpacity_ > 0) {
        painter.save();
        // Multiplying keeps an opacity the painter already had, and the inner save and restore
        // keep the shadow's opacity off the picture itself.
        painter.setOpacity(painter.opacity() * shadowOpacity_);
        painter.drawImage(target.translated(shadowOffset_), ui::tintedMask(image_, Qt::black));
        painter.restore();
    }
    painter.drawImage(target, picture);
    painter.restore();
}

} // namespace YDVideoCapture
