#include "PelloraUI/controls/PelloraMarkView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Fonts.h"
#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraMarkView::PelloraMarkView(const ComponentTheme& theme) : colors_(theme.state().colors)
{
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraMarkView::setSymbol(std::optional<PelloraSymbol> symbol)
{
    symbol_ = symbol;
    applyLook();
}

double PelloraMarkView::symbolPointSize() const
{
    return std::round(ui::scaledValue(20, ui::TextStyle::body, traitCollection().preferredContentSizeCategory));
}

void PelloraMarkView::applyLook()
{
    setBackgroundColor(colors_.accentMuted);
    image_ = symbol_ ? tinted(PelloraGlyphs::image(PelloraSymbols::glyph(*symbol_), symbolPointSize(), devicePixelRatioF()),
                              PelloraColors::tint(colors_).qColor(traitCollection()))
                     : QImage();
    update();
}

void PelloraMarkView::draw(QPainter& painter)
{
    if (image_.isNull())
        return;
    const QSizeF side = QSizeF(image_.size()) / image_.devicePixelRatio();
    painter.drawImage(QRectF(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2), side), image_);
}

} // namespace PelloraUI
