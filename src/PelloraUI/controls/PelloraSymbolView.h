#pragma once
// PelloraSymbolView: one kit symbol in a theme colour, at a symbol size scaled with the
// text size; it follows the theme and the text size and is not an accessibility element.
// Main thread.
//
//     auto* check = new PelloraSymbolView(theme, PelloraSymbol::check, PelloraSymbolSize::small,
//                                         ColorKey::kit(QStringLiteral("pellora.tint")));

#include "PelloraUI/tokens/ColorKey.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

namespace PelloraUI {

class PelloraSymbolView : public ui::View {
public:
    PelloraSymbolView(const ComponentTheme& theme, PelloraSymbol symbol, PelloraSymbolSize size, ColorKey color,
                      QWidget* parent = nullptr);

    PelloraSymbol symbol() const { return symbol_; }
    void setSymbol(PelloraSymbol symbol);
    ColorKey color() const { return color_; }
    void setColor(ColorKey color);
    double pointSize() const;
    // A turn about the centre, in radians clockwise (a chevron pointing down or up).
    double rotation() const { return rotation_; }
    void setRotation(double radians);
    const QImage& image() const { return image_; }
    // Scaled to fit: a symbol bigger than the view is drawn smaller, whole, as a slot of a
    // fixed size shows it (the sidebar's rows); otherwise it is drawn at its own size,
    // centred. Off by default.
    bool scalesToFit() const { return scalesToFit_; }
    void setScalesToFit(bool scales);
    // The size the symbol is drawn at now.
    QSizeF drawnSize() const;

    QSize sizeHint() const override;
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(sizeHint()); }
    bool isAccessibilityElement() const override { return false; }

protected:
    void draw(QPainter& painter) override;

private:
    void applyLook();

    PelloraSymbol symbol_;
    PelloraSymbolSize size_;
    ColorKey color_;
    ColorTokens colors_;
    QImage image_;
    double rotation_ = 0;
    bool scalesToFit_ = false;
};

} // namespace PelloraUI
