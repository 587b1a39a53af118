/*
 * Draws a tinted alpha mask centred in its view, and sets the look of the editor's spinner. The
 * image setter asks for new geometry and a repaint, while the tint setter only repaints, since
 * colour does not alter the size.
 */
#include "YDVideoEditor/host/EditorImageView.h"

#include "platform/ui/parts/SystemSymbols.h"

#include <QPainter>

namespace YDVideoEditor {

EditorImageView::EditorImageView(QWidget* parent) : ui::View(parent)
{
    setUserInteractionEnabled(false);
}

void EditorImageView::setImage(QImage image)
{
    image_ = std::move(image);
    updateGeometry();
    update();
}

void EditorImageView::setTintColor(const ui::Color& tint)
{
    tint_ = tint;
    update();
}

QSizeF EditorImageView::sizeThatFits(const QSizeF&) const
{
    if (image_.isNull())
        return {};
    // Pixels become points here: a mask 38 pixels wide at a ratio of 2 measures 19.
    return QSizeF(image_.size()) / image_.devicePixelRatio();
}

QSize EditorImageView::sizeHint() const { return sizeThatFits({}).toSize(); }

void EditorImageView::draw(QPainter& painter)
{
    if (image_.isNull())
        return;
    // Scaled to fit, centred.
    const QSizeF natural = QSizeF(image_.size());
    // Enlarges as well as shrinks: a 40 × 20 mask in 30 × 30 bounds becomes 30 × 15, starting 7.5
    // down.
    const QSizeF fitted = natural.scaled(bounds().size(), Qt::KeepAspectRatio);
    const QRectF target(bounds().center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, ui::tintedMask(image_, tint_.qColor(traitCollection())));
}

ui::SpinnerStyle EditorSpinner::spinnerStyle(double scale)
{
    // Starts from the 20-point base on each call, so repeated setScale() calls replace one another
    // instead of multiplying.
    ui::SpinnerStyle style;
    style.side = 20;
    style.lineWidth = 2.5;
    style.ringInset = 1.5;
    style.arcStartDegrees = 0;
    style.arcSpanDegrees = 270;
    style.turnSeconds = 1.0;
    style.stepsPerTurn = 30;
    return style.scaled(scale);
}

EditorSpinner::EditorSpinner(QWidget* parent) : ui::Spinner(spinnerStyle(1), parent)
{
    setColor(Qt::white);
}

} // namespace YDVideoEditor
