#include "PelloraUI/controls/PelloraSymbolView.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace PelloraUI {

PelloraSymbolView::PelloraSymbolView(const ComponentTheme& theme, PelloraSymbol symbol, PelloraSymbolSize size,
                                     ColorKey color, QWidget* parent)
    : View(parent), symbol_(symbol), size_(size), color_(std::move(color)), colors_(theme.state().colors)
{
    setUserInteractionEnabled(false);
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraSymbolView::setSymbol(PelloraSymbol symbol)
{
    symbol_ = symbol;
    applyLook();
}

void PelloraSymbolView::setColor(ColorKey color)
{
    color_ = std::move(color);
    applyLook();
}

void PelloraSymbolView::setRotation(double radians)
{
    rotation_ = radians;
    update();
}

double PelloraSymbolView::pointSize() const { return PelloraSymbols::pointSize(size_, traitCollection()); }

void PelloraSymbolView::applyLook()
{
    image_ = tinted(PelloraSymbols::image(symbol_, size_, traitCollection(), devicePixelRatioF()),
                    color_(colors_).qColor(traitCollection()));
    updateGeometry();
    update();
}

QSize PelloraSymbolView::sizeHint() const
{
    const int side = int(std::ceil(pointSize()));
    return QSize(side, side);
}

void PelloraSymbolView::setScalesToFit(bool scales)
{
    scalesToFit_ = scales;
    update();
}

QSizeF PelloraSymbolView::drawnSize() const
{
    if (image_.isNull())
        return {};
    const QSizeF side = QSizeF(image_.size()) / image_.devicePixelRatio();
    if (!scalesToFit_ || (side.width() <= width() && side.height() <= height()))
        return side;
    return side.scaled(size(), Qt::KeepAspectRatio);
}

void PelloraSymbolView::draw(QPainter& painter)
{
    if (image_.isNull())
        return;
    const QSizeF side = drawnSize();
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(rotation_ * 180 / M_PI);
    painter.drawImage(QRectF(QPointF(-side.width() / 2, -side.height() / 2), side), image_);
}

} // namespace PelloraUI
