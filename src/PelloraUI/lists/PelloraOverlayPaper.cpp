/*
 * Draws a picture multiplied onto a themed paper, placing it anew from the current bounds at each
 * draw.
 */
#include "PelloraUI/lists/PelloraOverlayPaper.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <QPainter>

namespace PelloraUI {

PelloraOverlayPaper::PelloraOverlayPaper(const ComponentTheme& theme, double cornerRadius, double inset)
    : inset_(inset), colors_(theme.state().colors)
{
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    followTheme(this, theme, colors_, [this] { setBackgroundColor(PelloraColors::overlayTile(colors_)); });
}

void PelloraOverlayPaper::setImage(const QImage& image)
{
    image_ = image;
    // A repaint is enough, as draw() asks imageFrame() for the place each time.
    update();
}

QRectF PelloraOverlayPaper::imageFrame() const
{
    const QRectF area = bounds().adjusted(inset_, inset_, -inset_, -inset_);
    if (image_.isNull() || area.isEmpty())
        return QRectF();
    // On a 100 x 100 paper with inset 6, a 400 x 200 picture is scaled to 88 x 44 and placed at
    // (6, 28).
    const QSizeF fitted = QSizeF(image_.size()).scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void PelloraOverlayPaper::draw(QPainter& painter)
{
    if (image_.isNull())
        return;
    painter.setClipPath(backgroundShape());
    // Multiply blends with what is already painted, so the paper's background has to be there
    // first.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageFrame(), image_);
}

} // namespace PelloraUI
