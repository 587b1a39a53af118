/*
 * Holds one of three sources, an image, a symbol or a drawing function, and paints it centred and
 * clipped to the bounds. Each setter clears the other sources before storing its own, then asks
 * for new layout and a repaint. Size and painting both look for a drawing first, then a symbol,
 * then the image.
 */
#include "YDCreateOverlay/style/SheetImageView.h"

#include <QPainter>

#include <algorithm>

namespace YDCreateOverlay {

SheetImageView::SheetImageView(QWidget* parent) : View(parent) { setUserInteractionEnabled(false); }

void SheetImageView::setContentMode(ContentMode mode)
{
    if (mode_ == mode)
        return;
    mode_ = mode;
    update();
}

// Drops the sources but not the symbol's size, weight and tint, and requests no repaint; the
// setters do that afterwards.
void SheetImageView::clear()
{
    image_ = QImage();
    symbol_.clear();
    drawing_ = nullptr;
}

void SheetImageView::setImage(const QImage& image)
{
    // The cache key identifies the image data, not its look: a shared copy counts as unchanged,
    // while an equal picture built separately is laid out and painted again.
    if (symbol_.isEmpty() && !drawing_ && image_.cacheKey() == image.cacheKey())
        return;
    clear();
    image_ = image;
    updateGeometry();
    update();
}

void SheetImageView::setSymbol(const QString& name, double points, ui::SymbolWeight weight, const ui::Color& tint)
{
    if (symbol_ == name && symbolPoints_ == points && symbolWeight_ == weight && tint_ == tint && !drawing_)
        return;
    clear();
    symbol_ = name;
    symbolPoints_ = points;
    symbolWeight_ = weight;
    tint_ = tint;
    updateGeometry();
    update();
}

void SheetImageView::setDrawing(Drawing drawing, QSizeF points)
{
    // Functions cannot be compared, so every call replaces the drawing and repaints.
    clear();
    drawing_ = std::move(drawing);
    drawingPoints_ = points;
    updateGeometry();
    update();
}

bool SheetImageView::isEmpty() const { return image_.isNull() && symbol_.isEmpty() && !drawing_; }

QSizeF SheetImageView::naturalSize() const
{
    if (drawing_)
        return drawingPoints_;
    if (!symbol_.isEmpty())
        return QSizeF(symbolPoints_, symbolPoints_);
    if (image_.isNull())
        return QSizeF(0, 0);
    // Pixels become points here: 200 x 100 pixels at a ratio of 2 measure 100 x 50.
    return QSizeF(image_.size()) / image_.devicePixelRatio();
}

QSizeF SheetImageView::sizeThatFits(const QSizeF&) const { return naturalSize(); }

QSize SheetImageView::sizeHint() const { return naturalSize().toSize(); }

void SheetImageView::draw(QPainter& painter)
{
    QImage shown;
    const ui::TraitCollection traits = traitCollection();
    const double ratio = devicePixelRatioF();
    if (drawing_) {
        shown = drawing_(traits);
    } else if (!symbol_.isEmpty()) {
        const QImage mask = ui::systemSymbolImage(symbol_, symbolPoints_, symbolWeight_, ratio);
        if (!mask.isNull())
            shown = ui::tintedMask(mask, tint_.qColor(traits));
    } else {
        shown = image_;
    }
    if (shown.isNull())
        return;
    const QSizeF natural = naturalSize();
    // An empty size would make the scale factors below divide by zero.
    if (natural.isEmpty())
        return;
    const QRectF area = bounds();
    QSizeF size = natural;
    if (mode_ != ContentMode::center) {
        // For a 200 x 100 picture in a 100 x 100 area, fit is 0.5 and draws 100 x 50; fill is 1
        // and draws 200 x 100, with 50 cut off at the left and right.
        const double fit = std::min(area.width() / natural.width(), area.height() / natural.height());
        const double fill = std::max(area.width() / natural.width(), area.height() / natural.height());
        size = natural * (mode_ == ContentMode::scaleAspectFit ? fit : fill);
    }
    const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2, size.width(),
                        size.height());
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, shown);
    painter.restore();
}

} // namespace YDCreateOverlay
